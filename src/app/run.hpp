#pragma once
// Start-up: the shell's services, the hooks, the context, then the event loop for the rest of the process.
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace corvela::app {

[[noreturn]] void run();

// Body of the context-building thread: takes a `shell::AppContext*` to fill.
void* context_thread_main(void* result);

void handle_menu_event_shim(shell::App& app, const shell::MenuEvent& event);
std::optional<Result<std::string>> invoke_handler_shim(std::string_view command, const shell::IpcPayload& args, shell::App& app);

}  // namespace corvela::app
