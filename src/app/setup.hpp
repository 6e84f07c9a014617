#pragma once
// The setup hook (database, menu bar) and the menu-event handler (quit, settings, about box).
#include <string>

#include "shell/app.hpp"
#include "shell/menu.hpp"

namespace corvela::app {

// The holder's initials, the third line of the about box.
inline constexpr std::string_view about_holder = "© CV";

Status setup_app(shell::App& app);
void handle_menu_event(shell::App& app, const shell::MenuEvent& event);

Result<shell::MenuBar> build_menu_bar();
std::string semver_text(const shell::SemVer& version);
std::string about_text(const shell::SemVer& version);

}  // namespace corvela::app
