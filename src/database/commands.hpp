#pragma once
// The one entry point through which the page reaches the native side.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "database/app_handle.hpp"
#include "support/json_record.hpp"
#include "support/result.hpp"

namespace corvela::database {

// A call's arguments as the shell delivers them: a parsed JSON value, or a raw byte payload.
using IpcPayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// The command's answer: its JSON result as compact text, or the error text.
using CommandAnswer = Result<std::string>;

// nullopt: no command bears that name, the call was not taken (the shell answers "Command {} not found").
std::optional<CommandAnswer> invoke_handler(std::string_view command, const IpcPayload& args, const AppHandle& app);

// One call as a command body sees it: its named arguments and the application handle.
class Call {
public:
    Call(std::string_view command, const IpcPayload& args, const AppHandle& app)
        : command_(command), args_(args), app_(app) {}

    std::string_view command() const { return command_; }
    const AppHandle& app() const { return app_; }

    // A required argument; its failures are the shell's texts.
    template <typename T>
    Result<T> arg(std::string_view key) const {
        const nlohmann::json* value = CORVELA_TRY(find(key, true));
        return decode<T>(key, *value);
    }

    // An argument that may be absent or null (none).
    template <typename T>
    Result<std::optional<T>> optional_arg(std::string_view key) const {
        const nlohmann::json* value = CORVELA_TRY(find(key, false));
        if (!value) return std::optional<T>{};
        return decode<std::optional<T>>(key, *value);
    }

private:
    // The value under the key; nullptr when it is absent and may be.
    Result<const nlohmann::json*> find(std::string_view key, bool required) const;

    template <typename T>
    Result<T> decode(std::string_view key, const nlohmann::json& value) const {
        T out{};
        if (auto read = json::read(json::Value(value), out); !read) {
            return fail(fmt::format("invalid args `{}` for command `{}`: {}", key, command_, read.error()));
        }
        return out;
    }

    std::string_view command_;
    const IpcPayload& args_;
    const AppHandle& app_;
};

using Handler = CommandAnswer (*)(const Call&);

struct Command {
    std::string_view name;
    Handler handler;
};

}  // namespace corvela::database
