/*
 * Builds the catalogue of permission definitions that the capability is resolved against. Each
 * service in the two tables yields one allow identifier per declared command and, when
 * default_is_all is set, a default identifier granting them all; core:default includes every core
 * default. The fs plugin adds a hand-made fs:default over two narrow sets, plus twenty scoped
 * identifiers, one for each folder and access, whose scope_allow lists the folder variable and a
 * glob below it.
 */
#include "context/permission_catalogue.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace corvela::context {

namespace {

using Names = std::span<const std::string_view>;

// Core services: each declares one allow identifier per command and a default set of the commands it
// considers harmless. Only queries and internal toggles are in the window and webview defaults.
constexpr std::string_view app_commands[] = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version", "version",
};
constexpr std::string_view event_commands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view image_commands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view menu_commands[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked",
    "set_enabled", "set_icon", "set_text", "text",
};
constexpr std::string_view path_commands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr std::string_view resources_commands[] = {"close"};
constexpr std::string_view tray_commands[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible",
};
constexpr std::string_view webview_commands[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};
constexpr std::string_view window_commands[] = {
    "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
    "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
    "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor", "scale_factor", "theme", "title",
};
// dialog's default grants all five of these, open and save included.
constexpr std::string_view dialog_commands[] = {"ask", "confirm", "message", "open", "save"};
constexpr std::string_view fs_read_commands[] = {
    "read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch",
};
constexpr std::string_view fs_write_commands[] = {
    "mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
    "write_text_file",
};
// opener has no default, so each of its three commands must be granted through its own allow
// identifier.
constexpr std::string_view opener_commands[] = {"open_url", "open_path", "reveal_item_in_dir"};

struct Service {
    std::string_view name;    // as the page calls it: "plugin:<name>|<command>"
    std::string_view prefix;  // of its identifiers
    std::span<const Names> command_lists;
    // False for fs and opener: fs gets a hand-built default further down, and opener gets no
    // default at all.
    bool default_is_all;      // its default set grants every command it declares
};

// Every service but fs has a single list; the span of lists lets fs declare its read and write
// commands separately, read first.
constexpr Names app_lists[] = {app_commands};
constexpr Names event_lists[] = {event_commands};
constexpr Names image_lists[] = {image_commands};
constexpr Names menu_lists[] = {menu_commands};
constexpr Names path_lists[] = {path_commands};
constexpr Names resources_lists[] = {resources_commands};
constexpr Names tray_lists[] = {tray_commands};
constexpr Names webview_lists[] = {webview_commands};
constexpr Names window_lists[] = {window_commands};
constexpr Names dialog_lists[] = {dialog_commands};
constexpr Names fs_lists[] = {fs_read_commands, fs_write_commands};
constexpr Names opener_lists[] = {opener_commands};

// A core prefix differs from the name the page uses: "core:app" identifiers grant "app|..."
// commands.
constexpr Service core_services[] = {
    {"app", "core:app", app_lists, true},
    {"event", "core:event", event_lists, true},
    {"image", "core:image", image_lists, true},
    {"menu", "core:menu", menu_lists, true},
    {"path", "core:path", path_lists, true},
    {"resources", "core:resources", resources_lists, true},
    {"tray", "core:tray", tray_lists, true},
    {"webview", "core:webview", webview_lists, true},
    {"window", "core:window", window_lists, true},
};
constexpr Service plugin_services[] = {
    {"dialog", "dialog", dialog_lists, true},
    {"fs", "fs", fs_lists, false},
    {"opener", "opener", opener_lists, false},
};

// fs:default lets a page create and read the application's own folders; the scope still decides which paths.
// The two scope names travel as command names of their own.
constexpr std::string_view fs_create_app_dirs[] = {"mkdir", "scope-app-index"};
constexpr std::string_view fs_read_app_dirs[] = {
    "read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
    "scope-app-recursive",
};

