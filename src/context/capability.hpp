#pragma once
// A capability names windows and the permission identifiers their pages are granted; resolving it against the
// catalogue yields the grant list and the fs scope the shell checks every service call against.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context.hpp"
#include "support/result.hpp"

namespace corvela::context {

struct Capability {
    std::string identifier;
    std::vector<std::string> windows;      // glob patterns over window labels
    std::vector<std::string> permissions;  // identifiers of the catalogue
};

Result<Capability> parse_capability(std::string_view json_text);

// One grant per command per granting identifier and window; an identifier reached twice grants once.
Result<shell::Permissions> resolve_capability(const Capability& capability,
                                              std::span<const shell::PermissionDefinition> catalogue);

}  // namespace corvela::context
