/*
 * Checks the app context that build_app_context returns: identity and build settings, package
 * data, the default window icon and every field of the single main window. The context is built
 * once and shared by all tests through a function-local static, so no test gets a fresh build. The
 * text overloads turn booleans, strings, numbers and optionals into one string form. This lets the
 * window test compare fields of different types in one table and print the field's key on a
 * mismatch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "context/build_app_context.hpp"

namespace corvela::context {
namespace {

const shell::AppContext& context() {
    // Initialised on the first call only, so build_app_context runs once for the whole test binary
    // and later tests read the same object.
    static const shell::AppContext built = build_app_context();
    return built;
}

template <typename T>
std::string text(const T& value) {
    // Strings get quotes so that an empty string and an empty optional ("none") never compare
    // equal. Numbers go through std::to_string, so 1440.0 reads as 1440.000000, which is why the
    // expected column also passes its numbers through text.
    if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::string>) return '"' + value + '"';
    else return std::to_string(value);
}
// Overload resolution picks this more specialised overload for optionals; an empty one reads as
// none, and a set one reads as its value's text.
template <typename T>
std::string text(const std::optional<T>& value) {
    return value ? text(*value) : "none";
}

TEST(AppConfig, IdentityAndBuildSettings) {
    const auto& config = context().config;
    EXPECT_EQ(config.product_name, "Corvela");
    EXPECT_EQ(config.version, "0.1.1");
    EXPECT_EQ(config.identifier, "Corvela");
    EXPECT_FALSE(config.csp.has_value());
    EXPECT_EQ(config.dev_url, "http://localhost:1420/");
    EXPECT_EQ(config.frontend_dist, "../dist");
    // The order matters, because the comparison is between vectors, not sets.
    const std::vector<std::string> icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                            "icons/icon.icns", "icons/icon.ico"};
    EXPECT_EQ(config.bundle_icons, icons);
    // Each listed icon must also exist as a file under the source folder; the macro and the slash
    // join as string literals before the icon name is appended.
    for (const auto& icon : icons) EXPECT_TRUE(std::filesystem::exists(CORVELA_SOURCE_DIR "/" + icon)) << icon;
}

TEST(AppConfig, PackageInformation) {
    const auto& package = context().package;
    EXPECT_EQ(package.name, "Corvela");
    EXPECT_EQ(package.version.major, 0u);
    EXPECT_EQ(package.version.minor, 1u);
    EXPECT_EQ(package.version.patch, 1u);
    EXPECT_EQ(package.version.pre, "");
    EXPECT_EQ(package.version.build, "");
    EXPECT_EQ(package.authors, "you");
    EXPECT_FALSE(package.description.empty());
    // The description must fit on one line.
    EXPECT_EQ(package.description.find('\n'), std::string::npos);
    EXPECT_EQ(package.crate_name, "corvela");
}

TEST(AppConfig, DefaultWindowIconIs32By32Rgba) {
    const auto& icon = context().default_window_icon;
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    // 32 by 32 pixels at four bytes each make 4096 bytes.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    // Byte 3 is the alpha of the first pixel, in the top-left corner.
    EXPECT_EQ(icon.rgba[3], 0) << "the corner is transparent";
    // The pixel at column 16 of row 16 starts at (16 * 32 + 16) * 4 = 2112, so its alpha byte is
    // 2115.
    EXPECT_EQ(icon.rgba[(16 * 32 + 16) * 4 + 3], 255) << "the centre is opaque";
}

TEST(AppConfig, MainWindowHasEverySettingOfItsTable) {
    ASSERT_EQ(context().config.windows.size(), 1u);
    const shell::WindowConfig& w = context().config.windows.front();
    const struct {
        const char* key;
        std::string actual;
        std::string expected;
    } table[] = {
        {"label", text(w.label), "\"main\""},
        {"create", text(w.create), "true"},
        {"url", text(w.url), "\"index.html\""},
        {"title", text(w.title), "\"Corvela\""},
        {"width", text(w.width), text(1440.0)},
        {"height", text(w.height), text(900.0)},
        {"x", text(w.x), "none"},
        {"y", text(w.y), "none"},
        {"center", text(w.center), "false"},
        {"minWidth", text(w.min_width), "none"},
        {"minHeight", text(w.min_height), "none"},
        {"maxWidth", text(w.max_width), "none"},
        {"maxHeight", text(w.max_height), "none"},
        {"resizable", text(w.resizable), "true"},
        {"maximizable", text(w.maximizable), "true"},
        {"minimizable", text(w.minimizable), "true"},
        {"closable", text(w.closable), "true"},
        {"fullscreen", text(w.fullscreen), "false"},
        {"focus", text(w.focus), "true"},
        {"focusable", text(w.focusable), "true"},
        {"transparent", text(w.transparent), "false"},
        {"maximized", text(w.maximized), "false"},
        {"visible", text(w.visible), "true"},
        {"decorations", text(w.decorations), "true"},
        {"alwaysOnBottom", text(w.always_on_bottom), "false"},
        {"alwaysOnTop", text(w.always_on_top), "false"},
        {"visibleOnAllWorkspaces", text(w.visible_on_all_workspaces), "false"},
        {"contentProtected", text(w.content_protected), "false"},
        {"skipTaskbar", text(w.skip_taskbar), "false"},
        {"windowClassname", text(w.window_classname), "none"},
        {"theme", text(w.theme), "none"},
        {"shadow", text(w.shadow), "true"},
        {"userAgent", text(w.user_agent), "none"},
        {"dragDropEnabled", text(w.drag_drop_enabled), "true"},
        {"incognito", text(w.incognito), "false"},
        {"parent", text(w.parent), "none"},
        {"proxyUrl", text(w.proxy_url), "none"},
        {"zoomHotkeysEnabled", text(w.zoom_hotkeys_enabled), "false"},
        {"browserExtensionsEnabled", text(w.browser_extensions_enabled), "false"},
        {"useHttpsScheme", text(w.use_https_scheme), "false"},
        {"devtools", text(w.devtools), "none"},
        {"backgroundColor", text(w.background_color), "none"},
        {"backgroundThrottling", text(w.background_throttling), "none"},
        {"javascriptDisabled", text(w.javascript_disabled), "false"},
        {"allowLinkPreview", text(w.allow_link_preview), "true"},
        {"dataDirectory", text(w.data_directory), "none"},
        {"dataStoreIdentifier", text(w.data_store_identifier), "none"},
        {"scrollBarStyle", text(w.scroll_bar_style), "\"default\""},
    };
    // Each failure prints the row's key, so a mismatch names the setting.
    for (const auto& row : table) EXPECT_EQ(row.actual, row.expected) << row.key;
}

}  // namespace
}  // namespace corvela::context
