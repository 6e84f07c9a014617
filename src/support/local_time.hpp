#pragma once
// Wall-clock time of the local time zone, written with a strftime pattern.
#include <chrono>
#include <string>

namespace corvela {

std::string format_local_time(std::chrono::system_clock::time_point when, const char* pattern);

}  // namespace corvela
