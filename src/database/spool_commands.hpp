#pragma once
// greet and the three spool commands.
#include "database/commands.hpp"

namespace corvela::database {

CommandAnswer greet(const Call& call);
CommandAnswer get_spools(const Call& call);
CommandAnswer save_spool(const Call& call);
CommandAnswer delete_spool(const Call& call);

}  // namespace corvela::database
