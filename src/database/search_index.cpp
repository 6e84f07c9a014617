#include "database/search_index.hpp"

#include <sqlite3.h>

#include <cstdint>

#include "database/schema.hpp"
#include "support/diag.hpp"

namespace corvela::database {

namespace {

constexpr std::string_view populate_sql =
    "INSERT INTO filament_search (product_id, variant_id, manufacturer, product_name, material, diameter, "
    "variant_label, color_name_en, color_name_de, product_key, variant_key, product_code)\n"
    "SELECT p.id, v.id, p.manufacturer, p.product_name, p.material, CAST(p.diameter AS TEXT), v.variant_label, "
    "v.color_name_en, v.color_name_de, p.product_seed_key, v.variant_seed_key, v.product_code\n"
    "FROM filament_variants v\n"
    "JOIN filament_products p ON v.product_id = p.id\n"
    "WHERE p.is_system = 1\n"
    "AND v.is_system = 1\n"
    "AND v.is_customized = 0\n"
    "AND p.deprecated = 0\n"
    "AND v.deprecated = 0";

Status fail_rolled_back(sqlite::Connection& db, std::string text) {
    (void)db.exec("ROLLBACK");
    return fail(std::move(text));
}

}  // namespace

Status rebuild_search_index(sqlite::Connection& db) {
    if (!table_exists(db, "filament_search")) return {};
    diag::out("🔄 Rebuilding search index...");
    (void)db.exec("BEGIN TRANSACTION");
    if (!db.exec("DELETE FROM filament_search")) return fail_rolled_back(db, "Clear search index failed");
    if (!db.exec(populate_sql)) return fail_rolled_back(db, "Populate search index failed");
    // A COMMIT that fails (a lock held past the busy timeout, a deferred constraint) leaves the transaction open;
    // every later statement of the start would then be discarded when the connection closes.
    if (!db.exec("COMMIT") && sqlite3_get_autocommit(db.handle()) == 0) (void)db.exec("ROLLBACK");
    diag::out("✅ Search index rebuilt: {} entries", sqlite::count_or_zero(db, "SELECT COUNT(*) FROM filament_search"));
    return {};
}

}  // namespace corvela::database
