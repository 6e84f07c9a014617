/*
 * Holds the application's fixed identity: the config with its one main window, and the package
 * info with name, version and description.
 */
#include "context/app_config.hpp"

namespace corvela::context {

namespace {

// Only what differs from a window's defaults is set; the defaults are the ones the window should have.
shell::WindowConfig main_window() {
    shell::WindowConfig window;
    // "main" is the label that main_window_pattern matches.
    window.label = "main";
    window.create = true;
    window.url = "index.html";
    window.title = "Corvela";
    window.width = 1440;
    window.height = 900;
    return window;
}

}  // namespace

shell::AppConfig app_config() {
    return {
        .product_name = "Corvela",
        .version = "0.1.1",
        .identifier = "Corvela",
        .csp = std::nullopt,
        .dev_url = "http://localhost:1420/",
        .frontend_dist = "../dist",
        .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"},
        .windows = {main_window()},
    };
}

shell::PackageInfo package_info() {
    shell::PackageInfo package;
    package.name = "Corvela";
    package.version.major = 0;
    package.version.minor = 1;
    package.version.patch = 1;
    package.authors = "you";
    package.description = "A desktop inventory of filament spools";
    package.crate_name = "corvela";
    return package;
}

}  // namespace corvela::context
