// Queries made of quotes, wildcards and full-text syntax never fail the template search: custom templates
// saved through the command are matched by pattern, system templates by the index the start-up builds,
// and a query the full-text engine rejects only loses the system part.
#include <gtest/gtest.h>

#include "database/catalogue_fixture.hpp"
#include "database/hostile_texts.hpp"
#include "database/search_index.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::hostile_texts;
using test::repeated;

// The names are saved as custom templates in `SetUp`, each with the colour at the same index in
// `custom_colours`, so the two arrays must stay the same length.
const char* const custom_names[] = {
    "O'Brien Silk", "100% Matte_", "NEAR(pla basic) OR ab* -x ^y \"unclosed", "Grün ß Ω 日本 🧵",
    "x'); DROP TABLE spools; --", "a|custom-b",
};
const char* const custom_colours[] = {"Sky", "Ash", "Jet", "Moss", "Ink", "Pipe"};

struct SystemTemplate {
    const char* product;
    const char* key;
    const char* color_en;
    const char* color_de;
};
// The four keys differ, so each entry gets its own product, with the default manufacturer of
// `ProductRow`.
const SystemTemplate system_templates[] = {
    {"O'Brien Basic", "bambu_lab|obrien", "Sky Blue", "Himmelblau"},
    {"100% Matte_", "bambu_lab|matte", "Ash Grey", "Aschgrau"},
    {"Grün Silk", "bambu_lab|silk", "Moss", "Moosgrün"},
    {"PLA Basic", "bambu_lab|pla_basic", "Jet Black", "Schwarz"},
};

// Names of the hits, custom part first, each part ordered by product and colour.
using Names = std::vector<std::string>;
// Both lists are in byte order, with digits before capitals and capitals before lower case, which
// puts "100% Matte_" first and "a|custom-b" after "O'Brien Silk".
const Names all_custom = {"100% Matte_", "Grün ß Ω 日本 🧵", "NEAR(pla basic) OR ab* -x ^y \"unclosed",
                          "O'Brien Silk", "a|custom-b", "x'); DROP TABLE spools; --"};
const Names all_system = {"100% Matte_", "Grün Silk", "O'Brien Basic", "PLA Basic"};

