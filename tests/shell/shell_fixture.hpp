/*
 * TempHome makes a throwaway home under the system temp folder, points HOME and both XDG variables
 * into it and resolves Paths from that map. FakeHost serves those paths and an FsScope to
 * services, with no window. Answer and PostedCalls collect what a call answers, and PostedCalls
 * wraps a command in the script-message text a page would send before giving it to
 * answer_script_message. Derived SetUp methods call TempHome::SetUp first, because host refers to
 * the Paths it resolves.
 */
#pragma once
// A temporary home with XDG folders, and a service host over it, for the shell's services without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "shell/fs_scope.hpp"
#include "shell/ipc_router.hpp"
#include "shell/paths.hpp"
#include "shell/script_message.hpp"
#include "shell/service.hpp"

namespace corvela::shell::testing {

inline const std::vector<std::string> app_scope{"$APPCONFIG",    "$APPCONFIG/**",    "$APPCONFIG",    "$APPCONFIG/**",
                                                "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**"};

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, so the string has to be writable; on
        // failure it returns null and the ASSERT ends SetUp early.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvela-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Each variable points to its own subfolder, so a test can tell which variable a path came
        // from.
        env = {{"HOME", (root / "home").string()},
               {"XDG_DATA_HOME", (root / "data").string()},
               {"XDG_CONFIG_HOME", (root / "config").string()}};
        paths = *Paths::resolve("Corvela", lookup());
        // Only the local data folder is created; the home and config folders may not exist yet.
        std::filesystem::create_directories(paths->app_local_data());
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    EnvLookup lookup() const {
        // Capturing this and reading env at each call means the lookup must not outlive the
        // fixture, and it sees later changes to env.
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
    // paths is held by reference and must outlive the host.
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
        // The sink captures this, so the Answer must outlive every use of the responder; a second
        // answer would overwrite the first.
        return Responder([this](IpcAnswer a) { value = std::move(a); });
    }
    // An ok answer gives its JSON text and an error gives its text in angle brackets; with no
    // answer at all error() is empty and the result is "<>".
    std::string json() const { return value && *value ? std::get<std::string>(**value) : "<" + error() + ">"; }
    std::string error() const { return value && !*value ? value->error() : std::string(); }
};

// The path of a posted call from window main of the application's own page: parsed, routed to `own` or to
// the services as far as `permissions` grant, answered. Collects every answer the call gets.
class PostedCalls : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        host.emplace(*paths);
    }

    void grant(std::initializer_list<const char*> commands) {
        // Grants have the same form as main_grants in the router test: window main, flag true.
        for (const char* command : commands) permissions.grants.push_back({command, WindowPattern{"main"}, true});
    }
    void post(std::string_view command, std::string_view args, Responder::Sink sink) {
        IpcRouter router(permissions, services, own, *host);
        // command and args are spliced in unescaped, so command must hold no quote or backslash
        // and args must already be JSON text; post("get_spools", "{}") sends
        // {"key":"bb…b","cmd":"get_spools","args":{}}.
        const std::string text = "{\"key\":\"" + key.text() + "\",\"cmd\":\"" + std::string(command) + "\",\"args\":" +
                                 std::string(args) + "}";
        answer_script_message(text, key, {"main", true}, router, std::move(sink));
    }
    std::vector<IpcAnswer> post(std::string_view command, std::string_view args) {
        std::vector<IpcAnswer> answers;
        // Every answer is kept in order, so a test can see a call answered twice or not at all.
        post(command, args, [&](IpcAnswer a) { answers.push_back(std::move(a)); });
        return answers;
    }
    // The one answer as JSON text, or the error in angle brackets.
    std::string answer(std::string_view command, std::string_view args) {
        const auto answers = post(command, args);
        EXPECT_EQ(answers.size(), 1u) << command;
        // A count other than one also comes back as text, such as "<2 answers>", so the caller's
        // comparison fails visibly.
        if (answers.size() != 1) return "<" + std::to_string(answers.size()) + " answers>";
        return answers[0] ? std::get<std::string>(*answers[0]) : "<" + answers[0].error() + ">";
    }

    // The 64-character key is embedded in each posted message and also passed to
    // answer_script_message.
    IpcKey key{std::string(64, 'b')};
    Permissions permissions;
    std::vector<std::unique_ptr<Service>> services;
    OwnCommands own;
    std::optional<FakeHost> host;
};

}  // namespace corvela::shell::testing
