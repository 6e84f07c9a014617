#pragma once
// The page's side of the bridge and the wire format between it and the shell.
#include <string>
#include <string_view>

#include "shell/ipc.hpp"
#include "shell/ipc_key.hpp"

namespace corvela::shell {

// The script message handler the internals post to.
inline constexpr std::string_view ipc_channel = "corvela";

// Defines window.__CORVELA_INTERNALS__.invoke(cmd, args, options) -> Promise; runs before any page script.
// Every call carries `key`: the run's key in the application's own page, empty in any other.
std::string ipc_internals_script(std::string_view key);

// A posted call: {"key": ..., "cmd": ..., "args": <json>} or {..., "bytes": [..]}, with "headers": {name: value}.
// A call without `key` is refused before anything of it is used but its command name.
// Arguments nested deeper than the JSON reader's limit are refused, so nothing downstream recurses on them.
Result<IpcRequest> parse_ipc_message(std::string_view text, const IpcKey& key);

// The reply text the internals turn into a resolved or rejected promise.
std::string encode_ipc_answer(const IpcAnswer& answer);

}  // namespace corvela::shell
