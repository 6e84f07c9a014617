/*
 * Matches a window label against a grant's shell-style glob through fnmatch.
 */
#include <fnmatch.h>

#include <string>

#include "shell/context.hpp"

namespace corvela::shell {

bool WindowPattern::matches(std::string_view label) const {
    return fnmatch(glob.c_str(), std::string(label).c_str(), 0) == 0;
}

}  // namespace corvela::shell
