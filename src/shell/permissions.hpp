#pragma once
// The grant list's answer for one service command called from one window.
#include <string_view>

#include "shell/context.hpp"
#include "support/result.hpp"

namespace corvela::shell {

// Who made a call: the window's label and whether its page has the application's own origin.
struct CallOrigin {
    std::string_view window_label;
    bool local = false;
};

// `command` as called ("plugin:fs|exists"); fails with "Command {} not allowed by ACL".
Status check_grant(const Permissions& permissions, std::string_view command, const CallOrigin& origin);

}  // namespace corvela::shell
