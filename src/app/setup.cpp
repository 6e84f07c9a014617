/*
 * Supplies the setup hook and menu handling: setup_app initialises the database, then builds and
 * installs a menu bar. The bar's item ids are the keys of the menu_actions table that
 * handle_menu_event searches. A database failure is only logged, so the menu is still installed; a
 * menu failure is returned as the status.
 */
#include "app/setup.hpp"

#include <array>
#include <fmt/format.h>

#include "app/shell_app_handle.hpp"
#include "database/init_database.hpp"
#include "shell/message_box.hpp"
#include "support/diag.hpp"

namespace corvela::app {

namespace {

void quit(shell::App& app) { app.exit(0); }

// Only writes a line to the diagnostic output.
void settings(shell::App&) { diag::out("Einstellungen geklickt - noch nicht implementiert"); }

// Not attached to the window and not waited for: every click puts up another box.
void info(shell::App& app) {
    shell::show_message_box({
        .title = "Über Corvela",
        .text = about_text(app.context().package.version),
        .kind = shell::MessageKind::info,
        .buttons = {"OK"},
        .parent = nullptr,
    });
}

// Ties a menu item id to its function; the id must match the one given to MenuItem::create in
// build_menu_bar, or clicks on that item do nothing.
struct MenuAction {
    std::string_view id;
    void (*run)(shell::App&);
};

constexpr std::array menu_actions{
    MenuAction{"quit", quit},
    MenuAction{"settings", settings},
    MenuAction{"info", info},
};

}  // namespace

std::string semver_text(const shell::SemVer& version) {
    // Example: 0, 1, 1 with pre "rc.1" and build "7" gives "0.1.1-rc.1+7"; an empty part adds
    // neither its text nor its sign.
    std::string text = fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
    if (!version.pre.empty()) text += "-" + version.pre;
    if (!version.build.empty()) text += "+" + version.build;
    return text;
}

std::string about_text(const shell::SemVer& version) {
    // With the package's 0.1.1 this gives "Corvela v0.1.1", a blank line, then about_holder.
    return fmt::format("Corvela v{}\n\n{}", semver_text(version), about_holder);
}

Result<shell::MenuBar> build_menu_bar() {
    auto settings_item = CORVELA_TRY(shell::MenuItem::create("settings", "Einstellungen", true));
    auto quit_item = CORVELA_TRY(shell::MenuItem::create("quit", "Beenden", true));
    auto file_menu = CORVELA_TRY(shell::Submenu::create("Datei", true));
    CORVELA_CHECK(file_menu.append(std::move(settings_item)));
    CORVELA_CHECK(file_menu.append(std::move(quit_item)));
    auto info_item = CORVELA_TRY(shell::MenuItem::create("info", "?", true));
    shell::MenuBar bar;
    CORVELA_CHECK(bar.append(std::move(file_menu)));
    CORVELA_CHECK(bar.append(std::move(info_item)));
    return bar;
}

Status setup_app(shell::App& app) {
    if (auto initialised = database::init_database(ShellAppHandle(app)); !initialised)
        diag::err("Fehler beim Initialisieren der Datenbank: {}", initialised.error());
    auto bar = CORVELA_TRY(build_menu_bar());
    CORVELA_CHECK(app.set_menu(std::move(bar)));
    return {};
}

void handle_menu_event(shell::App& app, const shell::MenuEvent& event) {
    // Linear search over the three entries; the first matching id runs, and an id with no entry
    // does nothing.
    for (const auto& action : menu_actions)
        if (event.id == action.id) return action.run(app);
}

}  // namespace corvela::app
