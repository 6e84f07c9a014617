#pragma once
// The page's calls as they arrive over the view's script message channel: parsed with the run's key,
// judged by the page the window has committed, routed, and answered to the frame that posted them.
#include <string_view>

#include "shell/app_window.hpp"
#include "shell/ipc.hpp"
#include "shell/permissions.hpp"
#include "support/result.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace corvela::shell {

class IpcKey;
class IpcRouter;

// Parses and routes one posted call and answers it through `reply` exactly once. An exception out of a
// command or service becomes the call's error answer and a line on standard error, never the end of the
// program.
void answer_script_message(std::string_view text, const IpcKey& key, const CallOrigin& origin, const IpcRouter& router,
                           Responder::Sink reply);

// Opens the channel on `content`; every call posted in `window` goes to `router`.
Status receive_script_messages(WebKitUserContentManager* content, const App::Window& window, const IpcRouter& router,
                               const IpcKey& key);

}  // namespace corvela::shell
