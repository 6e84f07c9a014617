#pragma once
// The per-user folders named after the application identifier (XDG base directories).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace corvela::shell {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup process_environment();

class Paths {
public:
    // Resolving creates nothing; it fails only when no home folder can be found.
    static Result<Paths> resolve(std::string identifier, const EnvLookup& env = process_environment());

    std::filesystem::path app_local_data() const { return data_home_ / identifier_; }
    std::filesystem::path app_data() const { return data_home_ / identifier_; }
    std::filesystem::path app_config() const { return config_home_ / identifier_; }
    std::filesystem::path app_cache() const { return cache_home_ / identifier_; }

    // The page's base-directory numbers (AppConfig 13, AppData 14, AppLocalData 15, ...).
    Result<std::filesystem::path> base_directory(int number) const;
    // The folder a scope variable such as "APPLOCALDATA" stands for.
    std::optional<std::filesystem::path> variable(std::string_view name) const;

private:
    std::string identifier_;
    std::filesystem::path home_, data_home_, config_home_, cache_home_, temp_;
};

}  // namespace corvela::shell
