#pragma once
// The page's side of the bridge and the wire format between it and the shell.
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

namespace corvela::shell {

// The script message handler the internals post to.
inline constexpr std::string_view ipc_channel = "corvela";

// Defines window.__CORVELA_INTERNALS__.invoke(cmd, args, options) -> Promise; runs before any page script.
std::string ipc_internals_script();

// A posted call: {"cmd": ..., "args": <json>} or {"cmd": ..., "bytes": [..]}, with "headers": {name: value}.
Result<IpcRequest> parse_ipc_message(std::string_view text);

// The reply text the internals turn into a resolved or rejected promise.
std::string encode_ipc_answer(const IpcAnswer& answer);

}  // namespace corvela::shell
