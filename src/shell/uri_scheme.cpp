/*
 * Serves the embedded assets under the application's scheme and tells its URLs apart.
 * register_app_scheme hands WebKit a heap copy of the provider's shared pointer, which the destroy
 * notify frees, and marks the scheme secure and CORS-enabled. on_request resolves each request
 * path through route_asset. It answers 200 with the body and its Content-Type, or a not-found
 * error. app_url and is_app_origin build and test page URLs against app_origin.
 */
#include "shell/uri_scheme.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include "shell/asset_route.hpp"

namespace corvela::shell {

std::string app_url(std::string_view page) {
    while (page.starts_with('/')) page.remove_prefix(1);
    return fmt::format("{}/{}", app_origin, page);
}

bool is_app_origin(std::string_view url) {
    if (!url.starts_with(app_origin)) return false;
    url.remove_prefix(app_origin.size());
    return url.empty() || url.front() == '/' || url.front() == '?' || url.front() == '#';
}

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& assets = *static_cast<std::shared_ptr<const AssetProvider>*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A request without a path is routed as the empty path.
    auto asset = route_asset(*assets, path != nullptr ? path : "");
    if (!asset) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no asset for %s", path != nullptr ? path : "");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The body moves to the heap so the GBytes can own it without copying; its free function
    // deletes the string when the last reference goes.
    auto* content = new std::string(std::move(asset->body));
    const auto size = static_cast<gint64>(content->size());
    GBytes* bytes = g_bytes_new_with_free_func(content->data(), content->size(),
                                               [](gpointer owned) { delete static_cast<std::string*>(owned); }, content);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
    // The MIME type alone is not a header: the page's fetch() would see no Content-Type.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These were created here, and each one's reference is given back once the response is handed
    // over.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetProvider> assets) {
    webkit_web_context_register_uri_scheme(
        context, std::string(app_scheme).c_str(), on_request, new std::shared_ptr<const AssetProvider>(std::move(assets)),
        [](gpointer data) { delete static_cast<std::shared_ptr<const AssetProvider>*>(data); });
    // Secure, so the page has the secure-context APIs (the clipboard) a local page is entitled to.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(app_scheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(app_scheme).c_str());
}

}  // namespace corvela::shell
