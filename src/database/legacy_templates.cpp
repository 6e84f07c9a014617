#include "database/legacy_templates.hpp"

namespace corvela::database {

Status move_legacy_templates(sqlite::Connection&) { return {}; }

Status backfill_seed_keys(sqlite::Connection&) { return {}; }

}  // namespace corvela::database
