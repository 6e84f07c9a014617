/*
 * Builds and runs the desktop application on GTK and WebKit. The builder collects services, the
 * setup hook, menu handlers and the command handler. build moves them into the App after
 * initialising GTK, resolving paths and generating the IPC key, then sets up the default web
 * context: app scheme, refused downloads and, under WebDriver, automation. run queues start as
 * idle work, so windows and the setup hook come only once gtk_main is running. Closing the last
 * window or calling exit ends the loop and the process.
 */
#include "shell/app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/app_window.hpp"
#include "shell/automation.hpp"
#include "shell/download_policy.hpp"
#include "shell/ipc_router.hpp"
#include "shell/uri_scheme.hpp"
#include "support/diag.hpp"

namespace corvela::shell {

Builder& Builder::service(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    // A later call replaces the earlier hook.
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::on_menu_event(MenuEventHandler handler) {
    menu_handlers_.push_back(std::move(handler));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    // A later call replaces the earlier handler.
    commands_ = std::move(handler);
    return *this;
}

namespace {

// WebKit's DMA-BUF renderer needs a DRM render node; without one (a virtual display, a container) the
// webview stays blank, so it falls back to shared-memory buffers. Set before the web processes start.
void choose_renderer() {
    std::error_code ec;
    // An error from exists counts as no render node; the 0 passed to setenv keeps any value
    // already set.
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
    // Checked after GTK is up, so a missing asset provider is a failed result, not an abort.
    if (!context.assets) return fail("the application context has no asset provider");
    Paths paths = CORVELA_TRY(Paths::resolve(context.config.identifier));
    IpcKey key = CORVELA_TRY(IpcKey::generate());
    // The constructor is private, so the unique_ptr is built with new; *this is moved in, leaving
    // the builder's members moved-from.
    std::unique_ptr<App> app(new App(std::move(context), std::move(paths), std::move(key), std::move(*this)));

    WebKitWebContext* web_context = webkit_web_context_get_default();
    register_app_scheme(web_context, app->context_.assets);
    refuse_downloads(web_context);
    if (app->automated_) {
        // The lambda holds the raw pointer and answers the first window's view, or null before any
        // window exists.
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
    // Commands the router does not handle go to the program's handler; without one, nullopt is
    // answered for every command.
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
    // High priority lets start run before other idle work once the loop is up; returning
    // G_SOURCE_REMOVE runs it only once.
    g_idle_add_full(
        G_PRIORITY_HIGH, [](gpointer self) {
            static_cast<App*>(self)->start();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    running_ = true;
    gtk_main();
    // Cleared before the teardown, so windows destroyed below no longer lead close_window to call
    // exit.
    running_ = false;
    const int code = exit_code_;
    for (auto& window : windows_)
        if (window->widget) gtk_widget_destroy(std::exchange(window->widget, nullptr));
    // Exits with the code stored by exit, 0 when exit was never called.
    std::exit(code);
}

void App::exit(int code) {
    exit_code_ = code;
    // Before the loop runs, the process ends at once.
    if (running_) gtk_main_quit();
    else std::exit(code);
}

// The loop is ready: windows first, then the setup hook, which runs to its end before anything else.
void App::start() {
    for (const auto& config : context_.config.windows) {
        // Windows with create false are skipped; any other window that fails to be created aborts
        // the process.
        if (!config.create) continue;
        if (auto created = create_window(config); !created) {
            diag::err("Failed to setup app: {}", created.error());
            std::abort();
        }
    }
    if (setup_) {
        // The hook runs after every configured window exists; a failure aborts the process.
        if (auto done = setup_(*this); !done) {
            diag::err("Failed to setup app: error encountered during setup hook: {}", done.error());
            std::abort();
        }
    }
}


Status App::set_menu(MenuBar bar) {
    menu_ = std::move(bar);
    for (auto& window : windows_)
        if (window->widget && !window->menu_bar) attach_menu(*window);
    return {};
}

void App::attach_menu(Window& window) {
    // Each window gets its own GTK menu bar built from the shared MenuBar; activations reach
    // dispatch_menu_event with the item id.
    window.menu_bar = build_gtk_menu_bar(*menu_, window.accel_group, [this](const std::string& id) { dispatch_menu_event(id); });
    gtk_box_pack_start(GTK_BOX(window.box), window.menu_bar, FALSE, FALSE, 0);
    gtk_widget_show_all(window.menu_bar);
}

void App::dispatch_menu_event(const std::string& id) {
    const MenuEvent event{id};
    // Every handler sees every event, in the order the handlers were added.
    for (auto& handler : menu_handlers_) handler(*this, event);
}

// The last window closed ends the application with code 0.
void App::close_window(GtkWidget* widget) {
    for (auto& window : windows_)
        if (window->widget == widget) window->widget = nullptr;
    if (running_ && std::ranges::none_of(windows_, [](const auto& window) { return window->widget != nullptr; })) exit(0);
}


}  // namespace corvela::shell
