#include "shell/ipc_bridge.hpp"

#include <gtest/gtest.h>

namespace corvela::shell {
namespace {
using nlohmann::json;

TEST(IpcBridge, MessagesCarryJsonArgumentsOrRawBytesAndHeaders) {
    auto json_call = parse_ipc_message(R"({"cmd":"save_spool","args":{"spool":{"id":1}},"headers":{}})");
    ASSERT_TRUE(json_call);
    EXPECT_EQ(json_call->command, "save_spool");
    EXPECT_EQ(std::get<json>(json_call->payload), json::parse(R"({"spool":{"id":1}})"));

    auto raw = parse_ipc_message(R"({"cmd":"plugin:fs|write_text_file","bytes":[123,125,0,255],"headers":{"Path":"a%20b","options":"{}"}})");
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw->payload), (std::vector<std::uint8_t>{123, 125, 0, 255}));
    EXPECT_EQ(raw->headers.at("path"), "a%20b");
    EXPECT_EQ(raw->headers.at("options"), "{}");

    auto no_args = parse_ipc_message(R"({"cmd":"get_spools"})");
    ASSERT_TRUE(no_args);
    EXPECT_EQ(std::get<json>(no_args->payload), json::object());
}

TEST(IpcBridge, MalformedMessagesAreRefused) {
    for (const char* text : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":[256]})",
                             R"({"cmd":"x","bytes":[-1]})", R"({"cmd":"x","bytes":"abc"})", R"({"cmd":"x","bytes":[1.5]})"})
        EXPECT_FALSE(parse_ipc_message(text)) << text;
}

TEST(IpcBridge, AnswersAreWrappedForTheInternals) {
    EXPECT_EQ(encode_ipc_answer(IpcBody(std::string("[]"))), R"({"ok":[]})");
    EXPECT_EQ(encode_ipc_answer(IpcBody(std::string("null"))), R"({"ok":null})");
    EXPECT_EQ(encode_ipc_answer(IpcBody(RawBytes{{104, 105}})), R"({"bytes":[104,105]})");
    EXPECT_EQ(encode_ipc_answer(fail("Command x not found")), R"({"err":"Command x not found"})");
    // An error text that is not valid UTF-8 still makes a JSON string.
    EXPECT_EQ(encode_ipc_answer(fail("bad \xff byte")), "{\"err\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(IpcBridge, TheInternalsScriptPostsToTheChannel) {
    const std::string script = ipc_internals_script();
    EXPECT_NE(script.find("window.webkit.messageHandlers.corvela"), std::string::npos);
    EXPECT_NE(script.find("__CORVELA_INTERNALS__"), std::string::npos);
}

}  // namespace
}  // namespace corvela::shell
