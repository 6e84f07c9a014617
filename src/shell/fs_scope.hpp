#pragma once
// Which paths the page's file calls may reach: allow and deny patterns over the per-user folders.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/paths.hpp"
#include "support/result.hpp"

namespace corvela::shell {

// Absolute, with ".", ".." and repeated separators folded and every symlink of the existing part followed:
// the path the operation will really touch.
std::filesystem::path resolve_path(const std::filesystem::path& path);

class FsScope {
public:
    // Patterns such as "$APPLOCALDATA" and "$APPLOCALDATA/**"; "**" reaches any depth.
    FsScope(const Paths& paths, const std::vector<std::string>& allow, const std::vector<std::string>& deny);

    // The resolved path to operate on, or "forbidden path: {}".
    Result<std::filesystem::path> check(const std::filesystem::path& requested) const;

private:
    std::vector<std::string> allow_, deny_;  // expanded glob patterns
};

}  // namespace corvela::shell
