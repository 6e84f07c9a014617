/*
 * Tests the seed step of database start-up. That step loads the shipped template bundle, compares
 * its digest with the one stored in seed_state, writes products and variants, and rebuilds the
 * full-text index. The SeedStep fixture either runs the whole init_database or runs only
 * run_seed_step, on a connection of its own and with an edited bundle. It captures printed lines
 * and status. The helpers number() and text() then read single values through fresh connections.
 * Edited bundles come from text replacement in the first shipped seed file, so each test states
 * its change as a small edit of the shipped data. The counts 39 products and 242 variants are
 * those of the shipped bundle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/test_app.hpp"

#include "database/init_database.hpp"
#include "database/keys.hpp"
#include "database/search_index.hpp"
#include "database/seeds.hpp"
#include "database/sqlite.hpp"
#include "database/sync.hpp"
#include "support/hash.hpp"

namespace corvela::database {
namespace {

using test::Printed;
using test::TestApp;

// Computed once, during static initialisation. On a load failure the error text takes the digest's
// place, so every comparison against it fails and shows the message.
const std::string shipped_digest = [] {
    auto records = load_seeds();
    return records ? compute_seed_bundle_hash(*records) : records.error();
}();

// Only the first seed file's text is used; all edits below apply to it.
std::string shipped_text() { return std::string(SEED_FILES.front().text); }

// The shipped bundle with its first occurrence of `from` replaced.
std::string edited_bundle(std::string_view from, std::string_view to) {
    std::string text = shipped_text();
    // A from that is not found gives npos, and std::string::replace then throws std::out_of_range,
    // so a stale edit makes the test fail loudly.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// One more PLA Basic colour; an empty code or seed key leaves that field out.
std::string pla_basic_record(std::string_view name_en, std::string_view name_de, std::string_view code,
                             std::string_view hex, std::string_view seed_key = "") {
    // Fields are appended in a fixed order. An optional variant_key comes right after
    // manufacturer, and an optional color_code comes right before material.
    std::string record = R"({"manufacturer": "Bambu Lab", )";
    if (!seed_key.empty()) record += R"("variant_key": ")" + std::string(seed_key) + R"(", )";
    record += R"("color_name_en": ")" + std::string(name_en) + R"(", "color_name_de": ")" + std::string(name_de) +
              R"(", "color_hex": ")" + std::string(hex) + R"(", )";
    if (!code.empty()) record += R"("color_code": ")" + std::string(code) + R"(", )";
    record += R"("material": "PLA Basic", "diameter": 1.75, "empty_weight": 250, "initial_weight": 1000})";
    return record;
}

// The shipped bundle with the given records in front.
std::string bundle_with(const std::vector<std::string>& records) {
    std::string front;
    // Each record gets a trailing comma, so after the first '[' of the text the result reads
    // "[r1,r2," followed by the shipped first record, and stays a valid array.
    for (const auto& record : records) front += record + ",";
    return edited_bundle("[", "[" + front);
}

std::string bundle_with_sunset_glow(std::string_view code, std::string_view hex = "#FF4400",
                                    std::string_view seed_key = "") {
    return bundle_with({pla_basic_record("Sunset Glow", "Sonnenglut", code, hex, seed_key)});
}

std::string bundle_digest(std::string_view bundle) {
    // The one-file bundle is named "b". The renumbering test compares this digest with one stored
    // from a file of another name.
    auto records = load_seeds(std::vector<SeedFile>{{"b", bundle}});
    return records ? compute_seed_bundle_hash(*records) : records.error();
}

std::vector<std::string> first_start_lines() {
    // Lines printed when no digest is stored: the sync, the new digest by its first 16 characters,
    // then an index rebuild of all 242 shipped variants.
    return {"🔄 No seed hash found, running initial sync",
            "Starte Template-Sync (Product+Variant)...",
            "Template-Sync fertig.",
            "✅ Seed hash updated: " + shipped_digest.substr(0, 16) + "...",
            "🔄 Rebuilding search index...",
            "✅ Search index rebuilt: 242 entries"};
}

class SeedStep : public ::testing::Test {
protected:
    // The status and captured output of one run.
    struct Start {
        Status status;
        Printed printed;
        // The lines of the seed step: between the last migration and the closing line.
        std::vector<std::string> seed_lines() const {
            const auto& out = printed.out;
            // The seed lines start after the v5 migration line and end before the line starting "✅
            // DB initialisiert". If either is missing or out of order, one marker line is returned
            // so the comparison fails readably.
            auto begin = std::ranges::find(out, "✅ Migration v5 complete");
            auto end = std::ranges::find_if(out, [](const std::string& l) { return l.starts_with("✅ DB initialisiert"); });
            if (begin == out.end() || end == out.end() || end < begin) return {"(seed step not found)"};
            return {begin + 1, end};
        }
    };

    Start start() {
        Start s;
        // init_database runs on the app's data folder; the status is set inside the captured call.
        s.printed = test::capture_output([&] { s.status = init_database(app()); });
        return s;
    }

    // The seed step alone on a connection of its own, with the given bundle.
    Start seed_step(std::string_view bundle) {
        // A fresh connection for each call. The bundle gets the shipped file name, which appears
        // in parse errors.
        auto db = connection();
        const SeedFile files[] = {{"bambu_lab.json", bundle}};
        Start s;
        s.printed = test::capture_output([&] { s.status = run_seed_step(db, app(), files); });
        return s;
    }

    // Each helper opens and closes its own connection, so no statement or transaction outlives a
    // single query.
    sqlite::Connection connection() {
        auto db = sqlite::Connection::open(app().db_file());
        EXPECT_TRUE(db) << db.error();
        return std::move(*db);
    }

    void sql(std::string_view statement) {
        auto db = connection();
        auto done = db.exec(statement);
        ASSERT_TRUE(done) << statement << ": " << done.error();
    }

    // Gives -1 for a prepare error, no row, or a first column that is not an integer, so a failing
    // query shows as a wrong number instead of stopping the test.
    std::int64_t number(std::string_view query) {
        auto db = connection();
        auto statement = db.prepare(query);
        if (!statement) return -1;
        auto row = statement->step();
        if (!row || !*row) return -1;
        return statement->get<std::int64_t>(0).value_or(-1);
    }

    // Prepare errors and missing rows come back as parenthesised texts such as "(no row)". A NULL
    // first column reads as "(null)".
    std::string text(std::string_view query) {
        auto db = connection();
        auto statement = db.prepare(query);
        if (!statement) return "(" + statement.error() + ")";
        auto row = statement->step();
        if (!row || !*row) return "(no row)";
        return statement->get<std::optional<std::string>>(0).value_or(std::nullopt).value_or("(null)");
    }

    // Checks that a first start printed exactly the first-start lines, so later expectations start
    // from the full shipped catalogue.
    void first_start() {
        auto s = start();
        ASSERT_TRUE(s.status) << s.status.error();
        ASSERT_EQ(s.seed_lines(), first_start_lines());
    }

    // Lets the next start synchronise again with the shipped bundle.
    void forget_bundle() { sql("DELETE FROM seed_state WHERE key = 'seed_bundle_hash'"); }

    // Selects the Black variant of PLA Basic, which is one row in the shipped bundle. Tests put
    // their own SELECT list in front of it.
    static constexpr std::string_view pla_black =
        "FROM filament_variants v JOIN filament_products p ON v.product_id = p.id "
        "WHERE p.material = 'PLA Basic' AND v.color_name_en = 'Black'";

    TestApp& app() { return *app_; }
    void fresh_app() { app_ = std::make_unique<TestApp>(); }

private:
    // fresh_app replaces this with a new TestApp, giving each loop iteration a data folder of its
    // own.
    std::unique_ptr<TestApp> app_ = std::make_unique<TestApp>();
};

TEST_F(SeedStep, FirstStartFillsTheCatalogue) {
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.seed_lines(), first_start_lines());
    EXPECT_TRUE(s.printed.err.empty());
    EXPECT_TRUE(app().warnings().empty());

    // All 39 products and 242 variants are system rows at version 1, and the tables hold nothing
    // else.
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products WHERE is_system = 1 AND version = 1"), 39);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 39);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE is_system = 1 AND version = 1"), 242);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants"), 242);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_search"), 242);
    // After a first start, both stored digests equal the digest of the shipped bundle.
    EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'seed_bundle_hash'"), shipped_digest);
    EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'fts_index_hash'"), shipped_digest);
    // user_version 4 is the schema version printed in the closing line.
    EXPECT_EQ(number("PRAGMA user_version"), 4);

    // the first record of a product decides its default weights
    EXPECT_EQ(number("SELECT default_initial_weight FROM filament_products WHERE material = 'PAHT-CF'"), 500);
    EXPECT_EQ(number("SELECT default_initial_weight FROM filament_products WHERE material = 'PA6-CF'"), 1000);
    EXPECT_EQ(number("SELECT default_initial_weight FROM filament_products WHERE material = 'PET-CF'"), 1000);

    // The product seed key joins the manufacturer, a slug of the name, the material and the
    // diameter with '|'. The sync hash is the SHA-256 hex of the product's own '|'-joined values.
    EXPECT_EQ(text("SELECT product_seed_key || '/' || product_name || '/' || sync_hash FROM filament_products "
                   "WHERE material = 'PLA Basic'"),
              "Bambu Lab|pla_basic|PLA Basic|1.75/PLA Basic/" +
                  hash::sha256_hex("Bambu Lab|PLA Basic|PLA Basic|4610560118520545280|250|1000"));
    // The expected text reads: variant_key black, seed key black, label Black, code 10101, an
    // empty colors field for a single-colour variant, then a hash over the English and German
    // names, the hex and the code.
    EXPECT_EQ(text("SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.variant_label || '/' || "
                   "v.product_code || '/' || v.colors || '/' || v.sync_hash " + std::string(pla_black)),
              "black/black/Black/10101//" + hash::sha256_hex("Black|Schwarz|#000000|10101"));
    // variant_key slugs with a hyphen and variant_seed_key with an underscore, as the two-word
    // name shows.
    EXPECT_EQ(text("SELECT variant_key || '/' || variant_seed_key FROM filament_variants WHERE color_name_en = "
                   "'Jade White'"),
              "jade-white/jade_white");
    // A multi-colour variant stores its hex values as a JSON array.
    EXPECT_EQ(text("SELECT colors FROM filament_variants WHERE color_name_en = 'Dawn Radiance'"),
              R"(["#EC984C","#6CD4BC","#A66EB9","#D87694"])");
    EXPECT_EQ(text("SELECT color_name_de FROM filament_variants WHERE color_name_en = 'Frozen'"), "");
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_search WHERE filament_search MATCH 'Morgenglanz'"), 1);
}

// The same bundle on a second start matches the stored digest, so only the skip line is printed
// and every variant stays at version 1.
TEST_F(SeedStep, SecondStartSkipsTheSync) {
    first_start();
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.seed_lines(), std::vector<std::string>{"✅ Seeds unchanged, skipping sync"});
    EXPECT_TRUE(s.printed.err.empty());
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE version = 1"), 242);
}

TEST_F(SeedStep, UnchangedBundleRepairsAnEmptyOrStaleIndex) {
    // Each damage leaves the bundle digest in place, so the sync is skipped. An empty index, or an
    // index digest that is missing or different, still triggers a rebuild that stores the shipped
    // digest again.
    const std::vector<std::pair<const char*, const char*>> damages = {
        {"emptied index", "DELETE FROM filament_search"},
        {"deleted index digest", "DELETE FROM seed_state WHERE key = 'fts_index_hash'"},
        {"stale index digest", "UPDATE seed_state SET value = 'older' WHERE key = 'fts_index_hash'"},
    };
    first_start();
    // The damages are applied in turn to the same database, so each start must also have repaired
    // the one before.
    for (const auto& [what, damage] : damages) {
        sql(damage);
        auto s = start();
        ASSERT_TRUE(s.status) << s.status.error();
        EXPECT_EQ(s.seed_lines(), (std::vector<std::string>{"✅ Seeds unchanged, skipping sync",
                                                            "🔄 FTS index needs rebuild (empty or stale)",
                                                            "🔄 Rebuilding search index...",
                                                            "✅ Search index rebuilt: 242 entries",
                                                            "✅ FTS index rebuilt and hash updated"}))
            << what;
        EXPECT_EQ(number("SELECT COUNT(*) FROM filament_search"), 242) << what;
        EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'fts_index_hash'"), shipped_digest) << what;
    }
}

TEST_F(SeedStep, WithoutTheIndexTableTheDigestsAreStillWritten) {
    first_start();
    // The index table is dropped and seed_state cleared. The step then syncs without printing
    // index lines, yet still stores the index digest, so a second run skips.
    sql("DROP TABLE filament_search");
    sql("DELETE FROM seed_state");
    auto s = seed_step(shipped_text());
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.printed.out, (std::vector<std::string>{"🔄 No seed hash found, running initial sync",
                                                       "Starte Template-Sync (Product+Variant)...",
                                                       "Template-Sync fertig.",
                                                       "✅ Seed hash updated: " + shipped_digest.substr(0, 16) + "..."}));
    EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'fts_index_hash'"), shipped_digest);

    auto again = seed_step(shipped_text());
    EXPECT_EQ(again.printed.out, std::vector<std::string>{"✅ Seeds unchanged, skipping sync"});
}

TEST_F(SeedStep, StoredDigestThatDiffersShowsItsFirstCharacters) {
    // Pairs of stored value and what the message shows: at most 8 characters, counted as
    // characters rather than bytes. "abc" shows whole, 16 hex digits show their first 8, and ten
    // umlauts show eight without cutting one apart.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"abc", "abc"}, {"0123456789abcdef", "01234567"}, {"äöüäöüäöüä", "äöüäöüäö"}};
    first_start();
    for (const auto& [value, shown] : stored) {
        // None of the values holds a quote, so they can be spliced into the statement.
        sql("UPDATE seed_state SET value = '" + value + "' WHERE key = 'seed_bundle_hash'");
        auto s = start();
        ASSERT_TRUE(s.status) << s.status.error();
        auto lines = s.seed_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "🔄 Seeds changed (hash " + shown + "... → " + shipped_digest.substr(0, 8) +
                                "...), running sync");
        // After the changed-digest line, the step prints the first-start lines without their first
        // one.
        auto expected = first_start_lines();
        expected.erase(expected.begin());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
        // nothing changed in the bundle, so nothing was written
        EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE version = 1"), 242);
        EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products WHERE version = 1"), 39);
    }
}

TEST_F(SeedStep, ChangedColourUpdatesTheVariantUnlessCustomised) {
    // Runs once with a plain Black and once with a customised Black. The colour edit updates a
    // plain variant to version 2 with a new hash. A customised one keeps its colour, version and
    // hash, and the index then counts 241 entries instead of 242.
    for (bool customised : {false, true}) {
        fresh_app();
        first_start();
        if (customised) sql("UPDATE filament_variants SET is_customized = 1 WHERE color_hex = '#000000' AND product_code = '10101'");
        // The first "#000000" in the bundle belongs to the Black record that pla_black selects.
        const std::string bundle = edited_bundle("\"color_hex\": \"#000000\"", "\"color_hex\": \"#0A0A0A\"");
        auto s = seed_step(bundle);
        ASSERT_TRUE(s.status) << s.status.error();
        auto records = load_seeds(std::vector<SeedFile>{{"b", bundle}});
        ASSERT_TRUE(records);
        const std::string digest = compute_seed_bundle_hash(*records);
        // The changed-digest line shows the old and the new digest by their first 8 characters.
        EXPECT_EQ(s.printed.out.front(), "🔄 Seeds changed (hash " + shipped_digest.substr(0, 8) + "... → " +
                                             digest.substr(0, 8) + "...), running sync");
        EXPECT_EQ(s.printed.out.back(),
                  customised ? "✅ Search index rebuilt: 241 entries" : "✅ Search index rebuilt: 242 entries");
        EXPECT_EQ(text("SELECT v.color_hex || '/' || v.version || '/' || ifnull(v.sync_hash, '') " + std::string(pla_black)),
                  customised ? "#000000/1/" + hash::sha256_hex("Black|Schwarz|#000000|10101")
                             : "#0A0A0A/2/" + hash::sha256_hex("Black|Schwarz|#0A0A0A|10101"))
            << customised;
        // Only the edited variant leaves version 1, and only when it is not customised.
        EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE version = 1"), customised ? 242 : 241);
        EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'seed_bundle_hash'"), digest);
        // Both digests follow the edited bundle, even when the customised row was kept as it was.
        EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'fts_index_hash'"), digest);
    }
}

TEST_F(SeedStep, ChangedWeightUpdatesTheProduct) {
    first_start();
    // The empty weight is a product field. PLA Basic goes to version 2 while all variants stay at
    // version 1.
    auto s = seed_step(edited_bundle("\"empty_weight\": 250", "\"empty_weight\": 245"));
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(text("SELECT default_empty_weight || '/' || version FROM filament_products WHERE material = 'PLA Basic'"),
              "245/2");
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products WHERE version = 1"), 38);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE version = 1"), 242);
}

TEST_F(SeedStep, ProductFoundByItsNaturalKeyMovesToTheSeedKey) {
    first_start();
    const std::string seed_key = "Bambu Lab|pla_basic|PLA Basic|1.75";
    const std::int64_t id = number("SELECT id FROM filament_products WHERE material = 'PLA Basic'");
    // The seed key is overwritten and the sync hash cleared. Forgetting the bundle digest makes
    // the next start look the product up again and find it by its natural key.
    sql("UPDATE filament_products SET product_seed_key = 'legacy', sync_hash = NULL WHERE material = 'PLA Basic'");
    forget_bundle();
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_TRUE(s.printed.err.empty());
    // The same id now holds the shipped seed key at version 2, and no product was added.
    EXPECT_EQ(text("SELECT product_seed_key || '/' || version FROM filament_products WHERE id = " + std::to_string(id)),
              seed_key + "/2");
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 39);

    // An unreadable row that holds the seed key is not found by it, so the natural key finds the product,
    // whose move then collides and takes its id as suffix.
    sql("UPDATE filament_products SET product_seed_key = 'legacy' WHERE id = " + std::to_string(id));
    // Inserted with a NULL version, this row holds the seed key, so moving the real product to it
    // collides.
    sql("INSERT INTO filament_products (manufacturer, product_name, material, diameter, product_seed_key, "
        "default_empty_weight, default_initial_weight, version) VALUES ('Other', 'X', 'X', 1.75, '" + seed_key +
        "', 250, 1000, NULL)");
    forget_bundle();
    auto collided = start();
    ASSERT_TRUE(collided.status) << collided.status.error();
    // On a collision the moved key gets "-" and the product's id, for example the key plus "-7"
    // for id 7. The warning goes to stderr only, not to the app's warnings.
    const std::string moved = seed_key + "-" + std::to_string(id);
    EXPECT_EQ(collided.printed.err,
              std::vector<std::string>{"⚠️  Product seed_key migration collision: '" + seed_key + "' → '" + moved + "'"});
    EXPECT_EQ(text("SELECT product_seed_key FROM filament_products WHERE id = " + std::to_string(id)), moved);
    EXPECT_TRUE(app().warnings().empty());
}

// A custom product made while the seed product was missing is adopted: seed key and weights follow the
// bundle, but it stays a custom product and its variants stay the user's.
TEST_F(SeedStep, CustomProductWithTheNaturalKeyOfASeedProductIsAdopted) {
    first_start();
    // Everything shipped and the digests are removed. In their place go one custom product with
    // the seed product's natural key and weights 200/800, and one user variant Black.
    sql("DELETE FROM filament_variants");
    sql("DELETE FROM filament_products");
    sql("DELETE FROM seed_state");
    sql("INSERT INTO filament_products (manufacturer, product_name, material, diameter, product_seed_key, "
        "default_empty_weight, default_initial_weight) VALUES ('Bambu Lab', 'PLA Basic', 'PLA Basic', 1.75, "
        "'custom|bambu-lab|pla-basic', 200, 800)");
    const std::string product = std::to_string(number("SELECT id FROM filament_products"));
    sql("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
        "color_name_de, color_hex) VALUES (" + product + ", 'black', 'custom-black', 'Black', 'Black', 'Schwarz', '#111111')");
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_TRUE(s.printed.err.empty());
    // Adoption sets the shipped seed key and the bundle weights 250/1000 and raises the version to
    // 2, while is_system stays 0.
    EXPECT_EQ(text("SELECT product_seed_key || '/' || default_empty_weight || '/' || default_initial_weight || '/' || "
                   "version || '/' || is_system FROM filament_products WHERE id = " + product),
              "Bambu Lab|pla_basic|PLA Basic|1.75/250/1000/2/0");
    // The user's Black keeps its custom seed key, its colour #111111 and version 1.
    EXPECT_EQ(text("SELECT variant_seed_key || '/' || color_hex || '/' || version || '/' || is_system FROM "
                   "filament_variants WHERE product_id = " + product + " AND variant_key = 'black'"),
              "custom-black/#111111/1/0");
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 39);
    // the shipped Black beside the user's, under a key of its own
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants"), 243);
    EXPECT_EQ(text("SELECT variant_seed_key || '/' || color_hex || '/' || is_system FROM filament_variants WHERE "
                   "product_id = " + product + " AND variant_key LIKE 'black-%'"),
              "black/#000000/1");
    // the index takes system products only
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_search"), 212);
}

// Found by its variant key, or by its product code (older layouts keyed a coded colour by that code).
TEST_F(SeedStep, VariantFoundByItsVariantKeyOrCodeMovesToTheSeedKey) {
    struct Case {
        const char* name;
        const char* keys;
        const char* variant_key;  // kept as it was
    };
    // The second case rewrites the row to the older layout, where both keys equal the colour code.
    const Case cases[] = {
        {"by variant key", "variant_seed_key = 'legacy-black'", "black"},
        {"by product code", "variant_key = '10101', variant_seed_key = '10101'", "10101"},
    };
    for (const Case& c : cases) {
        for (bool customised : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (customised ? ", customised" : ""));
            fresh_app();
            first_start();
            const std::string id = std::to_string(number("SELECT v.id " + std::string(pla_black)));
            // Clearing sync_hash and forgetting the bundle digest make the next start look this
            // variant up again.
            sql("UPDATE filament_variants SET " + std::string(c.keys) + ", sync_hash = NULL, is_customized = " +
                std::string(customised ? "1" : "0") + " WHERE id = " + id);
            forget_bundle();
            auto s = start();
            ASSERT_TRUE(s.status) << s.status.error();
            // The seed key moves to "black" in every case. A plain variant is also rewritten to
            // version 2 with a new hash, while a customised one keeps version 1 and no hash.
            // variant_key stays as it was.
            EXPECT_EQ(text("SELECT variant_key || '/' || variant_seed_key || '/' || version || '/' || "
                           "ifnull(sync_hash, 'none') FROM filament_variants WHERE id = " + id),
                      std::string(c.variant_key) + (customised ? "/black/1/none"
                                                               : "/black/2/" + hash::sha256_hex("Black|Schwarz|#000000|10101")));
            // The match was found, so no second Black was added.
            EXPECT_EQ(number("SELECT COUNT(*) " + std::string(pla_black)), 1);
            EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants"), 242);
        }
    }
}

// A record without a colour code is not matched to a variant without one.
TEST_F(SeedStep, RecordWithoutAColourCodeMatchesNoVariantByCode) {
    first_start();
    const std::string product = std::to_string(number("SELECT p.id " + std::string(pla_black)));
    // The user's variant has an empty product_code, and the new record has no code at all. Empty
    // codes must not count as a match.
    sql("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
        "color_name_de, color_hex, product_code, is_system) VALUES (" + product + ", 'mine', 'custom-mine', 'Mine', "
        "'Mine', '', '#123456', '', 0)");
    auto s = seed_step(bundle_with_sunset_glow(""));
    ASSERT_TRUE(s.status) << s.status.error();
    // The user's row is untouched and still at version 1.
    EXPECT_EQ(text("SELECT variant_key || '/' || color_hex || '/' || version FROM filament_variants WHERE "
                   "variant_seed_key = 'custom-mine'"),
              "mine/#123456/1");
    // The record arrives as a new system row with its plain slug as key.
    EXPECT_EQ(text("SELECT variant_key || '/' || product_code || '/' || is_system FROM filament_variants WHERE "
                   "color_name_en = 'Sunset Glow'"),
              "sunset-glow//1");
}

// The user's own PLA Basic colour, as the spool dialog saves it.
const nlohmann::json users_sunset_glow = {
    {"manufacturer", "Bambu Lab"}, {"name", "PLA Basic"}, {"color_name_en", "Sunset Glow"}, {"color_name_de", "Abendrot"},
    {"color", "#FF8800"},          {"material", "PLA Basic"}, {"diameter", 1.75},           {"empty_weight", 250},
    {"initial_weight", 1000},      {"price", 20.0},       {"is_system", false}};

// A template saved from a shipped one lives under the shipped product and stays as the user made it,
// also when a later bundle brings the same colour.
TEST_F(SeedStep, CustomTemplateUnderASeedProductIsLeftAlone) {
    first_start();
    // Saved through the command, so the row carries the keys the app gives a custom template;
    // as_saved spells them out.
    auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
    ASSERT_TRUE(answer) << answer.error();
    const std::string custom = "FROM filament_variants v JOIN filament_products p ON v.product_id = p.id "
                               "WHERE p.material = 'PLA Basic' AND v.color_name_en = 'Sunset Glow' AND v.is_system = 0";
    const std::string row = "SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.color_name_de || '/' || "
                            "v.color_hex || '/' || v.product_code || '/' || v.is_system || '/' || v.version || '/' || "
                            "ifnull(v.sync_hash, 'none') " + custom;
    // The fields read: key, seed key with "custom-" prefix, German name, colour, empty code, not
    // system, version 1, no sync hash.
    const std::string as_saved = "sunset-glow/custom-sunset-glow/Abendrot/#FF8800//0/1/none";
    EXPECT_EQ(text(row), as_saved);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 39);

    // A bundle that ships the same colour name under the same product must leave the user's row as
    // saved.
    auto s = seed_step(bundle_with_sunset_glow("10199"));
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_TRUE(app().warnings().empty());
    EXPECT_EQ(text(row), as_saved);
    EXPECT_EQ(number("SELECT COUNT(*) " + custom), 1);

    // The listing includes shipped templates too, so the user's one is picked by name and
    // is_system false.
    auto listed = nlohmann::json::parse(app().invoke("get_custom_templates").value().value());
    auto mine = std::find_if(listed.begin(), listed.end(),
                             [](const auto& t) { return t["color_name_en"] == "Sunset Glow" && t["is_system"] == false; });
    ASSERT_NE(mine, listed.end());
    EXPECT_EQ((*mine)["is_system"], false);
    EXPECT_EQ((*mine)["name"], "PLA Basic");
    // Deleting answers JSON null and removes only the user's row.
    EXPECT_EQ(app().invoke("delete_custom_template", {{"id", (*mine)["id"]}}).value(), "null");
    EXPECT_EQ(number("SELECT COUNT(*) " + custom), 0);
}

// The shipped colour of that name arrives all the same, under a key of its own, and later bundles find it
// by its seed key.
TEST_F(SeedStep, ShippedColourArrivesBesideTheUsersTemplateOfItsName) {
    first_start();
    auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
    ASSERT_TRUE(answer) << answer.error();
    const std::string sunset = "FROM filament_variants v JOIN filament_products p ON v.product_id = p.id "
                               "WHERE p.material = 'PLA Basic' AND v.color_name_en = 'Sunset Glow'";
    const std::string mine = std::to_string(number("SELECT v.id " + sunset));
    const std::string users_row = "SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.color_hex || '/' || "
                                  "v.version FROM filament_variants v WHERE v.id = " + mine;
    const std::string as_saved = "sunset-glow/custom-sunset-glow/#FF8800/1";
    const std::string shipped_row = "SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.color_hex || '/' || "
                                    "v.product_code || '/' || v.version " + sunset + " AND v.is_system = 1";
    // The shipped row's expected variant_key: the plain slug plus row_key_suffix of the user's row
    // id and the shipped colour.
    const std::string own_key = "sunset-glow" + row_key_suffix(std::stoll(mine), "#FF4400");

    auto arrived = seed_step(bundle_with_sunset_glow("10199"));
    ASSERT_TRUE(arrived.status) << arrived.status.error();
    EXPECT_TRUE(arrived.printed.err.empty());
    EXPECT_TRUE(app().warnings().empty());
    EXPECT_EQ(text(users_row), as_saved);
    // The shipped row arrives with seed key sunset_glow and code 10199 at version 1, beside the
    // user's row.
    EXPECT_EQ(text(shipped_row), own_key + "/sunset_glow/#FF4400/10199/1");

    const std::string shipped_id = std::to_string(number("SELECT v.id " + sunset + " AND v.is_system = 1"));
    // A colour change finds the shipped row by its seed key and updates it in place: the same id,
    // now at version 2.
    auto changed = seed_step(bundle_with_sunset_glow("10199", "#FF5500"));
    ASSERT_TRUE(changed.status) << changed.status.error();
    EXPECT_TRUE(app().warnings().empty());
    EXPECT_EQ(text(users_row), as_saved);
    EXPECT_EQ(text(shipped_row), own_key + "/sunset_glow/#FF5500/10199/2");
    EXPECT_EQ(std::to_string(number("SELECT v.id " + sunset + " AND v.is_system = 1")), shipped_id);
    EXPECT_EQ(number("SELECT COUNT(*) " + sunset), 2);

    // Once the user's template is deleted, the listing shows only the shipped Sunset Glow.
    EXPECT_EQ(app().invoke("delete_custom_template", {{"id", std::stoll(mine)}}).value(), "null");
    auto listed = nlohmann::json::parse(app().invoke("get_custom_templates").value().value());
    auto named = [](const auto& t) { return t["color_name_en"] == "Sunset Glow"; };
    ASSERT_EQ(std::count_if(listed.begin(), listed.end(), named), 1);
    EXPECT_EQ((*std::find_if(listed.begin(), listed.end(), named))["is_system"], true);
}

// Every column of a variant row, for seeing that nothing of it changed.
constexpr std::string_view whole_variant =
    "json_array(id, product_id, variant_key, variant_seed_key, variant_label, color_name_en, color_name_de, "
    "color_hex, product_code, empty_weight, initial_weight, price, is_system, is_customized, deprecated, version, "
    "sync_hash, created_at)";

// Matches both Sunset Glow rows under PLA Basic: the shipped one and the user's.
constexpr std::string_view sunset_glow =
    "FROM filament_variants v JOIN filament_products p ON v.product_id = p.id "
    "WHERE p.material = 'PLA Basic' AND v.color_name_en = 'Sunset Glow'";

// A maker renumbering the colour changes its code and seed key. The shipped row follows the record as it
// does without the user's template of its name: found by the shape of its key, also when the digits of that
// key were made from a colour the row no longer has, and also once the user's template is gone.
TEST_F(SeedStep, RenumberedShippedColourBesideTheUsersTemplateFollowsTheRecord) {
    struct Case {
        const char* name;
        bool users;           // the user saved a template of the colour's name before it arrived
        const char* between;  // the colour of a bundle between arrival and renumbering; none when null
        const char* hex;      // of the renumbering bundle
        bool deleted = false;  // the user deleted that template before the renumbering bundle
    };
    // Each case sends two or three bundles: the arrival with code 10199, an optional colour
    // change, then the renumbering to code 10299 and seed key sunset_glow_2.
    const Case cases[] = {
        {"code and seed key", true, nullptr, "#FF4400"},
        {"code, seed key and colour", true, nullptr, "#FF6600"},
        {"key made from an earlier colour", true, "#FF5500", "#FF5500"},
        {"key made from an earlier colour, colour changed again", true, "#FF5500", "#FF6600"},
        {"without the user's template: code and seed key", false, nullptr, "#FF4400"},
        {"without the user's template: code, seed key and colour", false, nullptr, "#FF6600"},
        {"the user's template deleted: code and seed key", true, nullptr, "#FF4400", true},
        {"the user's template deleted: code, seed key and colour", true, nullptr, "#FF6600", true},
    };
    const std::string shipped = std::string(sunset_glow) + " AND v.is_system = 1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_app();
        first_start();
        // The shipped row's expected key is the plain slug. When a template existed at arrival,
        // the suffix from the user's id and the arrival colour #FF4400 is added, even if the row's
        // colour changed since.
        std::string key = "sunset-glow";
        std::string users_row = "SELECT 'none'";
        std::int64_t mine = 0;
        if (c.users) {
            auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
            ASSERT_TRUE(answer) << answer.error();
            mine = number("SELECT v.id " + std::string(sunset_glow));
            key += row_key_suffix(mine, "#FF4400");
            users_row = "SELECT " + std::string(whole_variant) + " FROM filament_variants WHERE id = " +
                        std::to_string(mine);
        }
        // Read before any bundle, so every column of the user's row must be the same at the end. A
        // deleted template must read as no row.
        const std::string as_saved = c.deleted ? "(no row)" : text(users_row);

        std::vector<std::string> bundles = {bundle_with_sunset_glow("10199")};
        if (c.between) bundles.push_back(bundle_with_sunset_glow("10199", c.between));
        bundles.push_back(bundle_with_sunset_glow("10299", c.hex, "sunset_glow_2"));
        for (const auto& bundle : bundles) {
            // Comparing addresses finds the last bundle, so the template is deleted just before
            // the renumbering.
            if (c.deleted && &bundle == &bundles.back()) {
                ASSERT_EQ(app().invoke("delete_custom_template", {{"id", mine}}).value(), "null");
            }
            auto s = seed_step(bundle);
            ASSERT_TRUE(s.status) << s.status.error();
            EXPECT_EQ(s.printed.err, std::vector<std::string>{});
        }
        EXPECT_EQ(app().warnings(), std::vector<test::Warning>{});
        EXPECT_EQ(text("SELECT value FROM seed_state WHERE key = 'seed_bundle_hash'"), bundle_digest(bundles.back()));
        EXPECT_EQ(number("SELECT COUNT(*) " + shipped), 1);
        EXPECT_EQ(text("SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.product_code || '/' || "
                       "v.color_hex || '/' || v.deprecated || '/' || v.version " + shipped),
                  key + "/sunset_glow_2/10299/" + c.hex + "/0/" + std::to_string(bundles.size()));
        EXPECT_EQ(text(users_row), as_saved);

        // Running the last bundle again prints only the skip line.
        auto next = seed_step(bundles.back());
        ASSERT_TRUE(next.status) << next.status.error();
        EXPECT_EQ(next.printed.out, std::vector<std::string>{"✅ Seeds unchanged, skipping sync"});
        EXPECT_EQ(next.printed.err, std::vector<std::string>{});
    }
}

// Where a second shipped row of the colour was written beside the user's template, a later renumbering takes
// the one whose digits come from the record's colour; the other is left as it was.
TEST_F(SeedStep, OfTwoSuffixedShippedRowsTheOneOfTheRecordsColourFollows) {
    first_start();
    auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
    ASSERT_TRUE(answer) << answer.error();
    const std::int64_t mine = number("SELECT v.id " + std::string(sunset_glow));
    ASSERT_TRUE(seed_step(bundle_with_sunset_glow("10199")).status);
    const std::string product = std::to_string(number("SELECT p.id " + std::string(sunset_glow)));
    // A second suffixed row, keyed from the user's id and #FF6600, with its own seed key and code,
    // as an earlier arrival would have written it.
    const std::string second_key = "sunset-glow" + row_key_suffix(mine, "#FF6600");
    sql("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
        "color_name_de, color_hex, product_code, is_system) VALUES (" + product + ", '" + second_key +
        "', 'sunset_glow_2', 'Sunset Glow', 'Sunset Glow', 'Sonnenglut', '#FF6600', '10299', 1)");
    const std::string first_row = "SELECT " + std::string(whole_variant) +
                                  " FROM filament_variants WHERE variant_seed_key = 'sunset_glow'";
    const std::string first_as_was = text(first_row);

    // The renumbering record carries #FF6600, the colour that second_key's digits come from. That
    // row takes sunset_glow_3 and 10399, and the first row must stay exactly as it was.
    auto s = seed_step(bundle_with_sunset_glow("10399", "#FF6600", "sunset_glow_3"));
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.printed.err, std::vector<std::string>{});
    EXPECT_EQ(app().warnings(), std::vector<test::Warning>{});
    EXPECT_EQ(text("SELECT variant_seed_key || '/' || product_code FROM filament_variants WHERE variant_key = '" +
                   second_key + "'"),
              "sunset_glow_3/10399");
    EXPECT_EQ(text(first_row), first_as_was);
}

// A shipped colour whose own name gives a key of that shape is another colour, not the one beside the user's.
TEST_F(SeedStep, ShippedColourWhoseNameLooksSuffixedIsNotTheOneBesideTheUsers) {
    first_start();
    auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
    ASSERT_TRUE(answer) << answer.error();
    const std::int64_t mine = number("SELECT v.id " + std::string(sunset_glow));
    // Its own name slugs to sunset-glow-100200, a key of the same shape as a suffixed one.
    const std::string numbered = pla_basic_record("Sunset Glow 100200", "Sonnenglut 100200", "10198", "#FF2200");
    ASSERT_TRUE(seed_step(bundle_with({numbered})).status);
    const std::string numbered_row = "SELECT " + std::string(whole_variant) +
                                     " FROM filament_variants WHERE variant_key = 'sunset-glow-100200'";
    const std::string numbered_as_was = text(numbered_row);
    ASSERT_NE(numbered_as_was, "(no row)");

    // The numbered record stays and the plain record arrives. The new row must get the suffixed
    // key built from the user's id, and the numbered row must stay unchanged.
    auto s = seed_step(bundle_with({numbered, pla_basic_record("Sunset Glow", "Sonnenglut", "10199", "#FF4400")}));
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.printed.err, std::vector<std::string>{});
    EXPECT_EQ(app().warnings(), std::vector<test::Warning>{});
    EXPECT_EQ(text(numbered_row), numbered_as_was);
    EXPECT_EQ(text("SELECT v.variant_key || '/' || v.variant_seed_key || '/' || v.product_code " +
                   std::string(sunset_glow) + " AND v.is_system = 1"),
              "sunset-glow" + row_key_suffix(mine, "#FF4400") + "/sunset_glow/10199");
}

// The index holds shipped templates only; the user's template under a shipped product is searched as the
// user's, in the part that comes first, with or without the index.
TEST_F(SeedStep, SearchFindsTheUsersTemplateUnderAShippedProductAsTheUsers) {
    first_start();
    auto answer = app().invoke("save_custom_template", {{"template", users_sunset_glow}}).value();
    ASSERT_TRUE(answer) << answer.error();
    const std::int64_t mine = number("SELECT id FROM filament_variants WHERE is_system = 0");
    // Editing the product forces an index rebuild, which must still leave out the user's template
    // under the shipped product.
    auto s = seed_step(edited_bundle("\"empty_weight\": 250", "\"empty_weight\": 245"));
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_EQ(s.printed.out.back(), "✅ Search index rebuilt: 242 entries");
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_search WHERE variant_id = " + std::to_string(mine)), 0);

    for (const char* mode : {"full text", "pattern"}) {
        SCOPED_TRACE(mode);
        // The second pass searches again after dropping the index table, so the search falls back
        // to pattern matching.
        if (std::string_view(mode) == "pattern") sql("DROP TABLE filament_search");
        auto found = nlohmann::json::parse(
            app().invoke("search_custom_templates", {{"query", "PLA Basic"}, {"limit", 1}}).value().value());
        ASSERT_EQ(found.size(), 2u) << found.dump();
        EXPECT_EQ(found[0]["id"], mine);
        EXPECT_EQ(found[0]["is_system"], false);
        EXPECT_EQ(found[1]["is_system"], true);
    }
}

TEST_F(SeedStep, VariantMoveThatCollidesTakesADigestSuffix) {
    first_start();
    const std::string product = std::to_string(number("SELECT p.id " + std::string(pla_black)));
    const std::string id = std::to_string(number("SELECT v.id " + std::string(pla_black)));
    // The real Black gets a stale seed key, so looking it up by seed key fails and another lookup
    // must find it.
    sql("UPDATE filament_variants SET variant_seed_key = 'legacy-black' WHERE id = " + id);
    // unreadable (its version is NULL), so the seed key lookup does not find it
    sql("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
        "color_name_de, color_hex, version) VALUES (" + product + ", 'other', 'black', 'Other', 'Other', '', '#123456', NULL)");
    forget_bundle();
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    EXPECT_TRUE(s.printed.err.empty());
    // The collision suffix is "-" plus the first 6 hex digits of the SHA-256 of the row id
    // followed by the shipped colour. For id 12 that is the hash of "12#000000".
    EXPECT_EQ(text("SELECT variant_seed_key FROM filament_variants WHERE id = " + id),
              "black-" + hash::sha256_hex(id + "#000000").substr(0, 6));
}

TEST_F(SeedStep, NewVariantWhoseSeedKeyIsTakenGetsADigestSuffix) {
    first_start();
    const std::string product = std::to_string(number("SELECT p.id " + std::string(pla_black)));
    // The shipped Black is deleted, and an unreadable row then takes its seed key.
    sql("DELETE FROM filament_variants WHERE id = (SELECT v.id " + std::string(pla_black) + ")");
    sql("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
        "color_name_de, color_hex, version) VALUES (" + product + ", 'other', 'black', 'Other', 'Other', '', '#123456', NULL)");
    forget_bundle();
    auto s = start();
    ASSERT_TRUE(s.status) << s.status.error();
    // The new Black gets "black-" plus 6 digits from the hash of its name and colour. Its
    // variant_key stays "black", since that key is free.
    EXPECT_EQ(text("SELECT v.variant_seed_key || '/' || v.variant_key || '/' || v.version " + std::string(pla_black)),
              "black-" + hash::sha256_hex("Black#000000").substr(0, 6) + "/black/1");
}

TEST_F(SeedStep, WriteFailingHalfWayIsReportedAndRetriedAtTheNextStart) {
    first_start();
    sql("DELETE FROM filament_variants");
    sql("DELETE FROM filament_products");
    sql("DELETE FROM seed_state");
    // user_version 0 makes the next start run the migrations again before the seed step.
    sql("PRAGMA user_version = 0");
    // The trigger aborts the insert of the Gold variant, so the sync fails part way through.
    sql("CREATE TRIGGER no_gold BEFORE INSERT ON filament_variants WHEN NEW.color_name_en = 'Gold' "
        "BEGIN SELECT RAISE(ABORT, 'no gold today'); END");

    auto failed = start();
    // The start still succeeds: a failed seed step is reported, not returned.
    ASSERT_TRUE(failed.status) << failed.status.error();
    EXPECT_EQ(failed.seed_lines(), (std::vector<std::string>{"🔄 No seed hash found, running initial sync",
                                                             "Starte Template-Sync (Product+Variant)..."}));
    const std::string message =
        "Fehler beim Laden der Filament-Vorlagen:\n\nno gold today\n\nDie App startet, aber es sind keine "
        "Standard-Vorlagen verfügbar.\nBitte prüfe die Installation oder melde diesen Fehler.";
    std::vector<std::string> expected_err = test::split_lines("❌ " + message);
    expected_err.push_back("⚠️  Seed hash NOT updated (will retry on next start)");
    EXPECT_EQ(failed.printed.err, expected_err);
    // The same message reaches the app's warnings under its own title.
    EXPECT_EQ(app().warnings(), (std::vector<test::Warning>{{"Warnung: Vorlagen nicht geladen", message}}));
    EXPECT_EQ(failed.printed.out.back(), "✅ DB initialisiert (Schema-Version: 4)");
    EXPECT_EQ(number("PRAGMA user_version"), 4);
    // No digest is stored, so the next start syncs again.
    EXPECT_EQ(number("SELECT COUNT(*) FROM seed_state"), 0);
    // the rows before the failing one stay: the first product and its variants up to Gold
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants"), 16);

    sql("DROP TRIGGER no_gold");
    auto retried = start();
    ASSERT_TRUE(retried.status) << retried.status.error();
    // With the trigger gone, the retry prints the first-start lines and completes the catalogue
    // around the rows already written.
    EXPECT_EQ(retried.seed_lines(), first_start_lines());
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_products"), 39);
    EXPECT_EQ(number("SELECT COUNT(*) FROM filament_variants WHERE version = 1"), 242);
    // The retry adds no warning; only the one from the failed start remains.
    EXPECT_EQ(app().warnings().size(), 1u);
}

TEST_F(SeedStep, BundleThatCannotBeParsedFailsTheStep) {
    first_start();
    // A manufacturer given as a number fails parsing. The step returns the error with the file
    // name and prints nothing.
    auto s = seed_step("[{\"manufacturer\": 1}]");
    ASSERT_FALSE(s.status);
    EXPECT_TRUE(s.status.error().starts_with("JSON ungültig (bambu_lab.json): invalid type: integer `1`"))
        << s.status.error();
    EXPECT_TRUE(s.printed.out.empty());
    EXPECT_TRUE(s.printed.err.empty());
    EXPECT_TRUE(app().warnings().empty());
}

// The seed key and hash inputs of the first shipped record, the PLA Basic Black, computed by the
// public helpers without a database.
TEST(SyncHashes, InputsOfTheFirstShippedRecord) {
    auto records = load_seeds();
    ASSERT_TRUE(records);
    const TemplateData& first = records->front();
    EXPECT_EQ(product_seed_key(first), "Bambu Lab|pla_basic|PLA Basic|1.75");
    EXPECT_EQ(product_sync_hash(first),
              hash::sha256_hex("Bambu Lab|PLA Basic|PLA Basic|4610560118520545280|250|1000"));
    EXPECT_EQ(variant_sync_hash(first), hash::sha256_hex("Black|Schwarz|#000000|10101"));
}

}  // namespace
}  // namespace corvela::database
