/*
 * Tests the seed loader and the seed bundle hash. load_seeds parses the JSON text of each named
 * SeedFile into TemplateData records. It accepts each record as an object or as a 12-element
 * array, derives product and variant keys left blank, and reports errors with the file name and a
 * line number. compute_seed_bundle_hash builds one '|'-joined line per record, sorts the lines by
 * unsigned bytes, joins them with newlines and takes the SHA-256 hex digest. The record and data
 * helpers build the JSON input and the expected struct for the same Black PLA Basic spool.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/seeds.hpp"
#include "support/hash.hpp"

namespace corvela::database {
namespace {

using Json = nlohmann::ordered_json;

// Object form with every required field but no product_key or variant_key, so the loader has to
// derive both keys.
Json record(std::string_view material = "PLA Basic", std::string_view color = "Black") {
    return Json{{"manufacturer", "Bambu Lab"}, {"color_name_en", color},   {"color_name_de", "Schwarz"},
                {"color_hex", "#000000"},      {"color_code", "10101"},    {"material", material},
                {"diameter", 1.75},            {"empty_weight", 250},      {"initial_weight", 1000}};
}

// Wraps the text in a single file named test.json, which is the name every error prefix below
// expects.
Result<std::vector<TemplateData>> load_text(const std::string& text) {
    const SeedFile files[] = {{"test.json", text}};
    return load_seeds(files);
}

// Expected result for record(). The keys "pla_basic" and "black" are what derivation yields from
// material "PLA Basic" and colour "Black". The initializer follows the positional order of the
// array form, with an empty colours list in the eighth slot.
TemplateData data(std::string material = "PLA Basic", std::string color = "Black") {
    return TemplateData{"Bambu Lab", "pla_basic", "black", std::move(color), "Schwarz", "#000000", "10101", {},
                        std::move(material), 1.75, 250, 1000};
}

// The shipped bundle holds 252 records, and its first record matches data() exactly, derived keys
// included.
TEST(LoadSeeds, ShippedBundleDerivesEveryKey) {
    auto records = load_seeds();
    ASSERT_TRUE(records) << records.error();
    ASSERT_EQ(records->size(), 252u);
    EXPECT_EQ(records->front(), data());
    EXPECT_EQ((*records)[1].variant_key, "jade_white");
    for (const auto& r : *records) {
        EXPECT_FALSE(r.product_key.empty());
        EXPECT_FALSE(r.variant_key.empty());
    }
}

TEST(SeedFiles, HoldTheShippedFileByteForByte) {
    // CORVELA_SOURCE_DIR must be defined by the build. Binary mode keeps line endings intact so
    // the byte-for-byte comparison is exact.
    std::ifstream in(CORVELA_SOURCE_DIR "/seed/bambu_lab.json", std::ios::binary);
    const std::string source(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(SEED_FILES.size(), 1u);
    EXPECT_EQ(SEED_FILES[0].name, "bambu_lab.json");
    EXPECT_EQ(SEED_FILES[0].text, source);
}

TEST(LoadSeeds, AcceptsTheArrayFormAndSkipsUnknownKeys) {
    Json with_extra = record();
    // An unknown key holding nested arrays, objects and null must be skipped without failing the
    // record.
    with_extra["note"] = Json{{"nested", {1, 2, {{"x", nullptr}}}}};
    // Array form: values are matched by position, and the empty strings in slots two and three are
    // blank keys, so they are derived just as in the object form.
    Json as_array = Json::array({"Bambu Lab", "", "", "Black", "Schwarz", "#000000", "10101", Json::array(),
                                 "PLA Basic", 1.75, 250, 1000});
    auto records = load_text(Json::array({with_extra, as_array}).dump());
    ASSERT_TRUE(records) << records.error();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0], data());
    EXPECT_EQ((*records)[1], data());
}

struct KeyCase {
    const char* what;
    Json changes;
    std::string product_key;
    std::string variant_key;
};

// Non-blank keys are kept verbatim, spaces and capitals included. If the English colour name has
// no key characters, the variant key falls back to the hex code without '#' and lower-cased
// ("#FFF" gives "fff"), and then to "variant". A material such as "Support for PLA/PETG" is
// lower-cased, with each run of other characters collapsed to one underscore.
TEST(LoadSeeds, KeysLeftBlankAreDerived) {
    const std::vector<KeyCase> cases = {
        {"given keys stay as written", {{"product_key", " PLA "}, {"variant_key", "Black X"}}, " PLA ", "Black X"},
        {"blank keys are derived", {{"product_key", " \t"}, {"variant_key", "\xC2\xA0"}}, "pla_basic", "black"},
        {"colour name without key characters", {{"color_name_en", "!!!"}, {"color_hex", "#FFF"}}, "pla_basic", "fff"},
        {"nothing to derive from", {{"color_name_en", "!!!"}, {"color_hex", ""}}, "pla_basic", "variant"},
        {"derived from the material", {{"material", "Support for PLA/PETG"}}, "support_for_pla_petg", "black"},
    };
    for (const auto& c : cases) {
        Json r = record();
        // update overwrites existing keys and adds new ones, so each case changes only what it
        // names.
        r.update(c.changes);
        auto records = load_text(Json::array({r}).dump());
        ASSERT_TRUE(records) << c.what << ": " << records.error();
        EXPECT_EQ(records->front().product_key, c.product_key) << c.what;
        EXPECT_EQ(records->front().variant_key, c.variant_key) << c.what;
    }
}

// color_code may be omitted (giving an empty string), and so may colors (giving an empty list).
TEST(LoadSeeds, DefaultsOfOptionalKeys) {
    Json r = record();
    r.erase("color_code");
    auto records = load_text(Json::array({r}).dump());
    ASSERT_TRUE(records) << records.error();
    EXPECT_EQ(records->front().color_code, "");
    EXPECT_TRUE(records->front().colors.empty());
}

struct InvalidCase {
    const char* what;
    std::string text;
    std::vector<std::string> parts;  // each must appear in the error text
};

// dump(4) puts each field on its own line, so the line number in the error points at the offending
// field.
std::string with(std::string_view key, const Json& value) {
    Json r = record();
    r[std::string(key)] = value;
    return Json::array({r}).dump(4);
}

std::string without(std::string_view key) {
    Json r = record();
    r.erase(std::string(key));
    return Json::array({r}).dump(4);
}

TEST(LoadSeeds, InvalidBundlesNameTheProblem) {
    std::string duplicate = Json::array({record()}).dump(4);
    duplicate.replace(duplicate.find("\"material\""), 0, "\"material\": \"ABS\",\n        ");
    // Weights must be integers that fit i64: 250.0 and 2.5e2 are refused even though they are
    // whole numbers, and 2^63 is out of range. Optional keys accept absence but not null. The
    // array form needs exactly 12 elements, and text after the closing bracket or empty text is
    // still reported with a line.
    const std::vector<InvalidCase> cases = {
        {"top level object", R"({"a": 1})", {"a sequence", "line 1"}},
        {"repeated key", duplicate, {"duplicate field `material`", "line 9"}},
        {"missing key", without("color_hex"), {"missing field `color_hex`", "line"}},
        {"weight with a fraction", with("empty_weight", 250.0), {"250", "i64", "line"}},
        {"weight with an exponent", R"([{"empty_weight": 2.5e2}])", {"i64", "line 1"}},
        {"weight out of range", R"([{"initial_weight": 9223372036854775808}])", {"9223372036854775808", "line 1"}},
        {"null colours", with("colors", nullptr), {"null", "line"}},
        {"null colour code", with("color_code", nullptr), {"null", "line"}},
        {"null product key", with("product_key", nullptr), {"null", "line"}},
        {"short array", R"([["Bambu Lab", "", ""]])", {"struct TemplateData with 12 elements", "line 1"}},
        {"record of another kind", R"(["PLA"])", {"struct TemplateData", "line 1"}},
        {"text after the array", "[]\n]", {"line 2"}},
        {"broken syntax", "[\n    {\"manufacturer\": }\n]", {"line 2"}},
        {"empty text", "", {"line 1"}},
    };
    for (const auto& c : cases) {
        auto records = load_text(c.text);
        ASSERT_FALSE(records) << c.what;
        EXPECT_TRUE(records.error().starts_with("JSON ungültig (test.json): ")) << c.what << ": " << records.error();
        for (const auto& part : c.parts) {
            EXPECT_NE(records.error().find(part), std::string::npos) << c.what << ": " << records.error();
        }
    }
}

// Records from several files are concatenated in the given order. A single failing file discards
// everything, and the error names that file.
TEST(LoadSeeds, FilesLoadInOrderAndOneBadFileFailsThemAll) {
    const std::string first = Json::array({record("ABS")}).dump(), second = Json::array({record("PC")}).dump();
    const SeedFile good[] = {{"a.json", first}, {"b.json", second}};
    auto records = load_seeds(good);
    ASSERT_TRUE(records) << records.error();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].material, "ABS");
    EXPECT_EQ((*records)[1].material, "PC");

    const SeedFile bad[] = {{"a.json", first}, {"b.json", "[1"}};
    auto failed = load_seeds(bad);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().starts_with("JSON ungültig (b.json): ")) << failed.error();
}

TEST(SeedBundleHash, LineOfTheFirstShippedRecord) {
    const TemplateData first[] = {data()};
    // Field order of a hash line: manufacturer, product key, variant key, material, diameter,
    // English and German colour names, hex, colour code, empty weight and initial weight.
    EXPECT_EQ(compute_seed_bundle_hash(first),
              hash::sha256_hex("Bambu Lab|pla_basic|black|PLA Basic|1.75|Black|Schwarz|#000000|10101|250|1000"));
}

TEST(SeedBundleHash, SortedLinesOfEveryRecord) {
    // b sorts first because "Bambu Lab|abs" is less than "Bambu Lab|pla". Its diameter 2.0 is
    // written as "2", and the negative weight keeps its sign.
    TemplateData a = data("PLA Basic", "Black"), b = data("ABS", "White");
    b.diameter = 2.0;
    b.empty_weight = -5;
    b.product_key = "abs";
    b.variant_key = "white";
    const std::string line_a = "Bambu Lab|pla_basic|black|PLA Basic|1.75|Black|Schwarz|#000000|10101|250|1000";
    const std::string line_b = "Bambu Lab|abs|white|ABS|2|White|Schwarz|#000000|10101|-5|1000";
    const TemplateData ab[] = {a, b}, ba[] = {b, a}, aa[] = {a, a}, one[] = {a};
    EXPECT_EQ(compute_seed_bundle_hash(ab), hash::sha256_hex(line_b + "\n" + line_a));
    EXPECT_EQ(compute_seed_bundle_hash(ab), compute_seed_bundle_hash(ba));
    // Duplicates are kept rather than merged, so two copies of a differ from one copy. There is no
    // trailing newline, and no records hash the empty string.
    EXPECT_EQ(compute_seed_bundle_hash(aa), hash::sha256_hex(line_a + "\n" + line_a));
    EXPECT_NE(compute_seed_bundle_hash(aa), compute_seed_bundle_hash(one));
    EXPECT_EQ(compute_seed_bundle_hash({}), hash::sha256_hex(""));

    TemplateData coloured = a;
    coloured.colors = {"#000000", "#FFFFFF"};
    const TemplateData with_colors[] = {coloured};
    // The colours list is not part of the hash line, so adding colours leaves the digest
    // unchanged.
    EXPECT_EQ(compute_seed_bundle_hash(with_colors), compute_seed_bundle_hash(one));
}

TEST(SeedBundleHash, DiameterAsWrittenDoesNotMatter) {
    // The diameter is parsed to a number and then formatted for the line, so different spellings
    // of the same value must hash alike. Returning the error text on failure makes a parse failure
    // show up as a mismatch.
    auto digest_of = [](std::string_view diameter) {
        std::string text = Json::array({record()}).dump();
        // Replaces the four characters of "1.75" in the compact dump with the spelling under test.
        text.replace(text.find("1.75"), 4, diameter);
        auto records = load_text(text);
        return records ? compute_seed_bundle_hash(*records) : records.error();
    };
    EXPECT_EQ(digest_of("1.750"), digest_of("1.75"));
    EXPECT_EQ(digest_of("175e-2"), digest_of("1.75"));
    EXPECT_EQ(digest_of("2"), digest_of("2.0"));
    TemplateData two = data();
    two.diameter = 2;
    const TemplateData records[] = {two};
    EXPECT_EQ(digest_of("2"), compute_seed_bundle_hash(records));
}

// A prefix sorts first, and bytes compare unsigned: "ü" (0xC3 0xBC) after every ASCII character.
TEST(SeedBundleHash, OrderIsByUnsignedBytes) {
    TemplateData plain = data(), umlaut = data(), longer = data();
    umlaut.manufacturer = "Bambu Lab\xC3\xBC";
    longer.manufacturer = "Bambu Lab~";
    // The input order is reversed on purpose, so only sorting can produce the expected order.
    const TemplateData records[] = {umlaut, longer, plain};
    auto line = [](const TemplateData& r) {
        return r.manufacturer + "|pla_basic|black|PLA Basic|1.75|Black|Schwarz|#000000|10101|250|1000";
    };
    EXPECT_EQ(compute_seed_bundle_hash(records),
              hash::sha256_hex(line(plain) + "\n" + line(longer) + "\n" + line(umlaut)));
}

}  // namespace
}  // namespace corvela::database
