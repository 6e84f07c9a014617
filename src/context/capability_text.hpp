#pragma once
#include <string_view>

namespace corvela::context {

// config/capabilities/default.json as it stood when the program was built.
extern const std::string_view default_capability_json;

}  // namespace corvela::context
