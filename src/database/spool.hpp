/*
 * Spool mirrors one stock record. spool_fields binds each member to its JSON key in the same order
 * as the select list that spool_from_row reads. The record_of specialisation at the end registers
 * that list under the name "Spool" for the generic JSON record code.
 */
#pragma once
// One spool in stock, its JSON form and its row of the spools table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.hpp"
#include "support/json_record.hpp"

namespace corvela::database {

struct Spool {
    std::optional<std::uint64_t> id;  // none or 0: not stored yet
    std::string manufacturer;
    std::string name_en;
    std::optional<std::string> name_de;
    std::string type;  // the material, column `material`
    std::string color;
    std::string color_name_en;
    std::string color_name_de;
    std::optional<std::string> color_code;
    // In the row, colors is a text column decoded by colors_from_text; a NULL column leaves the
    // list empty.
    std::vector<std::string> colors;
    double diameter = 0;
    double weight_total = 0;
    double weight_empty = 0;
    double weight_remaining = 0;
    std::string location;
    std::uint32_t in_stock_spools = 0;
    std::uint32_t in_stock_refills = 0;
    std::optional<double> price;
    std::optional<std::string> purchase_date;

    bool operator==(const Spool&) const = default;
};

// Members marked Absent::none or Absent::defaulted are the ones a JSON object may leave out; the
// others carry no such mark.
inline constexpr json::Field<Spool> spool_fields[] = {
    json::field<&Spool::id>("id", json::Absent::none),
    json::field<&Spool::manufacturer>("manufacturer"),
    json::field<&Spool::name_en>("name_en"),
    json::field<&Spool::name_de>("name_de", json::Absent::none),
    json::field<&Spool::type>("type"),
    json::field<&Spool::color>("color"),
    json::field<&Spool::color_name_en>("color_name_en"),
    json::field<&Spool::color_name_de>("color_name_de"),
    json::field<&Spool::color_code>("color_code", json::Absent::none),
    json::field<&Spool::colors>("colors", json::Absent::defaulted),
    json::field<&Spool::diameter>("diameter"),
    json::field<&Spool::weight_total>("weight_total"),
    json::field<&Spool::weight_empty>("weight_empty"),
    json::field<&Spool::weight_remaining>("weight_remaining"),
    json::field<&Spool::location>("location"),
    json::field<&Spool::in_stock_spools>("in_stock_spools"),
    json::field<&Spool::in_stock_refills>("in_stock_refills"),
    json::field<&Spool::price>("price", json::Absent::none),
    json::field<&Spool::purchase_date>("purchase_date", json::Absent::none),
};

// Reads one row of the spool select list (columns in field order, `material` for `type`).
Result<Spool> spool_from_row(const sqlite::Statement& row);

}  // namespace corvela::database

// Binds Spool to its field list, so the generic record reader and writer use spool_fields.
template <>
inline constexpr corvela::json::RecordForm<corvela::database::Spool> corvela::json::record_of<corvela::database::Spool> = {
    "Spool", corvela::database::spool_fields};
