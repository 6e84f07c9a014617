/*
 * Pins the text normalisers from database/keys.hpp by example. Each table-driven suite runs its
 * cases as gtest parameters, so a failing row is named by its case's PrintTo rather than by an
 * index.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "database/keys.hpp"

namespace corvela::database {
namespace {

// The cases below expect seed_key to keep only ASCII letters, digits and hyphens, join other runs
// into one underscore and trim them at the ends. slug lower-cases non-ASCII letters too, turns
// each blank into its own dash and drops other punctuation.
struct NormaliserCase {
    std::string input;
    std::string seed_key;
    std::string slug;
    friend void PrintTo(const NormaliserCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class NormaliserTest : public ::testing::TestWithParam<NormaliserCase> {};

TEST_P(NormaliserTest, SeedKeyAndSlug) {
    const auto& c = GetParam();
    EXPECT_EQ(normalize_seed_key(c.input), c.seed_key);
    EXPECT_EQ(slugify(c.input), c.slug);
}

// Worked row: "a - b" gives seed key "a_-_b" because the hyphen is kept between two separator
// runs. Its slug is "a---b" because both blanks and the hyphen each become one dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliserTest,
    ::testing::Values(NormaliserCase{"PLA Basic", "pla_basic", "pla-basic"},
                      NormaliserCase{"Support for PLA/PETG", "support_for_pla_petg", "support-for-plapetg"},
                      NormaliserCase{"TPU for AMS (68D)", "tpu_for_ams_68d", "tpu-for-ams-68d"},
                      NormaliserCase{"PLA Tough+", "pla_tough", "pla-tough"},
                      NormaliserCase{"PETG-CF", "petg-cf", "petg-cf"},
                      NormaliserCase{"Jade-Weiß", "jade-wei", "jade-weiß"},
                      NormaliserCase{"Blue, Dark.", "blue_dark", "blue-dark"},
                      NormaliserCase{"(Matte)", "matte", "matte"},
                      NormaliserCase{"a - b", "a_-_b", "a---b"},
                      NormaliserCase{"x:;y", "x_y", "xy"},
                      NormaliserCase{"  Jade  White ", "jade_white", "--jade--white-"},
                      NormaliserCase{"a\tb", "a_b", "ab"},
                      // dropped characters do not end a run of separators; input underscores do
                      NormaliserCase{"a \xC3\xBC b", "a_b", "a-ü-b"},
                      NormaliserCase{"a_ b", "a__b", "a-b"},
                      NormaliserCase{"_x_", "x", "x"},
                      // the Kelvin sign lower-cases to an ASCII k
                      NormaliserCase{"\xE2\x84\xAA", "k", "k"},
                      // a capital sigma at the end of a word takes the final form
                      NormaliserCase{"ΟΔΟΣ", "", "οδος"},
                      NormaliserCase{"., ,.", "", "-"},
                      NormaliserCase{"\xE2\x80\x83PLA\xE3\x80\x80", "pla", "pla"},
                      NormaliserCase{"Grün (matt)", "grn_matt", "grün-matt"},
                      NormaliserCase{"Ⅻ ½ ٣", "", "ⅻ-½-٣"},
                      NormaliserCase{"", "", ""}));

// Unlike slugify, only the space character changes: the tab, the non-ASCII letter and each of the
// repeated spaces pass through one for one.
TEST(ReplaceSpacesWithDashes, KeepsEverythingButBlanks) {
    EXPECT_EQ(replace_spaces_with_dashes(" a\tb  ü "), "-a\tb--ü-");
    EXPECT_EQ(replace_spaces_with_dashes(""), "");
}

struct VariantKeyCase {
    std::optional<std::string> product_code;
    std::string color_name_en;
    std::string key;
    friend void PrintTo(const VariantKeyCase& c, std::ostream* os) {
        *os << (c.product_code ? '"' + *c.product_code + '"' : std::string("none")) << " / \"" << c.color_name_en << '"';
    }
};

class MakeVariantKeyTest : public ::testing::TestWithParam<VariantKeyCase> {};

TEST_P(MakeVariantKeyTest, Key) {
    const auto& c = GetParam();
    std::optional<std::string_view> code;
    if (c.product_code) code = *c.product_code;
    EXPECT_EQ(make_variant_key(code, c.color_name_en), c.key);
}

// A code that is non-blank after trimming wins, lower-cased with inner spaces dashed and its slash
// kept. Otherwise the colour name's slug is used, and when that is empty too, as for "!!!", the
// key is "variant".
INSTANTIATE_TEST_SUITE_P(Cases, MakeVariantKeyTest,
                         ::testing::Values(VariantKeyCase{" AB 12 ", "Jade White", "ab-12"},
                                           VariantKeyCase{"A/B 1", "Red", "a/b-1"},
                                           VariantKeyCase{"   ", "Jade White", "jade-white"},
                                           VariantKeyCase{std::nullopt, "Grün (matt)", "grün-matt"},
                                           VariantKeyCase{std::nullopt, "!!!", "variant"},
                                           VariantKeyCase{"", "", "variant"},
                                           VariantKeyCase{"ΣΑΣ", "x", "σας"}));

// Shortest digits that read back to the same double, but never scientific notation: 1e21 is
// written out in full, and 0.1 + 0.2 keeps the 17 digits that set it apart from 0.3.
TEST(ShortestDecimal, NeverUsesAnExponent) {
    EXPECT_EQ(shortest_decimal(1.75), "1.75");
    EXPECT_EQ(shortest_decimal(2.0), "2");
    EXPECT_EQ(shortest_decimal(0.0000001), "0.0000001");
    EXPECT_EQ(shortest_decimal(2.85), "2.85");
    EXPECT_EQ(shortest_decimal(-1.5), "-1.5");
    EXPECT_EQ(shortest_decimal(1e21), "1000000000000000000000");
    EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace corvela::database
