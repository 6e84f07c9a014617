/*
 * Turns one row of template_select_list into a TemplateListItem by running a table of column
 * readers, one per selected column, in column order.
 */
#include "database/templates.hpp"

#include "database/colors.hpp"

namespace corvela::database {

namespace {

// A flag column holds a 32-bit integer; only exactly 1 is true.
template <auto Member>
Status flag(const sqlite::Statement& row, int index, TemplateListItem& item) {
    // 0, 2 or any other value than 1 gives false; a column that is not an integer fails the read.
    item.*Member = CORVELA_TRY(row.get<std::int32_t>(index)) == 1;
    return {};
}

Status colors(const sqlite::Statement& row, int index, TemplateListItem& item) {
    // The empty text from COALESCE(v.colors, '') goes to colors_from_text like any other.
    item.colors = colors_from_text(CORVELA_TRY(row.text_view(index)));
    return {};
}

// The readers in select-list order (from column 7 on it differs from the field order).
constexpr Status (*template_columns[])(const sqlite::Statement&, int, TemplateListItem&) = {
    sqlite::read_column<&TemplateListItem::id>,
    sqlite::read_column<&TemplateListItem::manufacturer>,
    sqlite::read_column<&TemplateListItem::name>,
    sqlite::read_column<&TemplateListItem::color_name_en>,
    sqlite::read_column<&TemplateListItem::color_name_de>,
    sqlite::read_column<&TemplateListItem::color>,
    sqlite::read_column<&TemplateListItem::color_code>,
    sqlite::read_column<&TemplateListItem::material>,
    sqlite::read_column<&TemplateListItem::diameter>,
    sqlite::read_column<&TemplateListItem::empty_weight>,
    sqlite::read_column<&TemplateListItem::initial_weight>,
    sqlite::read_column<&TemplateListItem::price>,
    flag<&TemplateListItem::is_system>,
    flag<&TemplateListItem::deprecated>,
    colors,
};

}  // namespace

Result<TemplateListItem> template_from_row(const sqlite::Statement& row) {
    TemplateListItem item;
    // Index i is both the reader's slot and the column number, so the table must follow the select
    // list; the first failing reader ends the read with its error.
    for (int i = 0; i < static_cast<int>(std::size(template_columns)); ++i) CORVELA_CHECK(template_columns[i](row, i, item));
    return item;
}

}  // namespace corvela::database
