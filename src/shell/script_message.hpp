#pragma once
// The page's calls as they arrive over the view's script message channel: parsed with the run's key,
// judged by the page the window has committed, routed, and answered to the frame that posted them.
#include <functional>
#include <string>
#include <string_view>

#include "shell/app_window.hpp"
#include "shell/ipc_bridge.hpp"
#include "shell/ipc.hpp"
#include "shell/permissions.hpp"
#include "support/result.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace corvela::shell {

class IpcKey;
class IpcRouter;

// The reply of a call whose answer cannot be encoded (too large to allocate, say).
inline constexpr char unencodable_answer[] = R"({"err":"the answer could not be encoded"})";

// The sink of a call posted by the page: hands the encoded answer to `deliver`, then lets `release` give back
// what the call holds. An answer whose encoding throws is delivered as `unencodable_answer`, so the page's
// promise settles either way and nothing stays held. `encode` is there for tests to make encoding throw.
Responder::Sink page_reply(std::function<void(const char* reply)> deliver, std::function<void()> release,
                           std::function<std::string(const IpcAnswer&)> encode = encode_ipc_answer);

// Parses and routes one posted call and answers it through `reply` exactly once. An exception out of a
// command or service becomes the call's error answer and a line on standard error, never the end of the
// program.
void answer_script_message(std::string_view text, const IpcKey& key, const CallOrigin& origin, const IpcRouter& router,
                           Responder::Sink reply);

// Opens the channel on `content`; every call posted in `window` goes to `router`.
Status receive_script_messages(WebKitUserContentManager* content, const App::Window& window, const IpcRouter& router,
                               const IpcKey& key);

}  // namespace corvela::shell
