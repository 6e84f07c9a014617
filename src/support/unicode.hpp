#pragma once
// Unicode text rules over UTF-8, backed by ICU: the White_Space property, the full lower-case mapping
// and the letter/number classes that catalogue keys and searches rely on.
#include <string>
#include <string_view>

namespace corvela::unicode {

bool is_white_space(char32_t c);
// Alphabetic, or a number of general category Nd, Nl or No.
bool is_alphanumeric(char32_t c);

// Removes White_Space characters at both ends.
std::string_view trim(std::string_view text);
bool is_blank(std::string_view text);

// The full, context-sensitive lower-case mapping of the root locale (final sigma included).
std::string to_lower(std::string_view text);

// Calls f(code_point, bytes) for each character; an ill-formed sequence comes as U+FFFD with its bytes.
template <typename F>
void for_each_code_point(std::string_view text, F&& f);

namespace detail {
// Decodes the character at text[i] and advances i past it.
char32_t next_code_point(std::string_view text, std::size_t& i);
}  // namespace detail

template <typename F>
void for_each_code_point(std::string_view text, F&& f) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = detail::next_code_point(text, i);
        f(c, text.substr(start, i - start));
    }
}

}  // namespace corvela::unicode
