#include "shell/script_message.hpp"

#include <new>
#include <stdexcept>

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
            return Result<std::string>("[]");
        };
    }
};

TEST_F(ThrowingCalls, AnExceptionIsTheCallsOneErrorAnswerAndALineOnStandardError) {
    const struct {
        const char* command;
        const char* answer;
        const char* line;
    } cases[] = {
        {"runtime_error", "<disk on fire>", "❌ Command runtime_error ended in an exception: disk on fire\n"},
        {"bad_alloc", "<std::bad_alloc>", "❌ Command bad_alloc ended in an exception: std::bad_alloc\n"},
        {"not_an_exception", "<unknown exception>", "❌ Command not_an_exception ended in an exception: unknown exception\n"},
        // The responder dropped while the exception unwinds does not answer in its place.
        {"plugin:thrower|taken", "<vector::reserve>",
         "❌ Command plugin:thrower|taken ended in an exception: vector::reserve\n"},
        // An answer given before the exception stays the only one.
        {"plugin:thrower|after_answer", "\"answered\"",
         "❌ Command plugin:thrower|after_answer ended in an exception: vector::reserve\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const std::string answered = answer(c.command, "{}");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.command;
        EXPECT_EQ(answered, c.answer) << c.command;
    }
    // The handler goes on answering.
    EXPECT_EQ(answer("get_spools", "{}"), "[]");
}

}  // namespace
}  // namespace corvela::shell
