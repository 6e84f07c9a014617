/*
 * Keeps each table's columns and constraints as constant lists and turns them into CREATE
 * statements. The Table enum indexes the tables array by position, so the array must list the
 * tables in the enum's order. The FTS5 search table is kept apart because it is a virtual table,
 * and its statement has no IF NOT EXISTS. table_exists asks sqlite_master for a single name.
 */
#include "database/schema.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <span>

namespace corvela::database {

namespace {

// The flat legacy layout, one row per colour; a second row with the same manufacturer, name,
// material and diameter is rejected.
constexpr std::string_view filament_templates_entries[] = {
    "id INTEGER PRIMARY KEY AUTOINCREMENT",
    "manufacturer TEXT NOT NULL",
    "name TEXT NOT NULL",
    "color_name TEXT NOT NULL DEFAULT ''",
    "color TEXT",
    "material TEXT NOT NULL",
    "diameter REAL NOT NULL",
    "empty_weight INTEGER NOT NULL",
    "initial_weight INTEGER NOT NULL",
    "price REAL",
    "product_code TEXT",
    "is_system BOOLEAN NOT NULL DEFAULT 0",
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP",
    "UNIQUE(manufacturer, name, material, diameter)",
};

constexpr std::string_view spools_entries[] = {
    "id INTEGER PRIMARY KEY AUTOINCREMENT",
    "manufacturer TEXT NOT NULL",
    "name_en TEXT NOT NULL",
    "name_de TEXT",
    "material TEXT NOT NULL",
    "color TEXT NOT NULL",
    "color_name TEXT NOT NULL DEFAULT ''",
    "color_code TEXT",
    "diameter REAL NOT NULL",
    "weight_total REAL NOT NULL",
    "weight_empty REAL NOT NULL",
    "weight_remaining REAL NOT NULL",
    "location TEXT NOT NULL",
    "in_stock_spools INTEGER NOT NULL DEFAULT 0",
    "in_stock_refills INTEGER NOT NULL DEFAULT 0",
    "price REAL",
    "product_code TEXT",
    "purchase_date TEXT",
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP",
    "updated_at DATETIME DEFAULT CURRENT_TIMESTAMP",
};

constexpr std::string_view seed_state_entries[] = {
    "key TEXT PRIMARY KEY",
    "value TEXT NOT NULL",
    "updated_at DATETIME DEFAULT CURRENT_TIMESTAMP",
};

// A product is unique both by its descriptive quadruple and by product_seed_key alone.
constexpr std::string_view filament_products_entries[] = {
    "id INTEGER PRIMARY KEY AUTOINCREMENT",
    "manufacturer TEXT NOT NULL",
    "product_name TEXT NOT NULL",
    "material TEXT NOT NULL",
    "diameter REAL NOT NULL",
    "product_seed_key TEXT NOT NULL",
    "default_empty_weight INTEGER NOT NULL",
    "default_initial_weight INTEGER NOT NULL",
    "is_system BOOLEAN NOT NULL DEFAULT 0",
    "deprecated BOOLEAN NOT NULL DEFAULT 0",
    "version INTEGER DEFAULT 1",
    "sync_hash VARCHAR(64)",
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP",
    "UNIQUE(manufacturer, product_name, material, diameter)",
    "UNIQUE(product_seed_key)",
};

// Variants are unique per product by variant_key and by variant_seed_key; where SQLite enforces
// foreign keys, deleting a product removes its variants.
constexpr std::string_view filament_variants_entries[] = {
    "id INTEGER PRIMARY KEY AUTOINCREMENT",
    "product_id INTEGER NOT NULL",
    "variant_key TEXT NOT NULL",
    "variant_seed_key TEXT NOT NULL",
    "variant_label TEXT NOT NULL",
    "color_name_en TEXT NOT NULL",
    "color_name_de TEXT NOT NULL",
    "color_hex TEXT NOT NULL",
    "product_code TEXT",
    "empty_weight INTEGER",
    "initial_weight INTEGER",
    "price REAL",
    "is_system BOOLEAN NOT NULL DEFAULT 0",
    "is_customized BOOLEAN NOT NULL DEFAULT 0",
    "deprecated BOOLEAN NOT NULL DEFAULT 0",
    "version INTEGER DEFAULT 1",
    "sync_hash VARCHAR(64)",
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP",
    "FOREIGN KEY (product_id) REFERENCES filament_products(id) ON DELETE CASCADE",
    "UNIQUE(product_id, variant_key)",
    "UNIQUE(product_id, variant_seed_key)",
};

// UNINDEXED columns are stored but not searched; the last entry is the FTS5 tokenizer option, not
// a column. diameter is filled as text.
constexpr std::string_view search_entries[] = {
    "product_id UNINDEXED", "variant_id UNINDEXED", "manufacturer", "product_name", "material", "diameter",
    "variant_label", "color_name_en", "color_name_de", "product_key UNINDEXED", "variant_key UNINDEXED",
    "product_code", "tokenize='unicode61'",
};

// entries are joined with ", " inside the statement's parentheses, so each one must be a complete
// column definition or table constraint.
struct TableDefinition {
    std::string_view name;
    std::span<const std::string_view> entries;
};

// The position of each definition must equal its Table enumerator's value, or
// create_table_statement builds the wrong table.
constexpr TableDefinition tables[] = {
    {"filament_templates", filament_templates_entries},
    {"spools", spools_entries},
    {"seed_state", seed_state_entries},
    {"filament_products", filament_products_entries},
    {"filament_variants", filament_variants_entries},
};

}  // namespace

std::string create_table_statement(Table table) {
    // Precondition: table is one of the five enumerators, since its value is used directly as an
    // index.
    const TableDefinition& definition = tables[static_cast<std::size_t>(table)];
    // Example: Table::seed_state gives "CREATE TABLE IF NOT EXISTS seed_state (key TEXT PRIMARY
    // KEY, value TEXT NOT NULL, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP)".
    return fmt::format("CREATE TABLE IF NOT EXISTS {} ({})", definition.name, fmt::join(definition.entries, ", "));
}

std::string create_search_table_statement() {
    // Without IF NOT EXISTS, this statement fails when filament_search already exists.
    return fmt::format("CREATE VIRTUAL TABLE filament_search USING fts5({})", fmt::join(search_entries, ", "));
}

bool table_exists(sqlite::Connection& db, std::string_view name) {
    // value_or(0) makes a failed query count as a missing table.
    return sqlite::read_value<std::int32_t>(
               db, fmt::format("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='{}'", name))
               .value_or(0) > 0;
}

}  // namespace corvela::database
