#pragma once
// The permission identifiers that the shell's core services and its dialog, fs and opener services declare.
#include <vector>

#include "shell/context.hpp"

namespace corvela::context {

std::vector<shell::PermissionDefinition> permission_catalogue();

}  // namespace corvela::context
