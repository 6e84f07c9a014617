#pragma once
// Who the application is and the one window it opens.
#include "shell/context.hpp"

namespace corvela::context {

shell::AppConfig app_config();
shell::PackageInfo package_info();

}  // namespace corvela::context
