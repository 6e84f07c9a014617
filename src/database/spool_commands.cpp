/*
 * Answers the front end's spool commands: a greeting, the spool list, saving one spool and
 * deleting one. Each command reads its arguments from the Call, opens its own connection through
 * open_database, and answers either JSON text or a failure. Saving and deleting share one
 * not-found message, chosen when the connection's change count after the write is 0. The insert
 * and update texts name the same 18 columns in the same order, so bind_spool fills parameters 1 to
 * 18 of either statement and the update binds the id as 19.
 */
#include "database/spool_commands.hpp"

#include "database/colors.hpp"
#include "database/frame.hpp"
#include "database/row_list.hpp"
#include "database/spool.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

// Rows come back sorted by manufacturer, then by name_en.
constexpr std::string_view select_spools =
    "SELECT id, manufacturer, name_en, name_de, material, color,\n"
    "                    color_name_en, color_name_de, color_code, colors, diameter,\n"
    "                    weight_total, weight_empty, weight_remaining, location,\n"
    "                    in_stock_spools, in_stock_refills, price, purchase_date\n"
    "             FROM spools ORDER BY manufacturer, name_en";
// Each assert pins its statement's exact length, so any edit to the SQL text must also change the
// number beside it.
static_assert(select_spools.size() == 347);

// The engine sets updated_at on every update; ?19 is the id, bound apart from the 18 shared
// fields.
constexpr std::string_view update_spool =
    "UPDATE spools SET\n"
    "                manufacturer=?1, name_en=?2, name_de=?3, material=?4, color=?5,\n"
    "                color_name_en=?6, color_name_de=?7, color_code=?8, colors=?9, diameter=?10,\n"
    "                weight_total=?11, weight_empty=?12, weight_remaining=?13, location=?14,\n"
    "                in_stock_spools=?15, in_stock_refills=?16, price=?17, purchase_date=?18,\n"
    "                updated_at=CURRENT_TIMESTAMP\n"
    "             WHERE id=?19";
static_assert(update_spool.size() == 437);

constexpr std::string_view insert_spool =
    "INSERT INTO spools (\n"
    "                manufacturer, name_en, name_de, material, color,\n"
    "                color_name_en, color_name_de, color_code, colors, diameter,\n"
    "                weight_total, weight_empty, weight_remaining, location,\n"
    "                in_stock_spools, in_stock_refills, price, purchase_date\n"
    "            ) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";
static_assert(insert_spool.size() == 408);

// Both save and delete answer this when their write touched no row.
constexpr std::string_view not_found = "Spool ID nicht gefunden";

// A blank label becomes "<material> #<n>", n one more than the spools of that material; a failed count is 0.
std::string label_for(sqlite::Connection& db, const Spool& spool) {
    if (!unicode::is_blank(spool.name_en)) return spool.name_en;
    // spool.type fills the material column. With type "PLA" and three PLA rows already stored, the
    // count is 3 and the label is "PLA #4".
    const std::int64_t count = sqlite::count_or_zero(db, "SELECT count(*) FROM spools WHERE material = ?1", spool.type);
    return fmt::format("{} #{}", spool.type, count + 1);
}

// Parameters 1 to 18 of both writing statements.
Status bind_spool(sqlite::Statement& statement, const Spool& spool) {
    // The argument order must match the column lists of both update_spool and insert_spool. The
    // colors are bound as the text colors_to_text makes.
    return statement.bind_all(spool.manufacturer, spool.name_en, spool.name_de, spool.type, spool.color,
                              spool.color_name_en, spool.color_name_de, spool.color_code, colors_to_text(spool.colors),
                              spool.diameter, spool.weight_total, spool.weight_empty, spool.weight_remaining,
                              spool.location, spool.in_stock_spools, spool.in_stock_refills, spool.price,
                              spool.purchase_date);
}

}  // namespace

CommandAnswer greet(const Call& call) {
    // A missing or mistyped name argument ends the command with that failure.
    auto name = CORVELA_TRY(call.arg<std::string>("name"));
    // json::quote turns the greeting into a JSON string literal.
    return json::quote(fmt::format("Hello, {}! You've been greeted from C++!", name));
}

CommandAnswer get_spools(const Call& call) { return rows_as_json_array(call.app(), select_spools, spool_from_row); }

CommandAnswer save_spool(const Call& call) {
    Spool spool = CORVELA_TRY(call.arg<Spool>("spool"));
    auto db = CORVELA_TRY(open_database(call.app()));
    // The label is derived before binding, so the derived name is both stored and sent back in the
    // answer.
    spool.name_en = label_for(db, spool);

    // A missing id and id 0 both mean a new spool; any other id updates that row.
    bool update = spool.id.value_or(0) != 0;
    auto statement = CORVELA_TRY(db.prepare(update ? update_spool : insert_spool));
    CORVELA_CHECK(bind_spool(statement, spool));
    // Only the update statement has ?19. The unsigned bind fails for ids above the signed 64-bit
    // range.
    if (update) CORVELA_CHECK(statement.bind(19, *spool.id));
    CORVELA_CHECK(statement.run());
    if (update) {
        // An id that names no row must not be answered as saved.
        if (db.changes() == 0) return fail(std::string(not_found));
    } else {
        // The new row's id is read right after the insert, so the answer carries it.
        spool.id = static_cast<std::uint64_t>(db.last_insert_rowid());
    }
    return json::to_json(spool);
}

CommandAnswer delete_spool(const Call& call) {
    auto id = CORVELA_TRY(call.arg<std::uint64_t>("id"));
    auto db = CORVELA_TRY(open_database(call.app()));
    auto statement = CORVELA_TRY(db.prepare("DELETE FROM spools WHERE id = ?1"));
    CORVELA_CHECK(statement.bind(1, id));
    CORVELA_CHECK(statement.run());
    // Deleting an id that names no row fails with the same message as a failed update.
    if (db.changes() == 0) return fail(std::string(not_found));
    // Success answers the JSON text null.
    return std::string("null");
}

}  // namespace corvela::database
