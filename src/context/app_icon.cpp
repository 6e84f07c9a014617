/*
 * Copies all 32 × 32 × 4 = 4096 RGBA bytes of the built-in icon into the returned Icon, sized by
 * app_icon_size.
 */
#include "context/app_icon.hpp"

#include <iterator>

namespace corvela::context {

shell::Icon default_window_icon() {
    return {
        .width = app_icon_size,
        .height = app_icon_size,
        .rgba = {std::begin(app_icon_rgba), std::end(app_icon_rgba)},
    };
}

}  // namespace corvela::context
