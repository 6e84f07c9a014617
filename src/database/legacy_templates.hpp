#pragma once
// Carries the catalogue of older schemas over: the flat filament_templates rows become products and
// variants, and catalogue tables from before the seed keys get their keys.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.hpp"
#include "support/result.hpp"

namespace corvela::database {

// Moves every row of filament_templates into filament_products and filament_variants, then renames the
// table to filament_templates_old (or, where that name is taken, the first free filament_templates_old_N).
// Key collisions and values read as their column's default or, for a product's diameter and weights, as the
// number the template list can read, are warned about on standard error.
Status move_legacy_templates(sqlite::Connection& connection);

// Fills product_seed_key and variant_seed_key where they are NULL.
Status backfill_seed_keys(sqlite::Connection& connection);

// A product key that another product holds: the key followed by "-" and the product's own id. The change
// is warned about on standard error.
std::string product_key_with_id(std::string_view key, std::int64_t id);

// A variant of the catalogue that has no variant_seed_key yet.
struct UnkeyedVariantRow {
    std::int64_t id = 0;
    std::int64_t product_id = 0;
    std::optional<std::string> product_code;
    std::string color_name_en;
    std::string color_hex;
};

// Steps the statement to its end: a row that cannot be read is passed over, a failing step ends the list.
std::vector<UnkeyedVariantRow> read_unkeyed_variant_rows(sqlite::Statement& statement);

// The variant key of a legacy row: the product code, else the slug of the colour name, else the slug of
// the colour, else "variant".
std::string legacy_variant_key(const std::optional<std::string>& product_code, std::string_view color_name_en,
                               std::string_view color);

// The text in the first brackets of a legacy name such as "PLA Basic (Jade White)", else the colour name.
std::string legacy_variant_label(std::string_view name, std::string_view color_name_en);

}  // namespace corvela::database
