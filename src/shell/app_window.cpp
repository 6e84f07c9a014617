/*
 * Builds one application window: a GTK top-level set up from a WindowConfig, holding a vertical
 * box with a WebKit view whose content manager carries the IPC internals, each service's page
 * script and the script-message receiver. The Window record is owned by the App's windows_ list,
 * and signal handlers are given raw pointers to it, to the widget or to the App. Closing the view
 * destroys the widget, and the widget's destroy signal passes it to close_window. The view begins
 * loading the application's page only after the record is stored and any menu is attached.
 */
#include "shell/app_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/ipc_bridge.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/script_message.hpp"
#include "shell/uri_scheme.hpp"

namespace corvela::shell {

namespace {

// Top frame only: a frame inside the page never gets the bridge's internals, nor the key in them.
void add_script(WebKitUserContentManager* manager, const std::string& source, const char* const* allow = nullptr,
                const char* const* block = nullptr) {
    // A service whose page_script is empty therefore adds no script at all.
    if (source.empty()) return;
    // allow and block are null-terminated URI pattern lists, and a null list sets no restriction;
    // the manager keeps its own reference, so the local one is dropped straight after adding.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, block);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

GdkPixbuf* icon_pixbuf(const Icon& icon) {
    // The byte count must be exactly width × height × 4, computed in size_t so the product cannot
    // wrap: a 16 × 16 icon needs 1024 bytes, and any other size yields no icon.
    if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    // Non-premultiplied RGBA with alpha, 8 bits per sample, rows width × 4 bytes apart; the pixbuf
    // holds its own reference to the bytes, so this one can be released.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    g_bytes_unref(bytes);
    return pixbuf;
}

}  // namespace

Status App::create_window(const WindowConfig& config) {
    auto window = std::make_unique<Window>();
    window->app = this;
    window->label = config.label;

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* gtk_window = GTK_WINDOW(widget);
    gtk_window_set_title(gtk_window, config.title.c_str());
    gtk_window_set_default_size(gtk_window, static_cast<int>(config.width), static_cast<int>(config.height));
    gtk_window_set_resizable(gtk_window, config.resizable);
    gtk_window_set_decorated(gtk_window, config.decorations);
    gtk_window_set_deletable(gtk_window, config.closable);
    gtk_window_set_keep_above(gtk_window, config.always_on_top);
    gtk_window_set_keep_below(gtk_window, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(gtk_window, config.skip_taskbar);
    gtk_window_set_accept_focus(gtk_window, config.focusable);
    gtk_window_set_position(gtk_window, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    // The window is moved only when both coordinates are given; one alone is ignored.
    if (config.x && config.y) gtk_window_move(gtk_window, static_cast<int>(*config.x), static_cast<int>(*config.y));
    // A missing minimum is passed as -1, which leaves that dimension unconstrained.
    if (config.min_width || config.min_height)
        gtk_widget_set_size_request(widget, static_cast<int>(config.min_width.value_or(-1)),
                                    static_cast<int>(config.min_height.value_or(-1)));
    // icon_pixbuf returns a new reference or null; the window takes its own, so the local one is
    // released.
    if (GdkPixbuf* icon = icon_pixbuf(context_.default_window_icon)) {
        gtk_window_set_icon(gtk_window, icon);
        g_object_unref(icon);
    }
    window->accel_group = gtk_accel_group_new();
    gtk_window_add_accel_group(gtk_window, window->accel_group);
    // The window now holds the group, so window->accel_group stays valid for as long as the window
    // lives.
    g_object_unref(window->accel_group);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The key goes only into pages of the application's origin; any other page gets the internals
    // without it, so the services' scripts still find them and its calls are refused.
    const std::string own_pages = app_url("*");
    // WebKit reads these lists up to a null entry, so the terminator is required.
    const char* const own[] = {own_pages.c_str(), nullptr};
    add_script(content, ipc_internals_script(key_.text()), own, nullptr);
    // Because the same pattern is the allow list of one script and the block list of the other, a
    // top-frame page gets exactly one of the two internals scripts.
    add_script(content, ipc_internals_script(""), nullptr, own);
    for (const auto& service : services_) add_script(content, service->page_script());
    // The receiver is registered on the content manager before the view exists, so the first page
    // can already send messages.
    CORVELA_CHECK(receive_script_messages(content, *window, *router_, key_));

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
    if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());

    // The content manager and the automation flag are construct-only properties, so the view must
    // be built with g_object_new; every window shares the default web context.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_context_get_default(),
                                              "user-content-manager", content, "settings", settings,
                                              "is-controlled-by-automation", automated_, nullptr));
    // The view holds its own references to the manager and the settings.
    g_object_unref(content);
    g_object_unref(settings);
    window->view = view;
    keep_to_app_origin(view);
    // The Window pointer stays valid after the unique_ptr is moved into windows_, because the heap
    // object itself does not move.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* loaded, WebKitLoadEvent event, gpointer data) {
                         const char* uri = webkit_web_view_get_uri(loaded);
                         // Only a committed load updates committed_uri; a null URI is stored as an
                         // empty string.
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<Window*>(data)->committed_uri = uri ? uri : "";
                     }),
                     window.get());

    window->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(window->box), GTK_WIDGET(view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(widget), window->box);

    // window.close() and a WebDriver closing its browsing context end up here.
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer widget) {
                         // Destroying the widget fires its destroy signal below, which removes the
                         // window from the App.
                         gtk_widget_destroy(GTK_WIDGET(widget));
                     }),
                     widget);
    // close_window gets the destroyed widget itself, which is how it finds the matching Window.
    g_signal_connect(widget, "destroy", G_CALLBACK(+[](GtkWidget* destroyed, gpointer self) {
                         static_cast<App*>(self)->close_window(destroyed);
                     }),
                     this);

    window->widget = widget;
    windows_.push_back(std::move(window));
    Window& created = *windows_.back();
    // A menu is attached only when the App has one, and only after the Window is in windows_.
    if (menu_) attach_menu(created);

    // An empty url loads the application's "index.html"; "settings.html" loads
    // app_url("settings.html").
    webkit_web_view_load_uri(view, app_url(config.url.empty() ? "index.html" : config.url).c_str());
    gtk_widget_grab_focus(GTK_WIDGET(view));
    // A window created hidden also skips maximizing, fullscreen and focus.
    if (config.visible) {
        gtk_widget_show_all(widget);
        if (config.maximized) gtk_window_maximize(gtk_window);
        if (config.fullscreen) gtk_window_fullscreen(gtk_window);
        if (config.focus) gtk_window_present(gtk_window);
    }
    return {};
}

}  // namespace corvela::shell
