/*
 * Tests the bridge between the page and the shell. parse_ipc_message turns a posted JSON text into
 * an IpcRequest only when its key matches the run's IpcKey, and it reads the command before the
 * key but the arguments only after the key matches. A posted call is refused when its arguments
 * are nested deeper than 128 levels, before any command or service reads them. The tests also
 * cover IpcKey generation and matching, and how encode_ipc_answer wraps a JSON, byte or error
 * answer. The last test checks that ipc_internals_script embeds the key as a string literal.
 */
#include "shell/ipc_bridge.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "shell/dialog_service.hpp"
#include "shell/fs_service.hpp"
#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {
using nlohmann::json;

// Same shape as a generated key: 64 hexadecimal characters.
const IpcKey run_key(std::string(64, 'a'));

// The message as the internals of the application's own page post it.
Result<IpcRequest> parse(std::string_view text) {
    // The key field is spliced in by dropping the text's opening brace, so "{}" becomes
    // {"key":"…",} with a trailing comma and is refused as malformed.
    return parse_ipc_message("{\"key\":\"" + run_key.text() + "\"," + std::string(text.substr(1)), run_key);
}

TEST(IpcBridge, MessagesCarryJsonArgumentsOrRawBytesAndHeaders) {
    auto json_call = parse(R"({"cmd":"save_spool","args":{"spool":{"id":1}},"headers":{}})");
    ASSERT_TRUE(json_call);
    EXPECT_EQ(json_call->command, "save_spool");
    EXPECT_EQ(std::get<json>(json_call->payload), json::parse(R"({"spool":{"id":1}})"));

    // Header names are lowered, so "Path" is read back as "path"; the byte array arrives unchanged
    // as the payload.
    auto raw = parse(R"({"cmd":"plugin:fs|write_text_file","bytes":[123,125,0,255],"headers":{"Path":"a%20b","options":"{}"}})");
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw->payload), (std::vector<std::uint8_t>{123, 125, 0, 255}));
    EXPECT_EQ(raw->headers.at("path"), "a%20b");
    EXPECT_EQ(raw->headers.at("options"), "{}");

    auto no_args = parse(R"({"cmd":"get_spools"})");
    ASSERT_TRUE(no_args);
    // A message without args gets an empty object as its payload.
    EXPECT_EQ(std::get<json>(no_args->payload), json::object());
}

TEST(IpcBridge, MalformedMessagesAreRefused) {
    // None of these texts carry the key, so each one is refused whatever its shape.
    for (const char* text : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":[256]})",
                             R"({"cmd":"x","bytes":[-1]})", R"({"cmd":"x","bytes":"abc"})", R"({"cmd":"x","bytes":[1.5]})"})
        EXPECT_FALSE(parse_ipc_message(text, run_key)) << text;
    // With the right key, malformed messages are still refused: no command, a command that is not
    // a string, or a byte above 255.
    for (const char* text : {"{}", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":[256]})"})
        EXPECT_FALSE(parse(text)) << text;
}

// What a frame of another origin, or a page that is not the application's own, can post.
TEST(IpcBridge, CallsWithoutTheRunsKeyAreRefusedBeforeTheirArgumentsAreRead) {
    const std::string key = run_key.text();
    // Cases: missing, empty, null, an array, one character short, one character long, the first or
    // last character changed, and upper case.
    const std::string cases[] = {
        R"({"cmd":"get_spools","args":{}})",
        R"({"cmd":"get_spools","key":"","args":{}})",
        R"({"cmd":"get_spools","key":null})",
        R"({"cmd":"get_spools","key":["aa"]})",
        R"({"cmd":"get_spools","key":)" + json(key.substr(1)).dump() + "}",
        R"({"cmd":"get_spools","key":)" + json(key + "a").dump() + "}",
        R"({"cmd":"get_spools","key":)" + json("b" + key.substr(1)).dump() + "}",
        R"({"cmd":"get_spools","key":)" + json(key.substr(0, 63) + "b").dump() + "}",
        R"({"cmd":"get_spools","key":)" + json(std::string(64, 'A')).dump() + "}",
        // Arguments that would not parse are never looked at.
        R"({"cmd":"get_spools","bytes":"not bytes"})",
    };
    for (const auto& text : cases) {
        auto request = parse_ipc_message(text, run_key);
        ASSERT_FALSE(request) << text;
        // The refusal names the command, so the command is read before the key, but the arguments
        // are not.
        EXPECT_EQ(request.error(), "Command get_spools refused: the call does not come from the application's own page")
            << text;
    }
    // A key given twice counts with its last value, as JSON objects do.
    EXPECT_TRUE(parse_ipc_message(R"({"key":"x","cmd":"get_spools","key":)" + json(key).dump() + "}", run_key));
    // The wrong value comes last here, so it is the one that counts, and the call is refused.
    EXPECT_FALSE(parse_ipc_message(R"({"key":)" + json(key).dump() + R"(,"cmd":"get_spools","key":"x"})", run_key));
    // A shell without a key refuses everything, the empty key included.
    EXPECT_FALSE(parse_ipc_message(R"({"cmd":"get_spools","key":""})", IpcKey("")));
}

