/*
 * Checks window-label globs before they become shell patterns, and supplies the pattern for
 * "main".
 */
#include "context/compile_window_pattern.hpp"

#include <fmt/format.h>

#include <cstdlib>

#include "support/diag.hpp"

namespace corvela::context {

Result<shell::WindowPattern> compile_window_pattern(std::string_view glob) {
    if (glob.empty()) return fail("window pattern: empty");
    if (glob.find('\0') != std::string_view::npos) return fail("window pattern: contains a NUL character");
    // An unclosed bracket would silently match itself literally.
    for (std::size_t open = glob.find('['); open != std::string_view::npos; open = glob.find('[', open + 1)) {
        // The search starts two characters after '[', so a ']' right after it does not close the
        // bracket: "a[]" fails, while "a[]]" and "[ab]" pass.
        if (glob.find(']', open + 2) == std::string_view::npos)
            return fail(fmt::format("window pattern {}: unclosed '['", glob));
    }
    return shell::WindowPattern{std::string(glob)};
}

shell::WindowPattern main_window_pattern() {
    // "main" has no '[', no NUL and is not empty, so it always passes and the abort is not
    // reached.
    auto pattern = compile_window_pattern("main");
    if (!pattern) {
        diag::err(pattern.error());
        std::abort();
    }
    return *std::move(pattern);
}

}  // namespace corvela::context
