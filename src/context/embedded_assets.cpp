/*
 * Serves the front end's files from a table of Brotli-compressed entries. TableProvider holds only
 * spans over the table and its script hashes. It finds a key by binary search and decompresses the
 * entry again on every get. embedded_assets wraps the compiled-in table this way.
 */
#include "context/embedded_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "context/asset_table.hpp"
#include "support/diag.hpp"

namespace corvela::context {

namespace {

std::optional<std::string> decompress(std::span<const std::uint8_t> compressed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::string content;
    std::size_t available_in = compressed.size();
    const std::uint8_t* next_in = compressed.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // With no output buffer given, the decoder keeps its output itself and each round takes all of
    // it; the loop ends once the decoder needs more input, finishes, or fails.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t available_out = 0;
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
        std::size_t size = 0;
        const std::uint8_t* out = BrotliDecoderTakeOutput(state, &size);
        content.append(reinterpret_cast<const char*>(out), size);
    }
    BrotliDecoderDestroyInstance(state);
    // Truncated input ends in a needs-more-input result, and bytes left after the stream's end
    // keep available_in above zero; either way the decode is refused.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    return content;
}

class TableProvider final : public shell::AssetProvider {
public:
    TableProvider(std::span<const shell::AssetEntry> table, std::span<const std::string_view> hashes)
        : table_(table), hashes_(hashes) {}

    std::optional<std::string> get(std::string_view key) const override {
        // Binary search on key needs the table sorted by key. A key that is not present returns
        // nothing without a log line, while an entry that fails to decompress is logged.
        const auto it = std::ranges::lower_bound(table_, key, {}, &shell::AssetEntry::key);
        if (it == table_.end() || it->key != key) return std::nullopt;
        auto content = decompress(it->compressed);
        if (!content) diag::err("Embedded asset {} does not decompress", key);
        return content;
    }

    std::span<const shell::AssetEntry> entries() const override { return table_; }
    std::span<const std::string_view> script_hashes() const override { return hashes_; }

private:
    std::span<const shell::AssetEntry> table_;
    std::span<const std::string_view> hashes_;
};

}  // namespace

std::shared_ptr<const shell::AssetProvider> make_asset_provider(std::span<const shell::AssetEntry> table,
                                                                std::span<const std::string_view> script_hashes) {
    return std::make_shared<const TableProvider>(table, script_hashes);
}

std::shared_ptr<const shell::AssetProvider> embedded_assets() {
    return make_asset_provider(asset_table(), asset_script_hashes());
}

}  // namespace corvela::context
