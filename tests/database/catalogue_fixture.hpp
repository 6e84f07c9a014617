/*
 * Sets up a fixture that initialises the application's database, empties the three filament
 * catalogue tables, and gives tests helpers to insert products and variants, fill the search
 * table, run commands and read single numbers. Each helper opens its own connection to the file
 * `app` uses, so rows one helper writes are visible to the next once its statement has run. The
 * usual order is `add_product`, then `add_variant` with the returned id, then `index_catalogue`,
 * then queries through `call`, `ok`, `error` or `scalar`.
 */
#pragma once
// A database brought to the current schema, with a catalogue the test writes itself.
#include <gtest/gtest.h>

#include "database/init_database.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::test {

// The defaults describe one current system product; `key` is stored as `product_seed_key`, which
// `index_catalogue` copies into the index as `product_key`.
struct ProductRow {
    std::string manufacturer = "Bambu Lab";
    std::string name = "PLA Basic";
    std::string material = "PLA";
    double diameter = 1.75;
    std::string key = "bambu_lab|pla_basic";
    std::int64_t empty_weight = 250;
    std::int64_t initial_weight = 1000;
    bool is_system = true;
    bool deprecated = false;
};

// `key` fills both `variant_key` and `variant_seed_key`; the three flags are plain ints that are
// bound as given, so they meet the `= 1` and `= 0` tests of `index_catalogue`.
struct VariantRow {
    std::string key = "10101";
    std::string label = "Black";
    std::string color_name_en = "Black";
    std::string color_name_de = "Schwarz";
    std::string color_hex = "#000000";
    std::optional<std::string> product_code = "10101";
    std::optional<std::int64_t> empty_weight;
    std::optional<std::int64_t> initial_weight;
    std::optional<double> price;
    int is_system = 1;
    int is_customized = 0;
    int deprecated = 0;
    std::optional<std::string> colors;
};

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database is initialised inside `capture_output`; the catalogue tables are then
        // emptied, so every later row comes from the test.
        capture_output([&] { ASSERT_TRUE(database::init_database(app)); });
        // Whatever the start-up put into the catalogue, each test writes its own.
        ASSERT_TRUE(connect().exec("DELETE FROM filament_variants; DELETE FROM filament_products;"
                                   "DELETE FROM filament_search"));
    }

    // Every call opens a new connection to the database file of `app`.
    database::sqlite::Connection connect() const { return database::sqlite::Connection::open(app.db_file()).value(); }

    std::int64_t add_product(const ProductRow& p) {
        auto db = connect();
        auto s = db.prepare("INSERT INTO filament_products (manufacturer, product_name, material, diameter,"
                            " product_seed_key, default_empty_weight, default_initial_weight, is_system, deprecated)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                     .value();
        // The bools are turned into ints, so the columns hold 1 or 0, which is what the
        // `is_system` and `deprecated` filters of `index_catalogue` compare against.
        EXPECT_TRUE(s.bind_all(p.manufacturer, p.name, p.material, p.diameter, p.key, p.empty_weight, p.initial_weight,
                               int{p.is_system}, int{p.deprecated}));
        EXPECT_TRUE(s.run());
        // The row id is read on the connection that ran the insert, so it is the new product's id;
        // `add_variant` takes it as `product_id`.
        return db.last_insert_rowid();
    }

    std::int64_t add_variant(std::int64_t product, const VariantRow& v) {
        auto db = connect();
        auto s = db.prepare("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label,"
                            " color_name_en, color_name_de, color_hex, product_code, empty_weight, initial_weight,"
                            " price, is_system, is_customized, deprecated, colors)"
                            " VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)")
                     .value();
        // The arguments follow the placeholder numbers; `?2` is used twice, so a variant keyed
        // "Sky" gets "Sky" as both variant key and seed key.
        EXPECT_TRUE(s.bind_all(product, v.key, v.label, v.color_name_en, v.color_name_de, v.color_hex, v.product_code,
                               v.empty_weight, v.initial_weight, v.price, v.is_system, v.is_customized, v.deprecated,
                               v.colors));
        EXPECT_TRUE(s.run());
        return db.last_insert_rowid();
    }

    // The index as the start-up builds it: system variants neither customised nor deprecated.
    void index_catalogue() {
        // Only variants with `is_system` 1 and `is_customized` 0, whose product has `is_system` 1,
        // and where neither row is deprecated, are copied. The diameter is stored as text, so a
        // 1.75 product is indexed as "1.75". A customised or deprecated variant stays out of the
        // index.
        ASSERT_TRUE(connect().exec(
            "INSERT INTO filament_search (product_id, variant_id, manufacturer, product_name, material, diameter,"
            " variant_label, color_name_en, color_name_de, product_key, variant_key, product_code)"
            " SELECT p.id, v.id, p.manufacturer, p.product_name, p.material, CAST(p.diameter AS TEXT),"
            " v.variant_label, v.color_name_en, v.color_name_de, p.product_seed_key, v.variant_seed_key, v.product_code"
            " FROM filament_variants v JOIN filament_products p ON v.product_id = p.id"
            " WHERE p.is_system = 1 AND v.is_system = 1 AND v.is_customized = 0 AND p.deprecated = 0 AND v.deprecated = 0"));
    }

    // `value()` unwraps only the outer result of `invoke`; the `CommandAnswer` it yields can still
    // carry a command error, which `ok` and `error` inspect.
    database::CommandAnswer call(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        return app.invoke(command, std::move(args)).value();
    }
    nlohmann::json ok(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        auto answer = call(command, std::move(args));
        // A failed command is recorded with its error text, but the test goes on, and `ok` then
        // returns a null json.
        EXPECT_TRUE(answer) << answer.error();
        return answer ? nlohmann::json::parse(*answer) : nlohmann::json();
    }
    std::string error(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        auto answer = call(command, std::move(args));
        // A success comes back as "ok: " followed by the answer, so comparing the result with an
        // expected error message shows what was answered instead.
        return answer ? "ok: " + *answer : answer.error();
    }
    // Reads the first column of the first row and expects the query to return at least one row.
    std::int64_t scalar(std::string_view sql) const {
        auto db = connect();
        auto s = db.prepare(sql).value();
        EXPECT_TRUE(s.step().value());
        return s.get<std::int64_t>(0).value();
    }

    TestApp app;
};

// The ids of a listed answer, in order.
inline std::vector<std::int64_t> ids(const nlohmann::json& list) {
    std::vector<std::int64_t> out;
    // Keeps the order of the list; every item must carry an integer "id".
    for (const auto& item : list) out.push_back(item["id"].get<std::int64_t>());
    return out;
}

}  // namespace corvela::test
