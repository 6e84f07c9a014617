#include "shell/script_message.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/ipc_bridge.hpp"
#include "shell/ipc_router.hpp"
#include "shell/uri_scheme.hpp"

namespace corvela::shell {

namespace {

struct MessageContext {
    const App::Window* window;
    const IpcRouter* router;
    const IpcKey* key;
};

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

Status receive_script_messages(WebKitUserContentManager* content, const App::Window& window, const IpcRouter& router,
                               const IpcKey& key) {
    const std::string channel(ipc_channel);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, channel.c_str(), nullptr))
        return fail("unable to register the IPC message handler");
    g_signal_connect_data(content, ("script-message-with-reply-received::" + channel).c_str(), G_CALLBACK(on_script_message),
                          new MessageContext{&window, &router, &key},
                          [](gpointer data, GClosure*) { delete static_cast<MessageContext*>(data); }, GConnectFlags(0));
    return {};
}

}  // namespace corvela::shell
