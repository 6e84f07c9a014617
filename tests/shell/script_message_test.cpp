#include "shell/script_message.hpp"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {

// What a failed allocation or a library inside a service does: throws, with the responder taken or
// already used.
class ThrowingService final : public Service {
public:
    std::string_view id() const override { return "thrower"; }
    bool offers(std::string_view) const override { return true; }
    void call(const ServiceCall& call, Responder respond) override {
        Responder taken = std::move(respond);
        if (call.command == "after_answer") taken.json("answered");
        throw std::length_error("vector::reserve");
    }
};

// Stands in for an answer too large to encode: encoding it throws as a failed allocation would.
constexpr std::string_view too_large = "\"too large\"";

class ThrowingCalls : public testing::PostedCalls {
protected:
    void SetUp() override {
        PostedCalls::SetUp();
        services.push_back(std::make_unique<ThrowingService>());
        grant({"thrower|taken", "thrower|after_answer"});
        own = [](std::string_view command, const IpcPayload&) -> std::optional<Result<std::string>> {
            if (command == "runtime_error") throw std::runtime_error("disk on fire");
            if (command == "bad_alloc") throw std::bad_alloc();
            if (command == "not_an_exception") throw 42;
            if (command == "too_large") return Result<std::string>(std::string(too_large));
            return Result<std::string>("[]");
        };
    }

    // What the page receives for a call through its own sink, and how often the call gave back what it held.
    struct PageReplies {
        std::vector<std::string> replies;
        int released = 0;
    };
    PageReplies post_from_page(std::string_view command) {
        PageReplies got;
        const auto encode = [](const IpcAnswer& answer) {
            if (answer && std::get<std::string>(*answer) == too_large) throw std::bad_alloc();
            return encode_ipc_answer(answer);
        };
        post(command, "{}",
             page_reply([&](const char* reply) { got.replies.emplace_back(reply); }, [&] { ++got.released; }, encode));
        return got;
    }
};

TEST_F(ThrowingCalls, AnExceptionIsTheCallsOneErrorAnswerAndALineOnStandardError) {
    const struct {
        const char* command;
        const char* reply;
        const char* line;
    } cases[] = {
        {"runtime_error", R"({"err":"disk on fire"})", "❌ Command runtime_error ended in an exception: disk on fire\n"},
        {"bad_alloc", R"({"err":"std::bad_alloc"})", "❌ Command bad_alloc ended in an exception: std::bad_alloc\n"},
        {"not_an_exception", R"({"err":"unknown exception"})",
         "❌ Command not_an_exception ended in an exception: unknown exception\n"},
        // The responder dropped while the exception unwinds does not answer in its place.
        {"plugin:thrower|taken", R"({"err":"vector::reserve"})",
         "❌ Command plugin:thrower|taken ended in an exception: vector::reserve\n"},
        // An answer given before the exception stays the only one.
        {"plugin:thrower|after_answer", R"({"ok":"answered"})",
         "❌ Command plugin:thrower|after_answer ended in an exception: vector::reserve\n"},
        // The answer's own encoding throws: the call is still answered, and what it holds is given back.
        {"too_large", unencodable_answer, ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const PageReplies got = post_from_page(c.command);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.command;
        EXPECT_EQ(got.replies, std::vector<std::string>{c.reply}) << c.command;
        EXPECT_EQ(got.released, 1) << c.command;
    }
    // The handler goes on answering.
    EXPECT_EQ(post_from_page("get_spools").replies, std::vector<std::string>{R"({"ok":[]})"});
}

}  // namespace
}  // namespace corvela::shell
