#include "database/legacy_templates.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <span>
#include <utility>

#include "database/keys.hpp"
#include "support/diag.hpp"
#include "support/unicode.hpp"

namespace corvela::database {
namespace {

// A legacy name "Product (Colour)" names its product without the brackets; the products, the variant
// query and the product key all cut the name the same way. A flag or version that the variant read would
// refuse is written as its column's default here too, so product and variants agree. The id is the row's
// whose weights the product takes.
constexpr std::string_view legacy_products_sql =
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
    "    CASE WHEN typeof(is_system) = 'integer' THEN is_system ELSE 0 END,\n"
    "    CASE WHEN typeof(deprecated) = 'integer' THEN deprecated ELSE 0 END,\n"
    "    CASE WHEN typeof(version) = 'integer' THEN version ELSE 1 END,\n"
    "    id\n"
    "FROM filament_templates\n"
    "GROUP BY manufacturer, product_name, material, diameter";

// The id is NULL, which lets the engine choose it, unless the product is keyed by it.
constexpr std::string_view insert_product_sql =
    "INSERT INTO filament_products (id, manufacturer, product_name, material, diameter, product_seed_key, "
    "default_empty_weight, default_initial_weight, is_system, deprecated, version, sync_hash)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, NULL)";
constexpr std::string_view count_product_keys_sql = "SELECT COUNT(*) FROM filament_products WHERE product_seed_key = ?1";
// The id the engine would give the next product: one above the greatest it ever gave.
constexpr std::string_view next_product_id_sql =
    "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'filament_products'), 0), "
    "COALESCE((SELECT MAX(id) FROM filament_products), 0)) + 1";

// The joined text of a product key, for a diameter read anew: as the products statement joins it.
constexpr std::string_view product_key_sql = "SELECT ?1 || '|' || ?2 || '|' || ?3 || '|' || ?4";

// A row's product is looked up by its natural key, with the diameter as the products were given it: a join
// on the stored diameter would miss the product of a diameter read anew.
constexpr std::string_view legacy_variants_sql =
    "SELECT t.id, t.name, t.color_name_en, t.color_name_de, t.color, t.product_code, t.price, t.is_system, "
    "COALESCE(t.is_customized, 0), t.deprecated, t.version,\n"
    "       t.manufacturer,\n"
    "       CASE\n"
    "           WHEN t.name LIKE '% (%)' THEN SUBSTR(t.name, 1, INSTR(t.name, ' (') - 1)\n"
    "           ELSE t.name\n"
    "       END,\n"
    "       t.material, t.diameter\n"
    "FROM filament_templates t";
constexpr std::string_view find_product_sql =
    "SELECT id FROM filament_products WHERE manufacturer = ?1 AND product_name = ?2 AND material = ?3 AND "
    "diameter = ?4";

constexpr std::string_view count_variant_keys_sql =
    "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_key = ?2";
constexpr std::string_view count_variant_seed_keys_sql =
    "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_seed_key = ?2";

constexpr std::string_view insert_variant_sql =
    "INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
    "color_name_de, color_hex, product_code, empty_weight, initial_weight, price, is_system, is_customized, "
    "deprecated, version, sync_hash)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, NULL, ?9, ?10, ?11, ?12, ?13, NULL)";

constexpr std::string_view old_table_name = "filament_templates_old";
constexpr std::string_view count_names_sql = "SELECT COUNT(*) FROM sqlite_master WHERE name = ?1 COLLATE NOCASE";

constexpr std::string_view backfill_products_sql =
    "UPDATE filament_products\n"
    "SET product_seed_key = manufacturer || '|' || product_name || '|' || material || '|' || diameter\n"
    "WHERE product_seed_key IS NULL";

// Products of another product's key, after the back-fill: all but the first of each key.
constexpr std::string_view later_key_holders_sql =
    "SELECT id, product_seed_key FROM filament_products p WHERE EXISTS (SELECT 1 FROM filament_products o "
    "WHERE o.product_seed_key = p.product_seed_key AND o.id < p.id) ORDER BY id";
constexpr std::string_view set_product_seed_key_sql = "UPDATE filament_products SET product_seed_key = ?1 WHERE id = ?2";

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

// The columns of the variant query and of the products statement, as the warnings name them.
constexpr std::string_view legacy_columns[] = {
    "id", "name", "color_name_en", "color_name_de", "color", "product_code", "price", "is_system",
    "is_customized", "deprecated", "version", "manufacturer", "product_name", "material", "diameter",
};
constexpr std::string_view product_columns[] = {
    "manufacturer", "product_name", "material", "diameter", "product_seed_key", "empty_weight",
    "initial_weight", "is_system", "deprecated", "version", "id",
};
// The columns of the products statement and of the variant query at which a product's natural key begins.
constexpr int product_key_column = 0;
constexpr int variant_product_key_column = 11;

// The repairs of the legacy rows whose weights a product took, by legacy id.
using WeightRepairs = std::map<std::int64_t, std::vector<std::string>>;

// "19,99" or "19.99": a number with a comma or a point as its decimal mark; any other text is none.
std::optional<double> decimal_number(std::string_view text) {
    std::string number(unicode::trim(text));
    if (std::ranges::count(number, ',') + std::ranges::count(number, '.') > 1) return std::nullopt;
    std::ranges::replace(number, ',', '.');
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The nearest whole number of grams; one out of range reads as no number.
std::int64_t whole_grams(double value) {
    const double rounded = std::round(value);
    if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return 0;
    return static_cast<std::int64_t>(rounded);
}

// Where the commands read a number, the value a stored one reads as: none where it reads as it is stored,
// else the number a text writes, else 0, which the user sees and corrects.
std::optional<double> real_read_anew(const sqlite::Statement& row, int column) {
    if (row.get<double>(column)) return std::nullopt;
    const auto text = row.text_view(column);
    return text ? decimal_number(*text).value_or(0) : 0;
}
std::optional<std::int64_t> grams_read_anew(const sqlite::Statement& row, int column) {
    if (row.get<std::int64_t>(column)) return std::nullopt;
    std::optional<double> number;
    if (auto real = row.get<double>(column))
        number = *real;
    else if (auto text = row.text_view(column))
        number = decimal_number(*text);
    return number ? whole_grams(*number) : 0;
}

// Reads the columns of a legacy row. A value that the strict read refuses (a NULL flag, a price typed as
// text) reads as its column's default and is noted: one odd row must not hold the whole catalogue back at
// every start. NULL in a text column is how a column added to an older table reads in its earlier rows
// (the colour of the earliest layout): the empty text, and no repair.
class LegacyRowReader {
public:
    LegacyRowReader(const sqlite::Statement& row, std::span<const std::string_view> names) : row_(row), names_(names) {}

    std::string text(int column) {
        if (auto read = row_.get<std::optional<std::string>>(column)) return std::move(*read).value_or(std::string());
        note(column, "''");
        return {};
    }
    std::optional<std::string> optional_text(int column) {
        if (auto read = row_.get<std::optional<std::string>>(column)) return *std::move(read);
        note(column, "NULL");
        return std::nullopt;
    }
    std::int32_t integer(int column, std::int32_t fallback) {
        if (auto read = row_.get<std::int32_t>(column)) return *read;
        note(column, std::to_string(fallback));
        return fallback;
    }
    std::optional<double> price(int column) {
        if (auto read = row_.get<std::optional<double>>(column)) return *read;
        const auto typed = row_.text_view(column);
        const std::optional<double> parsed = typed ? decimal_number(*typed) : std::nullopt;
        note(column, parsed ? shortest_decimal(*parsed) : "NULL");
        return parsed;
    }
    std::optional<double> real_anew(int column) {
        const auto read = real_read_anew(row_, column);
        if (read) note(column, shortest_decimal(*read));
        return read;
    }
    std::optional<std::int64_t> grams_anew(int column) {
        const auto read = grams_read_anew(row_, column);
        if (read) note(column, std::to_string(*read));
        return read;
    }
    const std::vector<std::string>& repairs() const { return repairs_; }

private:
    std::string stored(int column) const {
        switch (row_.type(column)) {
            case sqlite::ValueType::Null: return "NULL";
            case sqlite::ValueType::Text: return fmt::format("'{}'", *row_.text_view(column));
            case sqlite::ValueType::Integer: return std::to_string(*row_.get<std::int64_t>(column));
            case sqlite::ValueType::Real: return shortest_decimal(*row_.get<double>(column));
            case sqlite::ValueType::Blob: return "BLOB";
        }
        return "BLOB";
    }
    void note(int column, std::string_view read_as) {
        repairs_.push_back(fmt::format("{} {} → {}", names_[column], stored(column), read_as));
    }

    const sqlite::Statement& row_;
    std::span<const std::string_view> names_;
    std::vector<std::string> repairs_;
};

// A value read anew in its place, else the column as it is stored.
template <typename T>
Status bind_as_read(sqlite::Statement& statement, int index, const std::optional<T>& read_anew,
                    const sqlite::Statement& row, int column) {
    return read_anew ? statement.bind(index, *read_anew) : statement.bind_column(index, row, column);
}

// The product of the natural key whose manufacturer, product name, material and diameter are the row's
// columns from `first` on.
Result<std::optional<std::int64_t>> product_of(sqlite::Statement& find, const sqlite::Statement& row, int first,
                                               const std::optional<double>& diameter) {
    find.reset();
    for (int i : {0, 1, 2}) CORVELA_CHECK(find.bind_column(i + 1, row, first + i));
    CORVELA_CHECK(bind_as_read(find, 4, diameter, row, first + 3));
    std::optional<std::int64_t> id;
    if (CORVELA_TRY(find.step())) id = CORVELA_TRY(find.get<std::int64_t>(0));
    find.reset();
    return id;
}

// Field by field: a return out of the middle of an aggregate initialiser would leak the fields before it.
// Only the ids, which the engine itself keeps as integers, fail the read. A row of no product is passed
// over, as a join would pass it over.
Result<std::optional<LegacyTemplateRow>> read_legacy_row(const sqlite::Statement& row, sqlite::Statement& find_product,
                                                         const WeightRepairs& weight_repairs) {
    LegacyTemplateRow read;
    LegacyRowReader column(row, legacy_columns);
    read.id = CORVELA_TRY(row.get<std::int64_t>(0));
    read.name = column.text(1);
    read.color_name_en = column.text(2);
    read.color_name_de = column.text(3);
    // Rows of the earliest layouts name their colour only in the brackets of their name ("Silk (Red)").
    if (read.color_name_en.empty() && read.color_name_de.empty())
        read.color_name_en = read.color_name_de = legacy_variant_label(read.name, "");
    read.color = column.text(4);
    read.product_code = column.optional_text(5);
    read.price = column.price(6);
    read.is_system = column.integer(7, 0);
    read.is_customized = column.integer(8, 0);
    read.deprecated = column.integer(9, 0);
    read.version = column.integer(10, 1);
    const auto diameter = column.real_anew(variant_product_key_column + 3);
    const auto product_id = CORVELA_TRY(product_of(find_product, row, variant_product_key_column, diameter));
    if (!product_id) return std::nullopt;
    read.product_id = *product_id;
    std::vector<std::string> repairs = column.repairs();
    if (auto weights = weight_repairs.find(read.id); weights != weight_repairs.end())
        repairs.insert(repairs.end(), weights->second.begin(), weights->second.end());
    if (!repairs.empty())
        diag::err("⚠️  Legacy template id={} moved with repaired values: {}", read.id, fmt::join(repairs, ", "));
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

Result<std::string> product_key_with_diameter(sqlite::Connection& connection, const sqlite::Statement& group,
                                               double diameter) {
    auto join = CORVELA_TRY(connection.prepare(product_key_sql));
    for (int column : {0, 1, 2}) CORVELA_CHECK(join.bind_column(column + 1, group, column));
    CORVELA_CHECK(join.bind(4, diameter));
    CORVELA_TRY(join.step());
    return join.get<std::string>(0);
}

// Texts joined with "|" and diameters as the engine writes them (1.7500000000000002 as 1.75) can give two
// products one key. A product's diameter and weights are written as the template list reads them; groups
// whose diameter reads anew come last, and where it now reads as another group's, they share its product.
Result<WeightRepairs> move_products(sqlite::Connection& connection) {
    auto groups = CORVELA_TRY(connection.prepare(legacy_products_sql));
    auto insert = CORVELA_TRY(connection.prepare(insert_product_sql));
    auto find = CORVELA_TRY(connection.prepare(find_product_sql));
    WeightRepairs repairs;
    for (bool diameters_anew : {false, true}) {
        groups.reset();
        while (CORVELA_TRY(groups.step())) {
            const auto diameter = real_read_anew(groups, 3);
            if (diameter.has_value() != diameters_anew) continue;
            if (diameter && CORVELA_TRY(product_of(find, groups, product_key_column, diameter))) continue;
            std::string key = diameter ? CORVELA_TRY(product_key_with_diameter(connection, groups, *diameter))
                                       : CORVELA_TRY(groups.get<std::string>(4));
            std::optional<std::int64_t> id;
            if (sqlite::count_or_zero(connection, count_product_keys_sql, key) > 0) {
                id = CORVELA_TRY(sqlite::read_value<std::int64_t>(connection, next_product_id_sql));
                key = product_key_with_id(key, *id);
            }
            LegacyRowReader weights(groups, product_columns);
            const auto empty_weight = weights.grams_anew(5);
            const auto initial_weight = weights.grams_anew(6);
            insert.reset();
            CORVELA_CHECK(insert.bind(1, id));
            for (int column : {0, 1, 2}) CORVELA_CHECK(insert.bind_column(column + 2, groups, column));
            CORVELA_CHECK(bind_as_read(insert, 5, diameter, groups, 3));
            CORVELA_CHECK(insert.bind(6, key));
            CORVELA_CHECK(bind_as_read(insert, 7, empty_weight, groups, 5));
            CORVELA_CHECK(bind_as_read(insert, 8, initial_weight, groups, 6));
            for (int column : {7, 8, 9}) CORVELA_CHECK(insert.bind_column(column + 2, groups, column));
            CORVELA_CHECK(insert.run());
            if (!weights.repairs().empty()) repairs.emplace(CORVELA_TRY(groups.get<std::int64_t>(10)), weights.repairs());
        }
    }
    return repairs;
}

// The same holds for the keys the back-fill builds; the unique index over them comes next.
Status key_products_apart(sqlite::Connection& connection) {
    std::vector<std::pair<std::int64_t, std::string>> later;
    auto holders = CORVELA_TRY(connection.prepare(later_key_holders_sql));
    while (CORVELA_TRY(holders.step()))
        later.emplace_back(CORVELA_TRY(holders.get<std::int64_t>(0)), CORVELA_TRY(holders.get<std::string>(1)));
    auto update = CORVELA_TRY(connection.prepare(set_product_seed_key_sql));
    for (const auto& [id, key] : later) {
        update.reset();
        CORVELA_CHECK(update.bind_all(product_key_with_id(key, id), id));
        CORVELA_CHECK(update.run());
    }
    return {};
}

// An earlier table of the old name stays as it is; the legacy rows go under the next free name instead.
Result<std::string> free_old_table_name(sqlite::Connection& connection) {
    std::string name(old_table_name);
    for (int n = 2; CORVELA_TRY(sqlite::read_value<std::int64_t>(connection, count_names_sql, name)) > 0; ++n)
        name = fmt::format("{}_{}", old_table_name, n);
    return name;
}

}  // namespace

std::string product_key_with_id(std::string_view key, std::int64_t id) {
    std::string new_key = fmt::format("{}-{}", key, id);
    diag::err("⚠️  Product seed_key migration collision: '{}' → '{}'", key, new_key);
    return new_key;
}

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
    const WeightRepairs weight_repairs = CORVELA_TRY(with_prefix(move_products(connection), "Migrate products failed: "));
    auto variants = CORVELA_TRY(with_prefix(connection.prepare(legacy_variants_sql), "Prepare variant query failed: "));
    auto find_product = CORVELA_TRY(with_prefix(connection.prepare(find_product_sql), "Prepare variant query failed: "));
    while (CORVELA_TRY(with_prefix(variants.step(), "Row parse failed: "))) {
        const auto row =
            CORVELA_TRY(with_prefix(read_legacy_row(variants, find_product, weight_repairs), "Row parse failed: "));
        if (row) CORVELA_CHECK(move_variant(connection, *row));
    }
    const std::string old_name = CORVELA_TRY(with_prefix(free_old_table_name(connection), "Rename old table failed: "));
    return with_prefix(connection.exec(fmt::format("ALTER TABLE filament_templates RENAME TO {}", old_name)),
                       "Rename old table failed: ");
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
    CORVELA_CHECK(with_prefix(key_products_apart(connection), "Backfill product_seed_key failed: "));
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
