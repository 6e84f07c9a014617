#pragma once
// What every database command runs before its statements.
#include "database/app_handle.hpp"
#include "database/sqlite.hpp"

namespace corvela::database {

// The roaming copy, the database path, then a connection of the command's own, closed when it goes.
Result<sqlite::Connection> open_database(const AppHandle& app);

}  // namespace corvela::database
