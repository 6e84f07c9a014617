#include "database/sync.hpp"

namespace corvela::database {

Status run_seed_step(sqlite::Connection&, const AppHandle&) { return {}; }

}  // namespace corvela::database
