/*
 * Tests moving flat legacy filament template rows into product and variant tables, backfilling
 * seed keys in catalogue tables that lack them, and whole database starts over files of each older
 * layout. Fixture helpers build SQLite files of one layout with synchronous writes off. They fill
 * those files through a prepared insert or raw SQL, then read products and variants back in id
 * order to compare them. Unit tests call move_legacy_templates and backfill_seed_keys directly on
 * such a connection and check rows, renamed tables, captured output and error texts. Start tests
 * first prepare the file of a TestApp, run init_database on it, and reopen the file to inspect the
 * result. Parameterised suites list odd legacy files with the warnings and rows each must yield,
 * and each of those cases ends with a second start.
 */
#include "database/legacy_templates.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "database/init_database.hpp"
#include "database/keys.hpp"
#include "database/legacy_layouts.hpp"
#include "database/schema.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using test::capture_output;
using test::TestApp;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Maps a status to the text the failure tables compare against: its error message, or the word
// "success" when it holds none, so a call that wrongly succeeds shows up as a readable mismatch.
std::string error_of(const Status& status) { return status ? "success" : status.error(); }

using test::earliest_templates_table;
using test::v1_templates_table;
using test::v2_catalogue_tables;

// One legacy template row as the fixtures insert it. Aggregate initialisation fills the fields in
// declaration order, so {"PLA Basic (Black)", "Black", "#000000"} sets name, colour name and
// colour and keeps the defaults: no code, diameter 1.75, maker Acme, material PLA and is_system 0.
struct Template {
    const char* name;
    const char* color_name_en;
    // A nullopt here binds NULL, which stands for a row that has no colour value.
    std::optional<std::string> color = "#FFFFFF";
    std::optional<std::string> product_code = std::nullopt;
    // The diameter enters the product seed key, so templates that differ only in 2.0 versus 1.75
    // become separate products.
    double diameter = 1.75;
    const char* manufacturer = "Acme";
    const char* material = "PLA";
    int is_system = 0;
};

// Inserts each template into a table of the v1 layout through one prepared statement. The numbered
// parameters let the colour name (?2) fill color_name, color_name_en and color_name_de at once,
// while weights 250 and 1000 and price 19.5 are fixed for every row. A failing ASSERT_TRUE here
// ends only this helper, though it still marks the test failed.
void add_templates(sqlite::Connection& db, const std::vector<Template>& templates) {
    auto insert = db.prepare(
                        "INSERT INTO filament_templates (manufacturer, name, color_name, color, material, diameter, "
                        "empty_weight, initial_weight, price, product_code, is_system, color_name_en, color_name_de) "
                        "VALUES (?6, ?1, ?2, ?3, ?7, ?4, 250, 1000, 19.5, ?5, ?8, ?2, ?2)")
                      .value();
    for (const Template& t : templates) {
        // The statement is reset before each row so it can be bound and run again after the
        // previous row.
        insert.reset();
        // bind_all binds by position, so the argument order must follow ?1 to ?8: name, colour
        // name, colour, diameter, code, maker, material, system flag.
        ASSERT_TRUE(insert.bind_all(t.name, t.color_name_en, t.color, t.diameter, t.product_code, t.manufacturer,
                                    t.material, t.is_system));
        ASSERT_TRUE(insert.run());
    }
}

// Durability is of no interest to these fixtures; without the syncs they build many times faster.
sqlite::Connection fixture_connection(const std::filesystem::path& file) {
    auto db = sqlite::Connection::open(file).value();
    // EXPECT rather than ASSERT, because gtest allows fatal assertions only in functions that
    // return void.
    EXPECT_TRUE(db.exec("PRAGMA synchronous = OFF"));
    return db;
}

// A v1 database: the flat table with its rows.
sqlite::Connection v1_database(const std::filesystem::path& file, const std::vector<Template>& templates) {
    auto db = fixture_connection(file);
    // The v1 layout statements come from the shared test layouts, so the table has the columns
    // that add_templates names.
    EXPECT_TRUE(db.exec(v1_templates_table));
    add_templates(db, templates);
    return db;
}

// The state in which the v2 migration moves the rows: the legacy table and the new catalogue tables.
sqlite::Connection moving_database(const std::filesystem::path& file, const std::vector<Template>& templates) {
    auto db = v1_database(file, templates);
    // Only the two catalogue tables are created, from the current schema statements, so
    // move_legacy_templates finds its targets without a full start.
    for (Table table : {Table::filament_products, Table::filament_variants})
        EXPECT_TRUE(db.exec(create_table_statement(table)));
    return db;
}

// A product as the tests compare it: display name and seed key. The defaulted equality and PrintTo
// let EXPECT_EQ compare whole vectors and print a mismatch as {name, key}.
struct Product {
    std::string name;
    std::string seed_key;
    bool operator==(const Product&) const = default;
    friend void PrintTo(const Product& p, std::ostream* os) { *os << "{" << p.name << ", " << p.seed_key << "}"; }
};

std::vector<Product> products(sqlite::Connection& db) {
    // Ordering by id returns products in insertion order, which the expected vectors follow.
    auto query = db.prepare("SELECT product_name, product_seed_key FROM filament_products ORDER BY id").value();
    std::vector<Product> rows;
    while (query.step().value()) rows.push_back({query.get<std::string>(0).value(), query.get<std::string>(1).value()});
    return rows;
}

// A variant as compared: label, variant_key and variant_seed_key, printed as one brace group on a
// mismatch.
struct Variant {
    std::string label;
    std::string key;
    std::string seed_key;
    bool operator==(const Variant&) const = default;
    friend void PrintTo(const Variant& v, std::ostream* os) {
        *os << "{" << v.label << ", " << v.key << ", " << v.seed_key << "}";
    }
};

std::vector<Variant> variants(sqlite::Connection& db) {
    // As with products, id order is insertion order; all three columns are read as text.
    auto query = db.prepare("SELECT variant_label, variant_key, variant_seed_key FROM filament_variants ORDER BY id").value();
    std::vector<Variant> rows;
    while (query.step().value())
        rows.push_back({query.get<std::string>(0).value(), query.get<std::string>(1).value(),
                        query.get<std::string>(2).value()});
    return rows;
}

