#pragma once
// A temporary home with XDG folders, and a service host over it, for the shell's services without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "shell/fs_scope.hpp"
#include "shell/paths.hpp"
#include "shell/service.hpp"

namespace corvela::shell::testing {

inline const std::vector<std::string> app_scope{"$APPCONFIG",    "$APPCONFIG/**",    "$APPCONFIG",    "$APPCONFIG/**",
                                                "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**"};

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvela-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        env = {{"HOME", (root / "home").string()},
               {"XDG_DATA_HOME", (root / "data").string()},
               {"XDG_CONFIG_HOME", (root / "config").string()}};
        paths = *Paths::resolve("Corvela", lookup());
        std::filesystem::create_directories(paths->app_local_data());
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    EnvLookup lookup() const {
        return [this](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
        };
    }

    std::filesystem::path root;
    std::map<std::string, std::string> env;
    std::optional<Paths> paths;
};

class FakeHost final : public ServiceHost {
public:
    explicit FakeHost(const Paths& paths, const std::vector<std::string>& allow = app_scope)
        : paths_(paths), scope_(paths, allow, {}) {}
    const Paths& paths() const override { return paths_; }
    const FsScope& fs_scope() const override { return scope_; }
    GtkWindow* main_window() const override { return nullptr; }
    const std::string& product_name() const override { return name_; }

private:
    const Paths& paths_;
    FsScope scope_;
    std::string name_ = "Corvela";
};

// Collects the one answer of a call.
struct Answer {
    std::optional<IpcAnswer> value;
    Responder responder() {
        return Responder([this](IpcAnswer a) { value = std::move(a); });
    }
    std::string json() const { return value && *value ? std::get<std::string>(**value) : "<" + error() + ">"; }
    std::string error() const { return value && !*value ? value->error() : std::string(); }
};

}  // namespace corvela::shell::testing
