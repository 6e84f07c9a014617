/*
 * Tests the search_custom_templates command against a small catalogue of custom and system
 * variants. Custom variants are matched by a case-blind pattern on their names and manufacturer,
 * and system variants through the filament_search index. The custom part comes first, then the
 * system part. A customised system variant counts once, in the custom part. Deprecated variants
 * are left out, and the limit is applied to each part separately. When the index table is missing,
 * system variants are matched by pattern too.
 */
#include <gtest/gtest.h>

#include "database/catalogue_fixture.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::ids;
using test::ProductRow;
using test::VariantRow;

// Two custom and three system templates; one system product is deprecated, one variant customised.
class TemplateSearch : public test::CatalogueTest {
protected:
    // Three system variants sit under a default product and one under a deprecated product; two
    // visible custom variants and one deprecated custom variant follow. index_catalogue is called
    // once every row exists.
    void SetUp() override {
        CatalogueTest::SetUp();
        auto system = add_product({});
        galaxy = add_variant(system, variant("galaxy", "Galaxy Black", "Galaxy Schwarz", 1, 0));
        jade = add_variant(system, variant("jade", "Jade White", "Jadeweiß", 1, 0));
        // System row flagged as customised: the expected results show it in the custom part and
        // never a second time in the system part.
        customised = add_variant(system, variant("mint", "Mint Galaxy", "Minze", 1, 1));
        ProductRow old;
        old.key = "bambu_lab|pla_old";
        old.name = "PLA Old";
        // The index leaves this product's variant ("Ash Galaxy") out, but the pattern fallback
        // finds it once the index table is dropped.
        old.deprecated = true;
        retired = add_variant(add_product(old), variant("ash", "Ash Galaxy", "Asche", 1, 0));

        ProductRow mine;
        mine.manufacturer = "Acme";
        mine.name = "Silk PLA";
        mine.key = "Acme|custom-silk-pla|PLA|1.75";
        mine.is_system = false;
        auto custom = add_product(mine);
        blue = add_variant(custom, variant("blue", "Galaxy Blue", "Blau", 0, 0));
        red = add_variant(custom, variant("red", "Red", "Rot", 0, 0));
        // Deprecated custom variant: although "Galaxy Grey" contains the word, no search below
        // returns it.
        VariantRow hidden = variant("grey", "Galaxy Grey", "Grau", 0, 0);
        hidden.deprecated = 1;
        add_variant(custom, hidden);
        index_catalogue();
    }

    // The label and color_name_en both receive the English name; the German name goes into its own
    // column, which the "Jadeweiß" search reaches.
    static VariantRow variant(std::string key, std::string en, std::string de, int is_system, int customised) {
        VariantRow v;
        v.key = key;
        v.product_code = std::nullopt;
        v.label = v.color_name_en = std::move(en);
        v.color_name_de = std::move(de);
        v.is_system = is_system;
        v.is_customized = customised;
        return v;
    }

    // The limit key is only sent when a limit is given, so the default calls carry the query
    // alone; ids reads the variant ids from the successful answer.
    std::vector<std::int64_t> search(json query, json limit = nullptr) {
        json args = {{"query", std::move(query)}};
        if (!limit.is_null()) args["limit"] = std::move(limit);
        return ids(ok("search_custom_templates", args));
    }

    // Zero until SetUp stores the ids the catalogue assigned.
    std::int64_t galaxy = 0, jade = 0, customised = 0, retired = 0, blue = 0, red = 0;
};

TEST_F(TemplateSearch, CustomByPatternThenSystemByIndex) {
    // Custom part ordered by product, then colour; system part after it; the customised variant once.
    EXPECT_EQ(search("galaxy"), (std::vector<std::int64_t>{blue, customised, galaxy}));
    // Upper case finds the same three rows, so matching ignores case.
    EXPECT_EQ(search("GALAXY"), (std::vector<std::int64_t>{blue, customised, galaxy}));
    EXPECT_EQ(search("Jadeweiß"), std::vector<std::int64_t>{jade});
    // The manufacturer matches too: both visible Acme variants come back, but the deprecated grey
    // one does not.
    EXPECT_EQ(search("Acme"), (std::vector<std::int64_t>{blue, red}));
}

