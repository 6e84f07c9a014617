#pragma once
// Files as earlier versions of the program left them, built by SQL: the tests upgrade these.
#include <string_view>

namespace corvela::test {

// The flat template table as the last schema before products and variants had it.
inline constexpr std::string_view v1_templates_table =
    "CREATE TABLE filament_templates (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, "
    "name TEXT NOT NULL, color_name TEXT NOT NULL DEFAULT '', color TEXT, material TEXT NOT NULL, "
    "diameter REAL NOT NULL, empty_weight INTEGER NOT NULL, initial_weight INTEGER NOT NULL, price REAL, "
    "product_code TEXT, is_system BOOLEAN NOT NULL DEFAULT 0, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, "
    "color_name_en TEXT NOT NULL DEFAULT '', color_name_de TEXT NOT NULL DEFAULT '', version INTEGER DEFAULT 1, "
    "is_customized BOOLEAN DEFAULT 0, deprecated BOOLEAN DEFAULT 0, sync_hash VARCHAR(64), "
    "UNIQUE(manufacturer, name, material, diameter))";

// The earliest flat table: no colour, no system flag, a single colour name.
inline constexpr std::string_view earliest_templates_table =
    "CREATE TABLE filament_templates (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, "
    "name TEXT NOT NULL, color_name TEXT NOT NULL DEFAULT '', material TEXT NOT NULL, diameter REAL NOT NULL, "
    "empty_weight INTEGER NOT NULL, initial_weight INTEGER NOT NULL, price REAL, product_code TEXT, "
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP, UNIQUE(manufacturer, name, material, diameter))";

// The earliest spool table: no colour names at all.
inline constexpr std::string_view earliest_spools_table =
    "CREATE TABLE spools (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, name_en TEXT NOT NULL, "
    "name_de TEXT, material TEXT NOT NULL, color TEXT NOT NULL, diameter REAL NOT NULL, weight_total REAL NOT NULL, "
    "weight_empty REAL NOT NULL, weight_remaining REAL NOT NULL, location TEXT NOT NULL, "
    "in_stock_spools INTEGER NOT NULL DEFAULT 0, in_stock_refills INTEGER NOT NULL DEFAULT 0, price REAL, "
    "product_code TEXT, purchase_date TEXT)";

// The catalogue tables as they were before the seed keys.
inline constexpr std::string_view v2_catalogue_tables =
    "CREATE TABLE filament_products (id INTEGER PRIMARY KEY AUTOINCREMENT, manufacturer TEXT NOT NULL, "
    "product_name TEXT NOT NULL, material TEXT NOT NULL, diameter REAL NOT NULL, "
    "default_empty_weight INTEGER NOT NULL, default_initial_weight INTEGER NOT NULL, "
    "is_system BOOLEAN NOT NULL DEFAULT 0, deprecated BOOLEAN NOT NULL DEFAULT 0, version INTEGER DEFAULT 1, "
    "sync_hash VARCHAR(64), created_at DATETIME DEFAULT CURRENT_TIMESTAMP, "
    "UNIQUE(manufacturer, product_name, material, diameter));\n"
    "CREATE TABLE filament_variants (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL, "
    "variant_key TEXT NOT NULL, variant_label TEXT NOT NULL, color_name_en TEXT NOT NULL, "
    "color_name_de TEXT NOT NULL, color_hex TEXT NOT NULL, product_code TEXT, empty_weight INTEGER, "
    "initial_weight INTEGER, price REAL, is_system BOOLEAN NOT NULL DEFAULT 0, "
    "is_customized BOOLEAN NOT NULL DEFAULT 0, deprecated BOOLEAN NOT NULL DEFAULT 0, version INTEGER DEFAULT 1, "
    "sync_hash VARCHAR(64), created_at DATETIME DEFAULT CURRENT_TIMESTAMP, "
    "FOREIGN KEY (product_id) REFERENCES filament_products(id) ON DELETE CASCADE, "
    "UNIQUE(product_id, variant_key))";

}  // namespace corvela::test
