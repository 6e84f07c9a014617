/*
 * Splits "plugin:<service>|<command>" calls into their parts and words the answer for a granted
 * command that no service offers.
 */
#include "shell/service.hpp"

#include <fmt/format.h>

namespace corvela::shell {

std::optional<ServiceCommand> parse_service_command(std::string_view called) {
    constexpr std::string_view prefix = "plugin:";
    if (!called.starts_with(prefix)) return std::nullopt;
    const std::string_view name = called.substr(prefix.size());
    const auto bar = name.find('|');
    // For "plugin:fs" without a bar, substr(0, npos) makes the service "fs" and the command empty.
    return ServiceCommand{name, name.substr(0, bar), bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1)};
}

std::string not_offered(std::string_view called) { return fmt::format("Command {} is not offered by this program", called); }

}  // namespace corvela::shell
