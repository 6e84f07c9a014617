#pragma once
// The shell's navigation policy: the top frame of a window keeps the application's own page.
typedef struct _WebKitWebView WebKitWebView;

namespace corvela::shell {

// Refuses every top-frame navigation to an address outside the application's origin (a dropped file,
// a link, a script setting `location`): the page, its state and the bridge stay as they were.
void keep_to_app_origin(WebKitWebView* view);

}  // namespace corvela::shell
