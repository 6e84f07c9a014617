#pragma once
// The default window icon, decoded from icons/32x32.png when the program is built.
#include <cstdint>

#include "shell/context.hpp"

namespace corvela::context {

extern const std::uint32_t app_icon_size;
extern const std::uint8_t app_icon_rgba[32 * 32 * 4];

shell::Icon default_window_icon();

}  // namespace corvela::context
