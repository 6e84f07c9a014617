#pragma once
// Where a call goes: the program's own commands to its handler, "plugin:" commands through the grant
// list to their service.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/context.hpp"
#include "shell/ipc.hpp"
#include "shell/permissions.hpp"
#include "shell/service.hpp"

namespace corvela::shell {

// nullopt: the program has no command of that name.
using OwnCommands = std::function<std::optional<Result<std::string>>(std::string_view command, const IpcPayload&)>;

class IpcRouter {
public:
    IpcRouter(const Permissions& permissions, const std::vector<std::unique_ptr<Service>>& services,
              OwnCommands own, ServiceHost& host)
        : permissions_(permissions), services_(services), own_(std::move(own)), host_(host) {}

    void route(const IpcRequest& request, const CallOrigin& origin, Responder respond) const;

private:
    const Permissions& permissions_;
    const std::vector<std::unique_ptr<Service>>& services_;
    OwnCommands own_;
    ServiceHost& host_;
};

}  // namespace corvela::shell
