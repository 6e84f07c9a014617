/*
 * Runs init_database on a fresh folder per test and checks what it prints, what it returns and the
 * schema it leaves. The folder starts empty, holds a file built with an older layout, or holds a
 * file that cannot be used. The fixture's init captures the output and compares the returned
 * Status with the expected one. Each reading helper opens its own connection, so it sees only what
 * the start committed. Progress is checked by the order of printed migration lines and by
 * user_version, the column lists and the index counts.
 */
#include "database/init_database.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/schema.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using test::capture_output;
using test::Printed;
using test::TestApp;
namespace fs = std::filesystem;

// Whether `expected` appears within `lines` in this order (other steps print lines in between).
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // Each search resumes just past the previous match. Example: lines {a, x, b} with expected {a,
    // b} finds a at 0 and b at 2, giving true. Expected {b, a} finds b at 2 and then no a after
    // it, giving false. An expected line given twice must appear twice.
    auto at = lines.begin();
    for (const auto& line : expected) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

// This is a prefix match, so "🔄 Migration v3" matches that step's full line whatever follows.
bool contains(const std::vector<std::string>& lines, std::string_view prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

class InitDatabase : public ::testing::Test {
protected:
    // The default Status is success. A test passing fail(...) expects exactly that error text.
    Printed init(Status expected = {}) {
        Status result;
        Printed printed = capture_output([&] { result = init_database(app); });
        EXPECT_EQ(result, expected) << (result ? "" : result.error());
        return printed;
    }
    sqlite::Connection connect() { return sqlite::Connection::open(app.db_file()).value(); }
    std::int64_t scalar(std::string_view sql) {
        auto db = connect();
        auto s = db.prepare(sql).value();
        EXPECT_TRUE(s.step().value());
        return s.get<std::int64_t>(0).value();
    }
    std::vector<std::string> columns(std::string_view table) {
        auto db = connect();
        auto s = db.prepare(fmt::format("PRAGMA table_info({})", table)).value();
        std::vector<std::string> names;
        while (s.step().value()) names.push_back(s.get<std::string>(1).value());
        return names;
    }
    std::string text(std::string_view sql) {
        auto db = connect();
        auto s = db.prepare(sql).value();
        EXPECT_TRUE(s.step().value());
        return s.get<std::string>(0).value();
    }
    // The folder must exist before a database file can be opened inside it.
    void prepare_file(std::string_view sql) {
        fs::create_directories(app.local_dir());
        ASSERT_TRUE(connect().exec(sql));
    }

    TestApp app;
};

// These two lines are printed at every start, the first and the later ones alike.
const std::vector<std::string> v5_lines = {"🔄 Migration v5: Adding gradient colors...", "✅ Migration v5 complete"};

TEST_F(InitDatabase, FirstStartCreatesTheSchema) {
    Printed printed = init();
    EXPECT_TRUE(in_order(printed.out, {
                                          "Initialisiere Datenbank...",
                                          ">>> DATENBANK DATEI (LOCAL): " + app.db_file().string(),
                                          "🔄 Migration v2: Creating Product + Variant tables...",
                                          "✅ Migration v2 complete",
                                          "🔄 Migration v4: Creating FTS5 search table...",
                                          "✅ Migration v4 complete",
                                          v5_lines[0],
                                          v5_lines[1],
                                          "✅ DB initialisiert (Schema-Version: 4)",
                                      }));
    EXPECT_EQ(printed.out.front(), "Initialisiere Datenbank...");
    EXPECT_EQ(printed.out.back(), "✅ DB initialisiert (Schema-Version: 4)");
    // A fresh file gets no separate v3 step.
    EXPECT_FALSE(contains(printed.out, "🔄 Migration v3"));
    EXPECT_EQ(scalar("PRAGMA user_version"), SCHEMA_VERSION);

    auto db = connect();
    for (const char* table : {"spools", "seed_state", "filament_products", "filament_variants", "filament_search"}) {
        EXPECT_TRUE(table_exists(db, table)) << table;
    }
    // The FTS5 probe table must not remain after the start.
    EXPECT_FALSE(table_exists(db, "_fts5_test"));
    EXPECT_EQ(columns("spools").back(), "variant_id");
    EXPECT_EQ(columns("filament_variants").back(), "colors");
    auto spool_columns = columns("spools");
    for (const char* added : {"color_name_en", "color_name_de", "colors"}) {
        EXPECT_NE(std::find(spool_columns.begin(), spool_columns.end(), added), spool_columns.end()) << added;
    }
    // In LIKE, '_' matches any single character, so this counts every index whose name starts with
    // "idx" and one more character.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'"), 8);
}

TEST_F(InitDatabase, LaterStartsOnlyRepeatWhatIsSafe) {
    init();
    Printed second = init();
    EXPECT_TRUE(in_order(second.out, v5_lines));
    // A second start must not rerun a versioned migration or print any warning.
    for (const char* step : {"🔄 Migration v2", "🔄 Migration v3", "🔄 Migration v4", "⚠️"}) {
        EXPECT_FALSE(contains(second.out, step)) << step;
    }
    EXPECT_TRUE(second.err.empty());
    EXPECT_EQ(scalar("PRAGMA user_version"), SCHEMA_VERSION);
}

// The dialog allows a spool without colour names; a restart must not fill them in.
TEST_F(InitDatabase, ColourNamesLeftEmptyStayEmpty) {
    init();
    init();  // the legacy template table exists again from the second start on
    // The spool row has no colour names. The template row has only the old color_name 'Old'.
    ASSERT_TRUE(connect().exec(
        "INSERT INTO spools (manufacturer, name_en, material, color, diameter, weight_total, weight_empty,"
        " weight_remaining, location) VALUES ('m', 'Label', 'PLA', '#fff', 1.75, 1, 1, 1, 'l');"
        "INSERT INTO filament_templates (manufacturer, name, color_name, material, diameter, empty_weight,"
        " initial_weight) VALUES ('m', 'n', 'Old', 'PLA', 1.75, 250, 1000)"));
    init();
    // Concatenating a NULL in SQLite yields NULL. "///null" therefore shows that all three name
    // columns are empty strings, not NULL, and that colors is still NULL.
    EXPECT_EQ(text("SELECT color_name || '/' || color_name_en || '/' || color_name_de || '/' || typeof(colors) FROM spools"),
              "///null");
    // The third start does not copy 'Old' into the template's English or German name.
    EXPECT_EQ(text("SELECT color_name_en || '/' || color_name_de FROM filament_templates"), "/");
}

// The start that adds a colour-name column fills it from the older one.
TEST_F(InitDatabase, SpoolColourNamesAreFilledInTheUpgradingStart) {
    // This layout has color_name but not the en/de columns, so the start must add those columns
    // and fill them.
    prepare_file(
        "CREATE TABLE spools (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, name_en TEXT NOT NULL,"
        " name_de TEXT, material TEXT NOT NULL, color TEXT NOT NULL, color_name TEXT NOT NULL DEFAULT '',"
        " color_code TEXT, diameter REAL NOT NULL, weight_total REAL NOT NULL, weight_empty REAL NOT NULL,"
        " weight_remaining REAL NOT NULL, location TEXT NOT NULL, in_stock_spools INTEGER NOT NULL DEFAULT 0,"
        " in_stock_refills INTEGER NOT NULL DEFAULT 0, price REAL, product_code TEXT, purchase_date TEXT);"
        "INSERT INTO spools (manufacturer, name_en, material, color, color_name, diameter, weight_total,"
        " weight_empty, weight_remaining, location) VALUES ('m', 'Label', 'PLA', '#fff', 'Rot', 1.75, 1, 1, 1, 'l')");
    init();
    EXPECT_EQ(text("SELECT color_name || '/' || color_name_en || '/' || color_name_de FROM spools"), "Rot/Rot/Rot");
}

TEST_F(InitDatabase, SpoolTableFromBeforeTheColourColumns) {
    prepare_file(
        "CREATE TABLE spools (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, name_en TEXT NOT NULL,"
        " name_de TEXT, material TEXT NOT NULL, color TEXT NOT NULL, diameter REAL NOT NULL, weight_total REAL NOT NULL,"
        " weight_empty REAL NOT NULL, weight_remaining REAL NOT NULL, location TEXT NOT NULL,"
        " in_stock_spools INTEGER NOT NULL DEFAULT 0, in_stock_refills INTEGER NOT NULL DEFAULT 0, price REAL,"
        " product_code TEXT, purchase_date TEXT);"
        "INSERT INTO spools (manufacturer, name_en, material, color, diameter, weight_total, weight_empty,"
        " weight_remaining, location) VALUES ('m', 'Old', 'PLA', '#fff', 1.75, 1, 1, 1, 'l')");
    init();
    auto listed = app.invoke("get_spools").value();
    ASSERT_TRUE(listed) << listed.error();
    auto spools = nlohmann::json::parse(*listed);
    ASSERT_EQ(spools.size(), 1u);
    // A colors column added by the start lists as an empty array, not null.
    EXPECT_EQ(spools[0]["colors"], nlohmann::json::array());
    // The row's only 'Old' is its name_en, and that is what color_name_en carries after the start.
    EXPECT_EQ(spools[0]["color_name_en"], "Old");
    EXPECT_EQ(spools[0]["color_code"], nullptr);
}

TEST_F(InitDatabase, CatalogueFromAnEarlierSchemaGetsSeedKeys) {
    prepare_file(
        "CREATE TABLE filament_products (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL,"
        " product_name TEXT NOT NULL, material TEXT NOT NULL, diameter REAL NOT NULL);"
        "CREATE TABLE filament_variants (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,"
        " variant_key TEXT NOT NULL, product_code TEXT, color_name_en TEXT NOT NULL, color_hex TEXT NOT NULL)");
    Printed printed = init();
    EXPECT_TRUE(in_order(printed.out, {"🔄 Migration v3: Adding seed keys...", "✅ Migration v3 complete"}));
    EXPECT_FALSE(contains(printed.out, "🔄 Migration v2"));
    // The v3 step adds product_seed_key as the table's last column and creates both seed-key
    // indexes.
    EXPECT_EQ(columns("filament_products").back(), "product_seed_key");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('idx_products_seed_key', 'idx_variants_seed_key')"), 2);
}

TEST_F(InitDatabase, FailuresEndTheInitialisationWithoutTheVersion) {
    struct Case {
        const char* name;
        const char* existing;
        const char* error;
    };
    const Case cases[] = {
        {"an index takes the product table's name",
         "CREATE TABLE t (x); CREATE INDEX filament_products ON t(x)",
         "Create products table failed: there is already an index named filament_products"},
        {"a catalogue whose seed-key column cannot be added",
         "CREATE TABLE filament_products (id INTEGER PRIMARY KEY);"
         "CREATE TABLE filament_variants (id INTEGER PRIMARY KEY, variant_seed_key TEXT)",
         "Add variant_seed_key column failed: duplicate column name: variant_seed_key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same app serves every case, so its folder is cleared before each one.
        fs::remove_all(app.local_dir());
        prepare_file(c.existing);
        init(fail(c.error));
        // A failed step leaves user_version at 0.
        EXPECT_EQ(scalar("PRAGMA user_version"), 0);
    }
}

TEST_F(InitDatabase, AFileThatIsNoDatabase) {
    // 4096 bytes of 'x' are not a valid SQLite header. Both starts fail with the same text, so the
    // first start does not replace the file.
    test::write_file(app.db_file(), std::string(4096, 'x'));
    init(fail("file is not a database"));
    init(fail("file is not a database"));
}

TEST_F(InitDatabase, FolderErrorsAreReturnedUnchanged) {
    // Resolving the local folder fails with "no path". The start returns that text inside its own
    // message and prints nothing after its first line.
    TestApp unresolved(test::TestAppOptions().local_fails("no path"));
    Status result;
    Printed printed = capture_output([&] { result = init_database(unresolved); });
    EXPECT_EQ(result, fail("Konnte LocalAppData Verzeichnis nicht finden: no path"));
    EXPECT_EQ(printed.out, std::vector<std::string>{"Initialisiere Datenbank..."});
}

}  // namespace
}  // namespace corvela::database
