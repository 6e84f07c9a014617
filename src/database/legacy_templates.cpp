#include "database/legacy_templates.hpp"

#include <fmt/format.h>

#include "database/keys.hpp"
#include "support/diag.hpp"
#include "support/unicode.hpp"

namespace corvela::database {
namespace {

// A legacy name "Product (Colour)" names its product without the brackets; the products, the variant
// query and the product key all cut the name the same way.
constexpr std::string_view move_products_sql =
    "INSERT INTO filament_products (manufacturer, product_name, material, diameter, product_seed_key, "
    "default_empty_weight, default_initial_weight, is_system, deprecated, version, sync_hash)\n"
    "SELECT DISTINCT\n"
    "    manufacturer,\n"
    "    CASE\n"
    "        WHEN name LIKE '% (%)' THEN SUBSTR(name, 1, INSTR(name, ' (') - 1)\n"
    "        ELSE name\n"
    "    END as product_name,\n"
    "    material,\n"
    "    diameter,\n"
    "    manufacturer || '|' ||\n"
    "    CASE\n"
    "        WHEN name LIKE '% (%)' THEN SUBSTR(name, 1, INSTR(name, ' (') - 1)\n"
    "        ELSE name\n"
    "    END || '|' || material || '|' || diameter as product_seed_key,\n"
    "    empty_weight,\n"
    "    initial_weight,\n"
    "    is_system,\n"
    "    deprecated,\n"
    "    version,\n"
    "    NULL\n"
    "FROM filament_templates\n"
    "GROUP BY manufacturer, product_name, material, diameter";

constexpr std::string_view legacy_variants_sql =
    "SELECT t.id, t.name, t.color_name_en, t.color_name_de, t.color, t.product_code, t.price, t.is_system, "
    "COALESCE(t.is_customized, 0), t.deprecated, t.version,\n"
    "       p.id as product_id\n"
    "FROM filament_templates t\n"
    "JOIN filament_products p ON\n"
    "    p.manufacturer = t.manufacturer AND\n"
    "    p.material = t.material AND\n"
    "    p.diameter = t.diameter AND\n"
    "    p.product_name = CASE\n"
    "        WHEN t.name LIKE '% (%)' THEN SUBSTR(t.name, 1, INSTR(t.name, ' (') - 1)\n"
    "        ELSE t.name\n"
    "    END";

constexpr std::string_view count_variant_keys_sql =
    "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_key = ?2";
constexpr std::string_view count_variant_seed_keys_sql =
    "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_seed_key = ?2";

constexpr std::string_view insert_variant_sql =
    "INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
    "color_name_de, color_hex, product_code, empty_weight, initial_weight, price, is_system, is_customized, "
    "deprecated, version, sync_hash)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, NULL, ?9, ?10, ?11, ?12, ?13, NULL)";

constexpr std::string_view rename_legacy_table_sql = "ALTER TABLE filament_templates RENAME TO filament_templates_old";

constexpr std::string_view backfill_products_sql =
    "UPDATE filament_products\n"
    "SET product_seed_key = manufacturer || '|' || product_name || '|' || material || '|' || diameter\n"
    "WHERE product_seed_key IS NULL";

constexpr std::string_view unkeyed_variants_sql =
    "SELECT id, product_id, product_code, color_name_en, color_hex FROM filament_variants WHERE variant_seed_key IS NULL";
constexpr std::string_view count_other_seed_keys_sql =
    "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_seed_key = ?2 AND id != ?3";
constexpr std::string_view set_variant_seed_key_sql = "UPDATE filament_variants SET variant_seed_key = ?1 WHERE id = ?2";

struct LegacyTemplateRow {
    std::int64_t id = 0;
    std::string name;
    std::string color_name_en;
    std::string color_name_de;
    std::string color;
    std::optional<std::string> product_code;
    std::optional<double> price;
    std::int32_t is_system = 0;
    std::int32_t is_customized = 0;
    std::int32_t deprecated = 0;
    std::int32_t version = 0;
    std::int64_t product_id = 0;
};

// A column added to an older table holds NULL in the rows it had (the colour of the earliest layout):
// such a text reads as the empty text.
Result<std::string> legacy_text(const sqlite::Statement& row, int column) {
    return CORVELA_TRY(row.get<std::optional<std::string>>(column)).value_or(std::string());
}

// Field by field: a return out of the middle of an aggregate initialiser would leak the fields before it.
Result<LegacyTemplateRow> read_legacy_row(const sqlite::Statement& row) {
    LegacyTemplateRow read;
    read.id = CORVELA_TRY(row.get<std::int64_t>(0));
    read.name = CORVELA_TRY(legacy_text(row, 1));
    read.color_name_en = CORVELA_TRY(legacy_text(row, 2));
    read.color_name_de = CORVELA_TRY(legacy_text(row, 3));
    // Rows of the earliest layouts name their colour only in the brackets of their name ("Silk (Red)").
    if (read.color_name_en.empty() && read.color_name_de.empty())
        read.color_name_en = read.color_name_de = legacy_variant_label(read.name, "");
    read.color = CORVELA_TRY(legacy_text(row, 4));
    read.product_code = CORVELA_TRY(row.get<std::optional<std::string>>(5));
    read.price = CORVELA_TRY(row.get<std::optional<double>>(6));
    read.is_system = CORVELA_TRY(row.get<std::int32_t>(7));
    read.is_customized = CORVELA_TRY(row.get<std::int32_t>(8));
    read.deprecated = CORVELA_TRY(row.get<std::int32_t>(9));
    read.version = CORVELA_TRY(row.get<std::int32_t>(10));
    read.product_id = CORVELA_TRY(row.get<std::int64_t>(11));
    return read;
}

template <typename T>
Result<T> with_prefix(Result<T> result, std::string_view prefix) {
    if (!result) return fail(fmt::format("{}{}", prefix, result.error()));
    return result;
}

std::optional<std::string_view> code_of(const std::optional<std::string>& product_code) {
    return product_code ? std::optional<std::string_view>(*product_code) : std::nullopt;
}

// A key another variant of the product already holds gets the row's suffix, and the change is reported.
std::string unique_key(sqlite::Connection& connection, std::string_view count_sql, std::string_view what,
                       const LegacyTemplateRow& row, std::string key) {
    // A count that fails counts as no collision.
    if (sqlite::count_or_zero(connection, count_sql, row.product_id, key) == 0) return key;
    std::string suffixed = key + row_key_suffix(row.id, row.color);
    diag::err("⚠️  Variant {} collision for product_id={}: '{}' → '{}'", what, row.product_id, key, suffixed);
    return suffixed;
}

Status insert_variant(sqlite::Connection& connection, const LegacyTemplateRow& row, const std::string& key,
                      const std::string& seed_key) {
    auto insert = CORVELA_TRY(connection.prepare(insert_variant_sql));
    CORVELA_CHECK(insert.bind_all(row.product_id, key, seed_key, legacy_variant_label(row.name, row.color_name_en),
                                  row.color_name_en, row.color_name_de, row.color, row.product_code, row.price,
                                  row.is_system, row.is_customized, row.deprecated, row.version));
    return insert.run();
}

Status move_variant(sqlite::Connection& connection, const LegacyTemplateRow& row) {
    const std::string key = unique_key(connection, count_variant_keys_sql, "key", row,
                                       legacy_variant_key(row.product_code, row.color_name_en, row.color));
    const std::string seed_key = unique_key(connection, count_variant_seed_keys_sql, "seed_key", row,
                                            make_variant_key(code_of(row.product_code), row.color_name_en));
    return with_prefix(insert_variant(connection, row, key, seed_key), "Insert variant failed: ");
}

Status set_variant_seed_key(sqlite::Connection& connection, const std::string& seed_key, std::int64_t id) {
    auto update = CORVELA_TRY(connection.prepare(set_variant_seed_key_sql));
    CORVELA_CHECK(update.bind_all(seed_key, id));
    return update.run();
}

}  // namespace

std::string legacy_variant_key(const std::optional<std::string>& product_code, std::string_view color_name_en,
                               std::string_view color) {
    const bool has_code = product_code && !unicode::is_blank(*product_code);
    if (has_code || !slugify(color_name_en).empty())
        return make_variant_key(has_code ? code_of(product_code) : std::nullopt, color_name_en);
    std::string from_color = slugify(color);
    return from_color.empty() ? "variant" : from_color;
}

std::string legacy_variant_label(std::string_view name, std::string_view color_name_en) {
    const auto open = name.find('(');
    if (open == std::string_view::npos || name.find(')') == std::string_view::npos) return std::string(color_name_en);
    std::string_view part = name.substr(open + 1);
    part = part.substr(0, part.find('('));
    while (part.ends_with(')')) part.remove_suffix(1);
    return std::string(unicode::trim(part));
}

Status move_legacy_templates(sqlite::Connection& connection) {
    CORVELA_CHECK(with_prefix(connection.exec(move_products_sql), "Migrate products failed: "));
    auto variants = CORVELA_TRY(with_prefix(connection.prepare(legacy_variants_sql), "Prepare variant query failed: "));
    // Each variant is written as its row is read, so a row that fails leaves those before it in place.
    while (CORVELA_TRY(with_prefix(variants.step(), "Row parse failed: "))) {
        const LegacyTemplateRow row = CORVELA_TRY(with_prefix(read_legacy_row(variants), "Row parse failed: "));
        CORVELA_CHECK(move_variant(connection, row));
    }
    return with_prefix(connection.exec(rename_legacy_table_sql), "Rename old table failed: ");
}

std::vector<UnkeyedVariantRow> read_unkeyed_variant_rows(sqlite::Statement& statement) {
    std::vector<UnkeyedVariantRow> rows;
    for (auto has_row = statement.step(); has_row && *has_row; has_row = statement.step()) {
        auto id = statement.get<std::int64_t>(0);
        auto product_id = statement.get<std::int64_t>(1);
        auto product_code = statement.get<std::optional<std::string>>(2);
        auto color_name_en = statement.get<std::string>(3);
        auto color_hex = statement.get<std::string>(4);
        if (!id || !product_id || !product_code || !color_name_en || !color_hex) continue;
        rows.push_back({*id, *product_id, std::move(*product_code), std::move(*color_name_en), std::move(*color_hex)});
    }
    return rows;
}

Status backfill_seed_keys(sqlite::Connection& connection) {
    CORVELA_CHECK(with_prefix(connection.exec(backfill_products_sql), "Backfill product_seed_key failed: "));
    auto query = CORVELA_TRY(with_prefix(connection.prepare(unkeyed_variants_sql), "Query variants failed: "));
    const std::vector<UnkeyedVariantRow> rows = read_unkeyed_variant_rows(query);
    for (const UnkeyedVariantRow& row : rows) {
        std::string seed_key = make_variant_key(code_of(row.product_code), row.color_name_en);
        if (sqlite::count_or_zero(connection, count_other_seed_keys_sql, row.product_id, seed_key, row.id) > 0)
            seed_key += row_key_suffix(row.id, row.color_hex);
        CORVELA_CHECK(with_prefix(set_variant_seed_key(connection, seed_key, row.id), "Backfill variant_seed_key failed: "));
    }
    return {};
}

}  // namespace corvela::database
