/*
 * Answers the Unicode queries with ICU. Property checks look at one code point at a time. trim
 * decodes the text once and keeps the byte offsets of the first and last characters that are not
 * White_Space. Lower-casing goes through a root-locale case map. next_code_point turns each
 * ill-formed sequence into U+FFFD, so callers never see ICU's negative error value.
 */
#include "support/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <memory>

namespace corvela::unicode {

namespace detail {

char32_t next_code_point(std::string_view text, std::size_t& i) {
    // ICU's macro works on int32_t offsets; our texts are far below that.
    int32_t offset = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(offset);
    // U8_NEXT yields a negative value for an ill-formed sequence but still moves offset past it,
    // so the walk always advances.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

}  // namespace detail

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool is_alphanumeric(char32_t c) {
    auto cp = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    auto category = u_charType(cp);
    // Numbers outside Alphabetic, such as Roman numeral letters (Nl) or superscript digits (No),
    // count as well.
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0, end = 0;
    bool seen = false;
    for_each_code_point(text, [&, offset = std::size_t{0}](char32_t c, std::string_view bytes) mutable {
        if (!is_white_space(c)) {
            // begin is fixed at the first non-blank character while end moves past each later one,
            // so for two spaces, ab, space, begin is 2 and end is 4.
            if (!seen) begin = offset;
            seen = true;
            end = offset + bytes.size();
        }
        offset += bytes.size();
    });
    // Empty or all-blank text gives an empty view.
    return seen ? text.substr(begin, end - begin) : std::string_view{};
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

std::string to_lower(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                              &ucasemap_close);
    // If the case map cannot be opened, the text comes back unchanged.
    if (U_FAILURE(status)) return std::string(text);
    auto length = static_cast<int32_t>(text.size());
    // Lower-casing can lengthen a text (U+0130 becomes two characters); one retry with the exact size.
    std::string out(text.size() + 8, '\0');
    int32_t needed = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          length, &status);
    // On overflow ICU still returns the full length it needs, so the second call gets a buffer of
    // exactly that size.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<std::size_t>(needed), '\0');
        needed = ucasemap_utf8ToLower(map.get(), out.data(), needed, text.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    // needed is the length actually written, so the unused slack bytes are cut off.
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

}  // namespace corvela::unicode
