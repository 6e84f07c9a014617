#pragma once
// One diagnostic line (text + "\n") on standard output or standard error, flushed at once.
#include <fmt/format.h>
#include <string_view>

namespace corvela::diag {

void out(std::string_view line);
void err(std::string_view line);

template <typename... Args>
void out(fmt::format_string<Args...> f, Args&&... args) { out(std::string_view(fmt::format(f, std::forward<Args>(args)...))); }
template <typename... Args>
void err(fmt::format_string<Args...> f, Args&&... args) { err(std::string_view(fmt::format(f, std::forward<Args>(args)...))); }

}  // namespace corvela::diag
