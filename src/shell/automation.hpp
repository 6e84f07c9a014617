#pragma once
// WebKit automation for end-to-end tests: on only when WebKitWebDriver started the program.
#include <functional>

#include "shell/context.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace corvela::shell {

// WebKitWebDriver sets WEBKIT_INSPECTOR_SERVER for the program it starts.
bool started_by_webdriver();

// Allows automation and hands each session the main webview (created as controlled by automation).
void enable_automation(WebKitWebContext* context, const PackageInfo& package, std::function<WebKitWebView*()> main_view);

}  // namespace corvela::shell
