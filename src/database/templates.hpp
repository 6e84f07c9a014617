#pragma once
// One catalogue template (a variant with its product), its JSON form and the rows it is read from.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.hpp"
#include "support/json_record.hpp"

namespace corvela::database {

struct TemplateListItem {
    std::int64_t id = 0;  // the variant's row id; 0 or less: not stored yet
    std::string manufacturer;
    std::string name;  // the product name
    std::string color_name_en;
    std::string color_name_de;
    std::string color;       // hex colour
    std::string color_code;  // the maker's code
    std::vector<std::string> colors;
    std::string material;
    double diameter = 0;
    std::int64_t empty_weight = 0;
    std::int64_t initial_weight = 0;
    std::optional<double> price;
    bool is_system = false;
    bool deprecated = false;

    bool operator==(const TemplateListItem&) const = default;
};

inline constexpr json::Field<TemplateListItem> template_list_item_fields[] = {
    json::field<&TemplateListItem::id>("id", json::Absent::defaulted),
    json::field<&TemplateListItem::manufacturer>("manufacturer"),
    json::field<&TemplateListItem::name>("name"),
    json::field<&TemplateListItem::color_name_en>("color_name_en"),
    json::field<&TemplateListItem::color_name_de>("color_name_de", json::Absent::defaulted),
    json::field<&TemplateListItem::color>("color"),
    json::field<&TemplateListItem::color_code>("color_code", json::Absent::defaulted),
    json::field<&TemplateListItem::colors>("colors", json::Absent::defaulted),
    json::field<&TemplateListItem::material>("material"),
    json::field<&TemplateListItem::diameter>("diameter"),
    json::field<&TemplateListItem::empty_weight>("empty_weight"),
    json::field<&TemplateListItem::initial_weight>("initial_weight"),
    json::field<&TemplateListItem::price>("price", json::Absent::defaulted),
    json::field<&TemplateListItem::is_system>("is_system", json::Absent::defaulted),
    json::field<&TemplateListItem::deprecated>("deprecated", json::Absent::defaulted),
};

// The 15 result columns every template query selects; the variant table is `v`, the product table `p`.
inline constexpr std::string_view template_select_list =
    "v.id, p.manufacturer, p.product_name, v.color_name_en, v.color_name_de, v.color_hex, "
    "COALESCE(v.product_code, '') AS product_code, p.material, p.diameter, "
    "COALESCE(v.empty_weight, p.default_empty_weight) AS empty_weight, "
    "COALESCE(v.initial_weight, p.default_initial_weight) AS initial_weight, v.price, "
    "COALESCE(v.is_system, 0) AS is_system, COALESCE(v.deprecated, 0) AS deprecated, "
    "COALESCE(v.colors, '') AS colors";

// Reads one row of the select list; a value of the wrong storage class fails with the column's text.
Result<TemplateListItem> template_from_row(const sqlite::Statement& row);

}  // namespace corvela::database

template <>
inline constexpr corvela::json::RecordForm<corvela::database::TemplateListItem>
    corvela::json::record_of<corvela::database::TemplateListItem> = {"TemplateListItem",
                                                                      corvela::database::template_list_item_fields};
