/*
 * Derives catalogue keys from display text: an ASCII key joined by underscores, a dashed slug that
 * keeps letters of any script, and a variant key that prefers a product code. It also builds short
 * SHA-256 suffixes that set colliding keys apart, and checks whether a key carries one.
 */
#include "database/keys.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "support/hash.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

bool is_key_separator(char32_t c) {
    constexpr std::u32string_view punctuation = U",.:;/()";
    return unicode::is_white_space(c) || punctuation.find(c) != std::u32string_view::npos;
}

bool is_key_character(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'-';
}

}  // namespace

std::string normalize_seed_key(std::string_view text) {
    std::string lower = unicode::to_lower(unicode::trim(text));
    std::string out;
    // Characters that are neither separators nor key characters, such as "+", leave this flag
    // alone, so "a + b" gives "a_b" with a single underscore.
    bool after_separator = false;
    unicode::for_each_code_point(lower, [&](char32_t c, std::string_view bytes) {
        if (is_key_separator(c)) {
            // Because the output must be non-empty here, leading separators are dropped; a
            // trailing separator, or a literal underscore, is cut after the loop.
            if (!after_separator && !out.empty()) {
                out.push_back('_');
                after_separator = true;
            }
        } else if (is_key_character(c)) {
            out.append(bytes);
            after_separator = false;
        }
    });
    auto first = out.find_first_not_of('_');
    if (first == std::string::npos) return {};
    // Example: " Silk (Red) " reaches this point as "silk_red_" and is returned as "silk_red".
    return out.substr(first, out.find_last_not_of('_') - first + 1);
}

std::string replace_spaces_with_dashes(std::string_view text) {
    std::string out(text);
    // Only the ASCII space is replaced; tabs and other blanks stay as they are.
    std::ranges::replace(out, ' ', '-');
    return out;
}

std::string slugify(std::string_view text) {
    std::string dashed = replace_spaces_with_dashes(unicode::to_lower(text));
    std::string out;
    unicode::for_each_code_point(dashed, [&](char32_t c, std::string_view bytes) {
        if (c == U'-' || unicode::is_alphanumeric(c)) out.append(bytes);
    });
    return out;
}

std::string make_variant_key(std::optional<std::string_view> product_code, std::string_view color_name_en) {
    if (product_code) {
        std::string_view code = unicode::trim(*product_code);
        // A non-blank code is trimmed, lower-cased and dashed but not slugified, so " AB 12/x "
        // gives "ab-12/x".
        if (!code.empty()) return replace_spaces_with_dashes(unicode::to_lower(code));
    }
    std::string slug = slugify(color_name_en);
    return slug.empty() ? std::string("variant") : slug;
}

std::string shortest_decimal(double value) {
    // The longest shortest-fixed form is that of the smallest subnormal: "0." and 324 fraction digits.
    std::array<char, 512> buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string{};
}

std::string key_suffix(std::string_view digest_input) {
    return "-" + hash::sha256_hex(digest_input).substr(0, KEY_SUFFIX_HEX_LEN);
}

std::string row_key_suffix(std::int64_t id, std::string_view color) {
    // For id 42 and colour "#FF0000", the digest input is "42#FF0000".
    return key_suffix(std::to_string(id).append(color));
}

bool has_key_suffix(std::string_view key, std::string_view base) {
    // The key must be exactly seven characters longer than base: one dash followed by six hex
    // digits.
    if (key.size() != base.size() + 1 + KEY_SUFFIX_HEX_LEN || !key.starts_with(base) || key[base.size()] != '-')
        return false;
    // Only lower-case hex digits pass, matching what key_suffix produces, so "-A1B2C3" is refused.
    return std::ranges::all_of(key.substr(base.size() + 1),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace corvela::database
