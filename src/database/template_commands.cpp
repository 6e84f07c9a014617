/*
 * Carries out the template commands: listing every variant whose deprecated flag is 0 or NULL,
 * saving a user template and deleting one. A save validates the item first. For an update it then
 * checks through stored_is_system that the row exists and is not a system row. It finds or creates
 * the product through product_for and writes the variant with keys built from the English colour
 * name's slug. A new variant's key goes through custom_variant_key, which adds a row suffix when a
 * shipped colour of the product already uses that slug. Each command opens its own connection.
 */
#include "database/template_commands.hpp"

#include "database/colors.hpp"
#include "database/frame.hpp"
#include "database/keys.hpp"
#include "database/row_list.hpp"
#include "database/templates.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

// Shared by the update check and both delete checks, so a missing row answers with the same text
// in each place.
constexpr std::string_view template_not_found = "Template nicht gefunden";

// The first check that fails answers; the texts are stored untrimmed.
Status validate(const TemplateListItem& item) {
    if (unicode::is_blank(item.manufacturer)) return fail("Hersteller muss gefüllt sein");
    if (unicode::is_blank(item.material)) return fail("Material muss gefüllt sein");
    // Only one of the two colour names is required; the other may stay blank.
    if (unicode::is_blank(item.color_name_en) && unicode::is_blank(item.color_name_de)) {
        return fail("Farbname (Englisch oder Deutsch) muss gefüllt sein");
    }
    // Zero and negative weights both fail; the initial weight and the price are not checked.
    if (item.empty_weight <= 0) return fail("Leergewicht (Spezifikation) muss größer als 0 sein");
    return {};
}

// The is_system value of a stored variant; none when no row can be read.
std::optional<std::int32_t> stored_is_system(sqlite::Connection& db, std::int64_t id) {
    auto statement = db.prepare("SELECT is_system FROM filament_variants WHERE id = ?1");
    // A failed prepare or bind, a missing row and a failing step all give nullopt, so callers
    // treat each of them as not found.
    if (!statement || !statement->bind(1, id) || !statement->step().value_or(false)) return std::nullopt;
    auto value = statement->get<std::int32_t>(0);
    // A column that cannot be read as a 32-bit integer also gives nullopt.
    return value ? std::optional(*value) : std::nullopt;
}

// Manufacturer and material may hold the key's separator, so two templates can share a key text without
// sharing the product: such a product is not theirs.
bool is_product_of(sqlite::Connection& db, std::int64_t id, const TemplateListItem& item) {
    auto product = db.prepare("SELECT manufacturer, material FROM filament_products WHERE id = ?1");
    // A product that cannot be read counts as not matching, so product_for goes on to the field
    // lookup.
    if (!product || !product->bind(1, id) || !product->step().value_or(false)) return false;
    // A NULL column compares as empty text.
    return product->text_view(0).value_or("") == item.manufacturer &&
           product->text_view(1).value_or("") == item.material;
}

// The product of the template's key, else the product of its fields (a template saved from a shipped one
// names the shipped product), created when there is neither.
Result<std::int64_t> product_for(sqlite::Connection& db, const TemplateListItem& item) {
    // The key has the shape of a product seed key, with the slugged name under a custom- prefix
    // and the diameter in shortest_decimal form, e.g. "A|custom-<slug>|PLA|<diameter>" for
    // manufacturer A and material PLA.
    std::string key = fmt::format("{}|custom-{}|{}|{}", item.manufacturer, slugify(item.name), item.material,
                                  shortest_decimal(item.diameter));
    // A key hit whose product fails is_product_of is not an error; it falls through to the field
    // lookup.
    if (auto id = sqlite::read_value<std::int64_t>(db, "SELECT id FROM filament_products WHERE product_seed_key = ?1",
                                                   key);
        id && is_product_of(db, *id, item)) {
        return *id;
    }
    // Compares the raw name and the diameter as a number, so the key's formatting plays no part
    // here.
    if (auto id = sqlite::read_value<std::int64_t>(db,
                                                   "SELECT id FROM filament_products WHERE manufacturer = ?1 AND "
                                                   "product_name = ?2 AND material = ?3 AND diameter = ?4",
                                                   item.manufacturer, item.name, item.material, item.diameter)) {
        return *id;
    }
    // A created product is a user product that is not deprecated, takes the template's weights as
    // its defaults and stores the key built above.
    auto insert = CORVELA_TRY(db.prepare(
        "INSERT INTO filament_products (manufacturer, product_name, material, diameter, product_seed_key, "
        "default_empty_weight, default_initial_weight, is_system, deprecated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0)"));
    CORVELA_CHECK(insert.bind_all(item.manufacturer, item.name, item.material, item.diameter, key, item.empty_weight,
                                  item.initial_weight));
    CORVELA_CHECK(insert.run());
    // The id of the row just inserted on this connection.
    return db.last_insert_rowid();
}

