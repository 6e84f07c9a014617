#pragma once
// A list command's answer: every row of one query as a JSON array of records.
#include <string>
#include <string_view>

#include "database/frame.hpp"
#include "support/json_record.hpp"
#include "support/json_write.hpp"

namespace corvela::database {

// Opens the command's connection, prepares `sql` and writes every row, as `from_row` reads it, into one
// array in the query's order; the first failing step or row is the answer instead.
template <typename FromRow>
Result<std::string> rows_as_json_array(const AppHandle& app, std::string_view sql, FromRow from_row) {
    auto db = CORVELA_TRY(open_database(app));
    auto statement = CORVELA_TRY(db.prepare(sql));
    json::Writer writer;
    writer.begin_array();
    while (CORVELA_TRY(statement.step())) json::write_record(writer, CORVELA_TRY(from_row(statement)));
    writer.end_array();
    return writer.take();
}

}  // namespace corvela::database
