/*
 * Reads one row of the spool select list into a Spool. It decodes the colors column from text
 * first, then reads every other column through a table of readers indexed by column position, and
 * stops at the first column that fails.
 */
#include "database/spool.hpp"

#include "database/colors.hpp"

namespace corvela::database {

namespace {

// The colors column's index in the select list; its slot in spool_columns is nullptr, so the loop
// skips it.
constexpr int colors_column = 9;

// The column readers in select-list order; `colors` is read on its own, first.
template <auto Member>
constexpr auto in = sqlite::read_column<Member>;

// Entry i reads column i, giving 19 columns from 0 to 18; reordering the select list requires
// reordering this table.
constexpr Status (*spool_columns[])(const sqlite::Statement&, int, Spool&) = {
    in<&Spool::id>,           in<&Spool::manufacturer>,     in<&Spool::name_en>,       in<&Spool::name_de>,
    in<&Spool::type>,         in<&Spool::color>,            in<&Spool::color_name_en>, in<&Spool::color_name_de>,
    in<&Spool::color_code>,   nullptr,                      in<&Spool::diameter>,      in<&Spool::weight_total>,
    in<&Spool::weight_empty>, in<&Spool::weight_remaining>, in<&Spool::location>,      in<&Spool::in_stock_spools>,
    in<&Spool::in_stock_refills>, in<&Spool::price>,        in<&Spool::purchase_date>,
};

}  // namespace

Result<Spool> spool_from_row(const sqlite::Statement& row) {
    Spool spool;
    switch (row.type(colors_column)) {
        case sqlite::ValueType::Null: break;
        case sqlite::ValueType::Text: spool.colors = colors_from_text(CORVELA_TRY(row.text_view(colors_column))); break;
        // Any storage type other than NULL or text fails the row, with the error that text_view
        // reports for that column.
        default: return std::unexpected(row.text_view(colors_column).error());
    }
    for (int i = 0; i < static_cast<int>(std::size(spool_columns)); ++i) {
        if (spool_columns[i]) CORVELA_CHECK(spool_columns[i](row, i, spool));
    }
    return spool;
}

}  // namespace corvela::database
