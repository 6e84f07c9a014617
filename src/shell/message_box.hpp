#pragma once
// Native message boxes that never block: shown at once, answered later through a callback on the main thread.
#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace corvela::shell {

enum class MessageKind { info, warning, error };

struct MessageBox {
    std::string title;
    std::string text;
    MessageKind kind = MessageKind::info;
    std::vector<std::string> buttons{"OK"};  // left to right; the last one is the default
    GtkWindow* parent = nullptr;              // null: a box of its own, not attached to any window
};

// The toolkit's own button labels, in the user's language and with their mnemonic ("_Cancel").
enum class StockButton { ok, cancel, yes, no };
std::string stock_label(StockButton button);

// Index of the pressed button, or -1 when the box was closed otherwise.
using MessageBoxAnswer = std::function<void(int button)>;

void show_message_box(const MessageBox& box, MessageBoxAnswer on_answer = {});

}  // namespace corvela::shell
