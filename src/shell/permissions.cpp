#include "shell/permissions.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace corvela::shell {

namespace {
constexpr std::string_view plugin_prefix = "plugin:";
}

Status check_grant(const Permissions& permissions, std::string_view command, const CallOrigin& origin) {
    std::string_view name = command;
    if (name.starts_with(plugin_prefix)) name.remove_prefix(plugin_prefix.size());
    const bool granted = std::ranges::any_of(permissions.grants, [&](const Grant& grant) {
        return grant.command == name && grant.window.matches(origin.window_label) &&
               (origin.local || !grant.local_origin_only);
    });
    if (!granted) return fail(fmt::format("Command {} not allowed by ACL", command));
    return {};
}

}  // namespace corvela::shell
