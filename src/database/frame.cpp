/*
 * Opens a command's database connection, creating the file when missing, only after the
 * roaming-to-local move succeeds.
 */
#include "database/frame.hpp"

#include "database/paths.hpp"

namespace corvela::database {

Result<sqlite::Connection> open_database(const AppHandle& app) {
    CORVELA_CHECK(migrate_roaming_to_local(app));
    auto path = CORVELA_TRY(db_path(app));
    return sqlite::Connection::open(path, sqlite::OpenMode::read_write_create, true);
}

}  // namespace corvela::database
