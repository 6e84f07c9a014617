/*
 * Answers a free-text template search in two passes over one connection. The first pass reads user
 * and customised templates matched by LIKE on seven text columns. The second reads system
 * templates, through the filament_search full-text table when it exists and otherwise through the
 * same LIKE tests. Ids from the first pass go into a set, so the second pass adds no row already
 * found. All three queries share the select list, the order and an optional LIMIT that applies to
 * each pass on its own, so up to twice the limit can come back.
 */
#include "database/template_search.hpp"

#include <functional>
#include <unordered_set>
#include <vector>

#include "database/frame.hpp"
#include "database/schema.hpp"
#include "database/templates.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

// Every test binds the same parameter ?1, the LIKE pattern built from the query.
constexpr std::string_view like_tests =
    "AND (\n"
    "p.manufacturer LIKE ?1 OR\n"
    "p.product_name LIKE ?1 OR\n"
    "p.material LIKE ?1 OR\n"
    "v.variant_label LIKE ?1 OR\n"
    "v.color_name_en LIKE ?1 OR\n"
    "v.color_name_de LIKE ?1 OR\n"
    "v.product_code LIKE ?1\n"
    ")\n";

constexpr std::string_view order = "ORDER BY p.manufacturer, p.product_name, v.color_name_en\n";

std::string custom_query(std::string_view limit) {
    // A row counts as custom when its product is a user product, its variant is not a system one,
    // or it is marked customised.
    return fmt::format(
        "SELECT {}\nFROM filament_variants v\nJOIN filament_products p ON v.product_id = p.id\n"
        "WHERE v.deprecated = 0\nAND (p.is_system = 0 OR v.is_system != 1 OR v.is_customized = 1)\n{}{}{}",
        template_select_list, like_tests, order, limit);
}

std::string full_text_query(std::string_view limit) {
    // This pass binds the raw query, not the LIKE pattern, as the MATCH argument.
    return fmt::format(
        "SELECT {}\nFROM filament_search s\nJOIN filament_variants v ON s.variant_id = v.id\n"
        "JOIN filament_products p ON s.product_id = p.id\nWHERE filament_search MATCH ?\nAND v.is_system = 1\n"
        "AND v.deprecated = 0\n{}{}",
        template_select_list, order, limit);
}

std::string system_like_query(std::string_view limit) {
    // Exactly the rows the custom condition leaves out among system products: system variant and
    // not customised.
    return fmt::format(
        "SELECT {}\nFROM filament_variants v\nJOIN filament_products p ON v.product_id = p.id\n"
        "WHERE v.deprecated = 0\nAND p.is_system = 1\nAND v.is_system = 1\nAND v.is_customized = 0\n{}{}{}",
        template_select_list, like_tests, order, limit);
}

// Runs the query with its one parameter; rows that cannot be read are passed over, and a failing step
// (a full-text query the engine rejects, for one) ends the part with what was read.
Status collect(sqlite::Connection& db, const std::string& sql, std::string_view parameter,
               const std::function<void(TemplateListItem&&)>& take) {
    auto statement = CORVELA_TRY(db.prepare(sql));
    CORVELA_CHECK(statement.bind(1, parameter));
    // A step that yields an error is treated like the end of the rows.
    while (statement.step().value_or(false)) {
        // A row whose columns do not read is skipped, not reported.
        if (auto item = template_from_row(statement)) take(std::move(*item));
    }
    return {};
}

}  // namespace

CommandAnswer search_custom_templates(const Call& call) {
    auto query = CORVELA_TRY(call.arg<std::string>("query"));
    auto limit = CORVELA_TRY(call.optional_arg<std::int64_t>("limit"));
    auto db = CORVELA_TRY(open_database(call.app()));

    bool full_text = table_exists(db, "filament_search");
    // The only text built into a statement: a number.
    std::string limit_clause = limit ? fmt::format("LIMIT {}", *limit) : std::string();
    // A blank query answers an empty array without running a statement; the database has still
    // been opened and checked.
    if (unicode::is_blank(query)) return std::string("[]");
    // E.g. the query ab gives the pattern %ab%.
    std::string pattern = fmt::format("%{}%", query);

    std::vector<TemplateListItem> found;
    std::unordered_set<std::int64_t> custom_ids;
    CORVELA_CHECK(collect(db, custom_query(limit_clause), pattern, [&](TemplateListItem&& item) {
        custom_ids.insert(item.id);
        found.push_back(std::move(item));
    }));
    auto take_system = [&](TemplateListItem&& item) {
        if (!custom_ids.contains(item.id)) found.push_back(std::move(item));
    };
    if (full_text) {
        CORVELA_CHECK(collect(db, full_text_query(limit_clause), query, take_system));
    } else {
        CORVELA_CHECK(collect(db, system_like_query(limit_clause), pattern, take_system));
    }
    return json::to_json(found);
}

}  // namespace corvela::database
