#pragma once
// The application context: everything the shell builds the application from, compiled into the program.
#include "shell/context.hpp"

namespace corvela::context {

// Cannot fail with the compiled-in values; a broken constant aborts the process.
shell::AppContext build_app_context();

}  // namespace corvela::context
