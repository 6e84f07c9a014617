/*
 * Decides which filesystem paths a page's file calls may reach. The constructor expands allow and
 * deny patterns once, replacing a leading $VARIABLE by the resolved folder with its glob
 * characters escaped; check resolves each requested path to its real absolute form and matches the
 * text with fnmatch. A path matching any deny pattern is refused even if an allow pattern matches.
 */
#include "shell/fs_scope.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <optional>
#include <system_error>

namespace corvela::shell {
namespace fs = std::filesystem;

fs::path resolve_path(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // If the absolute form cannot be had, the path is used as given.
    if (ec) absolute = path;
    fs::path lexical = absolute.lexically_normal();
    fs::path resolved = fs::weakly_canonical(lexical, ec);
    // If canonicalizing fails, the lexically folded path is the result.
    if (ec) return lexical;
    // weakly_canonical keeps a trailing separator of a missing tail; "dir/" and "dir" are one path here.
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

namespace {

// A folder whose name holds glob characters, such as "a[1]", must match only itself once it is
// part of a pattern.
std::string escape_glob(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// "$APPLOCALDATA/**" -> "<resolved folder>/**"; a variable the resolver does not know matches nothing.
std::optional<std::string> expand(const Paths& paths, const std::string& pattern) {
    // A pattern without a variable is resolved like a path; its wildcards stay in the text.
    if (!pattern.starts_with('$')) return resolve_path(pattern).string();
    auto end = std::find_if(pattern.begin() + 1, pattern.end(),
                            [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_'); });
    auto folder = paths.variable(std::string_view(pattern.begin() + 1, end));
    if (!folder) return std::nullopt;
    return escape_glob(resolve_path(*folder).string()) + std::string(end, pattern.end());
}

std::vector<std::string> expand_all(const Paths& paths, const std::vector<std::string>& patterns) {
    std::vector<std::string> out;
    for (const auto& pattern : patterns)
        if (auto expanded = expand(paths, pattern)) out.push_back(std::move(*expanded));
    return out;
}

bool matches_any(const std::vector<std::string>& patterns, const std::string& path) {
    return std::ranges::any_of(patterns, [&](const std::string& p) { return fnmatch(p.c_str(), path.c_str(), 0) == 0; });
}

}  // namespace

FsScope::FsScope(const Paths& paths, const std::vector<std::string>& allow, const std::vector<std::string>& deny)
    : allow_(expand_all(paths, allow)), deny_(expand_all(paths, deny)) {}

Result<fs::path> FsScope::check(const fs::path& requested) const {
    fs::path resolved = resolve_path(requested);
    const std::string text = resolved.string();
    // Deny is checked first; an empty allow list refuses every path.
    if (matches_any(deny_, text) || !matches_any(allow_, text))
        return fail(fmt::format("forbidden path: {}", requested.string()));
    // The caller gets the resolved path, so it operates on exactly the path that was checked.
    return resolved;
}

}  // namespace corvela::shell
