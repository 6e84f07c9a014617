#pragma once
// Rows of the legacy template table moved into products and variants.
#include "database/sqlite.hpp"

namespace corvela::database {

// Migration v2: products, then variants, then the table is renamed filament_templates_old.
Status move_legacy_templates(sqlite::Connection& db);

// Migration v3: product keys, then variant keys.
Status backfill_seed_keys(sqlite::Connection& db);

}  // namespace corvela::database
