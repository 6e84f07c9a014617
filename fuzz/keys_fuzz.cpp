// The catalogue key functions over arbitrary bytes: no crash, and the shapes every caller relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "database/keys.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool only_key_characters(std::string_view key) {
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvela::database;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string key = normalize_seed_key(text);
    require(only_key_characters(key));
    require(key.empty() || (key.front() != '_' && key.back() != '_'));
    require(normalize_seed_key(key) == key);

    const std::string slug = slugify(text);
    require(slug.find(' ') == std::string::npos && slug.find('_') == std::string::npos);

    const std::string dashed = replace_spaces_with_dashes(text);
    require(dashed.size() == text.size() && dashed.find(' ') == std::string::npos);

    // The first byte splits the input into a product code and a colour name.
    const std::size_t split = size ? data[0] % (size + 1) : 0;
    const std::string_view code = text.substr(0, split), name = text.substr(split);
    require(!make_variant_key(code, name).empty());
    require(make_variant_key(std::nullopt, name) == (slugify(name).empty() ? "variant" : slugify(name)));
    return 0;
}
