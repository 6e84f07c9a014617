/*
 * Sends chosen links to the desktop's handler. The page script catches a primary click on a link
 * whose target is _blank, or any link clicked with Ctrl or Shift. It keeps only http, https,
 * mailto and tel, and posts the link as open_url. call checks the url argument, launches the
 * default handler and answers null on success.
 */
#include "shell/opener_service.hpp"

#include <gio/gio.h>

#include <fmt/format.h>

namespace corvela::shell {
using nlohmann::json;

namespace {

constexpr const char* page_script_text = R"JS((() => {
  const protocols = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
    if (!link || !(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    const url = new URL(link.href);
    if (!protocols.includes(url.protocol)) return;
    event.preventDefault();
    window.__CORVELA_INTERNALS__.invoke("plugin:opener|open_url", { url: url.toString() }).catch(() => {});
  });
})();
)JS";

}  // namespace

std::string OpenerService::page_script() const { return page_script_text; }

void OpenerService::call(const ServiceCall& call, Responder respond) {
    const auto* args = std::get_if<json>(&call.request.payload);
    if (args == nullptr || !args->is_object() || !args->contains("url"))
        return respond.error("command open_url missing required key url");
    if (!(*args)["url"].is_string()) return respond.error("invalid args `url` for command `open_url`: expected a string");
    const std::string url = (*args)["url"].get<std::string>();
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string text = fmt::format("failed to open {}: {}", url, error ? error->message : "unknown error");
        // The error is freed after its message is copied into the answer.
        g_clear_error(&error);
        return respond.error(std::move(text));
    }
    respond.json(nullptr);
}

}  // namespace corvela::shell
