#include "shell/app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/automation.hpp"
#include "shell/ipc_bridge.hpp"
#include "shell/ipc_router.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/permissions.hpp"
#include "shell/uri_scheme.hpp"
#include "support/diag.hpp"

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

Builder& Builder::service(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::on_menu_event(MenuEventHandler handler) {
    menu_handlers_.push_back(std::move(handler));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    commands_ = std::move(handler);
    return *this;
}

namespace {

// WebKit's DMA-BUF renderer needs a DRM render node; without one (a virtual display, a container) the
// webview stays blank, so it falls back to shared-memory buffers. Set before the web processes start.
void choose_renderer() {
    std::error_code ec;
    if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER") == nullptr && !std::filesystem::exists("/dev/dri", ec))
        setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

}  // namespace

Result<std::unique_ptr<App>> Builder::build(AppContext context) && {
    choose_renderer();
    if (!gtk_init_check(nullptr, nullptr)) {
        diag::err("Failed to initialize GTK backend: no display could be opened");
        std::abort();
    }
    if (!context.assets) return fail("the application context has no asset provider");
    Paths paths = CORVELA_TRY(Paths::resolve(context.config.identifier));
    IpcKey key = CORVELA_TRY(IpcKey::generate());
    std::unique_ptr<App> app(new App(std::move(context), std::move(paths), std::move(key), std::move(*this)));

    WebKitWebContext* web_context = webkit_web_context_get_default();
    register_app_scheme(web_context, app->context_.assets);
    if (app->automated_) {
        enable_automation(web_context, app->context_.package, [raw = app.get()]() -> WebKitWebView* {
            return raw->windows_.empty() ? nullptr : raw->windows_.front()->view;
        });
    }
    return app;
}

App::App(AppContext context, Paths paths, IpcKey key, Builder&& builder)
    : context_(std::move(context)),
      paths_(std::move(paths)),
      scope_(paths_, context_.permissions.fs_scope_allow, context_.permissions.fs_scope_deny),
      key_(std::move(key)),
      services_(std::move(builder.services_)),
      setup_(std::move(builder.setup_)),
      menu_handlers_(std::move(builder.menu_handlers_)),
      commands_(std::move(builder.commands_)),
      automated_(started_by_webdriver()) {
    router_ = std::make_unique<IpcRouter>(
        context_.permissions, services_,
        [this](std::string_view command, const IpcPayload& payload) -> std::optional<Result<std::string>> {
            if (!commands_) return std::nullopt;
            return commands_(command, payload, *this);
        },
        *this);
}

App::~App() = default;

GtkWindow* App::main_window() const {
    return windows_.empty() ? nullptr : GTK_WINDOW(windows_.front()->widget);
}

void App::run() {
    g_idle_add_full(
        G_PRIORITY_HIGH, [](gpointer self) {
            static_cast<App*>(self)->start();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    running_ = true;
    gtk_main();
    running_ = false;
    const int code = exit_code_;
    for (auto& window : windows_)
        if (window->widget) gtk_widget_destroy(std::exchange(window->widget, nullptr));
    std::exit(code);
}

void App::exit(int code) {
    exit_code_ = code;
    if (running_) gtk_main_quit();
    else std::exit(code);
}

// The loop is ready: windows first, then the setup hook, which runs to its end before anything else.
void App::start() {
    for (const auto& config : context_.config.windows) {
        if (!config.create) continue;
        if (auto created = create_window(config); !created) {
            diag::err("Failed to setup app: {}", created.error());
            std::abort();
        }
    }
    if (setup_) {
        if (auto done = setup_(*this); !done) {
            diag::err("Failed to setup app: error encountered during setup hook: {}", done.error());
            std::abort();
        }
    }
}

namespace {

struct MessageContext {
    App::Window* window;
    const IpcRouter* router;
    const IpcKey* key;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data);

// Top frame only: a frame inside the page never gets the bridge's internals, nor the key in them.
void add_script(WebKitUserContentManager* manager, const std::string& source, const char* const* allow = nullptr,
                const char* const* block = nullptr) {
    if (source.empty()) return;
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, block);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

GdkPixbuf* icon_pixbuf(const Icon& icon) {
    if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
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
    if (config.x && config.y) gtk_window_move(gtk_window, static_cast<int>(*config.x), static_cast<int>(*config.y));
    if (config.min_width || config.min_height)
        gtk_widget_set_size_request(widget, static_cast<int>(config.min_width.value_or(-1)),
                                    static_cast<int>(config.min_height.value_or(-1)));
    if (GdkPixbuf* icon = icon_pixbuf(context_.default_window_icon)) {
        gtk_window_set_icon(gtk_window, icon);
        g_object_unref(icon);
    }
    window->accel_group = gtk_accel_group_new();
    gtk_window_add_accel_group(gtk_window, window->accel_group);
    g_object_unref(window->accel_group);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The key goes only into pages of the application's origin; any other page gets the internals
    // without it, so the services' scripts still find them and its calls are refused.
    const std::string own_pages = app_url("*");
    const char* const own[] = {own_pages.c_str(), nullptr};
    add_script(content, ipc_internals_script(key_.text()), own, nullptr);
    add_script(content, ipc_internals_script(""), nullptr, own);
    for (const auto& service : services_) add_script(content, service->page_script());
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, std::string(ipc_channel).c_str(),
                                                                                nullptr))
        return fail("unable to register the IPC message handler");

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
    if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_context_get_default(),
                                              "user-content-manager", content, "settings", settings,
                                              "is-controlled-by-automation", automated_, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    window->view = view;
    keep_to_app_origin(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* loaded, WebKitLoadEvent event, gpointer data) {
                         const char* uri = webkit_web_view_get_uri(loaded);
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<Window*>(data)->committed_uri = uri ? uri : "";
                     }),
                     window.get());

    g_signal_connect_data(content, (std::string("script-message-with-reply-received::") + std::string(ipc_channel)).c_str(),
                          G_CALLBACK(on_script_message), new MessageContext{window.get(), router_.get(), &key_},
                          [](gpointer data, GClosure*) { delete static_cast<MessageContext*>(data); }, GConnectFlags(0));

    window->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(window->box), GTK_WIDGET(view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(widget), window->box);

    // window.close() and a WebDriver closing its browsing context end up here.
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer widget) {
                         gtk_widget_destroy(GTK_WIDGET(widget));
                     }),
                     widget);
    g_signal_connect(widget, "destroy", G_CALLBACK(+[](GtkWidget* destroyed, gpointer self) {
                         static_cast<App*>(self)->close_window(destroyed);
                     }),
                     this);

    window->widget = widget;
    windows_.push_back(std::move(window));
    Window& created = *windows_.back();
    if (menu_) attach_menu(created);

    webkit_web_view_load_uri(view, app_url(config.url.empty() ? "index.html" : config.url).c_str());
    gtk_widget_grab_focus(GTK_WIDGET(view));
    if (config.visible) {
        gtk_widget_show_all(widget);
        if (config.maximized) gtk_window_maximize(gtk_window);
        if (config.fullscreen) gtk_window_fullscreen(gtk_window);
        if (config.focus) gtk_window_present(gtk_window);
    }
    return {};
}

