// The shipped bundle is authored data: these checks hold it to the facts the catalogue relies on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/keys.hpp"

namespace corvela::database {
namespace {

using Json = nlohmann::ordered_json;

// Binary mode keeps the bytes exactly as stored, line endings included. A missing file yields an
// empty string, which the parse in SetUpTestSuite then rejects.
std::string read_bundle_text() {
    std::ifstream in(CORVELA_SOURCE_DIR "/seed/bambu_lab.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads and parses the bundle once per suite into static heap objects that TearDownTestSuite
// frees. ordered_json keeps keys in file order, which the key-order and dump checks rely on.
class ShippedBundle : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        text_ = new std::string(read_bundle_text());
        bundle_ = new Json(Json::parse(*text_));
    }
    static void TearDownTestSuite() {
        delete bundle_;
        delete text_;
    }
    static const Json& records() { return *bundle_; }
    static const std::string& text() { return *text_; }

private:
    static inline std::string* text_ = nullptr;
    static inline Json* bundle_ = nullptr;
};

TEST_F(ShippedBundle, TextLayout) {
    // The exact byte count pins the file, so any edit to it shows up here first.
    EXPECT_EQ(text().size(), 78857u);
    // No UTF-8 byte order mark, no carriage returns, and the closing bracket is the last byte,
    // with no trailing newline.
    EXPECT_FALSE(text().starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(text().find('\r'), std::string::npos);
    EXPECT_TRUE(text().ends_with("\n]"));
    // four blanks per level, one key or value per line, numbers as written
    EXPECT_EQ(records().dump(4, ' ', false), text());
    // The diameter is written as 1.75 and followed by further keys.
    EXPECT_NE(text().find("\"diameter\": 1.75,"), std::string::npos);
}

// Two key orders are allowed: the nine plain keys, or the same keys with colors inserted at index
// 4, between color_hex and color_code.
TEST_F(ShippedBundle, EveryRecordHasTheKeysInOrder) {
    const std::vector<std::string> plain = {"manufacturer", "color_name_en", "color_name_de", "color_hex", "color_code",
                                            "material",     "diameter",      "empty_weight",  "initial_weight"};
    std::vector<std::string> with_colors = plain;
    with_colors.insert(with_colors.begin() + 4, "colors");
    ASSERT_TRUE(records().is_array());
    ASSERT_EQ(records().size(), 252u);
    // Maps a colors-array length to how many records have it. The expected counts are 19 records
    // with two colours and 1 with four.
    std::map<std::size_t, int> colour_counts;
    for (const auto& r : records()) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : r.items()) keys.push_back(key);
        if (r.contains("colors")) {
            EXPECT_EQ(keys, with_colors) << r.dump();
            ++colour_counts[r["colors"].size()];
            // The first colour repeats color_hex, and every colour is # followed by six uppercase
            // hex digits.
            EXPECT_EQ(r["colors"][0], r["color_hex"]) << r.dump();
            for (const auto& c : r["colors"])
                EXPECT_TRUE(std::regex_match(c.get<std::string>(), std::regex("#[0-9A-F]{6}"))) << r.dump();
        } else {
            EXPECT_EQ(keys, plain) << r.dump();
        }
    }
    EXPECT_EQ(colour_counts, (std::map<std::size_t, int>{{2, 19}, {4, 1}}));
}

// Exceptions are collected instead of failing on each record, so the expected lists name exactly
// which records deviate.
TEST_F(ShippedBundle, FieldValues) {
    std::map<std::int64_t, int> weights;
    std::vector<std::string> lower_case_names, hex_without_hash;
    int empty_german = 0;
    // The German names may use ASCII letters, space, umlauts, ß, parentheses and hyphen.
    const std::regex german("[A-Za-z äöüßÄÖÜ()-]+");
    for (const auto& r : records()) {
        EXPECT_EQ(r["manufacturer"], "Bambu Lab");
        EXPECT_TRUE(r["diameter"].is_number_float());
        EXPECT_EQ(r["diameter"].get<double>(), 1.75);
        EXPECT_TRUE(r["empty_weight"].is_number_integer());
        EXPECT_EQ(r["empty_weight"], 250);
        EXPECT_TRUE(r["initial_weight"].is_number_integer());
        ++weights[r["initial_weight"].get<std::int64_t>()];

        auto code = r["color_code"].get<std::string>();
        EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{5}"))) << code;

        auto hex = r["color_hex"].get<std::string>();
        // A hex code without the leading # is tolerated only as six uppercase digits. It is
        // recorded by material, name and value, and exactly two such records are expected.
        if (!std::regex_match(hex, std::regex("#[0-9A-F]{6}"))) {
            EXPECT_TRUE(std::regex_match(hex, std::regex("[0-9A-F]{6}"))) << hex;
            hex_without_hash.push_back(r["material"].get<std::string>() + " " + r["color_name_en"].get<std::string>() +
                                       " " + hex);
        }

        auto en = r["color_name_en"].get<std::string>();
        EXPECT_TRUE(std::regex_match(en, std::regex("[A-Za-z ]{3,21}"))) << en;
        // English names start uppercase, except the two collected here.
        if (!std::isupper(static_cast<unsigned char>(en[0]))) lower_case_names.push_back(en);

        auto de = r["color_name_de"].get<std::string>();
        auto material = r["material"].get<std::string>();
        // The empty German name must match the TPU flag both ways: empty for every TPU 85A and TPU
        // 90 record, filled for all others. That gives 12, the 5 plus 7 records of those
        // materials.
        bool tpu_without_german = material == "TPU 85A" || material == "TPU 90";
        EXPECT_EQ(de.empty(), tpu_without_german) << material << " " << en;
        if (de.empty()) {
            ++empty_german;
        } else {
            EXPECT_TRUE(std::regex_match(de, german)) << de;
        }
    }
    // 9 + 2 + 241 weights cover all 252 records.
    EXPECT_EQ(weights, (std::map<std::int64_t, int>{{500, 9}, {750, 2}, {1000, 241}}));
    EXPECT_EQ(empty_german, 12);
    std::ranges::sort(lower_case_names);
    EXPECT_EQ(lower_case_names, (std::vector<std::string>{"nature", "white"}));
    EXPECT_EQ(hex_without_hash, (std::vector<std::string>{"ABS Bambu Green 00AE42", "PETG Translucent Clear FFFFFF"}));
    EXPECT_EQ(records()[0]["color_code"], "10101");
    // the German names use all their special letters somewhere
    for (const char* letter : {"ä", "ö", "ü", "ß", "-", "("})
        EXPECT_NE(text().find(letter), std::string::npos) << letter;
}

// Materials are listed in order of first appearance, with their normalize_seed_key, for example
// "PLA Tough+" to "pla_tough" and "TPU for AMS (68D)" to "tpu_for_ams_68d". Weights are kept in
// record order, for example PA6-CF giving 1000, 500, 1000, 500.
TEST_F(ShippedBundle, MaterialsInOrderOfFirstRecord) {
    struct Material {
        std::string name;
        int records;
        std::string product_key;
        std::vector<std::int64_t> weights;  // in record order
        bool operator==(const Material&) const = default;
    };
    auto thousand = [](int n) { return std::vector<std::int64_t>(static_cast<std::size_t>(n), 1000); };
    const std::vector<Material> expected = {
        {"PLA Basic", 30, "pla_basic", thousand(30)},
        {"PLA Matte", 25, "pla_matte", thousand(25)},
        {"ABS", 11, "abs", thousand(11)},
        {"PLA Translucent", 10, "pla_translucent", thousand(10)},
        {"PETG-CF", 6, "petg-cf", thousand(6)},
        {"PLA Tough+", 7, "pla_tough", thousand(7)},
        {"ABS-GF", 8, "abs-gf", thousand(8)},
        {"ASA", 6, "asa", thousand(6)},
        {"PA6-CF", 4, "pa6-cf", {1000, 500, 1000, 500}},
        {"PA6-GF", 10, "pa6-gf", thousand(10)},
        {"PETG HF", 14, "petg_hf", thousand(14)},
        {"PETG Translucent", 9, "petg_translucent", thousand(9)},
        {"PLA Basic Gradient", 8, "pla_basic_gradient", thousand(8)},
        {"PLA Galaxy", 4, "pla_galaxy", thousand(4)},
        {"PLA Glow", 5, "pla_glow", thousand(5)},
        {"PLA Metal", 5, "pla_metal", thousand(5)},
        {"PLA Silk+", 13, "pla_silk", thousand(13)},
        {"PLA Wood", 6, "pla_wood", thousand(6)},
        {"PLA Sparkle", 5, "pla_sparkle", thousand(5)},
        {"PLA-CF", 7, "pla-cf", thousand(7)},
        {"PLA Silk Multi-Color", 10, "pla_silk_multi-color", thousand(10)},
        {"ASA Aero", 1, "asa_aero", thousand(1)},
        {"ASA-CF", 1, "asa-cf", thousand(1)},
        {"PAHT-CF", 2, "paht-cf", {500, 1000}},
        {"PC", 4, "pc", thousand(4)},
        {"PC FR", 3, "pc_fr", thousand(3)},
        {"PET-CF", 2, "pet-cf", {1000, 500}},
        {"PLA Aero", 2, "pla_aero", thousand(2)},
        {"PLA Marble", 2, "pla_marble", thousand(2)},
        {"PPA-CF", 1, "ppa-cf", {750}},
        {"PPS-CF", 1, "pps-cf", {750}},
        {"PVA", 1, "pva", {500}},
        {"Support for ABS", 1, "support_for_abs", {500}},
        {"Support for PLA", 1, "support_for_pla", {500}},
        {"Support for PLA/PETG", 2, "support_for_pla_petg", {500, 500}},
        {"TPU 85A", 5, "tpu_85a", thousand(5)},
        {"TPU 90", 7, "tpu_90", thousand(7)},
        {"TPU for AMS (68D)", 7, "tpu_for_ams_68d", thousand(7)},
        {"TPU 95A HF", 6, "tpu_95a_hf", thousand(6)},
    };
    std::vector<Material> found;
    for (const auto& r : records()) {
        auto name = r["material"].get<std::string>();
        auto it = std::ranges::find(found, name, &Material::name);
        // Inserting at the end keeps first-seen order, and the key is computed once, when the
        // material first appears.
        if (it == found.end()) it = found.insert(found.end(), {name, 0, normalize_seed_key(name), {}});
        ++it->records;
        it->weights.push_back(r["initial_weight"].get<std::int64_t>());
    }
    EXPECT_EQ(found, expected);
}

// Spot-checks records that cover the unusual cases: a hex code without #, two and four colours, a
// lowercase name and an empty German name.
TEST_F(ShippedBundle, TellingRecords) {
    struct Telling {
        std::string material, en, de, hex, code;
        std::vector<std::string> colors;
        std::int64_t weight;
        std::string variant_key;
    };
    const std::vector<Telling> telling = {
        {"PLA Basic", "Black", "Schwarz", "#000000", "10101", {}, 1000, "black"},
        {"PLA Basic", "Jade White", "Jade-Weiß", "#FFFFFF", "10100", {}, 1000, "jade_white"},
        {"ABS", "Bambu Green", "Bambu Grün", "00AE42", "40500", {}, 1000, "bambu_green"},
        {"PLA Basic Gradient", "Ocean to Meadow", "Meer und Wiese", "#307FE2", "10902", {"#307FE2", "#54FF9B"}, 1000,
         "ocean_to_meadow"},
        {"PLA Silk Multi-Color", "Dawn Radiance", "Morgenglanz", "#EC984C", "13912",
         {"#EC984C", "#6CD4BC", "#A66EB9", "#D87694"}, 1000, "dawn_radiance"},
        {"Support for PLA/PETG", "nature", "Natur", "#FBF5E4", "65102", {}, 500, "nature"},
        {"TPU 90", "Frozen", "", "#FFFFFF", "51900", {"#FFFFFF", "#40B6E4"}, 1000, "frozen"},
    };
    for (const auto& t : telling) {
        auto it = std::ranges::find_if(records(), [&](const Json& r) {
            return r["material"] == t.material && r["color_name_en"] == t.en;
        });
        ASSERT_NE(it, records().end()) << t.material << " " << t.en;
        const Json& r = *it;
        EXPECT_EQ(r["color_name_de"], t.de);
        EXPECT_EQ(r["color_hex"], t.hex);
        EXPECT_EQ(r["color_code"], t.code);
        // value() falls back to an empty list for records without colors.
        EXPECT_EQ(r.value("colors", std::vector<std::string>{}), t.colors);
        EXPECT_EQ(r["initial_weight"], t.weight);
        EXPECT_EQ(normalize_seed_key(t.en), t.variant_key);
    }
}

// Ten records repeat a product and colour, so a first synchronisation makes 39 products and 242 variants.
TEST_F(ShippedBundle, RepeatedMaterialAndColourPairs) {
    // Groups records by material and normalised colour key. slugify over the same names must also
    // give 242 distinct pairs, so both keys separate variants alike.
    std::map<std::pair<std::string, std::string>, std::vector<Json>> by_pair;
    std::set<std::string> products;
    std::set<std::pair<std::string, std::string>> slugs;
    for (const auto& r : records()) {
        auto material = r["material"].get<std::string>();
        auto en = r["color_name_en"].get<std::string>();
        products.insert(material);
        by_pair[{material, normalize_seed_key(en)}].push_back(r);
        slugs.insert({material, slugify(en)});
    }
    EXPECT_EQ(products.size(), 39u);
    EXPECT_EQ(by_pair.size(), 242u);
    EXPECT_EQ(slugs.size(), 242u);

    std::map<std::pair<std::string, std::string>, std::vector<std::int64_t>> repeated;
    for (const auto& [pair, rs] : by_pair) {
        // Only groups with two or more records are kept, listing their weights in record order.
        // The extras add up to 3 for PA6-CF, 5 for PA6-GF, 1 for PAHT-CF and 1 for PET-CF, which
        // makes the 10 repeats.
        if (rs.size() < 2) continue;
        for (const auto& r : rs) repeated[pair].push_back(r["initial_weight"].get<std::int64_t>());
        // PA6-GF repeats are whole-record duplicates. The other repeated pairs differ in
        // initial_weight.
        if (pair.first == "PA6-GF") {
            for (const auto& r : rs) EXPECT_EQ(r, rs.front());
        }
    }
    EXPECT_EQ(repeated, (std::map<std::pair<std::string, std::string>, std::vector<std::int64_t>>{
                            {{"PA6-CF", "black"}, {1000, 500, 1000, 500}},
                            {{"PA6-GF", "black"}, {1000, 1000}},
                            {{"PA6-GF", "blue"}, {1000, 1000}},
                            {{"PA6-GF", "gray"}, {1000, 1000}},
                            {{"PA6-GF", "orange"}, {1000, 1000}},
                            {{"PA6-GF", "white"}, {1000, 1000}},
                            {{"PAHT-CF", "black"}, {500, 1000}},
                            {{"PET-CF", "black"}, {1000, 500}},
                        }));
}

}  // namespace
}  // namespace corvela::database
