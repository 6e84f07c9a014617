#include "database/spool.hpp"

#include "database/colors.hpp"

namespace corvela::database {

namespace {

constexpr int colors_column = 9;

// Fills one field from the column of the same position.
template <auto Member>
Status column(const sqlite::Statement& row, int index, Spool& spool) {
    using T = typename json::member_of<decltype(Member)>::type;
    spool.*Member = CORVELA_TRY(row.get<T>(index));
    return {};
}

// The column readers in select-list order; `colors` is read on its own, first.
constexpr Status (*spool_columns[])(const sqlite::Statement&, int, Spool&) = {
    column<&Spool::id>,           column<&Spool::manufacturer>,  column<&Spool::name_en>,
    column<&Spool::name_de>,      column<&Spool::type>,          column<&Spool::color>,
    column<&Spool::color_name_en>, column<&Spool::color_name_de>, column<&Spool::color_code>,
    nullptr,                      column<&Spool::diameter>,      column<&Spool::weight_total>,
    column<&Spool::weight_empty>, column<&Spool::weight_remaining>, column<&Spool::location>,
    column<&Spool::in_stock_spools>, column<&Spool::in_stock_refills>, column<&Spool::price>,
    column<&Spool::purchase_date>,
};

}  // namespace

Result<Spool> spool_from_row(const sqlite::Statement& row) {
    Spool spool;
    switch (row.type(colors_column)) {
        case sqlite::ValueType::Null: break;
        case sqlite::ValueType::Text: spool.colors = colors_from_text(CORVELA_TRY(row.text_view(colors_column))); break;
        default: return std::unexpected(row.text_view(colors_column).error());
    }
    for (int i = 0; i < static_cast<int>(std::size(spool_columns)); ++i) {
        if (spool_columns[i]) CORVELA_CHECK(spool_columns[i](row, i, spool));
    }
    return spool;
}

}  // namespace corvela::database