// Pins the order of sources for a variant key: a trimmed code first, then the colour name, then
// the colour, then the fixed word "variant".
TEST(LegacyVariantKey, FallsBackFromCodeToColourNameToColour) {
    struct Case {
        std::optional<std::string> product_code;
        const char* color_name_en;
        const char* color;
        const char* key;
    };
    // Traced: "  AB 12 " trims to "AB 12" and becomes "ab-12", lowercased with the inner blank
    // turned into a dash. A code of only blanks counts as none, so "Jade White" gives
    // "jade-white". "!!!" yields nothing, so "#FFFFFF" gives "ffffff" without its hash, and a
    // colour of only "#" ends at "variant".
    const Case cases[] = {
        {"  AB 12 ", "Jade White", "#FFFFFF", "ab-12"},
        {std::nullopt, "Jade White", "#FFFFFF", "jade-white"},
        {"   ", "Jade White", "#FFFFFF", "jade-white"},
        {std::nullopt, "!!!", "#FFFFFF", "ffffff"},
        {"", "", "#FFFFFF", "ffffff"},
        {std::nullopt, "!!!", "#", "variant"},
        {std::nullopt, "", "", "variant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color_name_en);
        EXPECT_EQ(legacy_variant_key(c.product_code, c.color_name_en, c.color), c.key);
    }
}

// Pins how a label is read from a template name: text taken from after the opening bracket and
// trimmed, when the name holds both bracket signs; otherwise the colour name.
TEST(LegacyVariantLabel, TakesTheFirstBrackets) {
    struct Case {
        const char* name;
        const char* color_name_en;
        const char* label;
    };
    // A name with only an opening or only a closing bracket falls back to the colour name. "()"
    // yields an empty label rather than the fallback, so an empty bracket pair still counts as a
    // label.
    const Case cases[] = {
        {"PLA Basic (Jade White)", "Jade", "Jade White"},
        {"PLA Basic ( Black ))", "Jade", "Black"},
        {"X (A) (B)", "Jade", "A)"},
        {"Tough (unclosed", "Jade", "Jade"},
        {"Closed only)", "Jade", "Jade"},
        {"Backwards ) (B", "Jade", "B"},
        {"PLA Basic", "Jade White", "Jade White"},
        {"()", "Jade", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legacy_variant_label(c.name, c.color_name_en), c.label);
    }
}

// Fixes the suffix length and one known value, so any change to how collision suffixes are
// computed fails here; the expected text is a dash followed by KEY_SUFFIX_HEX_LEN hex characters.
TEST(KeySuffix, IsTheStartOfTheDigest) {
    EXPECT_EQ(KEY_SUFFIX_HEX_LEN, 6u);
    EXPECT_EQ(key_suffix("17#FF0000"), "-0ce97c");
}

// Each case runs the move on a fresh file and checks both catalogue tables. It also checks that
// nothing is printed and that the legacy table now lives under filament_templates_old.
TEST(MoveLegacyTemplates, SplitsRowsIntoProductsAndVariants) {
    struct Case {
        const char* name;
        std::vector<Template> templates;
        std::vector<Product> products;
        std::vector<Variant> variants;
    };
    // Traced from the first case: both rows drop the bracket part of the name and meet in one
    // product "PLA Basic", whose seed key joins maker, name, material and diameter with bars. The
    // "!!!" case shows key and seed key diverge: the key falls back to the colour "ffffff", while
    // the seed key skips the colour and takes "variant". A diameter of 2.0 is written "2.0", and
    // an unclosed bracket leaves the whole name as product name.
    const Case cases[] = {
        {"one product, two colours",
         {{"PLA Basic (Jade White)", "Jade White"}, {"PLA Basic (Black)", "Black", "#000000"}},
         {{"PLA Basic", "Acme|PLA Basic|PLA|1.75"}},
         {{"Jade White", "jade-white", "jade-white"}, {"Black", "black", "black"}}},
        {"a product code keys both",
         {{"PLA Basic (Jade White)", "Jade White", "#FFFFFF", " AB 12 "}},
         {{"PLA Basic", "Acme|PLA Basic|PLA|1.75"}},
         {{"Jade White", "ab-12", "ab-12"}}},
        {"a colour name without letters",
         {{"Glow", "!!!", "#FFFFFF"}},
         {{"Glow", "Acme|Glow|PLA|1.75"}},
         {{"!!!", "ffffff", "variant"}}},
        {"whole diameters keep their fraction",
         {{"Thick (Red)", "Red", "#FF0000", std::nullopt, 2.0}, {"Thin (Red)", "Red", "#FF0000", std::nullopt, 1.75}},
         {{"Thick", "Acme|Thick|PLA|2.0"}, {"Thin", "Acme|Thin|PLA|1.75"}},
         {{"Red", "red", "red"}, {"Red", "red", "red"}}},
        {"a row from before the colour column",
         {{"Glow", "!!!", std::nullopt}},
         {{"Glow", "Acme|Glow|PLA|1.75"}},
         {{"!!!", "variant", "variant"}}},
        {"a name that only starts a bracket",
         {{"Silk (Gold", "Gold"}},
         {{"Silk (Gold", "Acme|Silk (Gold|PLA|1.75"}},
         {{"Gold", "gold", "gold"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // A new TempDir per case keeps each file apart, so rows from one case never meet
        // another's.
        auto db = moving_database(dir.path() / "corvela.db", c.templates);
        // capture_output collects standard output and error as lines, which the emptiness checks
        // below inspect.
        auto printed = capture_output([&] { ASSERT_TRUE(move_legacy_templates(db)); });
        EXPECT_TRUE(printed.out.empty());
        EXPECT_TRUE(printed.err.empty());
        EXPECT_EQ(products(db), c.products);
        EXPECT_EQ(variants(db), c.variants);
        // The move renames the legacy table rather than dropping it, so its rows remain readable
        // afterwards.
        EXPECT_FALSE(table_exists(db, "filament_templates"));
        EXPECT_TRUE(table_exists(db, "filament_templates_old"));
    }
}

// Checks which values of one moved row reach the product and which reach the variant.
TEST(MoveLegacyTemplates, CopiesTheRowsValues) {
    test::TempDir dir;
    auto db = moving_database(dir.path() / "corvela.db", {{"PLA Basic (Jade White)", "Jade White", "#FFFFFF", "10100"}});
    // The update sets values the fixed insert cannot: a German colour name, system flag, version
    // 3, a NULL customised flag, deprecated, and a NULL price.
    ASSERT_TRUE(db.exec("UPDATE filament_templates SET color_name_de = 'Jade-Weiß', is_system = 1, version = 3, "
                        "is_customized = NULL, deprecated = 1, price = NULL"));
    ASSERT_TRUE(move_legacy_templates(db));
    // A plain cross join is enough because the move yields one product and one variant. Columns 0
    // to 9 come from the product or join it, 10 to 21 from the variant; each IS NULL or equality
    // column reads back as 1 or 0.
    auto query = db.prepare(
                       "SELECT p.manufacturer, p.material, p.diameter, p.default_empty_weight, p.default_initial_weight, "
                       "p.is_system, p.deprecated, p.version, p.sync_hash IS NULL, v.product_id = p.id, "
                       "v.color_name_en, v.color_name_de, v.color_hex, v.product_code, v.empty_weight IS NULL, "
                       "v.initial_weight IS NULL, v.price IS NULL, v.is_system, v.is_customized, v.deprecated, "
                       "v.version, v.sync_hash IS NULL FROM filament_variants v, filament_products p")
                     .value();
    ASSERT_TRUE(query.step().value());
    EXPECT_EQ(query.get<std::string>(0), "Acme");
    EXPECT_EQ(query.get<std::string>(1), "PLA");
    EXPECT_EQ(query.get<double>(2), 1.75);
    EXPECT_EQ(query.get<std::int64_t>(3), 250);
    EXPECT_EQ(query.get<std::int64_t>(4), 1000);
    // Traced: the product carries is_system and deprecated as 1 and no sync hash, and the variant
    // points at it. The variant's weights and price are NULL while the product holds 250 and 1000,
    // and the variant copies is_system and deprecated and has no sync hash.
    for (int column : {5, 6, 8, 9, 14, 15, 16, 17, 19, 21}) EXPECT_EQ(query.get<std::int64_t>(column), 1) << column;
    EXPECT_EQ(query.get<std::int64_t>(7), 3);
    EXPECT_EQ(query.get<std::string>(10), "Jade White");
    EXPECT_EQ(query.get<std::string>(11), "Jade-Weiß");
    EXPECT_EQ(query.get<std::string>(12), "#FFFFFF");
    EXPECT_EQ(query.get<std::string>(13), "10100");
    // A NULL is_customized is stored as 0, while version 3 reaches both product and variant.
    EXPECT_EQ(query.get<std::int64_t>(18), 0);
    EXPECT_EQ(query.get<std::int64_t>(20), 3);
}

// Two colours named Red under one product both want the key "red"; whichever is moved later gets a
// suffix.
TEST(MoveLegacyTemplates, CollidingColoursGetTheSameSuffixOnBothKeys) {
    test::TempDir dir;
    auto db = moving_database(dir.path() / "corvela.db",
                              {{"PLA Basic (Red)", "Red", "#FF0000"}, {"PLA Basic (Signal Red)", "Red", "#EE0000"}});
    auto printed = capture_output([&] { ASSERT_TRUE(move_legacy_templates(db)); });
    const auto moved = variants(db);
    ASSERT_EQ(moved.size(), 2u);
    // Whichever row the engine yields second collides; its legacy id picks the suffix.
    const bool signal_second = moved[1].label == "Signal Red";
    // The suffix comes from the colliding row's legacy id followed by its colour; row 2 with
    // #EE0000 gives key_suffix("2#EE0000"). The same suffix goes on both the key and the seed key.
    const std::string suffix = signal_second ? key_suffix("2#EE0000") : key_suffix("1#FF0000");
    EXPECT_EQ(moved[0].key, "red");
    EXPECT_EQ(moved[0].seed_key, "red");
    EXPECT_EQ(moved[1].key, "red" + suffix);
    EXPECT_EQ(moved[1].seed_key, "red" + suffix);
    // Each of the two keys reports its own collision on standard error, the key first, then the
    // seed key.
    EXPECT_EQ(printed.err, (Lines{"⚠️  Variant key collision for product_id=1: 'red' → 'red" + suffix + "'",
                                  "⚠️  Variant seed_key collision for product_id=1: 'red' → 'red" + suffix + "'"}));
    EXPECT_TRUE(printed.out.empty());
}

// Each case breaks one step of the move with SQL run beforehand and checks the error text, in
// which the failing step prefixes the SQLite message.
TEST(MoveLegacyTemplates, Failures) {
    struct Case {
        const char* name;
        const char* before;  // SQL run on the fixture before the move
        std::string error;
        std::size_t variants_left;  // what was written before the failure stays
    };
    // The message of the second case shows the variant query reads the legacy table under the
    // alias t. In the third case the trigger refuses the first insert, so no variant is written at
    // all.
    const Case cases[] = {
        {"the products cannot be written", "DROP TABLE filament_products",
         "Migrate products failed: no such table: filament_products", 0},
        {"the variant query cannot be prepared", "ALTER TABLE filament_templates DROP COLUMN product_code",
         "Prepare variant query failed: no such column: t.product_code", 0},
        {"a variant cannot be written",
         "CREATE TRIGGER refuse BEFORE INSERT ON filament_variants BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "Insert variant failed: refused", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto db = moving_database(dir.path() / "corvela.db",
                                  {{"PLA Basic (Jade White)", "Jade White"}, {"PLA Basic (Black)", "Black"}});
        // The breaking statement runs on the same connection the move then uses, so the move sees
        // the schema change.
        ASSERT_TRUE(db.exec(c.before));
        Status moved;
        auto printed = capture_output([&] { moved = move_legacy_templates(db); });
        EXPECT_EQ(error_of(moved), c.error);
        // A failed move leaves the legacy table under its own name.
        EXPECT_TRUE(table_exists(db, "filament_templates"));
        ASSERT_TRUE(table_exists(db, "filament_variants"));
        EXPECT_EQ(variants(db).size(), c.variants_left);
    }
}

// With no rows the move still renames the table, and it writes and prints nothing.
TEST(MoveLegacyTemplates, EmptyTableIsOnlyRenamed) {
    test::TempDir dir;
    auto db = moving_database(dir.path() / "corvela.db", {});
    auto printed = capture_output([&] { ASSERT_TRUE(move_legacy_templates(db)); });
    EXPECT_TRUE(printed.out.empty());
    EXPECT_TRUE(printed.err.empty());
    EXPECT_TRUE(products(db).empty());
    EXPECT_TRUE(variants(db).empty());
    EXPECT_TRUE(table_exists(db, "filament_templates_old"));
}

// A v2 database: catalogue tables without seed keys, to which the v3 migration has added the columns.
sqlite::Connection unkeyed_database(const std::filesystem::path& file) {
    // Builds the v2 catalogue. Product 1 has a Red, a second Red labelled Signal Red, and a Blue
    // with code " AB 12 "; product 2 has a Red whose code is only blanks. The ALTERs add both seed
    // key columns with no values, the state the backfill starts from.
    auto db = fixture_connection(file);
    EXPECT_TRUE(db.exec(v2_catalogue_tables));
    EXPECT_TRUE(db.exec(
        "INSERT INTO filament_products (manufacturer, product_name, material, diameter, default_empty_weight, "
        "default_initial_weight) VALUES ('Acme', 'PLA Basic', 'PLA', 1.75, 250, 1000), "
        "('Acme', 'Thick', 'PLA', 2, 250, 1000);\n"
        "INSERT INTO filament_variants (product_id, variant_key, variant_label, color_name_en, color_name_de, "
        "color_hex, product_code) VALUES (1, 'red', 'Red', 'Red', 'Rot', '#FF0000', NULL), "
        "(1, 'red-2', 'Signal Red', 'Red', 'Signalrot', '#EE0000', NULL), "
        "(1, 'code', 'Coded', 'Blue', 'Blau', '#0000FF', ' AB 12 '), "
        "(2, 'red', 'Red', 'Red', 'Rot', '#FF0000', '   ');\n"
        "ALTER TABLE filament_products ADD COLUMN product_seed_key TEXT;\n"
        "ALTER TABLE filament_variants ADD COLUMN variant_seed_key TEXT"));
    return db;
}

// The backfill derives seed keys from the rows and leaves variant_key as it was.
TEST(BackfillSeedKeys, KeysProductsAndVariants) {
    test::TempDir dir;
    auto db = unkeyed_database(dir.path() / "corvela.db");
    auto printed = capture_output([&] { ASSERT_TRUE(backfill_seed_keys(db)); });
    EXPECT_TRUE(printed.out.empty());
    EXPECT_TRUE(printed.err.empty());
    // Thick's diameter 2 is written "2.0". The Blue keys on its trimmed code "ab-12", and product
    // 2's Red keeps "red" because keys collide only within a product; unlike in the move, this
    // collision prints nothing.
    EXPECT_EQ(products(db), (std::vector<Product>{{"PLA Basic", "Acme|PLA Basic|PLA|1.75"}, {"Thick", "Acme|Thick|PLA|2.0"}}));
    // The second Red of product 1 meets the key the first one was given moments before.
    EXPECT_EQ(variants(db), (std::vector<Variant>{{"Red", "red", "red"},
                                                  {"Signal Red", "red-2", "red" + key_suffix("2#EE0000")},
                                                  {"Coded", "code", "ab-12"},
                                                  {"Red", "red", "red"}}));
}

// Each case breaks one of three backfill steps (the product update, the variant query, the variant
// update) and checks its prefixed error.
TEST(BackfillSeedKeys, Failures) {
    struct Case {
        const char* name;
        const char* before;
        std::string error;
    };
    // Dropping color_hex shows that the variant query reads that column.
    const Case cases[] = {
        {"products", "CREATE TRIGGER refuse BEFORE UPDATE ON filament_products BEGIN SELECT RAISE(ABORT, 'no'); END",
         "Backfill product_seed_key failed: no"},
        {"query", "ALTER TABLE filament_variants DROP COLUMN color_hex", "Query variants failed: no such column: color_hex"},
        {"variants", "CREATE TRIGGER refuse BEFORE UPDATE ON filament_variants BEGIN SELECT RAISE(ABORT, 'no'); END",
         "Backfill variant_seed_key failed: no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto db = unkeyed_database(dir.path() / "corvela.db");
        ASSERT_TRUE(db.exec(c.before));
        EXPECT_EQ(error_of(backfill_seed_keys(db)), c.error);
    }
}

// A row whose colour cannot be read as text keeps a NULL seed key, while the backfill still
// succeeds and keys the other rows.
TEST(BackfillSeedKeys, UnreadableRowsArePassedOver) {
    test::TempDir dir;
    auto db = unkeyed_database(dir.path() / "corvela.db");
    // X'00' stores a one-byte blob in the color_hex of variant 1.
    ASSERT_TRUE(db.exec("UPDATE filament_variants SET color_hex = X'00' WHERE id = 1"));
    ASSERT_TRUE(backfill_seed_keys(db));
    auto query = db.prepare("SELECT id FROM filament_variants WHERE variant_seed_key IS NULL").value();
    ASSERT_TRUE(query.step().value());
    EXPECT_EQ(query.get<std::int64_t>(0), 1);
    // Only variant 1 is left unkeyed; the second step finds no further row.
    EXPECT_FALSE(query.step().value());
}

// Whole starts over older files: the moved or keyed rows are what the catalogue synchronisation finds.
class LegacyCatalogueStart : public ::testing::Test {
protected:
    // Runs a whole init_database on the app and returns what it printed; a failed start is
    // reported with its error text, and the test goes on.
    test::Printed start() {
        Status initialised;
        auto printed = capture_output([&] { initialised = init_database(app); });
        EXPECT_TRUE(initialised) << initialised.error();
        return printed;
    }
    // Opens a new connection per call and returns the first column of the first row, expecting
    // that a row exists.
    std::int64_t scalar(std::string_view sql) {
        auto db = sqlite::Connection::open(app.db_file()).value();
        auto query = db.prepare(sql).value();
        EXPECT_TRUE(query.step().value());
        return query.get<std::int64_t>(0).value();
    }
    // Returns the first column of every row as text, in the order the query yields them.
    Lines texts(std::string_view sql) {
        auto db = sqlite::Connection::open(app.db_file()).value();
        auto query = db.prepare(sql).value();
        Lines rows;
        while (query.step().value()) rows.push_back(query.get<std::string>(0).value());
        return rows;
    }
    // The legacy rows went under the table's old name, and no table of the new name is left.
    void expect_legacy_table_moved(std::int64_t rows) {
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_templates_old"), rows);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'filament_templates'"), 0);
    }
    // A file of an older layout, built by the statements.
    void prepare_file(std::string_view sql) {
        // The directory must exist before SQLite can create the database file in it.
        fs::create_directories(app.local_dir());
        auto db = fixture_connection(app.db_file());
        // The fixture connection closes when this helper returns, before start opens the file.
        ASSERT_TRUE(db.exec(sql));
    }
    // The end state every successful start here must reach: user_version 4, the shipped maker's
    // products and variants at their full counts, and a search table of the same size as that
    // variant count.
    void expect_synchronised_catalogue() {
        EXPECT_EQ(scalar("PRAGMA user_version"), 4);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products WHERE manufacturer = 'Bambu Lab'"), 39);
        // This count is the same after every start in this class, legacy shipped rows included, so
        // a legacy row of a shipped colour must merge into the seed's row instead of adding a
        // second one.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_variants v JOIN filament_products p ON p.id = v.product_id "
                         "WHERE p.manufacturer = 'Bambu Lab'"),
                  242);
        // A legacy Black keyed by its product code is the seed's Black, not a second one beside it.
        EXPECT_EQ(texts("SELECT variant_key || ' ' || variant_seed_key || ' ' || version FROM filament_variants "
                        "WHERE product_code = '10101'"),
                  Lines{"10101 black 2"});
        // The moved Jade White was found by its keys, given the seed keys and updated once.
        EXPECT_EQ(texts("SELECT v.variant_seed_key || ' ' || v.version || ' ' || v.variant_label FROM filament_variants v "
                        "JOIN filament_products p ON p.id = v.product_id "
                        "WHERE p.product_seed_key = 'Bambu Lab|pla_basic|PLA Basic|1.75' AND v.variant_key = 'jade-white'"),
                  Lines{"jade_white 2 Jade White"});
        // The count stays the same after starts that hold user rows too, so this table gains no
        // row for them.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_search"), 242);
    }

    TestApp app;
};

// A v1 file with two shipped rows (Jade White without a code and Black with code 10101) and one
// row of the user's.
TEST_F(LegacyCatalogueStart, V1File) {
    fs::create_directories(app.local_dir());
    v1_database(app.db_file(), {{"PLA Basic (Jade White)", "Jade White", "#FFFFFF", std::nullopt, 1.75, "Bambu Lab",
                                 "PLA Basic", 1},
                                {"PLA Basic (Black)", "Black", "#000000", "10101", 1.75, "Bambu Lab", "PLA Basic", 1},
                                {"Silk (Gold)", "Gold", "#D4AF37"}});
    const auto printed = start();
    // The start prints the backup notice and the v2 completion line among its output lines.
    EXPECT_TRUE(std::ranges::find(printed.out, "🔄 Migration erforderlich → Erstelle Auto-Backup") != printed.out.end());
    EXPECT_TRUE(std::ranges::find(printed.out, "✅ Migration v2 complete") != printed.out.end());
    EXPECT_TRUE(printed.err.empty());
    expect_synchronised_catalogue();
    // The user's product keeps its own seed key beside the shipped catalogue.
    EXPECT_EQ(texts("SELECT product_seed_key FROM filament_products WHERE manufacturer = 'Acme'"), Lines{"Acme|Silk|PLA|1.75"});
    // All three legacy rows, the shipped ones included, stay in the renamed table.
    expect_legacy_table_moved(3);
}

// A legacy shipped colour whose code was stored with a blank is the seed's colour of that code, also where
// a row of the user's holds the code as well.
struct CodedLegacyFile {
    // One parameter: a test name, the templates to store, and how many of them are the user's
    // rows.
    const char* name;
    std::vector<Template> templates;
    std::int64_t users_rows;
    friend void PrintTo(const CodedLegacyFile& file, std::ostream* os) { *os << file.name; }
};

// Runs the catalogue start fixture once per CodedLegacyFile.
class LegacyCodeStart : public LegacyCatalogueStart, public ::testing::WithParamInterface<CodedLegacyFile> {};

// Checks that a shipped Black stored with " 10101" or "10101 " merges into the seed's Black, and
// that a user row with code 10101 stays a row of its own.
TEST_P(LegacyCodeStart, ShippedColourIsFoundByItsTrimmedCode) {
    fs::create_directories(app.local_dir());
    v1_database(app.db_file(), GetParam().templates);
    start();
    const std::string pla_black = "FROM filament_variants v JOIN filament_products p ON p.id = v.product_id "
                                  "WHERE p.material = 'PLA Basic' AND v.color_name_en = 'Black'";
    // The shipped Black appears exactly once, with seed key black, version 2, the trimmed code and
    // the system flag.
    EXPECT_EQ(texts("SELECT v.variant_seed_key || ' ' || v.version || ' ' || v.product_code || ' ' || v.is_system " +
                    pla_black),
              Lines{"black 2 10101 1"});
    // Each user row keeps version 1 and takes its seed key "10101" from its code. Lines(n, s)
    // repeats the text n times, so a case with no user rows expects none.
    EXPECT_EQ(texts("SELECT v.variant_seed_key || ' ' || v.version || ' ' || v.product_code FROM filament_variants v "
                    "WHERE v.is_system = 0"),
              Lines(GetParam().users_rows, "10101 1 10101"));
    // The total shows that no second Black was added beside the seed's for the legacy one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_variants"), 242 + GetParam().users_rows);
}

// A shipped legacy Black with the given code text, blanks included.
Template legacy_black(const char* code) {
    return {"PLA Basic (Black)", "Black", "#000000", code, 1.75, "Bambu Lab", "PLA Basic", 1};
}
// A user row with the same code 10101 under the shipped product, but another colour and no system
// flag.
const Template users_black = {"PLA Basic (My Black)", "My Black", "#111111", "10101", 1.75, "Bambu Lab", "PLA Basic", 0};

INSTANTIATE_TEST_SUITE_P(
    Codes, LegacyCodeStart,
    ::testing::Values(CodedLegacyFile{"BlankBefore", {legacy_black(" 10101")}, 0},
                      CodedLegacyFile{"BlankAfter", {legacy_black("10101 ")}, 0},
                      CodedLegacyFile{"UsersRowOfTheCodeFirst", {users_black, legacy_black(" 10101")}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of the earliest layout get their colour as a NULL column at the start that upgrades them.
TEST_F(LegacyCatalogueStart, EarliestFile) {
    // An earliest-layout file: colour names but no colour, one row with code S-1, and one name
    // without brackets.
    prepare_file(std::string(earliest_templates_table) + ";\n" +
                 "INSERT INTO filament_templates (manufacturer, name, color_name, material, diameter, empty_weight, "
                 "initial_weight, product_code) VALUES ('Acme', 'Silk (Gold)', 'Gold', 'PLA', 1.75, 250, 1000, NULL), "
                 "('Acme', 'Silk (Black)', 'Black', 'PLA', 1.75, 250, 1000, 'S-1'), "
                 "('Acme', 'Tough', 'Grey', 'PETG', 1.75, 200, 750, NULL)");
    const auto printed = start();
    EXPECT_TRUE(std::ranges::find(printed.out, "✅ Migration v2 complete") != printed.out.end());
    EXPECT_TRUE(printed.err.empty());
    EXPECT_EQ(scalar("PRAGMA user_version"), 4);
    // Each line joins product, label, English and German name, key, colour and system flag. The
    // empty field before the flag shows color_hex is empty text, since in SQLite a NULL operand
    // would make the whole concatenation NULL. Traced: "Silk (Black)" keys on its code "S-1" as
    // "s-1", and Tough, without brackets, takes "Grey" from its colour name.
    EXPECT_EQ(texts("SELECT p.product_name || '/' || v.variant_label || '/' || v.color_name_en || '/' || "
                    "v.color_name_de || '/' || v.variant_key || '/' || v.color_hex || '/' || v.is_system "
                    "FROM filament_variants v JOIN filament_products p ON p.id = v.product_id "
                    "WHERE p.manufacturer = 'Acme' ORDER BY v.id"),
              (Lines{"Silk/Gold/Gold/Gold/gold//0", "Silk/Black/Black/Black/s-1//0", "Tough/Grey/Grey/Grey/grey//0"}));
    expect_legacy_table_moved(3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_search"), 242);
}

// Rows of the earliest layouts have no colour names, only the colour in the brackets of their name. Both
// layouts: with the single colour name left empty, and from before that column.
TEST(LegacyCatalogueStartWithoutColourNames, NameInBracketsNamesTheColour) {
    // A layout from before the colour name column, otherwise of the same shape as the earliest
    // one.
    const std::string before_colour_name =
        "CREATE TABLE filament_templates (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, "
        "name TEXT NOT NULL, material TEXT NOT NULL, diameter REAL NOT NULL, empty_weight INTEGER NOT NULL, "
        "initial_weight INTEGER NOT NULL, price REAL, product_code TEXT, created_at DATETIME DEFAULT "
        "CURRENT_TIMESTAMP, UNIQUE(manufacturer, name, material, diameter))";
    // A fresh TestApp for each layout, so each run starts from its own file.
    for (const std::string& table : {std::string(earliest_templates_table), before_colour_name}) {
        SCOPED_TRACE(table);
        TestApp app;
        fs::create_directories(app.local_dir());
        {
            // Scoped so the fixture connection is closed before init_database opens the file.
            auto db = fixture_connection(app.db_file());
            ASSERT_TRUE(db.exec(table + ";\n" +
                                "INSERT INTO filament_templates (manufacturer, name, material, diameter, empty_weight, "
                                "initial_weight, product_code) VALUES ('MyBrand', 'Silk (Red)', 'PLA', 1.75, 250, 1000, "
                                "NULL), ('MyBrand', 'Silk (Deep Blue)', 'PLA', 1.75, 250, 1000, 'S-2'), "
                                "('MyBrand', 'Tough', 'PETG', 1.75, 200, 750, NULL)"));
        }
        Status initialised;
        auto printed = capture_output([&] { initialised = init_database(app); });
        ASSERT_TRUE(initialised) << initialised.error();
        EXPECT_TRUE(printed.err.empty());
        auto db = sqlite::Connection::open(app.db_file()).value();
        // Traced: "Silk (Red)" gives the label, both colour names and key "red"; "Silk (Deep
        // Blue)" keys on its code "S-2" as "s-2"; Tough gets empty texts and falls back to
        // "variant" for both keys.
        auto query = db.prepare("SELECT p.product_name || '/' || v.variant_label || '/' || v.color_name_en || '/' || "
                                "v.color_name_de || '/' || v.variant_key || '/' || v.variant_seed_key "
                                "FROM filament_variants v JOIN filament_products p ON p.id = v.product_id "
                                "WHERE p.manufacturer = 'MyBrand' ORDER BY v.id")
                         .value();
        Lines moved;
        while (query.step().value()) moved.push_back(query.get<std::string>(0).value());
        // a name without brackets names no colour
        EXPECT_EQ(moved, (Lines{"Silk/Red/Red/Red/red/red", "Silk/Deep Blue/Deep Blue/Deep Blue/s-2/s-2",
                                "Tough////variant/variant"}));
    }
}

// A v2 file: a shipped Jade White and a Black keyed by its code, and one user product of diameter
// 2. user_version 2 makes the start begin at the v3 step.
TEST_F(LegacyCatalogueStart, V2File) {
    prepare_file(std::string(v2_catalogue_tables) + ";\n" +
                 "INSERT INTO filament_products (manufacturer, product_name, material, diameter, default_empty_weight, "
                 "default_initial_weight, is_system) VALUES ('Bambu Lab', 'PLA Basic', 'PLA Basic', 1.75, 250, 1000, 1), "
                 "('Acme', 'Silk', 'PLA', 2, 250, 1000, 0);\n"
                 "INSERT INTO filament_variants (product_id, variant_key, variant_label, color_name_en, color_name_de, "
                 "color_hex, is_system) VALUES (1, 'jade-white', 'Jade White', 'Jade White', 'Jade-Weiß', '#FFFFFF', 1), "
                 "(2, 'gold', 'Gold', 'Gold', 'Gold', '#D4AF37', 0);\n"
                 "INSERT INTO filament_variants (product_id, variant_key, variant_label, color_name_en, color_name_de, "
                 "color_hex, product_code, is_system) VALUES (1, '10101', 'Black', 'Black', 'Schwarz', '#000000', "
                 "'10101', 1);\n"
                 "PRAGMA user_version = 2");
    const auto printed = start();
    EXPECT_TRUE(std::ranges::find(printed.out, "✅ Migration v3 complete") != printed.out.end());
    EXPECT_TRUE(printed.err.empty());
    expect_synchronised_catalogue();
    // The v3 backfill writes the diameter 2 as "2.0", the same as the v2 move does.
    EXPECT_EQ(texts("SELECT product_seed_key FROM filament_products WHERE manufacturer = 'Acme'"), Lines{"Acme|Silk|PLA|2.0"});
    // The user's Gold takes its seed key from its colour name.
    EXPECT_EQ(texts("SELECT variant_seed_key FROM filament_variants WHERE product_id = 2"), Lines{"gold"});
}

// A new file goes through every migration, so the legacy table is created empty and moved once.
TEST_F(LegacyCatalogueStart, NewFileMovesTheEmptyLegacyTableOnce) {
    auto printed = start();
    EXPECT_TRUE(printed.err.empty());
    // With nothing to move, the renamed table has no rows and no user product appears.
    expect_legacy_table_moved(0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products WHERE manufacturer != 'Bambu Lab'"), 0);
    // The second start must not print the v2 step again.
    printed = start();
    EXPECT_TRUE(std::ranges::find(printed.out, "🔄 Migration v2: Creating Product + Variant tables...") == printed.out.end());
    // After the second start a table of the legacy name is present again, and it holds no rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_templates"), 0);
}

// Rows of files that earlier versions wrote with odd values, and products whose keys, built from texts joined
// with "|" and diameters as the engine writes them, come out alike. None may keep the catalogue from arriving.
struct OddFile {
    const char* name;
    std::string sql;
    Lines err;       // what the first start writes to standard error
    Lines moved;     // the user's templates afterwards: product, colour, price, version, flags
    Lines products;  // the user's products: name and key
    Lines listed;    // the user's templates as get_custom_templates lists them: product, colour, diameter, weights
    friend void PrintTo(const OddFile& file, std::ostream* os) { *os << file.name; }
};

// Runs the start fixture once per OddFile.
class OddLegacyFile : public LegacyCatalogueStart, public ::testing::WithParamInterface<OddFile> {};

// For each odd file, checks the first start's warnings, the moved rows, the user products and
// their keys, and what get_custom_templates lists. It also checks that a second start warns about
// nothing and skips the v2 step.
TEST_P(OddLegacyFile, FirstStartMovesEveryRowAndKeepsEveryProduct) {
    prepare_file(GetParam().sql);
    const auto first = start();
    EXPECT_EQ(first.err, GetParam().err);
    expect_synchronised_catalogue();
    // quote() prints a NULL price as NULL. The last field joins is_system, is_customized and
    // deprecated, so "000" means all three are 0.
    EXPECT_EQ(texts("SELECT p.product_name || '/' || v.variant_label || '/' || quote(v.price) || '/' || v.version || "
                    "'/' || v.is_system || v.is_customized || v.deprecated FROM filament_variants v "
                    "JOIN filament_products p ON p.id = v.product_id WHERE p.manufacturer != 'Bambu Lab' ORDER BY p.id, v.id"),
              GetParam().moved);
    EXPECT_EQ(texts("SELECT product_name || '/' || product_seed_key FROM filament_products "
                    "WHERE manufacturer != 'Bambu Lab' ORDER BY id"),
              GetParam().products);
    // The user's templates are there for the dialog, beside the shipped ones.
    const auto answer = app.invoke("get_custom_templates").value();
    // invoke yields an outer result for the call and an inner one for the command's answer; both
    // must hold a value before the JSON is parsed.
    ASSERT_TRUE(answer) << answer.error();
    const auto listed = nlohmann::json::parse(*answer);
    // Every shipped variant must still be listed as a system template.
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const auto& t) { return t["is_system"] == true; }), 242);
    Lines users;
    // dump() prints the JSON numbers, so a diameter of 1.7500000000000002 shows all its digits and
    // differs from 1.75.
    for (const auto& t : listed)
        if (t["is_system"] == false)
            users.push_back(fmt::format("{}/{}/{}/{}/{}", t["name"].get<std::string>(),
                                        t["color_name_en"].get<std::string>(), t["diameter"].dump(),
                                        t["empty_weight"].dump(), t["initial_weight"].dump()));
    // Templates of one product and colour name come in no particular order.
    Lines expected = GetParam().listed;
    // Sorting both sides compares the user's templates regardless of order.
    std::ranges::sort(users);
    std::ranges::sort(expected);
    EXPECT_EQ(users, expected);

    // A second start finds nothing left to repair or move, so standard error stays empty.
    const auto second = start();
    EXPECT_TRUE(second.err.empty());
    EXPECT_TRUE(std::ranges::find(second.out, "🔄 Migration v2: Creating Product + Variant tables...") == second.out.end());
}

// Three templates of the layout before products and variants; each case makes one of them odd.
std::string v1_file(std::string_view odd) {
    // Rows 1 and 2 are shipped colours, and row 3 is the user's Silk (Gold) with price 19.5. The
    // odd SQL runs after these inserts, so an UPDATE with WHERE id = 3 reaches the user's row and
    // extra inserts take ids 4 and 5.
    return std::string(v1_templates_table) + ";\n" +
           "INSERT INTO filament_templates (manufacturer, name, color_name, color, material, diameter, empty_weight, "
           "initial_weight, price, product_code, is_system, color_name_en, color_name_de) VALUES "
           "('Bambu Lab', 'PLA Basic (Jade White)', 'Jade White', '#FFFFFF', 'PLA Basic', 1.75, 250, 1000, NULL, NULL, "
           "1, 'Jade White', 'Jade White'), "
           "('Bambu Lab', 'PLA Basic (Black)', 'Black', '#000000', 'PLA Basic', 1.75, 250, 1000, NULL, '10101', 1, "
           "'Black', 'Black'), "
           "('Acme', 'Silk (Gold)', 'Gold', '#D4AF37', 'PLA', 1.75, 250, 1000, 19.5, NULL, 0, 'Gold', 'Gold');\n" +
           std::string(odd);
}

std::string v1_row(std::string_view manufacturer, std::string_view name, double diameter) {
    // Inserts a user row "<name> (Red)" with the given diameter. {:.17g} writes enough significant
    // digits that the double reads back unchanged, so 1.7500000000000002 stays distinct from 1.75,
    // which prints as "1.75".
    return fmt::format("INSERT INTO filament_templates (manufacturer, name, color_name, color, material, diameter, "
                       "empty_weight, initial_weight, color_name_en, color_name_de) VALUES ('{}', '{} (Red)', 'Red', "
                       "'#FF0000', 'PLA', {:.17g}, 250, 1000, 'Red', 'Red');\n",
                       manufacturer, name, diameter);
}

// The catalogue tables from before the seed keys, with the shipped Jade White and Black and two products of
// the user's.
std::string v2_file(std::string_view first_maker, std::string_view first_name, double first_diameter,
                    std::string_view second_maker, std::string_view second_name, double second_diameter) {
    // Product ids 1 to 3 follow insertion order, which the variant rows rely on: product 1 is
    // shipped, 2 and 3 are the user's, each with a Red. user_version 2 makes the start begin at
    // the v3 step.
    return std::string(v2_catalogue_tables) + ";\n" +
           fmt::format("INSERT INTO filament_products (manufacturer, product_name, material, diameter, "
                       "default_empty_weight, default_initial_weight, is_system) VALUES "
                       "('Bambu Lab', 'PLA Basic', 'PLA Basic', 1.75, 250, 1000, 1), "
                       "('{}', '{}', 'PLA', {:.17g}, 250, 1000, 0), ('{}', '{}', 'PLA', {:.17g}, 250, 1000, 0);\n",
                       first_maker, first_name, first_diameter, second_maker, second_name, second_diameter) +
           "INSERT INTO filament_variants (product_id, variant_key, variant_label, color_name_en, color_name_de, "
           "color_hex, product_code, is_system) VALUES "
           "(1, 'jade-white', 'Jade White', 'Jade White', 'Jade-Weiß', '#FFFFFF', NULL, 1), "
           "(1, '10101', 'Black', 'Black', 'Schwarz', '#000000', '10101', 1), "
           "(2, 'red', 'Red', 'Red', 'Rot', '#FF0000', NULL, 0), (3, 'red', 'Red', 'Red', 'Rot', '#FF0000', NULL, 0);\n"
           "PRAGMA user_version = 2";
}

// The expected moved line for row 3 when none of its fields is repaired: price 19.5, version 1,
// all flags 0.
const std::string gold = "Silk/Gold/19.5/1/000";
// The user's product when row 3 keeps its diameter.
const Lines silk{"Silk/Acme|Silk|PLA|1.75"};
const Lines gold_listed{"Silk/Gold/1.75/250/1000"};
// Expected warning for one repaired legacy row; the id defaults to 3, the user's row in v1_file.
std::string repaired(std::string_view what, int id = 3) {
    return fmt::format("⚠️  Legacy template id={} moved with repaired values: {}", id, what);
}
// Expected warning when two products build the same seed key. The later one gets a dash and the
// number: collision("Acme|Silk|PLA|1.75", 2) expects the key "Acme|Silk|PLA|1.75-2".
std::string collision(std::string_view key, int id) {
    return fmt::format("⚠️  Product seed_key migration collision: '{}' → '{}-{}'", key, key, id);
}

// Traced for BarsInsideNames: maker "Fil|X" with name "Pro" and maker "Fil" with name "X|Pro" both
// join to "Fil|X|Pro|PLA|1.75", so they stay separate products and one gets "-4" with a warning.
// In the KeyedLater cases the number is 3, the id of the later product in v2_file. Repairs traced:
// '19,99' becomes 19.99, '19,99 €' becomes NULL, 180.5 rounds to 181, and '2,85' becomes 2.85,
// which then shares the product with a real 2.85.
INSTANTIATE_TEST_SUITE_P(
    Files, OddLegacyFile,
    ::testing::Values(
        OddFile{"PriceWithACommaAsDecimalMark", v1_file("UPDATE filament_templates SET price = '19,99' WHERE id = 3"),
                {repaired("price '19,99' → 19.99")}, {"Silk/Gold/19.99/1/000"}, silk, gold_listed},
        OddFile{"PriceThatIsNoNumber", v1_file("UPDATE filament_templates SET price = '19,99 €' WHERE id = 3"),
                {repaired("price '19,99 €' → NULL")}, {"Silk/Gold/NULL/1/000"}, silk, gold_listed},
        OddFile{"NullVersion", v1_file("UPDATE filament_templates SET version = NULL WHERE id = 3"),
                {repaired("version NULL → 1")}, {gold}, silk, gold_listed},
        OddFile{"NullDeprecated", v1_file("UPDATE filament_templates SET deprecated = NULL WHERE id = 3"),
                {repaired("deprecated NULL → 0")}, {gold}, silk, gold_listed},
        OddFile{"FlagsAndVersionThatAreNoIntegers",
                v1_file("UPDATE filament_templates SET is_system = 'no', is_customized = 'yes', deprecated = 0.5, "
                        "version = 'v2' WHERE id = 3"),
                {repaired("is_system 'no' → 0, is_customized 'yes' → 0, deprecated 0.5 → 0, version 'v2' → 1")},
                {gold},
                silk,
                gold_listed},
        OddFile{"NullIsCustomizedReadsAsNotCustomised",
                v1_file("UPDATE filament_templates SET is_customized = NULL WHERE id = 3"), {}, {gold}, silk,
                gold_listed},
        OddFile{"OldNameTakenByATableOfItsOwn",
                v1_file("CREATE TABLE filament_templates_old (id INTEGER, note TEXT);\n"
                        "INSERT INTO filament_templates_old VALUES (7, 'kept')"),
                {},
                {gold},
                silk,
                gold_listed},
        OddFile{"BarsInsideNames", v1_file(v1_row("Fil|X", "Pro", 1.75) + v1_row("Fil", "X|Pro", 1.75)),
                {collision("Fil|X|Pro|PLA|1.75", 4)},
                {gold, "X|Pro/Red/NULL/1/000", "Pro/Red/NULL/1/000"},
                {"Silk/Acme|Silk|PLA|1.75", "X|Pro/Fil|X|Pro|PLA|1.75", "Pro/Fil|X|Pro|PLA|1.75-4"},
                {"Silk/Gold/1.75/250/1000", "X|Pro/Red/1.75/250/1000", "Pro/Red/1.75/250/1000"}},
        OddFile{"DiametersTheEngineWritesAlike",
                v1_file(v1_row("Acme", "Silk", 1.75) + v1_row("Acme", "Silk", 1.7500000000000002)),
                {collision("Acme|Silk|PLA|1.75", 2)},
                {gold, "Silk/Red/NULL/1/000", "Silk/Red/NULL/1/000"},
                {"Silk/Acme|Silk|PLA|1.75", "Silk/Acme|Silk|PLA|1.75-2"},
                {"Silk/Gold/1.75/250/1000", "Silk/Red/1.75/250/1000", "Silk/Red/1.7500000000000002/250/1000"}},
        OddFile{"KeyedLaterBarsInsideNames", v2_file("Fil", "X|Pro", 1.75, "Fil|X", "Pro", 1.75),
                {collision("Fil|X|Pro|PLA|1.75", 3)},
                {"X|Pro/Red/NULL/1/000", "Pro/Red/NULL/1/000"},
                {"X|Pro/Fil|X|Pro|PLA|1.75", "Pro/Fil|X|Pro|PLA|1.75-3"},
                {"X|Pro/Red/1.75/250/1000", "Pro/Red/1.75/250/1000"}},
        OddFile{"KeyedLaterDiametersTheEngineWritesAlike",
                v2_file("Acme", "Silk", 1.75, "Acme", "Silk", 1.7500000000000002),
                {collision("Acme|Silk|PLA|1.75", 3)},
                {"Silk/Red/NULL/1/000", "Silk/Red/NULL/1/000"},
                {"Silk/Acme|Silk|PLA|1.75", "Silk/Acme|Silk|PLA|1.75-3"},
                {"Silk/Red/1.75/250/1000", "Silk/Red/1.7500000000000002/250/1000"}},
        // Weights and diameters that the template list could not read: a fraction of a gram, numbers written
        // as text, a text that is no number. The diameter is the product's, so every row of it reads anew.
        OddFile{"EmptyWeightWithAFraction", v1_file("UPDATE filament_templates SET empty_weight = 180.5 WHERE id = 3"),
                {repaired("empty_weight 180.5 → 181")}, {gold}, silk, {"Silk/Gold/1.75/181/1000"}},
        OddFile{"InitialWeightWithADecimalComma",
                v1_file("UPDATE filament_templates SET initial_weight = '750,0' WHERE id = 3"),
                {repaired("initial_weight '750,0' → 750")}, {gold}, silk, {"Silk/Gold/1.75/250/750"}},
        OddFile{"InitialWeightThatIsNoNumber",
                v1_file("UPDATE filament_templates SET initial_weight = 'unknown' WHERE id = 3"),
                {repaired("initial_weight 'unknown' → 0")}, {gold}, silk, {"Silk/Gold/1.75/250/0"}},
        OddFile{"DiameterWithADecimalComma", v1_file("UPDATE filament_templates SET diameter = '2,85' WHERE id = 3"),
                {repaired("diameter '2,85' → 2.85")}, {gold}, {"Silk/Acme|Silk|PLA|2.85"}, {"Silk/Gold/2.85/250/1000"}},
        OddFile{"DiameterWithADecimalCommaOnTwoRows",
                v1_file(v1_row("Acme", "Silk", 1.75) +
                        "UPDATE filament_templates SET diameter = '2,85' WHERE manufacturer = 'Acme'"),
                {repaired("diameter '2,85' → 2.85"), repaired("diameter '2,85' → 2.85", 4)},
                {gold, "Silk/Red/NULL/1/000"},
                {"Silk/Acme|Silk|PLA|2.85"},
                {"Silk/Gold/2.85/250/1000", "Silk/Red/2.85/250/1000"}},
        OddFile{"DiametersThatNowReadAlikeShareTheProduct",
                v1_file("UPDATE filament_templates SET diameter = '2,85' WHERE id = 3;\n" + v1_row("Acme", "Silk", 2.85)),
                {repaired("diameter '2,85' → 2.85")},
                {gold, "Silk/Red/NULL/1/000"},
                {"Silk/Acme|Silk|PLA|2.85"},
                {"Silk/Gold/2.85/250/1000", "Silk/Red/2.85/250/1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The earlier table of the old name, rows and all, stays as it was; the legacy rows go under the next free name.
TEST_F(LegacyCatalogueStart, TakenOldNameStaysAsItWas) {
    // The old name is taken by a table holding a row, and the next name is taken too, written in
    // another letter case. SQLite matches table names without regard to ASCII case, so
    // Filament_Templates_Old_2 blocks that name as well and the rows land in
    // filament_templates_old_3.
    prepare_file(v1_file("CREATE TABLE filament_templates_old (id INTEGER, note TEXT);\n"
                         "INSERT INTO filament_templates_old VALUES (7, 'kept');\n"
                         "CREATE TABLE Filament_Templates_Old_2 (id INTEGER)"));
    start();
    EXPECT_EQ(texts("SELECT id || ' ' || note FROM filament_templates_old"), Lines{"7 kept"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Filament_Templates_Old_2"), 0);
    // All three legacy rows arrive there in id order, the shipped ones included.
    EXPECT_EQ(texts("SELECT name FROM filament_templates_old_3 ORDER BY id"),
              (Lines{"PLA Basic (Jade White)", "PLA Basic (Black)", "Silk (Gold)"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'filament_templates'"), 0);
}

}  // namespace
}  // namespace corvela::database
