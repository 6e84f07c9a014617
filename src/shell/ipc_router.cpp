#include "shell/ipc_router.hpp"

#include <fmt/format.h>

namespace corvela::shell {

void IpcRouter::route(const IpcRequest& request, const CallOrigin& origin, Responder respond) const {
    const std::string& command = request.command;
    if (!origin.local) return respond.error(fmt::format("Command {} refused: the page is not the application's own", command));

    if (!command.starts_with("plugin:")) {
        auto answer = own_ ? own_(command, request.payload) : std::nullopt;
        if (!answer) return respond.error(fmt::format("Command {} not found", command));
        if (!*answer) return respond.error(std::move(answer->error()));
        return respond(IpcBody(std::move(**answer)));
    }

    if (auto granted = check_grant(permissions_, command, origin); !granted) return respond.error(granted.error());

    std::string_view name = std::string_view(command).substr(std::string_view("plugin:").size());
    const auto bar = name.find('|');
    const std::string_view service_id = name.substr(0, bar);
    const std::string_view service_command = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);
    for (const auto& service : services_) {
        if (service->id() != service_id || !service->offers(service_command)) continue;
        return service->call(ServiceCall{service_command, request, host_}, std::move(respond));
    }
    respond.error(fmt::format("Command {} is not offered by this program", command));
}

}  // namespace corvela::shell
