#pragma once
// The one entry point through which the page reaches the native side.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "database/app_handle.hpp"
#include "support/result.hpp"

namespace corvela::database {

// A call's arguments as the shell delivers them: a parsed JSON value, or a raw byte payload.
using IpcPayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// The command's answer: its JSON result as compact text, or the error text.
using CommandAnswer = Result<std::string>;

// nullopt: no command bears that name, the call was not taken (the shell answers "Command {} not found").
std::optional<CommandAnswer> invoke_handler(std::string_view command, const IpcPayload& args, const AppHandle& app);

}  // namespace corvela::database
