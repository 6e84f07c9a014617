/*
 * Checks rebuild_search_index on a database that init_database has created and seeded for a
 * TestApp. The fixture opens its own connection on that file, and each test edits the catalogue or
 * replaces filament_search. It then runs the rebuild with output captured and compares the status,
 * the printed lines and the row count. The failure cases swap in a plain table with a trigger or a
 * deferred reference so that a statement fails. A later BEGIN then shows whether the rebuild left
 * a transaction open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/test_app.hpp"

#include "database/init_database.hpp"
#include "database/search_index.hpp"
#include "database/sqlite.hpp"

namespace corvela::database {
namespace {

class SearchIndexRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        Status initialised;
        // The initialisation's own output is captured and dropped. A failed ASSERT in SetUp stops
        // the test before its body runs.
        test::capture_output([&] { initialised = init_database(app); });
        ASSERT_TRUE(initialised) << initialised.error();
        auto opened = sqlite::Connection::open(app.db_file());
        ASSERT_TRUE(opened) << opened.error();
        // db is filled only here, after the open has been asserted, so every test body can
        // dereference it.
        db.emplace(std::move(*opened));
    }

    void sql(std::string_view statement) {
        auto done = db->exec(statement);
        ASSERT_TRUE(done) << statement << ": " << done.error();
    }

    // Gives -1 rather than failing when the table is missing or the query fails, so that callers
    // can compare the result directly.
    std::int64_t entries() {
        auto statement = db->prepare("SELECT COUNT(*) FROM filament_search");
        if (!statement || !statement->step().value_or(false)) return -1;
        return statement->get<std::int64_t>(0).value_or(-1);
    }

    test::Printed rebuild(Status& status) {
        return test::capture_output([&] { status = rebuild_search_index(*db); });
    }

    test::TestApp app;
    std::optional<sqlite::Connection> db;
};

// Each update drops variants by a different rule: a customised variant, a deprecated variant, a
// deprecated product and a non-system product. 210 is what the rebuild keeps after all four.
TEST_F(SearchIndexRebuild, TakesOnlyPlainSystemVariants) {
    sql("UPDATE filament_variants SET is_customized = 1 WHERE color_name_en = 'Jade White'");
    sql("UPDATE filament_variants SET deprecated = 1 WHERE color_name_en = 'Bambu Green'");  // PLA Basic and ABS
    sql("UPDATE filament_products SET deprecated = 1 WHERE material = 'PLA Matte'");        // 25 variants
    sql("UPDATE filament_products SET is_system = 0 WHERE material = 'PC'");                // 4 variants
    Status status;
    auto printed = rebuild(status);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(printed.out, (std::vector<std::string>{"🔄 Rebuilding search index...",
                                                     "✅ Search index rebuilt: 210 entries"}));
    EXPECT_TRUE(printed.err.empty());
    EXPECT_EQ(entries(), 210);

    // column:term limits the full-text match to the German colour name. The row shows product_key
    // as manufacturer, product slug, material and diameter joined by '|', and diameter and
    // product_code read back as text.
    auto statement = db->prepare(
        "SELECT product_key, variant_key, diameter, product_code FROM filament_search WHERE filament_search MATCH "
        "'color_name_de:Morgenglanz'");
    ASSERT_TRUE(statement) << statement.error();
    ASSERT_TRUE(statement->step().value_or(false));
    EXPECT_EQ(statement->get<std::string>(0).value_or(""), "Bambu Lab|pla_silk_multi-color|PLA Silk Multi-Color|1.75");
    EXPECT_EQ(statement->get<std::string>(1).value_or(""), "dawn_radiance");
    EXPECT_EQ(statement->get<std::string>(2).value_or(""), "1.75");
    EXPECT_EQ(statement->get<std::string>(3).value_or(""), "13912");
}

// Emptying the variants still succeeds and reports 0 entries.
TEST_F(SearchIndexRebuild, EmptyCatalogueGivesNoEntries) {
    sql("DELETE FROM filament_variants");
    Status status;
    auto printed = rebuild(status);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(printed.out, (std::vector<std::string>{"🔄 Rebuilding search index...",
                                                     "✅ Search index rebuilt: 0 entries"}));
}

// A missing index table makes the rebuild a silent success with no output at all.
TEST_F(SearchIndexRebuild, WithoutTheTableNothingHappens) {
    sql("DROP TABLE filament_search");
    Status status;
    auto printed = rebuild(status);
    ASSERT_TRUE(status) << status.error();
    EXPECT_TRUE(printed.out.empty());
    EXPECT_TRUE(printed.err.empty());
}

// A plain table in the index's place lets a trigger make either statement fail.
TEST_F(SearchIndexRebuild, FailedStatementRollsBackAndKeepsTheOldEntries) {
    struct Case {
        const char* trigger;
        const char* error;
    };
    // The first trigger blocks the clearing delete. The second lets the delete through and blocks
    // the first insert of a real variant.
    const Case cases[] = {
        {"BEFORE DELETE ON filament_search BEGIN SELECT RAISE(ABORT, 'no'); END", "Clear search index failed"},
        {"BEFORE INSERT ON filament_search WHEN NEW.variant_id > 0 BEGIN SELECT RAISE(ABORT, 'no'); END",
         "Populate search index failed"},
    };
    for (const auto& c : cases) {
        sql("DROP TABLE IF EXISTS filament_search");
        sql("CREATE TABLE filament_search (product_id, variant_id, manufacturer, product_name, material, diameter, "
            "variant_label, color_name_en, color_name_de, product_key, variant_key, product_code)");
        // Three placeholder rows. Finding them again after the failure shows that the delete and
        // the inserts were rolled back together.
        sql("INSERT INTO filament_search (variant_id) VALUES (0), (0), (0)");
        sql(std::string("CREATE TRIGGER fail_index ") + c.trigger);
        Status status;
        auto printed = rebuild(status);
        ASSERT_FALSE(status) << c.error;
        EXPECT_EQ(status.error(), c.error);
        EXPECT_EQ(printed.out, std::vector<std::string>{"🔄 Rebuilding search index..."}) << c.error;
        EXPECT_EQ(entries(), 3) << c.error;
        // no transaction is left open behind the failure
        EXPECT_TRUE(db->exec("BEGIN").has_value()) << c.error;
        sql("ROLLBACK");
    }
}

// A COMMIT that fails would leave the transaction open, and closing the connection would then discard
// everything the start writes after the rebuild.
TEST_F(SearchIndexRebuild, FailedCommitLeavesNoTransactionOpen) {
    // A DEFERRABLE INITIALLY DEFERRED reference is checked at COMMIT rather than at each insert.
    // That points the failure at the commit instead of an earlier statement.
    sql("DROP TABLE filament_search");
    sql("CREATE TABLE index_parents (id INTEGER PRIMARY KEY)");
    sql("CREATE TABLE filament_search (product_id, variant_id REFERENCES index_parents(id) DEFERRABLE INITIALLY "
        "DEFERRED, manufacturer, product_name, material, diameter, variant_label, color_name_en, color_name_de, "
        "product_key, variant_key, product_code)");
    Status status;
    auto printed = rebuild(status);
    // Whatever the commit did, the test requires success with the output shown and, at 372, no
    // transaction left open.
    EXPECT_TRUE(status);
    EXPECT_EQ(printed.out, (std::vector<std::string>{"🔄 Rebuilding search index...",
                                                     "✅ Search index rebuilt: 0 entries"}));
    EXPECT_TRUE(db->exec("BEGIN").has_value());
    sql("ROLLBACK");
}

}  // namespace
}  // namespace corvela::database
