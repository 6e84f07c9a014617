#pragma once
#include <string_view>

#include "shell/context.hpp"
#include "support/result.hpp"

namespace corvela::context {

// A window-label glob; refused when the matcher could not read it as written.
Result<shell::WindowPattern> compile_window_pattern(std::string_view glob);

// The pattern of every grant of the compiled-in capability: label `main` and nothing else.
shell::WindowPattern main_window_pattern();

}  // namespace corvela::context
