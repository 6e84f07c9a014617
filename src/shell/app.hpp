#pragma once
// The application: built once from the builder and the context, then run on the main thread until it exits.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context.hpp"
#include "shell/fs_scope.hpp"
#include "shell/ipc.hpp"
#include "shell/ipc_key.hpp"
#include "shell/menu.hpp"
#include "shell/paths.hpp"
#include "shell/service.hpp"

namespace corvela::shell {

class App;
class IpcRouter;

struct MenuEvent {
    std::string id;
};

using SetupHook = std::function<Status(App&)>;
using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
// The program's own commands; nullopt when it has none of that name.
using CommandHandler = std::function<std::optional<Result<std::string>>(std::string_view, const IpcPayload&, App&)>;

class Builder {
public:
    Builder& service(std::unique_ptr<Service> service);
    Builder& setup(SetupHook hook);
    Builder& on_menu_event(MenuEventHandler handler);
    Builder& invoke_handler(CommandHandler handler);

    // Initialises the toolkit; without a display the process ends here with a fatal message.
    Result<std::unique_ptr<App>> build(AppContext context) &&;

private:
    friend class App;
    std::vector<std::unique_ptr<Service>> services_;
    SetupHook setup_;
    std::vector<MenuEventHandler> menu_handlers_;
    CommandHandler commands_;
};

class App final : public ServiceHost {
public:
    ~App() override;

    // Creates the configured windows, runs the setup hook, then the event loop; ends the process.
    [[noreturn]] void run();
    // Ends the event loop; the process exits with `code`.
    void exit(int code);
    // The application-wide menu bar, attached to every window that has none.
    Status set_menu(MenuBar bar);

    const AppContext& context() const { return context_; }
    const Paths& paths() const override { return paths_; }
    const FsScope& fs_scope() const override { return scope_; }
    GtkWindow* main_window() const override;
    const std::string& product_name() const override { return context_.config.product_name; }

    struct Window;

private:
    friend class Builder;
    App(AppContext context, Paths paths, IpcKey key, Builder&& builder);

    void start();
    Status create_window(const WindowConfig& config);
    void attach_menu(Window& window);
    void dispatch_menu_event(const std::string& id);
    void close_window(GtkWidget* widget);

    AppContext context_;
    Paths paths_;
    FsScope scope_;
    IpcKey key_;
    std::vector<std::unique_ptr<Service>> services_;
    SetupHook setup_;
    std::vector<MenuEventHandler> menu_handlers_;
    CommandHandler commands_;
    std::optional<MenuBar> menu_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::unique_ptr<IpcRouter> router_;
    bool automated_ = false;
    bool running_ = false;
    int exit_code_ = 0;
};

}  // namespace corvela::shell
