#pragma once
// The application's own URI scheme, which serves the embedded assets to the webview.
#include <memory>
#include <string>
#include <string_view>

#include "shell/context.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace corvela::shell {

inline constexpr std::string_view app_scheme = "corvela";
inline constexpr std::string_view app_origin = "corvela://localhost";

// The page URL of an asset key such as "index.html".
std::string app_url(std::string_view page);
// Whether a page URL has the application's own origin.
bool is_app_origin(std::string_view url);

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetProvider> assets);

}  // namespace corvela::shell
