#pragma once
// The one-shot import of a legacy spools.json into an empty spools table.
#include "database/commands.hpp"

namespace corvela::database {

// The command manual_migrate_json: answers one of three status sentences or an error text.
CommandAnswer manual_migrate_json(const Call& call);

}  // namespace corvela::database
