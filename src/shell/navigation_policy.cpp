#include "shell/navigation_policy.hpp"

#include <webkit2/webkit2.h>

#include "shell/uri_scheme.hpp"

namespace corvela::shell {

namespace {

bool is_about_page(const char* uri) { return g_str_has_prefix(uri, "about:"); }

// A navigation's request does not tell the top frame from a frame inside the page; its response does,
// and refusing it there leaves the committed page untouched. An about: page comes without a response,
// so it is refused at its request in any frame (the application's page has no frames of its own).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri == nullptr || !is_about_page(uri)) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (uri != nullptr && is_app_origin(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A refused or unreachable address would otherwise put WebKit's error page in place of the application.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError*, gpointer) {
    return failing_uri == nullptr || !is_app_origin(failing_uri);
}

}  // namespace

void keep_to_app_origin(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
}

}  // namespace corvela::shell
