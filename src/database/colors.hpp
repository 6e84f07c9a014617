#pragma once
// The colours of a multi-coloured filament as the tables hold them: a compact JSON array of strings,
// or the empty text for none.
#include <string>
#include <string_view>
#include <vector>

namespace corvela::database {

std::string colors_to_text(const std::vector<std::string>& colors);

// Anything but a JSON array of strings (surrounding white space allowed) is no colours at all.
std::vector<std::string> colors_from_text(std::string_view text);

}  // namespace corvela::database
