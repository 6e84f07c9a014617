#pragma once
// The catalogue synchronisation with the compiled-in seed bundle.
#include "database/app_handle.hpp"
#include "database/sqlite.hpp"

namespace corvela::database {

// Fails only when the seed bundle cannot be parsed; every other failure is reported and passed over.
Status run_seed_step(sqlite::Connection& db, const AppHandle& app);

}  // namespace corvela::database
