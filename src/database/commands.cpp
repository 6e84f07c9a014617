#include "database/commands.hpp"

namespace corvela::database {

std::optional<CommandAnswer> invoke_handler(std::string_view, const IpcPayload&, const AppHandle&) { return std::nullopt; }

}  // namespace corvela::database
