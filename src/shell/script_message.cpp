/*
 * Carries page calls from WebKit's script message channel to the IPC router and back.
 * receive_script_messages connects on_script_message with a heap MessageContext, which the
 * signal's destroy notify frees. Each message holds a reference on its JS context and its reply,
 * is read as a string and goes to answer_script_message. That function parses it with the key and
 * routes it with a responder built on page_reply, whose sink encodes the answer, delivers it and
 * then drops both references. Exceptions thrown while routing reach the catch blocks, which answer
 * through the same shared sink.
 */
#include "shell/script_message.hpp"

#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "shell/ipc_bridge.hpp"
#include "shell/ipc_router.hpp"
#include "shell/uri_scheme.hpp"
#include "support/diag.hpp"

namespace corvela::shell {

namespace {

// Borrowed pointers, so the window, router and key must outlive the signal connection.
struct MessageContext {
    const App::Window* window;
    const IpcRouter* router;
    const IpcKey* key;
};

// The handler's catch answers through the same responder as the route: it answers once, and a call
// never answered gets the drop's error.
void answer_with_exception(Responder& reply, std::string_view command, std::string what) {
    diag::err("❌ Command{}{} ended in an exception: {}", command.empty() ? "" : " ", command, what);
    reply.error(std::move(what));
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* context = static_cast<MessageContext*>(data);
    JSCContext* js = jsc_value_get_context(value);
    // Both stay held until release runs, so an answer given later on the main thread still finds a
    // live context and reply.
    g_object_ref(js);
    webkit_script_message_reply_ref(reply);
    auto deliver = [js, reply](const char* text) {
        JSCValue* result = jsc_value_new_string(js, text);
        webkit_script_message_reply_return_value(reply, result);
        g_object_unref(result);
    };
    auto release = [js, reply] {
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
    };

    // A message that is not a string is passed on as an empty text.
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const std::string message = text != nullptr ? text : "";
    g_free(text);
    const App::Window& window = *context->window;
    answer_script_message(message, *context->key, CallOrigin{window.label, is_app_origin(window.committed_uri)},
                          *context->router, page_reply(deliver, release));
    // TRUE tells WebKit that the reply is given through the held reply object, now or later.
    return TRUE;
}

}  // namespace

Responder::Sink page_reply(std::function<void(const char*)> deliver, std::function<void()> release,
                           std::function<std::string(const IpcAnswer&)> encode) {
    return [deliver = std::move(deliver), release = std::move(release), encode = std::move(encode)](IpcAnswer answer) {
        // Release runs in a destructor, so the references go back even if encoding or deliver
        // throws.
        struct Release {
            const std::function<void()>& release;
            ~Release() { release(); }
        } released{release};
        std::string text;
        const char* reply = unencodable_answer;
        try {
            text = encode(answer);
            reply = text.c_str();
        } catch (...) {
        }
        deliver(reply);
    };
}

void answer_script_message(std::string_view text, const IpcKey& key, const CallOrigin& origin, const IpcRouter& router,
                           Responder::Sink sink) {
    // Shared, so the responder handed to the router and the catch blocks below reach one and the
    // same sink.
    auto reply = std::make_shared<Responder>(std::move(sink));
    // A responder dropped while an exception unwinds leaves the answer to the catch below.
    const int unwinding = std::uncaught_exceptions();
    Responder respond([reply, unwinding](IpcAnswer answer) {
        if (std::uncaught_exceptions() == unwinding) (*reply)(std::move(answer));
    });
    std::string command;
    try {
        auto request = parse_ipc_message(text, key);
        // A call that does not parse is answered with the parse error and never routed.
        if (!request) return respond.error(request.error());
        command = request->command;
        router.route(*request, origin, std::move(respond));
    } catch (const std::exception& error) {
        answer_with_exception(*reply, command, error.what());
    } catch (...) {
        answer_with_exception(*reply, command, "unknown exception");
    }
}

Status receive_script_messages(WebKitUserContentManager* content, const App::Window& window, const IpcRouter& router,
                               const IpcKey& key) {
    const std::string channel(ipc_channel);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, channel.c_str(), nullptr))
        return fail("unable to register the IPC message handler");
    // The detail suffix limits the signal to this channel, and the destroy notify deletes the
    // context when the handler is disconnected.
    g_signal_connect_data(content, ("script-message-with-reply-received::" + channel).c_str(), G_CALLBACK(on_script_message),
                          new MessageContext{&window, &router, &key},
                          [](gpointer data, GClosure*) { delete static_cast<MessageContext*>(data); }, GConnectFlags(0));
    return {};
}

}  // namespace corvela::shell
