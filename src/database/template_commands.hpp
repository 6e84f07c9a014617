#pragma once
// Listing, saving and deleting templates.
#include "database/commands.hpp"

namespace corvela::database {

CommandAnswer get_custom_templates(const Call& call);
CommandAnswer save_custom_template(const Call& call);
CommandAnswer delete_custom_template(const Call& call);

}  // namespace corvela::database
