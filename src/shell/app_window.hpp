#pragma once
// One window of the application: its widgets, its view and the page the view has committed.
#include <string>

#include "shell/app.hpp"

typedef struct _GtkAccelGroup GtkAccelGroup;
typedef struct _WebKitWebView WebKitWebView;

namespace corvela::shell {

struct App::Window {
    App* app = nullptr;
    std::string label;
    GtkWidget* widget = nullptr;
    GtkWidget* box = nullptr;
    GtkWidget* menu_bar = nullptr;
    GtkAccelGroup* accel_group = nullptr;
    WebKitWebView* view = nullptr;
    // The page the top frame shows: the view's own URI is the requested one while a load is pending.
    std::string committed_uri;
};

}  // namespace corvela::shell
