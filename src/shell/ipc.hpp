#pragma once
// One call from the page over the bridge, and the one answer it gets.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace corvela::shell {

// The call's arguments: a parsed JSON value, or a raw byte payload (a file body, for instance).
using IpcPayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct IpcRequest {
    std::string command;  // as called: "get_spools", "plugin:fs|read_text_file"
    IpcPayload payload;
    std::map<std::string, std::string> headers;  // names lower-cased
};

// What the page's promise resolves with: JSON text, or bytes it receives as a byte buffer.
struct RawBytes {
    std::vector<std::uint8_t> bytes;
};
using IpcBody = std::variant<std::string, RawBytes>;
using IpcAnswer = Result<IpcBody>;

// Compact JSON text; a string that is not valid UTF-8 gets replacement characters instead of throwing.
inline std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The answer of a call that no one answered.
inline constexpr std::string_view dropped_call = "the call was dropped without an answer";

// The one answer of a call, given now or later (a dialog answers when the user does).
// A call dropped unanswered still rejects, so the page never waits forever.
class Responder {
public:
    using Sink = std::function<void(IpcAnswer)>;
    explicit Responder(Sink sink) : sink_(std::move(sink)) {}
    Responder(Responder&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
    Responder& operator=(Responder&&) = delete;
    Responder(const Responder&) = delete;
    ~Responder() {
        if (sink_) sink_(fail(std::string(dropped_call)));
    }

    void operator()(IpcAnswer answer) {
        if (auto sink = std::exchange(sink_, nullptr)) sink(std::move(answer));
    }
    void json(const nlohmann::json& value) { (*this)(IpcBody(json_text(value))); }
    void error(std::string text) { (*this)(fail(std::move(text))); }

private:
    Sink sink_;
};

}  // namespace corvela::shell