TEST_F(TemplateSearch, BlankQueriesAnswerNothing) {
    // Empty, spaces, and a no-break space with a tab all count as blank; the raw answer text is
    // compared, not parsed ids.
    for (const char* query : {"", "   ", "\u00a0\t"}) EXPECT_EQ(call("search_custom_templates", {{"query", query}}).value(), "[]");
}

TEST_F(TemplateSearch, PatternKeepsItsBlankAndWildcards) {
    // The leading blank stays in the pattern: " Blue" matches inside "Galaxy Blue".
    EXPECT_EQ(search(" Blue"), std::vector<std::int64_t>{blue});
    // "Mint Galaxy" holds the blank before the word, "Galaxy Blue" does not; the index ignores the blank.
    EXPECT_EQ(search(" Galaxy"), (std::vector<std::int64_t>{customised, galaxy}));
    // The underscore matches any single character, so "R_d" finds "Red" and no other name.
    EXPECT_EQ(search("R_d"), std::vector<std::int64_t>{red});
}

TEST_F(TemplateSearch, RejectedFullTextQueryGivesTheCustomMatchesOnly) {
    // "%" matches every custom name, but the index refuses it, so no system part follows and the
    // customised row appears once.
    EXPECT_EQ(search("%"), (std::vector<std::int64_t>{blue, red, customised}));
    // An unbalanced quote matches no custom name, and the index refuses it, so the answer is an
    // empty list rather than an error.
    EXPECT_EQ(search("Galaxy\""), std::vector<std::int64_t>{});
}

TEST_F(TemplateSearch, LimitAppliesToEachPart) {
    // With limit 1, each part keeps its first row: blue from the custom part and galaxy from the
    // system part.
    EXPECT_EQ(search("galaxy", 1), (std::vector<std::int64_t>{blue, galaxy}));
    EXPECT_EQ(search("galaxy", 0), std::vector<std::int64_t>{});
    // A negative limit puts no cap on either part.
    EXPECT_EQ(search("galaxy", -1), (std::vector<std::int64_t>{blue, customised, galaxy}));
    EXPECT_EQ(error("search_custom_templates", {{"query", "x"}, {"limit", "5"}}),
              "invalid args `limit` for command `search_custom_templates`: invalid type: string \"5\", expected i64");
    EXPECT_EQ(error("search_custom_templates", {{"limit", 5}}), "command search_custom_templates missing required key query");
}

TEST_F(TemplateSearch, WithoutIndexTableSystemTemplatesAreMatchedByPattern) {
    // Once the table is dropped, system variants fall back to the same pattern match as custom
    // ones.
    ASSERT_TRUE(connect().exec("DROP TABLE filament_search"));
    // The deprecated product's variant is found here; the index leaves it out.
    EXPECT_EQ(search("galaxy"), (std::vector<std::int64_t>{blue, customised, galaxy, retired}));
    // With limit 2, the custom part stops at blue and red, so customised is cut, and the system
    // part gives galaxy and jade.
    EXPECT_EQ(search("%", 2), (std::vector<std::int64_t>{blue, red, galaxy, jade}));
}

TEST_F(TemplateSearch, UnreadableRowsArePassedOver) {
    // A text price makes only the Red row unreadable; it is skipped, and the other rows are still
    // answered.
    ASSERT_TRUE(connect().exec("UPDATE filament_variants SET price = 'x' WHERE color_name_en = 'Red'"));
    EXPECT_EQ(search("%"), (std::vector<std::int64_t>{blue, customised}));
}

}  // namespace
}  // namespace corvela::database
