#pragma once
// A service of the shell: commands the page calls as "plugin:<id>|<command>", and an optional page script.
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
