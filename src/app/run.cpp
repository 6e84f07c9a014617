/*
 * Wires the shell together: a builder gets four services, the setup hook, the menu-event handler
 * and the command handler, and is then consumed by build along with a context made on a separate
 * thread. The two shims adapt the shell's callbacks to the app and database functions. If the
 * thread cannot start or the application cannot be built, the error is logged and the process
 * aborts.
 */
#include "app/run.hpp"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/shell_app_handle.hpp"
#include "app/setup.hpp"
#include "context/build_app_context.hpp"
#include "database/commands.hpp"
#include "shell/dialog_service.hpp"
#include "shell/fs_service.hpp"
#include "shell/opener_service.hpp"
#include "shell/shortcut_blocker.hpp"
#include "support/diag.hpp"

namespace corvela::app {

namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

[[noreturn]] void fatal(std::string_view message) {
    diag::err(message);
    std::abort();
}

shell::AppContext build_context_forwarder() { return context::build_app_context(); }

// The context is a large compiled-in structure; it is built on a thread of its own with an 8 MiB stack,
// which std::thread cannot ask for.
shell::AppContext build_context_on_thread() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, context_stack_size);
    shell::AppContext context;
    pthread_t thread;
    // The thread writes into context through this pointer, so the join below must come before
    // context is returned. pthread_create returns its error code instead of setting errno, which
    // is why strerror is given started.
    const int started = pthread_create(&thread, &attributes, context_thread_main, &context);
    pthread_attr_destroy(&attributes);
    if (started != 0) fatal(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(started)));
    pthread_join(thread, nullptr);
    return context;
}

}  // namespace

void* context_thread_main(void* result) {
    // "app-context" is 11 characters, within the 15 that a Linux thread name may hold.
    pthread_setname_np(pthread_self(), "app-context");
    *static_cast<shell::AppContext*>(result) = build_context_forwarder();
    return nullptr;
}

void handle_menu_event_shim(shell::App& app, const shell::MenuEvent& event) { handle_menu_event(app, event); }

std::optional<Result<std::string>> invoke_handler_shim(std::string_view command, const shell::IpcPayload& args, shell::App& app) {
    // The handle refers to app and lasts only for this call; the database layer reaches the
    // application only through it.
    const ShellAppHandle handle(app);
    return database::invoke_handler(command, args, handle);
}

void run() {
    shell::Builder builder;
    builder.service(std::make_unique<shell::ShortcutBlocker>(shell::all_shortcut_options))
        .service(std::make_unique<shell::OpenerService>())
        .service(std::make_unique<shell::FsService>())
        .service(std::make_unique<shell::DialogService>())
        .setup(setup_app)
        .on_menu_event(handle_menu_event_shim)
        .invoke_handler(invoke_handler_shim);
    // build takes the builder as an rvalue, so builder must not be used after this line.
    auto app = std::move(builder).build(build_context_on_thread());
    if (!app) fatal(fmt::format("error while running corvela application: {}", app.error()));
    (*app)->run();
}

}  // namespace corvela::app
