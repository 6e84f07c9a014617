/*
 * Answers whether any grant in the permission list covers one command called from one window, and
 * fails with the ACL message otherwise.
 */
#include "shell/permissions.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "shell/service.hpp"

namespace corvela::shell {

Status check_grant(const Permissions& permissions, std::string_view command, const CallOrigin& origin) {
    const auto service_command = parse_service_command(command);
    // For "plugin:fs|exists" the grant list is searched for "fs|exists"; the program's own
    // commands are searched as called.
    const std::string_view name = service_command ? service_command->name : command;
    const bool granted = std::ranges::any_of(permissions.grants, [&](const Grant& grant) {
        // A grant marked local-origin-only covers only calls from the application's own origin.
        return grant.command == name && grant.window.matches(origin.window_label) &&
               (origin.local || !grant.local_origin_only);
    });
    if (!granted) return fail(fmt::format("Command {} not allowed by ACL", command));
    return {};
}

}  // namespace corvela::shell
