/*
 * Tests the Unicode helpers: trimming and blank detection over white space, full lowercase mapping
 * including the word-final sigma and a mapping that turns one character into two, the alphanumeric
 * class, and code point iteration that reports ill-formed bytes as the replacement character while
 * still passing on their original bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/unicode.hpp"

namespace corvela::unicode {
namespace {

TEST(UnicodeTrim, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
    // Many of these are multi-byte UTF-8 sequences, so trimming must work on whole code points
    // rather than on single ASCII bytes.
    const std::string all_white =
        "\t\n\v\f\r \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF"
        "\xE2\x81\x9F\xE3\x80\x80";
    EXPECT_EQ(trim(all_white + "a b" + all_white), "a b");
    // An input made only of white space must trim to the empty string and also count as blank.
    EXPECT_EQ(trim(all_white), "");
    EXPECT_TRUE(is_blank(all_white));
    EXPECT_FALSE(is_blank(" x "));
    // U+200B ZERO WIDTH SPACE is no White_Space character
    EXPECT_EQ(trim("\xE2\x80\x8B"), "\xE2\x80\x8B");
}

TEST(UnicodeToLower, FullMappingWithFinalSigma) {
    EXPECT_EQ(to_lower("PLA Basic"), "pla basic");
    // Sigma ends each word, once before a space and once at the end of the string, so the
    // final-sigma rule is checked in both places.
    EXPECT_EQ(to_lower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
    EXPECT_EQ(to_lower("\xC4\xB0"), "i\xCC\x87");  // U+0130 grows to two characters
    std::string capitals, smalls;
    for (int i = 0; i < 20; ++i) capitals += "\xC4\xB0", smalls += "i\xCC\x87";
    // 20 two-byte capitals make 40 input bytes and 60 output bytes, since each becomes a
    // three-byte sequence.
    EXPECT_EQ(to_lower(capitals), smalls);  // longer than the first guess of the output size
    EXPECT_EQ(to_lower(""), "");
}

TEST(UnicodeClasses, AlphanumericTakesLettersAndThreeNumberCategories) {
    // The digits, the Roman numeral and the fraction stand for the three number categories named
    // by the test.
    for (char32_t c : {U'a', U'ß', U'Ж', U'7', U'٣', U'Ⅻ', U'½'}) EXPECT_TRUE(is_alphanumeric(c)) << int(c);
    // Punctuation, the space and the currency and other symbols must all be rejected.
    for (char32_t c : {U'-', U'_', U' ', U'+', U'#', U'€'}) EXPECT_FALSE(is_alphanumeric(c)) << int(c);
}

TEST(UnicodeCodePoints, IllFormedBytesComeAsReplacementCharacter) {
    std::u32string seen;
    std::string bytes;
    // 0xFF can never occur in well-formed UTF-8, so it comes back as one replacement character
    // between two valid ones.
    for_each_code_point("a\xFF" "ü", [&](char32_t c, std::string_view b) {
        seen.push_back(c);
        bytes.append(b);
    });
    EXPECT_EQ(seen, (std::u32string{U'a', U'\uFFFD', U'ü'}));
    // The byte views joined together equal the input, so each callback gets the exact source
    // slice, including the bad byte.
    EXPECT_EQ(bytes, "a\xFF" "ü");
}

}  // namespace
}  // namespace corvela::unicode
