#pragma once
// A service of the shell: commands the page calls as "plugin:<id>|<command>", and an optional page script.
#include <optional>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

typedef struct _GtkWindow GtkWindow;

namespace corvela::shell {

class FsScope;
class Paths;

// What the running application lends its services.
class ServiceHost {
public:
    virtual ~ServiceHost() = default;
    virtual const Paths& paths() const = 0;
    virtual const FsScope& fs_scope() const = 0;
    virtual GtkWindow* main_window() const = 0;  // parent of the page's message boxes; may be null
    virtual const std::string& product_name() const = 0;
};

// A command as called, "plugin:<service>|<command>", taken apart.
struct ServiceCommand {
    std::string_view name;     // without "plugin:": what the grant list names
    std::string_view service;  // before the "|"
    std::string_view command;  // after it; empty without one
};

// nullopt for the program's own commands, which carry no "plugin:" prefix.
std::optional<ServiceCommand> parse_service_command(std::string_view called);

// The answer to a granted command that no service offers; `called` as the page called it.
std::string not_offered(std::string_view called);

struct ServiceCall {
    std::string_view command;  // without "plugin:<id>|"
    const IpcRequest& request;
    ServiceHost& host;
};

class Service {
public:
    virtual ~Service() = default;
    virtual std::string_view id() const = 0;
    // Runs at document start in every page, after the bridge's own script.
    virtual std::string page_script() const { return {}; }
    virtual bool offers(std::string_view command) const = 0;
    // Answers through `respond`, at once or later on the main thread.
    virtual void call(const ServiceCall& call, Responder respond) = 0;
};

}  // namespace corvela::shell
