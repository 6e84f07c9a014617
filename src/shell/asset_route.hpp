#pragma once
// What the application scheme answers for a request path: the embedded file and its content type.
#include <optional>
#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace corvela::shell {

struct AssetResponse {
    std::string key;  // the asset that answered, "/index.html" for any path that names none
    std::string content_type;
    std::string body;
};

// The path as the request carries it, percent-encoded. Nothing only when even the page is missing.
std::optional<AssetResponse> route_asset(const AssetProvider& assets, std::string_view request_path);

std::string_view content_type_of(std::string_view key);

}  // namespace corvela::shell
