/*
 * Imports a legacy spools.json into the spools table once. manual_migrate_json returns without
 * changes when the table already holds rows or the file is absent. Otherwise it reads the file
 * with POSIX calls, checks that it is UTF-8, decodes it into Spool records, and inserts them
 * through one prepared statement inside a single transaction. Only after that succeeds is the file
 * renamed to spools.json.bak, so a later call no longer finds it.
 */
#include "database/legacy_spools.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "database/frame.hpp"
#include "database/spool.hpp"
#include "database/sqlite.hpp"
#include "support/diag.hpp"
#include "support/json_decode.hpp"
#include "support/json_write.hpp"
#include "support/utf8.hpp"

namespace corvela::database {
namespace fs = std::filesystem;

namespace {

constexpr const char* legacy_file_name = "spools.json";

// The colour list of a legacy record is not imported; the column stays NULL.
constexpr std::string_view insert_legacy_spool_sql =
    "INSERT INTO spools (\n"
    "    id, manufacturer, name_en, name_de, material, color,\n"
    "    color_name_en, color_name_de, color_code, diameter,\n"
    "    weight_total, weight_empty, weight_remaining, location,\n"
    "    in_stock_spools, in_stock_refills, price, purchase_date\n"
    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

std::string os_error(int code) { return std::error_code(code, std::system_category()).message(); }

// Read with the system calls, so a failure (a folder by that name, say) answers the system's own text.
Result<std::string> read_utf8_file(const fs::path& file) {
    // O_CLOEXEC closes the descriptor in any program this process executes while the file is open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        // A read of zero bytes marks the end of the file; a read interrupted by a signal (EINTR)
        // is simply retried.
        if (length == 0) break;
        if (length > 0) {
            text.append(buffer, static_cast<std::size_t>(length));
        } else if (errno != EINTR) {
            // errno is saved first because close may overwrite it.
            const int code = errno;
            ::close(fd);
            return fail(os_error(code));
        }
    }
    ::close(fd);
    if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
    return text;
}

Status insert_spool(sqlite::Statement& insert, const Spool& spool) {
    // The arguments follow placeholders ?1 to ?18 in order; spool.type fills the material column.
    CORVELA_CHECK(insert.bind_all(spool.id, spool.manufacturer, spool.name_en, spool.name_de, spool.type, spool.color,
                                  spool.color_name_en, spool.color_name_de, spool.color_code, spool.diameter,
                                  spool.weight_total, spool.weight_empty, spool.weight_remaining, spool.location,
                                  spool.in_stock_spools, spool.in_stock_refills, spool.price, spool.purchase_date));
    return insert.run();
}

// All or nothing: rows left by a record that fails would make the table non-empty, and a corrected file
// could then never be imported.
Status import_all(sqlite::Connection& connection, sqlite::Statement& insert, const std::vector<Spool>& spools) {
    return sqlite::in_transaction(connection, [&]() -> Status {
        for (const Spool& spool : spools) {
            // Each record rebinds the same statement, so it is reset from its previous run first.
            insert.reset();
            if (auto inserted = insert_spool(insert, spool); !inserted) {
                insert.reset();
                return inserted;
            }
        }
        return {};
    });
}

}  // namespace

CommandAnswer manual_migrate_json(const Call& call) {
    const AppHandle& app = call.app();
    auto connection = CORVELA_TRY(open_database(app));
    const auto held = CORVELA_TRY(sqlite::read_value<std::int64_t>(connection, "SELECT count(*) FROM spools"));
    // A non-empty table answers a status sentence rather than an error, so a repeated call after a
    // successful import is not an error.
    if (held > 0) return json::quote("Datenbank ist nicht leer. Migration übersprungen.");

    const fs::path file = CORVELA_TRY(app.app_local_data_dir()) / legacy_file_name;
    std::error_code error;
    // If the existence check itself fails, that error is ignored and the file counts as absent.
    if (!fs::exists(file, error)) return json::quote("Keine spools.json gefunden.");
    diag::out("Starte manuelle Migration von {} nach SQLite...", legacy_file_name);

    const std::string text = CORVELA_TRY(read_utf8_file(file));
    auto spools = json::decode_text<std::vector<Spool>>(text);
    if (!spools) return fail(fmt::format("JSON Parse Error: {}", spools.error()));

    auto insert = CORVELA_TRY(connection.prepare(insert_legacy_spool_sql));
    CORVELA_CHECK(import_all(connection, insert, *spools));

    fs::path imported = file;
    // "spools.json" becomes "spools.json.bak".
    imported.replace_extension("json.bak");
    fs::rename(file, imported, error);
    // The rows are already committed before the rename; if the rename fails, its error is answered
    // and the next call stops at the non-empty table.
    if (error) return fail(error.message());
    return json::quote("Migration erfolgreich abgeschlossen.");
}

}  // namespace corvela::database
