#include "shell/dialog_service.hpp"

#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {
using nlohmann::json;

// Refused before a box is shown. Title and text are long enough to live on the heap, so a refusal that
// left them behind shows under the leak checker.
using DialogServiceTest = testing::TempHome;

TEST_F(DialogServiceTest, ArgumentsItCannotShowAreRefusedWithTheShellsText) {
    const std::string long_text(200, 'x');
    const struct {
        const char* command;
        json args;
        const char* error;
    } cases[] = {
        {"message", {{"message", long_text}, {"title", long_text}, {"kind", "loud"}},
         "invalid args `kind` for command `message`: unknown message kind \"loud\""},
        {"ask", {{"message", long_text}, {"title", long_text}, {"kind", {{"level", 3}}}},
         "invalid args `kind` for command `ask`: unknown message kind {\"level\":3}"},
        {"message", {{"message", long_text}, {"buttons", "Maybe"}},
         "invalid args `buttons` for command `message`: \"Maybe\""},
        {"confirm", {{"title", long_text}}, "command confirm missing required key message"},
    };
    testing::FakeHost host(*paths);
    for (const auto& c : cases) {
        DialogService service;
        const IpcRequest request{"plugin:dialog|" + std::string(c.command), c.args, {}};
        testing::Answer answer;
        service.call(ServiceCall{c.command, request, host}, answer.responder());
        EXPECT_EQ(answer.error(), c.error) << c.command;
    }
}

}  // namespace
}  // namespace corvela::shell