// Any page can post; arguments nested a million deep must neither overflow the stack when refused for want
// of the key, nor in any command or service that would read them.
class DeepNesting : public testing::PostedCalls {
protected:
    // Registers the fs and dialog services, grants one command from each, and lets every
    // application command answer "[]".
    void SetUp() override {
        PostedCalls::SetUp();
        services.push_back(std::make_unique<FsService>());
        services.push_back(std::make_unique<DialogService>());
        grant({"fs|exists", "dialog|message"});
        own = [](std::string_view, const IpcPayload&) -> std::optional<Result<std::string>> {
            return Result<std::string>("[]");
        };
    }
};

// Builds depth nested arrays; nested(2) is "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(DeepNesting, ArgumentsDeeperThanTheReadersLimitAreRefusedBeforeAnyCommandOrServiceReadsThem) {
    const std::string deep = nested(1'000'000);
    // A million levels without the key are refused with the key error, before the arguments are
    // parsed.
    auto refused = parse_ipc_message(R"({"cmd":"get_spools","args":)" + deep + "}", run_key);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Command get_spools refused: the call does not come from the application's own page");

    const struct {
        const char* command;
        std::string args;
    } cases[] = {
        {"get_spools", deep},
        {"plugin:fs|exists", R"({"path":"settings.json","options":)" + deep + "}"},
        {"plugin:dialog|message", R"({"message":"x","kind":)" + deep + "}"},
        {"get_spools", "{\"a\":" + nested(128) + "}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(c.command, c.args),
                  fmt::format("<Command {} refused: its arguments are nested deeper than 128 levels>", c.command));
    }

    // At the limit a call is taken, and the service reads it as it reads any other value.
    EXPECT_EQ(answer("get_spools", nested(128)), "[]");
    // The options object plus 127 arrays makes 128 levels, so the call reaches the service, which
    // then refuses options that are not an object.
    EXPECT_EQ(answer("plugin:fs|exists", R"({"path":"x","options":)" + nested(127) + "}"),
              "<invalid options: expected an object>");
}

TEST(IpcKey, IsFreshForEveryRunAndMatchesOnlyItself) {
    std::set<std::string> seen;
    for (int run = 0; run < 8; ++run) {
        // Generation can fail, so the Result is checked before the key is used.
        auto key = IpcKey::generate();
        ASSERT_TRUE(key) << key.error();
        EXPECT_EQ(key->text().size(), 64u);
        // Only lowercase hexadecimal digits appear.
        EXPECT_EQ(key->text().find_first_not_of("0123456789abcdef"), std::string::npos) << key->text();
        EXPECT_TRUE(key->matches(key->text()));
        seen.insert(key->text());
    }
    // Eight runs give eight different keys.
    EXPECT_EQ(seen.size(), 8u);
    const IpcKey key("0123abcd");
    // Prefix, extension, a changed last or first digit, upper case and a trailing newline all fail
    // to match.
    for (const char* other : {"", "0123abc", "0123abcde", "0123abce", "1123abcd", "0123ABCD", "0123abcd\n"})
        EXPECT_FALSE(key.matches(other)) << other;
    EXPECT_FALSE(IpcKey("").matches(""));
}

TEST(IpcBridge, AnswersAreWrappedForTheInternals) {
    // A JSON body is placed under "ok" as it stands, not quoted as a string.
    EXPECT_EQ(encode_ipc_answer(IpcBody(std::string("[]"))), R"({"ok":[]})");
    EXPECT_EQ(encode_ipc_answer(IpcBody(std::string("null"))), R"({"ok":null})");
    // Raw bytes become a number array under "bytes".
    EXPECT_EQ(encode_ipc_answer(IpcBody(RawBytes{{104, 105}})), R"({"bytes":[104,105]})");
    EXPECT_EQ(encode_ipc_answer(fail("Command x not found")), R"({"err":"Command x not found"})");
    // An error text that is not valid UTF-8 still makes a JSON string.
    EXPECT_EQ(encode_ipc_answer(fail("bad \xff byte")), "{\"err\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(IpcBridge, TheInternalsScriptPostsToTheChannelWithTheKey) {
    const std::string script = ipc_internals_script(run_key.text());
    EXPECT_NE(script.find("window.webkit.messageHandlers.corvela"), std::string::npos);
    EXPECT_NE(script.find("__CORVELA_INTERNALS__"), std::string::npos);
    EXPECT_NE(script.find("const key = \"" + run_key.text() + "\";"), std::string::npos);
    EXPECT_NE(ipc_internals_script("").find("const key = \"\";"), std::string::npos);
    // The key is written as an escaped string literal, so a quote inside it cannot end the
    // literal.
    EXPECT_NE(ipc_internals_script("\"; alert(1); \"").find(R"(const key = "\"; alert(1); \"";)"), std::string::npos);
}

}  // namespace
}  // namespace corvela::shell
