#pragma once
// Searching templates by a free text: custom ones by LIKE, system ones by the full-text index.
#include "database/commands.hpp"

namespace corvela::database {

CommandAnswer search_custom_templates(const Call& call);

}  // namespace corvela::database
