#pragma once
// "%xx" escapes of a URL path or a header value turned into their bytes; a stray "%" stays as it is.
#include <string>
#include <string_view>

namespace corvela::shell {

std::string percent_decode(std::string_view text);

}  // namespace corvela::shell
