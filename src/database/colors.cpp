/*
 * Turns a colour list into stored JSON text and back, empty list matching empty text.
 */
#include "database/colors.hpp"

#include "support/json_decode.hpp"
#include "support/json_write.hpp"

namespace corvela::database {

std::string colors_to_text(const std::vector<std::string>& colors) {
    if (colors.empty()) return {};
    json::Writer writer;
    writer.value(colors);
    return writer.take();
}

std::vector<std::string> colors_from_text(std::string_view text) {
    if (text.empty()) return {};
    // Text that fails to decode yields an empty list, not an error.
    return json::decode_text<std::vector<std::string>>(text).value_or(std::vector<std::string>{});
}

}  // namespace corvela::database
