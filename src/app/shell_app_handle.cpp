/*
 * Shows the database layer's warnings as a shell warning box with the given title and text, other
 * box fields left at their defaults.
 */
#include "app/shell_app_handle.hpp"

#include "shell/message_box.hpp"

namespace corvela::app {

void ShellAppHandle::show_warning(const std::string& title, const std::string& message) const {
    shell::show_message_box({.title = title, .text = message, .kind = shell::MessageKind::warning});
}

}  // namespace corvela::app
