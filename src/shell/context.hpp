#pragma once
// What the shell builds an application from. src/context fills these with the compiled-in values.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvela::shell {

struct WindowConfig {
    std::string label;
    bool create = true;
    std::string url;  // page key served by the asset provider, e.g. "index.html"
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> x, y;
    bool center = false;
    std::optional<double> min_width, min_height, max_width, max_height;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<std::string> theme;
    bool shadow = true;
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<std::string> background_color;
    std::optional<bool> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    std::optional<std::string> data_directory;
    std::optional<std::string> data_store_identifier;
    std::string scroll_bar_style = "default";
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::optional<std::string> csp;
    std::string dev_url;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    std::vector<WindowConfig> windows;
};

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::string pre;    // empty when absent
    std::string build;  // empty when absent
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string crate_name;
};

struct Icon {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct AssetEntry {
    std::string_view key;
    std::span<const std::uint8_t> compressed;  // Brotli
};

class AssetProvider {
public:
    virtual ~AssetProvider() = default;
    // Decompressed content, or nullopt for a missing key.
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    virtual std::span<const AssetEntry> entries() const = 0;
    virtual std::span<const std::string_view> script_hashes() const = 0;
};

// A glob pattern over window labels.
struct WindowPattern {
    std::string glob;
    bool matches(std::string_view label) const;
};

// One entry of the grant list: one service command ("fs|read_text_file") for matching windows, local origin only.
struct Grant {
    std::string command;
    WindowPattern window;
    bool local_origin_only = true;
};

struct Permissions {
    std::vector<Grant> grants;
    std::vector<std::string> fs_scope_allow;  // "$APPLOCALDATA/**" and the like, in order
    std::vector<std::string> fs_scope_deny;
};

// The catalogue of permission identifiers the shell's services declare.
// An identifier either grants commands and scope entries itself or stands for a set of other identifiers.
struct PermissionDefinition {
    std::string identifier{};               // "fs:allow-exists"
    std::vector<std::string> commands{};    // "fs|exists"
    std::vector<std::string> scope_allow{};  // "$APPLOCALDATA/**"
    std::vector<std::string> includes{};     // "core:window:default"
};

struct AppContext {
    AppConfig config;
    PackageInfo package;
    Icon default_window_icon;
    std::shared_ptr<const AssetProvider> assets;
    std::vector<PermissionDefinition> permission_catalogue;
    Permissions permissions;  // of window `main`
};

}  // namespace corvela::shell
