#pragma once
// Catalogue keys made from display texts. Pure functions: the synchronisation, the custom templates and
// the legacy migrations must all derive the same key from the same text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvela::database {

// Trimmed, lower-cased ASCII key: separators become one "_", other non-ASCII characters vanish.
std::string normalize_seed_key(std::string_view text);
// Lower-cased, blanks as "-", only "-", letters and numbers of any script kept.
std::string slugify(std::string_view text);
// Every blank becomes "-"; the length stays.
std::string replace_spaces_with_dashes(std::string_view text);
// The product code when it has any content, else the slug of the colour name, else "variant".
std::string make_variant_key(std::optional<std::string_view> product_code, std::string_view color_name_en);

// Characters of the SHA-256 hex digest that a colliding key gets after a "-".
inline constexpr std::size_t KEY_SUFFIX_HEX_LEN = 6;
// "-" and the first KEY_SUFFIX_HEX_LEN characters of the lower-case hex SHA-256 of the text.
std::string key_suffix(std::string_view digest_input);
// The suffix built from a variant row: its id in decimal followed directly by its colour.
std::string row_key_suffix(std::int64_t id, std::string_view color);
// Whether the key is `base` with a suffix of key_suffix's shape, whatever text it was made from.
bool has_key_suffix(std::string_view key, std::string_view base);

// The shortest decimal text that reads back as the same value, never with an exponent ("1.75", "2").
std::string shortest_decimal(double value);

}  // namespace corvela::database