// `first` is taken by value and extended; `joined(all_custom, all_system)` gives ten names, the
// six custom ones first.
Names joined(Names first, const Names& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct SearchCase {
    std::string query;
    Names with_index;     // the full-text index present
    Names without_index;  // the table missing: system templates matched by pattern too
};

// Each list is the custom hits followed by the system hits. A name that exists on both sides
// appears twice: "100%" without the index gives "100% Matte_" from the custom part and again from
// the system part.
const SearchCase search_cases[] = {
    {"O'Brien", {"O'Brien Silk"}, {"O'Brien Silk", "O'Brien Basic"}},
    {"\"O'Brien\"", {"O'Brien Basic"}, {}},
    {"Brien", {"O'Brien Silk", "O'Brien Basic"}, {"O'Brien Silk", "O'Brien Basic"}},
    {"'", {"O'Brien Silk", "x'); DROP TABLE spools; --"}, {"O'Brien Silk", "x'); DROP TABLE spools; --", "O'Brien Basic"}},
    // Wildcards keep their pattern meaning; the index rejects "%" and finds no word in "_".
    {"%", all_custom, joined(all_custom, all_system)},
    {"_", all_custom, joined(all_custom, all_system)},
    {"100%", {"100% Matte_"}, {"100% Matte_", "100% Matte_"}},
    {"Matte_", {"100% Matte_", "100% Matte_"}, {"100% Matte_", "100% Matte_"}},
    {"NEAR(", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"NEAR(pla basic)", {"NEAR(pla basic) OR ab* -x ^y \"unclosed", "PLA Basic"},
     {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"pla AND basic", {"O'Brien Basic", "PLA Basic"}, {}},
    {"AND", {}, {}},
    {"NOT", {}, {}},
    {"ash OR moss", {"100% Matte_", "Grün Silk"}, {}},
    {"ash NOT grey", {}, {}},
    {"(moss)", {"Grün Silk"}, {}},
    {"(", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {")", {"NEAR(pla basic) OR ab* -x ^y \"unclosed", "x'); DROP TABLE spools; --"},
     {"NEAR(pla basic) OR ab* -x ^y \"unclosed", "x'); DROP TABLE spools; --"}},
    {"name:", {}, {}},
    {"product_name:silk", {"Grün Silk"}, {}},
    {"^", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"^sky", {"O'Brien Basic"}, {}},
    {"*", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"sky*", {"O'Brien Basic"}, {}},
    {"-x", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"\"unclosed", {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}, {"NEAR(pla basic) OR ab* -x ^y \"unclosed"}},
    {"DROP TABLE", {"x'); DROP TABLE spools; --"}, {"x'); DROP TABLE spools; --"}},
    {"--", {"x'); DROP TABLE spools; --"}, {"x'); DROP TABLE spools; --"}},
    {"a|custom-b", {"a|custom-b"}, {"a|custom-b"}},
    // The pattern folds ASCII letters only; the index folds every letter.
    {"grün", {"Grün ß Ω 日本 🧵", "Grün Silk"}, {"Grün ß Ω 日本 🧵", "Grün Silk"}},
    {"GRÜN", {"Grün Silk"}, {}},
    {"🧵", {"Grün ß Ω 日本 🧵"}, {"Grün ß Ω 日本 🧵"}},
    {"e\u0301", {}, {}},
    {"   ", {}, {}},
    {"\u3000\u00a0", {}, {}},
    {repeated("(", 5000), {}, {}},
    {repeated("\"", 5001), {}, {}},
    {repeated("NEAR(", 2000), {}, {}},
    // Past the engine's longest pattern the pattern part finds nothing, and still answers.
    {repeated("a", 60000), {}, {}},
};

class HostileSearch : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // Custom templates go through the command; each successful save answers JSON null.
        for (std::size_t i = 0; i < std::size(custom_names); ++i) {
            json item = {{"manufacturer", "Acme"},  {"name", custom_names[i]}, {"color_name_en", custom_colours[i]},
                         {"color", "#101010"},      {"material", "PETG"},      {"diameter", 1.75},
                         {"empty_weight", 250},     {"initial_weight", 1000}};
            ASSERT_EQ(ok("save_custom_template", {{"template", item}}), nullptr) << custom_names[i];
        }
        for (const auto& t : system_templates) {
            test::ProductRow product;
            product.name = t.product;
            product.key = t.key;
            test::VariantRow variant;
            // The colour name serves as the variant key, and no product code is given.
            variant.key = t.color_en;
            variant.label = variant.color_name_en = t.color_en;
            variant.color_name_de = t.color_de;
            variant.product_code = std::nullopt;
            add_variant(add_product(product), variant);
        }
        auto db = connect();
        Status rebuilt;
        // The index is rebuilt the way start-up does it, on a connection of its own. The count of
        // 4 then shows that only the four system variants were indexed and the six saved custom
        // templates were not.
        test::capture_output([&] { rebuilt = rebuild_search_index(db); });
        ASSERT_TRUE(rebuilt) << rebuilt.error();
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM filament_search"), 4);
    }

    Names names(const std::string& query) {
        // The query travels as a JSON string, so quotes, wildcards and operators reach the command
        // as plain data.
        auto answer = call("search_custom_templates", {{"query", query}});
        EXPECT_TRUE(answer) << answer.error();
        Names out;
        if (answer) {
            for (const auto& item : json::parse(*answer)) out.push_back(item["name"]);
        }
        return out;
    }

    // `expected` selects which column of `search_cases` to compare, `with_index` or
    // `without_index`.
    void expect_cases(Names SearchCase::*expected) {
        // The failure message shows the query JSON-escaped and cut to 80 characters, which keeps
        // the 60000-character case readable. For the shared hostile texts the results are not
        // compared; only the check inside `names` that the command did not fail applies.
        for (const auto& c : search_cases) EXPECT_EQ(names(c.query), c.*expected) << json(c.query).dump().substr(0, 80);
        // The shared hostile texts answer without error too, whatever they match.
        for (const std::string& text : hostile_texts) names(text);
    }
};

TEST_F(HostileSearch, WithTheIndex) { expect_cases(&SearchCase::with_index); }

TEST_F(HostileSearch, WithoutTheIndex) {
    // Without the search table, system templates are matched by pattern as well: "O'Brien" then
    // also lists "O'Brien Basic", while full-text queries such as "ash OR moss" find nothing.
    ASSERT_TRUE(connect().exec("DROP TABLE filament_search"));
    expect_cases(&SearchCase::without_index);
}

}  // namespace
}  // namespace corvela::database