// Scoped fs identifiers: "fs:allow-<folder>-<access>" grants the access's commands on the folder.
struct Folder {
    std::string_view name;      // "applocaldata"
    std::string_view variable;  // "$APPLOCALDATA"
};
constexpr Folder fs_folders[] = {
    {"appconfig", "$APPCONFIG"}, {"appdata", "$APPDATA"}, {"applocaldata", "$APPLOCALDATA"},
    {"appcache", "$APPCACHE"},   {"applog", "$APPLOG"},
};
struct Access {
    std::string_view name;  // "read-recursive"
    Names commands;
    std::string_view below;  // appended to the folder for the second scope entry
};
// Each access reuses the whole read or write command list; only the scope glob tells the recursive
// form from the plain one.
constexpr Access fs_accesses[] = {
    {"read-recursive", fs_read_commands, "/**"},
    {"write-recursive", fs_write_commands, "/**"},
    {"read", fs_read_commands, "/*"},
    {"write", fs_write_commands, "/*"},
};

// Identifiers use dashes where commands use underscores: "remove_listener" becomes
// "remove-listener".
std::string dashed(std::string_view command) {
    std::string name(command);
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

std::vector<std::string> qualified(std::string_view service, Names commands) {
    std::vector<std::string> names;
    // Example: service "fs" and command "read_dir" give "fs|read_dir".
    for (std::string_view command : commands) names.push_back(std::string(service) + "|" + std::string(command));
    return names;
}

void add_service(std::vector<shell::PermissionDefinition>& out, const Service& service) {
    // Example for app: "core:app:allow-version" grants only "app|version", while
    // "core:app:default" grants all seven app commands.
    shell::PermissionDefinition all{.identifier = std::string(service.prefix) + ":default"};
    for (Names list : service.command_lists) {
        for (std::string_view command : list) {
            out.push_back({.identifier = std::string(service.prefix) + ":allow-" + dashed(command),
                           .commands = qualified(service.name, std::span(&command, 1))});
            all.commands.push_back(std::string(service.name) + "|" + std::string(command));
        }
    }
    // The default is appended after the service's allow identifiers, so each service's entries sit
    // together in the catalogue.
    if (service.default_is_all) out.push_back(std::move(all));
}

}  // namespace

std::vector<shell::PermissionDefinition> permission_catalogue() {
    // Order of entries: each core service's allow and default entries, core:default, the plugins'
    // entries, the two narrow fs sets, fs:default, then the twenty scoped fs entries.
    std::vector<shell::PermissionDefinition> catalogue;
    // core:default grants nothing itself; it reaches the nine core defaults through includes.
    shell::PermissionDefinition core_default{.identifier = "core:default"};
    for (const Service& service : core_services) {
        add_service(catalogue, service);
        core_default.includes.push_back(std::string(service.prefix) + ":default");
    }
    catalogue.push_back(std::move(core_default));

    // Plugins get no umbrella identifier like core:default.
    for (const Service& service : plugin_services) add_service(catalogue, service);

    catalogue.push_back({.identifier = "fs:create-app-dirs", .commands = qualified("fs", fs_create_app_dirs)});
    catalogue.push_back({.identifier = "fs:read-app-dirs-recursive", .commands = qualified("fs", fs_read_app_dirs)});
    // fs:default is made only of includes; the resolver finds identifiers by name, so it does not
    // matter where in the catalogue the included ones are placed.
    catalogue.push_back({.identifier = "fs:default", .includes = {"fs:create-app-dirs", "fs:read-app-dirs-recursive"}});
    for (const Folder& folder : fs_folders) {
        for (const Access& access : fs_accesses) {
            catalogue.push_back({
                .identifier = "fs:allow-" + std::string(folder.name) + "-" + std::string(access.name),
                .commands = qualified("fs", access.commands),
                .scope_allow = {std::string(folder.variable), std::string(folder.variable) + std::string(access.below)},
            });
        }
    }
    return catalogue;
}

}  // namespace corvela::context