Status App::set_menu(MenuBar bar) {
    menu_ = std::move(bar);
    for (auto& window : windows_)
        if (window->widget && !window->menu_bar) attach_menu(*window);
    return {};
}

void App::attach_menu(Window& window) {
    window.menu_bar = build_gtk_menu_bar(*menu_, window.accel_group, [this](const std::string& id) { dispatch_menu_event(id); });
    gtk_box_pack_start(GTK_BOX(window.box), window.menu_bar, FALSE, FALSE, 0);
    gtk_widget_show_all(window.menu_bar);
}

void App::dispatch_menu_event(const std::string& id) {
    const MenuEvent event{id};
    for (auto& handler : menu_handlers_) handler(*this, event);
}

// The last window closed ends the application with code 0.
void App::close_window(GtkWidget* widget) {
    for (auto& window : windows_)
        if (window->widget == widget) window->widget = nullptr;
    if (running_ && std::ranges::none_of(windows_, [](const auto& window) { return window->widget != nullptr; })) exit(0);
}

namespace {

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* context = static_cast<MessageContext*>(data);
    JSCContext* js = jsc_value_get_context(value);
    g_object_ref(js);
    webkit_script_message_reply_ref(reply);
    Responder respond([js, reply](IpcAnswer answer) {
        const std::string text = encode_ipc_answer(answer);
        JSCValue* result = jsc_value_new_string(js, text.c_str());
        webkit_script_message_reply_return_value(reply, result);
        g_object_unref(result);
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
    });

    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    auto request = parse_ipc_message(text != nullptr ? text : "", *context->key);
    g_free(text);
    if (!request) {
        respond.error(request.error());
        return TRUE;
    }
    const App::Window& window = *context->window;
    const CallOrigin origin{window.label, is_app_origin(window.committed_uri)};
    context->router->route(*request, origin, std::move(respond));
    return TRUE;
}

}  // namespace

}  // namespace corvela::shell
