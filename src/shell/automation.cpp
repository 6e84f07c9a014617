/*
 * Turns on WebKit automation for a web context and answers each automation session with the
 * package's name, version and main webview. enable_automation stores the name, version and a view
 * getter in a heap Automation record; each automation-started signal hands that record to the new
 * session's setup, and each create-web-view request of the session calls the getter.
 */
#include "shell/automation.hpp"

#include <webkit2/webkit2.h>

#include <cstdlib>

namespace corvela::shell {

namespace {

struct Automation {
    std::string name;
    SemVer version;
    std::function<WebKitWebView*()> main_view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    // Every request returns the existing main view; no new view is created for the session.
    return static_cast<Automation*>(data)->main_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* automation = static_cast<Automation*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, automation->name.c_str());
    // Only major, minor and patch are passed; pre-release and build text are dropped.
    webkit_application_info_set_version(info, static_cast<guint64>(automation->version.major),
                                        static_cast<guint64>(automation->version.minor),
                                        static_cast<guint64>(automation->version.patch));
    webkit_automation_session_set_application_info(session, info);
    // The session keeps its own reference to the info.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), automation);
}

}  // namespace

bool started_by_webdriver() {
    const char* server = std::getenv("WEBKIT_INSPECTOR_SERVER");
    // A set but empty variable counts as not started by WebDriver.
    return server != nullptr && *server != '\0';
}

void enable_automation(WebKitWebContext* context, const PackageInfo& package, std::function<WebKitWebView*()> main_view) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // Lives as long as the process: sessions may start at any time.
    auto* automation = new Automation{package.name, package.version, std::move(main_view)};
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), automation);
}

}  // namespace corvela::shell
