/*
 * Turns a time point into local wall-clock text with localtime_r and strftime.
 */
#include "support/local_time.hpp"

#include <ctime>

namespace corvela {

std::string format_local_time(std::chrono::system_clock::time_point when, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // localtime_r, unlike localtime, shares no static buffer.
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    char text[128];
    // strftime returns 0 when the result needs more than 128 bytes, so that case also yields an
    // empty string.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, length);
}

}  // namespace corvela
