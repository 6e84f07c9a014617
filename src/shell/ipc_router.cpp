/*
 * Answers one call from the page. A call from a page that is not local is refused. A command
 * without a service prefix goes to the program's own handler and is answered at once. A service
 * command must pass the grant check, and then the first service with its id that offers it takes
 * the responder.
 */
#include "shell/ipc_router.hpp"

#include <fmt/format.h>

namespace corvela::shell {

void IpcRouter::route(const IpcRequest& request, const CallOrigin& origin, Responder respond) const {
    const std::string& command = request.command;
    if (!origin.local) return respond.error(fmt::format("Command {} refused: the page is not the application's own", command));

    const auto service_command = parse_service_command(command);
    if (!service_command) {
        // With no handler set, every own command is reported as not found.
        auto answer = own_ ? own_(command, request.payload) : std::nullopt;
        if (!answer) return respond.error(fmt::format("Command {} not found", command));
        if (!*answer) return respond.error(std::move(answer->error()));
        return respond(IpcBody(std::move(**answer)));
    }

    if (auto granted = check_grant(permissions_, command, origin); !granted) return respond.error(granted.error());

    for (const auto& service : services_) {
        if (service->id() != service_command->service || !service->offers(service_command->command)) continue;
        return service->call(ServiceCall{service_command->command, request, host_}, std::move(respond));
    }
    respond.error(not_offered(command));
}

}  // namespace corvela::shell
