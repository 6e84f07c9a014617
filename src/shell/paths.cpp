/*
 * Resolves the user's folders once from an environment lookup, then answers for them by name or by
 * number. resolve fills in home, the XDG data, config and cache folders, and the temp folder.
 * variable and base_directory both read one table, and base_directory goes through variable, so a
 * number and its name give the same folder.
 */
#include "shell/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fmt/format.h>

namespace corvela::shell {
namespace fs = std::filesystem;

EnvLookup process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so with this lookup HOME="" falls through to the
        // password entry.
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
}

namespace {

// XDG: a variable counts only when it holds an absolute path; otherwise the default below home.
fs::path xdg_folder(const EnvLookup& env, const char* name, const fs::path& fallback) {
    // A relative value falls back: XDG_CONFIG_HOME=config gives home/.config, and with TMPDIR
    // unset the temp folder is /tmp.
    if (auto value = env(name); value && fs::path(*value).is_absolute()) return *value;
    return fallback;
}

std::optional<fs::path> home_folder(const EnvLookup& env) {
    // HOME wins over the password database, which is read only when the lookup gives nothing.
    if (auto home = env("HOME")) return fs::path(*home);
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}

enum class Folder { home, data, config, cache, temp, app_config, app_data, app_local_data, app_cache };

struct Named {
    std::string_view variable;
    int base_directory;
    Folder folder;
};

// DATA and LOCALDATA both name the same data folder.
constexpr std::array named_folders{
    Named{"CACHE", 2, Folder::cache},          Named{"CONFIG", 3, Folder::config},
    Named{"DATA", 4, Folder::data},            Named{"LOCALDATA", 5, Folder::data},
    Named{"TEMP", 12, Folder::temp},           Named{"APPCONFIG", 13, Folder::app_config},
    Named{"APPDATA", 14, Folder::app_data},    Named{"APPLOCALDATA", 15, Folder::app_local_data},
    Named{"APPCACHE", 16, Folder::app_cache},  Named{"HOME", 21, Folder::home},
};

}  // namespace

Result<Paths> Paths::resolve(std::string identifier, const EnvLookup& env) {
    auto home = home_folder(env);
    if (!home) return fail("unable to resolve the home folder");
    Paths paths;
    paths.identifier_ = std::move(identifier);
    paths.home_ = *home;
    paths.data_home_ = xdg_folder(env, "XDG_DATA_HOME", *home / ".local/share");
    paths.config_home_ = xdg_folder(env, "XDG_CONFIG_HOME", *home / ".config");
    paths.cache_home_ = xdg_folder(env, "XDG_CACHE_HOME", *home / ".cache");
    paths.temp_ = xdg_folder(env, "TMPDIR", "/tmp");
    return paths;
}

std::optional<fs::path> Paths::variable(std::string_view name) const {
    for (const auto& named : named_folders) {
        if (named.variable != name) continue;
        switch (named.folder) {
            case Folder::home: return home_;
            case Folder::data: return data_home_;
            case Folder::config: return config_home_;
            case Folder::cache: return cache_home_;
            case Folder::temp: return temp_;
            case Folder::app_config: return app_config();
            case Folder::app_data: return app_data();
            case Folder::app_local_data: return app_local_data();
            case Folder::app_cache: return app_cache();
        }
    }
    // A name not in the table gives nullopt, and so does a lower-case one, since "home" does not
    // match "HOME".
    return std::nullopt;
}

Result<fs::path> Paths::base_directory(int number) const {
    for (const auto& named : named_folders)
        if (named.base_directory == number) return *variable(named.variable);
    return fail(fmt::format("base directory {} is not available", number));
}

}  // namespace corvela::shell
