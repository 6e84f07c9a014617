#pragma once
// The page's calls as they arrive over the view's script message channel: parsed with the run's key,
// judged by the page the window has committed, routed, and answered to the frame that posted them.
#include "shell/app_window.hpp"
#include "support/result.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace corvela::shell {

class IpcKey;
class IpcRouter;

// Opens the channel on `content`; every call posted in `window` goes to `router`.
Status receive_script_messages(WebKitUserContentManager* content, const App::Window& window, const IpcRouter& router,
                               const IpcKey& key);

}  // namespace corvela::shell
