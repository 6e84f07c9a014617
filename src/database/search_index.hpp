#pragma once
// The full-text index over the catalogue's system variants, refilled at start by the seed step.
#include "database/sqlite.hpp"
#include "support/result.hpp"

namespace corvela::database {

// Empties and refills filament_search in one transaction; does nothing when the table does not exist.
Status rebuild_search_index(sqlite::Connection& db);

}  // namespace corvela::database
