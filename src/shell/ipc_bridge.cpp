/*
 * Builds the page's side of the bridge, then reads and writes its wire format.
 * ipc_internals_script fills the channel and the key into the script that defines invoke. The page
 * posts each call as JSON text. parse_ipc_message checks the key before it uses anything but the
 * command name, then turns the rest into an IpcRequest. encode_ipc_answer turns the call's one
 * answer into the reply text the script resolves or rejects its promise with.
 */
#include "shell/ipc_bridge.hpp"

#include <cctype>

#include <fmt/format.h>

#include "support/json_decode.hpp"

namespace corvela::shell {
using nlohmann::json;

namespace {

// Byte payloads (a Uint8Array, an ArrayBuffer, an array of byte values) travel as arrays of numbers;
// the reply is {"ok": value}, {"bytes": [..]} or {"err": value}.
constexpr const char* internals_script = R"JS((() => {
  if (window.__CORVELA_INTERNALS__) return;
  const channel = window.webkit.messageHandlers.%CHANNEL%;
  const key = %KEY%;
  const isByte = (b) => Number.isInteger(b) && b >= 0 && b <= 255;
  const bytesOf = (value) => {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (Array.isArray(value) && value.every(isByte)) return value;
    return null;
  };
  const headersOf = (headers) => {
    const out = {};
    if (!headers) return out;
    const entries = typeof headers.entries === "function" && !Array.isArray(headers) ? headers.entries()
      : Array.isArray(headers) ? headers : Object.entries(headers);
    for (const [name, value] of entries) if (value !== undefined) out[String(name).toLowerCase()] = String(value);
    return out;
  };
  const invoke = (cmd, args = {}, options = {}) => {
    let message;
    try {
      const bytes = bytesOf(args);
      const call = { key, cmd: String(cmd), headers: headersOf(options && options.headers) };
      if (bytes) call.bytes = Array.from(bytes); else call.args = args === undefined ? {} : args;
      message = JSON.stringify(call);
    } catch (error) {
      return Promise.reject(String(error));
    }
    return channel.postMessage(message).then((reply) => {
      const answer = JSON.parse(reply);
      if ("err" in answer) throw answer.err;
      return "bytes" in answer ? new Uint8Array(answer.bytes).buffer : answer.ok;
    });
  };
  Object.defineProperty(window, "__CORVELA_INTERNALS__", { value: Object.freeze({ invoke }) });
})();
)JS";

}  // namespace

std::string ipc_internals_script(std::string_view key) {
    std::string script = internals_script;
    // The key goes in as a quoted string literal, whatever it holds; the channel is a fixed name.
    const std::string quoted_key = json_text(std::string(key));
    // Each marker occurs once in the script, and %CHANNEL% comes before %KEY%, so the key's text
    // is spliced in last and is never searched again; if a marker were missing, find would return
    // npos and replace would throw std::out_of_range.
    for (const auto& [marker, value] : {std::pair<std::string_view, std::string_view>{"%CHANNEL%", ipc_channel},
                                        {"%KEY%", quoted_key}})
        script.replace(script.find(marker), marker.size(), value);
    return script;
}

Result<IpcRequest> parse_ipc_message(std::string_view text, const IpcKey& key) {
    // Parsing with exceptions off turns bad text into a discarded value, so a malformed message
    // fails here instead of throwing.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return fail("malformed IPC message");
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return fail("malformed IPC message: no command name");
    const auto sent = message.find("key");
    // The key is checked before any other field is used; the refusal names only the command, which
    // is already known to be a string.
    if (sent == message.end() || !sent->is_string() || !key.matches(sent->get_ref<const std::string&>()))
        return fail(fmt::format("Command {} refused: the call does not come from the application's own page",
                                cmd->get_ref<const std::string&>()));

    // With neither bytes nor args, the payload stays an empty object, the same as the script's
    // default; when both are present, bytes wins.
    IpcRequest request{cmd->get<std::string>(), json::object(), {}};
    if (auto bytes = message.find("bytes"); bytes != message.end()) {
        if (!bytes->is_array()) return fail("malformed IPC message: bytes");
        std::vector<std::uint8_t> payload;
        payload.reserve(bytes->size());
        for (const auto& b : *bytes) {
            // Every element must be a non-negative integer no greater than 255; one value such as
            // 256, -1 or 1.5 fails the whole message.
            if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) return fail("malformed IPC message: bytes");
            payload.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
        }
        request.payload = std::move(payload);
    } else if (auto args = message.find("args"); args != message.end()) {
        // No command or service reads deeper than the JSON reader does; a copy of such a value would
        // recurse once per level.
        if (corvela::json::nests_deeper_than_limit(*args))
            return fail(fmt::format("Command {} refused: its arguments are nested deeper than {} levels",
                                    request.command, corvela::json::max_depth));
        request.payload = std::move(*args);
    }
    // A headers field that is not an object is ignored, and values that are not strings are
    // skipped; names are folded to lower case here as well, so {"Accept": "x"} ends up as
    // headers["accept"] = "x".
    if (auto headers = message.find("headers"); headers != message.end() && headers->is_object()) {
        for (const auto& [name, value] : headers->items()) {
            if (!value.is_string()) continue;
            std::string lower;
            for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request.headers[lower] = value.get<std::string>();
        }
    }
    return request;
}

// An error becomes {"err": text} and bytes become {"bytes": [..]}; JSON text is spliced into
// {"ok": ...} as it stands, and an empty string gives null, so "[1]" becomes {"ok":[1]} and ""
// becomes {"ok":null}.
std::string encode_ipc_answer(const IpcAnswer& answer) {
    if (!answer) return json_text(json{{"err", answer.error()}});
    if (const auto* raw = std::get_if<RawBytes>(&*answer)) return json_text(json{{"bytes", raw->bytes}});
    // The value is already JSON text; splice it in rather than parse it again.
    const auto& value = std::get<std::string>(*answer);
    return "{\"ok\":" + (value.empty() ? std::string("null") : value) + "}";
}

}  // namespace corvela::shell
