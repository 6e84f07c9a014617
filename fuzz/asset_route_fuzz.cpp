// The asset route over arbitrary request paths: it answers one of the keys it tried, never a file
// outside the table, and "/index.html" whenever nothing else matches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "shell/asset_route.hpp"
#include "shell/percent_decode.hpp"

namespace {

class Assets : public corvela::shell::AssetProvider {
public:
    std::optional<std::string> get(std::string_view key) const override {
        auto it = files_.find(std::string(key));
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    std::span<const corvela::shell::AssetEntry> entries() const override { return {}; }
    std::span<const std::string_view> script_hashes() const override { return {}; }

private:
    std::map<std::string, std::string> files_ = {
        {"/index.html", "<html></html>"},
        {"/assets/index-Cb14rHVi.js", "js"},
        {"/assets/index-2nPUIwDF.css", "css"},
        {"/vite.svg", "svg"},
        {"/docs/index.html", "docs"},
        {"/about.html", "about"},
    };
};

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Assets assets;
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const auto response = corvela::shell::route_asset(assets, path);
    require(response.has_value());
    require(assets.get(response->key) == response->body);
    require(response->key.starts_with('/') && response->key.find("//") == std::string::npos);
    require(!response->content_type.empty());

    // Decoding never grows the text, and text without "%" passes through.
    const std::string decoded = corvela::shell::percent_decode(path);
    require(decoded.size() <= path.size());
    if (path.find('%') == std::string_view::npos) require(decoded == path);
    return 0;
}