// The slug, unless a shipped colour of the product holds it: then the slug with the suffix of that colour's
// row, so two of the user's templates of one name still meet each other's key.
std::string custom_variant_key(sqlite::Connection& db, std::int64_t product_id, std::string slug) {
    // Only a system variant of this product with the same key counts; a user variant with that key
    // leaves the slug unchanged.
    auto holder = db.prepare("SELECT id, color_hex FROM filament_variants WHERE product_id = ?1 AND variant_key = ?2 "
                             "AND is_system = 1");
    // Any failure to read the holder falls back to the plain slug.
    if (!holder || !holder->bind_all(product_id, slug) || !holder->step().value_or(false)) return slug;
    auto id = holder->get<std::int64_t>(0);
    auto color = holder->text_view(1);
    // If either column cannot be read, the slug is kept without a suffix.
    if (id && color) slug += row_key_suffix(*id, *color);
    return slug;
}

}  // namespace

// System and user variants alike are listed, ordered by manufacturer, product name and English
// colour name, each row read by template_from_row.
CommandAnswer get_custom_templates(const Call& call) {
    return rows_as_json_array(call.app(),
                              fmt::format("SELECT {}\n"
                                          "FROM filament_variants v\n"
                                          "JOIN filament_products p ON p.id = v.product_id\n"
                                          "WHERE COALESCE(v.deprecated, 0) = 0\n"
                                          "ORDER BY p.manufacturer, p.product_name, v.color_name_en",
                                          template_select_list),
                              template_from_row);
}

CommandAnswer save_custom_template(const Call& call) {
    // Parsing, validation and opening the database each hand their failure back before anything is
    // written.
    auto item = CORVELA_TRY(call.arg<TemplateListItem>("template"));
    CORVELA_CHECK(validate(item));
    auto db = CORVELA_TRY(open_database(call.app()));

    // Ids of 0 or below mean a new template.
    bool update = item.id >= 1;
    if (update) {
        // Answered before anything is written: an update that could match no row must not pass as saved.
        auto is_system = stored_is_system(db, item.id);
        if (!is_system) return fail(std::string(template_not_found));
        if (*is_system != 0) return fail("System-Templates können nicht geändert werden");
    }
    std::int64_t product_id = CORVELA_TRY(product_for(db, item));

    // An update keeps the plain slug of the English colour name; only an insert checks for a
    // shipped colour that holds it.
    std::string variant_key =
        update ? slugify(item.color_name_en) : custom_variant_key(db, product_id, slugify(item.color_name_en));
    // The seed key is the variant key with a custom- prefix.
    std::string variant_seed_key = fmt::format("custom-{}", variant_key);
    // The colour list is stored as one text column, which colors_from_text reads back.
    std::string colors = colors_to_text(item.colors);
    if (update) {
        // The is_system = 0 test repeats the check above inside the statement; the label takes the
        // English colour name and the product code is cleared.
        auto statement = CORVELA_TRY(db.prepare(
            "UPDATE filament_variants SET variant_key = ?1, variant_seed_key = ?2, variant_label = ?3, "
            "color_name_en = ?4, color_name_de = ?5, color_hex = ?6, product_code = '', colors = ?7, price = ?8 "
            "WHERE id = ?9 AND is_system = 0"));
        CORVELA_CHECK(statement.bind_all(variant_key, variant_seed_key, item.color_name_en, item.color_name_en,
                                         item.color_name_de, item.color, colors, item.price, item.id));
        CORVELA_CHECK(statement.run());
    } else {
        // The label is the English colour name and the product code is empty; the row is a user
        // variant that is neither customised nor deprecated.
        auto statement = CORVELA_TRY(db.prepare(
            "INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, color_name_en, "
            "color_name_de, color_hex, product_code, colors, empty_weight, initial_weight, price, is_system, "
            "is_customized, deprecated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', ?8, ?9, ?10, ?11, 0, 0, 0)"));
        CORVELA_CHECK(statement.bind_all(product_id, variant_key, variant_seed_key, item.color_name_en,
                                         item.color_name_en, item.color_name_de, item.color, colors, item.empty_weight,
                                         item.initial_weight, item.price));
        CORVELA_CHECK(statement.run());
    }
    // Success answers the JSON text null.
    return std::string("null");
}

CommandAnswer delete_custom_template(const Call& call) {
    auto id = CORVELA_TRY(call.arg<std::int64_t>("id"));
    auto db = CORVELA_TRY(open_database(call.app()));
    auto is_system = stored_is_system(db, id);
    if (!is_system) return fail(std::string(template_not_found));
    // Only is_system exactly 1 blocks the delete, while save refuses any value other than 0.
    if (*is_system == 1) return fail("System-Templates können nicht gelöscht werden");
    auto statement = CORVELA_TRY(db.prepare("DELETE FROM filament_variants WHERE id = ?1"));
    CORVELA_CHECK(statement.bind(1, id));
    CORVELA_CHECK(statement.run());
    // A delete that removed nothing also answers not found.
    if (db.changes() == 0) return fail(std::string(template_not_found));
    return std::string("null");
}

}  // namespace corvela::database
