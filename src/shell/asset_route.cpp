/*
 * Maps a percent-encoded request path to an embedded asset. The path is decoded, stripped of its
 * leading slash and folded into a key of single-slash parts; a fixed list of candidate keys is
 * then tried against the AssetProvider in order. The content type comes from the extension of the
 * key that answered, and any path that names no asset falls back to "/index.html".
 */
#include "shell/asset_route.hpp"

#include <array>

#include "shell/percent_decode.hpp"

namespace corvela::shell {

namespace {

struct ContentType {
    std::string_view extension;
    std::string_view type;
};

// The first matching extension wins; any other extension is served as application/octet-stream.
constexpr ContentType content_types[] = {
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".css", "text/css"},
    {".svg", "image/svg+xml"},
};

// "/" between the path's parts, whatever runs of slashes the request had.
std::string key_of(std::string_view path) {
    std::string key;
    std::size_t pos = 0;
    // "<=" lets the last part, which ends at the string's end, be appended: "a//b/" gives "/a",
    // skips the empty part, gives "/b" and stops, so the key is "/a/b".
    while (pos <= path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        if (end > pos) key.append("/").append(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return key;
}

}  // namespace

std::string_view content_type_of(std::string_view key) {
    for (const auto& [extension, type] : content_types)
        if (key.ends_with(extension)) return type;
    return "application/octet-stream";
}

std::optional<AssetResponse> route_asset(const AssetProvider& assets, std::string_view request_path) {
    std::string path = percent_decode(request_path);
    if (path.starts_with('/')) path.erase(0, 1);
    // An empty path is the root, whose key becomes "/index.html".
    if (path.empty()) path = "index.html";
    const std::string key = key_of(path);

    // For "about" the order is "/about", "/about.html", "/about/index.html" and then
    // "/index.html", so a page route with no file of its own still gets the application page.
    const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const std::string& candidate : candidates) {
        if (auto body = assets.get(candidate))
            return AssetResponse{candidate, std::string(content_type_of(candidate)), *std::move(body)};
    }
    return std::nullopt;
}

}  // namespace corvela::shell
