/*
 * Checks and repairs UTF-8 through one walker that hands each decoded character's bytes, and
 * whether it was well formed, to a callback. is_valid_utf8 stops at the first bad sequence;
 * utf8_lossy keeps going and swaps each bad one for U+FFFD.
 */
#include "support/utf8.hpp"

#include <algorithm>
#include <cstdint>

#include <unicode/utf8.h>

namespace corvela {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// ICU's decoder counts in int32_t; longer texts are walked in windows that end on a lead byte.
constexpr std::size_t window_size = std::size_t{1} << 30;

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

template <typename OnCharacter>
bool walk(std::string_view bytes, OnCharacter&& on_character) {
    bool valid = true;
    while (!bytes.empty()) {
        std::size_t length = std::min(bytes.size(), window_size);
        // Stepping back over up to three continuation bytes moves the cut before a lead byte, so
        // no character is split between two windows.
        for (int back = 0; back < 3 && length < bytes.size() && is_continuation_byte(bytes[length]); ++back) --length;
        const auto* window = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const auto end = static_cast<std::int32_t>(length);
        for (std::int32_t i = 0; i < end;) {
            const std::int32_t start = i;
            UChar32 code_point;
            U8_NEXT(window, i, end, code_point);
            const bool well_formed = code_point >= 0;
            valid = valid && well_formed;
            // A false return from the callback ends the whole walk at once, and valid then
            // reflects only what was seen.
            if (!on_character(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)),
                              well_formed))
                return valid;
        }
        bytes.remove_prefix(length);
    }
    return valid;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    return walk(bytes, [](std::string_view, bool well_formed) { return well_formed; });
}

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    walk(bytes, [&](std::string_view character, bool well_formed) {
        // Each ill-formed piece that U8_NEXT reports is replaced once, so the output length can
        // differ from the input's.
        text.append(well_formed ? character : replacement_character);
        return true;
    });
    return text;
}

}  // namespace corvela
