// The bridge's message parser over arbitrary posted texts: no crash, no exception, nothing taken
// without the run's key, a refusal in one of the bridge's own texts, and a taken call that, posted
// again as the internals would post it, is the same call.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/ipc_bridge.hpp"

namespace {

using corvela::shell::IpcBody;
using corvela::shell::IpcKey;
using corvela::shell::IpcRequest;
using nlohmann::json;

// Also in ipc_message.dict and the seed corpus.
const IpcKey key("0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0");

void require(bool condition) {
    if (!condition) std::abort();
}

bool refusal(const std::string& text) {
    constexpr std::string_view refused = " refused: the call does not come from the application's own page";
    return text.starts_with("malformed IPC message") || (text.starts_with("Command ") && text.ends_with(refused));
}

// The message the internals post for this call.
std::string posted(const IpcRequest& request) {
    json message{{"key", key.text()}, {"cmd", request.command}, {"headers", request.headers}};
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&request.payload)) message["bytes"] = *bytes;
    else message["args"] = std::get<json>(request.payload);
    return corvela::shell::json_text(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto request = corvela::shell::parse_ipc_message(text, key);
    // A shell without a key takes nothing.
    require(!corvela::shell::parse_ipc_message(text, IpcKey("")));

    if (!request) {
        require(refusal(request.error()));
        const json answer = json::parse(corvela::shell::encode_ipc_answer(corvela::fail(request.error())), nullptr, false);
        require(answer.is_object() && answer.size() == 1 && answer.contains("err") && answer["err"].is_string());
        return 0;
    }

    const json message = json::parse(text, nullptr, false);
    require(message.is_object() && message.contains("key") && message["key"] == key.text());
    require(message["cmd"] == request->command);
    for (const auto& [name, value] : request->headers)
        require(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);

    const auto again = corvela::shell::parse_ipc_message(posted(*request), key);
    require(again && again->command == request->command && again->payload == request->payload &&
            again->headers == request->headers);

    // A command's answer is spliced into the reply as it is; the page reads back the same value.
    if (const auto* args = std::get_if<json>(&request->payload)) {
        const json answer = json::parse(corvela::shell::encode_ipc_answer(IpcBody(corvela::shell::json_text(*args))),
                                        nullptr, false);
        require(answer.is_object() && answer.size() == 1 && answer.contains("ok") && answer["ok"] == *args);
    }
    return 0;
}
