#pragma once
// Byte texts that should be UTF-8: file names and files from outside.
#include <string>
#include <string_view>

namespace corvela {

bool is_valid_utf8(std::string_view bytes);

// Every ill-formed sequence (the longest prefix of a valid one, or one byte) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace corvela
