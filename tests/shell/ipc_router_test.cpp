/*
 * Checks how IpcRouter sends a call to the shell's own commands or to a service, and which refusal
 * text it gives otherwise. The fixture holds two EchoService instances, a grant list for window
 * main, an own-command handler and a FakeHost. Each call builds a fresh router over these and
 * reads the single answer through testing::Answer. Two free tests cover how check_grant treats
 * origins that are not the application's own page, and a Responder dropped without answering.
 */
#include "shell/ipc_router.hpp"

#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {
using nlohmann::json;

// Answers every offered command with its own name, so a test sees where a call went.
class EchoService final : public Service {
public:
    EchoService(std::string id, std::vector<std::string> commands) : id_(std::move(id)), commands_(std::move(commands)) {}
    std::string_view id() const override { return id_; }
    bool offers(std::string_view command) const override {
        // An exact match against the listed names, so a granted command that no service lists
        // stays unoffered.
        return std::ranges::find(commands_, command) != commands_.end();
    }
    // The reply joins id and command with a colon; the table below expects it back as a quoted
    // JSON string such as "dialog:message".
    void call(const ServiceCall& call, Responder respond) override { respond.json(id_ + ":" + std::string(call.command)); }

private:
    std::string id_;
    std::vector<std::string> commands_;
};

// Each grant allows one command, written as service|command without the plugin: prefix, for the
// window label main with the last flag true; the Grants test shows such a grant refuses origins
// whose own-page flag is false.
Permissions main_grants(std::initializer_list<const char*> commands) {
    Permissions permissions;
    for (const char* command : commands) permissions.grants.push_back({command, WindowPattern{"main"}, true});
    return permissions;
}

class IpcRouterTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // dialog offers message and ask, opener offers open_url; nothing offers dialog|save or
        // fs|exists, though both are granted.
        services.push_back(std::make_unique<EchoService>("dialog", std::vector<std::string>{"message", "ask"}));
        services.push_back(std::make_unique<EchoService>("opener", std::vector<std::string>{"open_url"}));
        // FakeHost keeps a reference to *paths, so it is emplaced only after TempHome::SetUp has
        // resolved them.
        host.emplace(*paths);
    }

    // The origin defaults to window main on the application's own page, and the payload is an
    // empty JSON object.
    std::string call(std::string command, CallOrigin origin = {"main", true}) {
        IpcRouter router(permissions, services, own, *host);
        testing::Answer answer;
        router.route(IpcRequest{std::move(command), json::object(), {}}, origin, answer.responder());
        // Every route here answers before route returns; without an answer, answer.json() would
        // give "<>".
        EXPECT_TRUE(answer.value.has_value());
        return answer.json();
    }

    // opener|open_url is left ungranted, so that a command which is offered can still be refused
    // by the grant list.
    Permissions permissions = main_grants({"dialog|message", "dialog|ask", "dialog|save", "fs|exists"});
    std::vector<std::unique_ptr<Service>> services;
    // Returning nullopt means the name is not an own command, which leads to the not-found answer;
    // a failed Result becomes the error text of the answer.
    OwnCommands own = [](std::string_view command, const IpcPayload&) -> std::optional<Result<std::string>> {
        if (command == "get_spools") return Result<std::string>("[]");
        if (command == "broken") return Result<std::string>(fail("Datenbankfehler"));
        return std::nullopt;
    };
    std::optional<testing::FakeHost> host;
};

TEST_F(IpcRouterTest, CallsReachTheirHandlerOrAreRefusedWithTheShellsText) {
    // The rows show the order of checks: the own-page flag comes first, even for own commands;
    // then own commands; then grants, matched by the exact window label; then whether a service
    // offers the command.
    const struct {
        const char* command;
        CallOrigin origin;
        const char* answer;
    } cases[] = {
        // Own commands need no grant.
        {"get_spools", {"main", true}, "[]"},
        {"get_spools", {"other", true}, "[]"},
        {"broken", {"main", true}, "<Datenbankfehler>"},
        {"no_such_command", {"main", true}, "<Command no_such_command not found>"},
        {"plugin:dialog|message", {"main", true}, "\"dialog:message\""},
        {"plugin:dialog|ask", {"main", true}, "\"dialog:ask\""},
        // The grant list names the window `main` and nothing else.
        {"plugin:dialog|message", {"settings", true}, "<Command plugin:dialog|message not allowed by ACL>"},
        {"plugin:dialog|message", {"mainx", true}, "<Command plugin:dialog|message not allowed by ACL>"},
        {"plugin:dialog|message", {"", true}, "<Command plugin:dialog|message not allowed by ACL>"},
        {"plugin:opener|open_url", {"main", true}, "<Command plugin:opener|open_url not allowed by ACL>"},
        {"plugin:dialog|confirm", {"main", true}, "<Command plugin:dialog|confirm not allowed by ACL>"},
        {"plugin:nothing", {"main", true}, "<Command plugin:nothing not allowed by ACL>"},
        // Granted but not offered: a clear answer, never a hang.
        {"plugin:dialog|save", {"main", true}, "<Command plugin:dialog|save is not offered by this program>"},
        {"plugin:fs|exists", {"main", true}, "<Command plugin:fs|exists is not offered by this program>"},
        // Only the application's own page may call at all.
        {"get_spools", {"main", false}, "<Command get_spools refused: the page is not the application's own>"},
        {"plugin:dialog|message", {"main", false},
         "<Command plugin:dialog|message refused: the page is not the application's own>"},
    };
    // Streaming the command and window label names the failing row.
    for (const auto& c : cases) EXPECT_EQ(call(c.command, c.origin), c.answer) << c.command << " from " << c.origin.window_label;
}

TEST(Grants, RemoteOriginNeedsAGrantThatAllowsIt) {
    Permissions permissions;
    // A * pattern with the flag false admits a call from a page that is not the application's own,
    // from any window.
    permissions.grants.push_back({"app|version", WindowPattern{"*"}, false});
    permissions.grants.push_back({"fs|exists", WindowPattern{"main"}, true});
    EXPECT_TRUE(check_grant(permissions, "plugin:app|version", {"any", false}));
    EXPECT_TRUE(check_grant(permissions, "plugin:fs|exists", {"main", true}));
    // The same list refuses fs|exists from a foreign page even in window main, because that grant
    // has the flag true.
    EXPECT_EQ(check_grant(permissions, "plugin:fs|exists", {"main", false}).error(),
              "Command plugin:fs|exists not allowed by ACL");
}

TEST(Responder, ADroppedCallStillAnswers) {
    std::optional<IpcAnswer> got;
    { Responder respond([&](IpcAnswer a) { got = std::move(a); }); }
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
}

}  // namespace
}  // namespace corvela::shell
