/*
 * Shows message boxes for the page's message, ask and confirm calls and replaces the page's alert
 * and confirm with calls to them. A fixed command table pairs each command with a function that
 * builds its button labels and answers and with the answer used when the box is closed without a
 * button. show validates the arguments, opens the box parented to the main window and returns at
 * once; the page is answered later, from the box's callback.
 */
#include "shell/dialog_service.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <memory>

#include "shell/message_box.hpp"

namespace corvela::shell {
using nlohmann::json;

namespace {

// alert does not wait for its box; confirm answers through a promise.
constexpr const char* page_script_text = R"JS((() => {
  const invoke = window.__CORVELA_INTERNALS__.invoke;
  window.alert = (message) => { invoke("plugin:dialog|message", { message: String(message) }).catch(() => {}); };
  window.confirm = async (message) => invoke("plugin:dialog|confirm", { message: String(message) });
})();
)JS";

// A key that is missing or holds a non-string value yields the fallback.
std::string text_option(const json& args, const char* key, std::string fallback) {
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

struct Kind {
    std::string_view name;
    MessageKind kind;
};
constexpr std::array kinds{Kind{"info", MessageKind::info}, Kind{"warning", MessageKind::warning},
                           Kind{"error", MessageKind::error}};

// An absent or null kind means info; any value other than the strings "info", "warning" or "error"
// is refused.
Result<MessageKind> kind_option(const json& args, std::string_view command) {
    auto it = args.find("kind");
    if (it == args.end() || it->is_null()) return MessageKind::info;
    for (const auto& kind : kinds)
        if (it->is_string() && it->get<std::string>() == kind.name) return kind.kind;
    return fail(fmt::format("invalid args `kind` for command `{}`: unknown message kind {}", command, json_text(*it)));
}

// Button labels left to right; the answer is what the page learns about the pressed one.
struct Buttons {
    std::vector<std::string> labels;
    std::vector<json> answers;
};

Result<Buttons> message_buttons(const json& args) {
    const std::string ok = text_option(args, "okButtonLabel", stock_label(StockButton::ok));
    const std::string cancel = stock_label(StockButton::cancel);
    const std::string no = stock_label(StockButton::no);
    const std::string yes = stock_label(StockButton::yes);
    auto it = args.find("buttons");
    // An absent or null value also means a single Ok button; the presets answer with their
    // button's name.
    if (it == args.end() || it->is_null() || *it == "Ok") return Buttons{{ok}, {"Ok"}};
    if (*it == "OkCancel") return Buttons{{cancel, ok}, {"Cancel", "Ok"}};
    if (*it == "YesNo") return Buttons{{no, yes}, {"No", "Yes"}};
    if (*it == "YesNoCancel") return Buttons{{cancel, no, yes}, {"Cancel", "No", "Yes"}};
    // For count 1 a bare string is accepted as well as a one-element array: {"OkCustom": "Go"}
    // gives ["Go"]; any other shape or length yields nothing.
    const auto labels = [&](const char* key, std::size_t count) -> std::optional<std::vector<std::string>> {
        if (!it->is_object() || !it->contains(key)) return std::nullopt;
        const json& value = (*it)[key];
        std::vector<std::string> out;
        if (count == 1 && value.is_string()) out.push_back(value.get<std::string>());
        if (value.is_array() && value.size() == count && std::ranges::all_of(value, &json::is_string))
            for (const auto& label : value) out.push_back(label.get<std::string>());
        if (out.size() != count) return std::nullopt;
        return out;
    };
    if (auto l = labels("OkCustom", 1)) return Buttons{*l, {(*l)[0]}};
    // Custom labels come in page order (ok, cancel) and are shown reversed: ["Save", "Discard"]
    // shows Discard then Save, and each button answers with its own label.
    if (auto l = labels("OkCancelCustom", 2)) return Buttons{{(*l)[1], (*l)[0]}, {(*l)[1], (*l)[0]}};
    // Likewise [yes, no, cancel] is shown as cancel, no, yes.
    if (auto l = labels("YesNoCancelCustom", 3)) return Buttons{{(*l)[2], (*l)[1], (*l)[0]}, {(*l)[2], (*l)[1], (*l)[0]}};
    return fail(fmt::format("invalid args `buttons` for command `message`: {}", json_text(*it)));
}

// ask answers false for the left button and true for the right one; it cannot fail.
Result<Buttons> ask_buttons(const json& args) {
    return Buttons{{text_option(args, "noButtonLabel", stock_label(StockButton::no)),
                    text_option(args, "yesButtonLabel", stock_label(StockButton::yes))},
                   {false, true}};
}

Result<Buttons> confirm_buttons(const json& args) {
    return Buttons{{text_option(args, "cancelButtonLabel", stock_label(StockButton::cancel)),
                    text_option(args, "okButtonLabel", stock_label(StockButton::ok))},
                   {false, true}};
}

struct Command {
    std::string_view name;
    Result<Buttons> (*buttons)(const json& args);
    json dismissed;  // answer when the box is closed without a button
};

// The table holds json values, which cannot be constexpr, so it is built once on first use.
const std::array<Command, 3>& commands() {
    static const std::array<Command, 3> table{
        Command{"message", message_buttons, nullptr},
        Command{"ask", ask_buttons, false},
        Command{"confirm", confirm_buttons, false},
    };
    return table;
}

Status show(const Command& command, const ServiceCall& call, Responder& respond) {
    const auto* args = std::get_if<json>(&call.request.payload);
    if (args == nullptr || !args->is_object() || !args->contains("message"))
        return fail(fmt::format("command {} missing required key message", command.name));
    if (!(*args)["message"].is_string())
        return fail(fmt::format("invalid args `message` for command `{}`: expected a string", command.name));
    // buttons are checked before kind, so a call with both invalid reports its buttons.
    Buttons buttons = CORVELA_TRY(command.buttons(*args));
    const MessageKind kind = CORVELA_TRY(kind_option(*args, command.name));
    // The title defaults to the product name.
    MessageBox box{
        .title = text_option(*args, "title", call.host.product_name()),
        .text = (*args)["message"].get<std::string>(),
        .kind = kind,
        .buttons = buttons.labels,
        .parent = call.host.main_window(),
    };
    // The Responder is moved only after every check has passed, so on failure the caller still
    // holds it; sharing it lets the callback answer after show has returned.
    auto pending = std::make_shared<Responder>(std::move(respond));
    show_message_box(box, [pending, answers = std::move(buttons.answers), dismissed = command.dismissed](int button) {
        // An index outside the buttons, such as a box closed without a button, gets the command's
        // dismissed answer: null for message, false for ask and confirm.
        pending->json(button >= 0 && static_cast<std::size_t>(button) < answers.size() ? answers[button] : dismissed);
    });
    return {};
}

}  // namespace

std::string DialogService::page_script() const { return page_script_text; }

bool DialogService::offers(std::string_view command) const {
    return std::ranges::any_of(commands(), [&](const Command& c) { return c.name == command; });
}

void DialogService::call(const ServiceCall& call, Responder respond) {
    for (const auto& command : commands()) {
        if (command.name != call.command) continue;
        // Each error from show is sent through the Responder that call still owns.
        if (auto shown = show(command, call, respond); !shown) respond.error(shown.error());
        return;
    }
    // No command in the table has this name.
    respond.error(not_offered(call.request.command));
}

}  // namespace corvela::shell
