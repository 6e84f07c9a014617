#pragma once
// Brings corvela.db to the current schema at start.
#include "database/app_handle.hpp"
#include "support/result.hpp"

namespace corvela::database {

Status init_database(const AppHandle& app);

}  // namespace corvela::database
