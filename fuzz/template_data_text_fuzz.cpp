// Seed bundles from text: the records as the reader takes them, and load_seeds over them: every key
// filled, and a digest of 64 hex digits that the order of the records does not change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/seeds.hpp"
#include "record_text.hpp"
#include "support/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvela;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::check_records_from_text<database::TemplateData>(text);

    const database::SeedFile file{"fuzz.json", text};
    auto seeds = database::load_seeds(std::span(&file, 1));
    if (!seeds) {
        require(seeds.error().starts_with("JSON ungültig (fuzz.json): "));
        return 0;
    }
    for (const auto& seed : *seeds) require(!unicode::is_blank(seed.product_key) || seed.product_key.empty());
    for (const auto& seed : *seeds) require(!unicode::is_blank(seed.variant_key));

    const std::string digest = database::compute_seed_bundle_hash(*seeds);
    require(digest.size() == 64 && digest.find_first_not_of("0123456789abcdef") == std::string::npos);
    std::ranges::reverse(*seeds);
    require(database::compute_seed_bundle_hash(*seeds) == digest);
    return 0;
}
