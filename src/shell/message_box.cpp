#include "shell/message_box.hpp"

#include <gtk/gtk.h>

#include <array>

namespace corvela::shell {

namespace {

constexpr std::array message_types{GTK_MESSAGE_INFO, GTK_MESSAGE_WARNING, GTK_MESSAGE_ERROR};

void on_response(GtkDialog* dialog, int response, gpointer data) {
    // Taken out before the destroy, which frees the closure's data; the box is gone before the answer
    // runs, since the answer may put up another box or end the program.
    MessageBoxAnswer answer = std::move(*static_cast<MessageBoxAnswer*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (answer) answer(response >= 0 ? response : -1);
}

void free_answer(gpointer data, GClosure*) { delete static_cast<MessageBoxAnswer*>(data); }

// GTK 3's translation domain; gtk_init binds it and sets the locale.
constexpr const char* toolkit_domain = "gtk30";
constexpr std::array stock_texts{"_OK", "_Cancel", "_Yes", "_No"};

}  // namespace

std::string stock_label(StockButton button) {
    return g_dgettext(toolkit_domain, stock_texts[static_cast<std::size_t>(button)]);
}

void show_message_box(const MessageBox& box, MessageBoxAnswer on_answer) {
    GtkWidget* dialog = gtk_message_dialog_new(box.parent, GTK_DIALOG_DESTROY_WITH_PARENT,
                                               message_types[static_cast<std::size_t>(box.kind)], GTK_BUTTONS_NONE,
                                               "%s", box.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), box.parent != nullptr);
    for (std::size_t i = 0; i < box.buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), box.buttons[i].c_str(), static_cast<int>(i));
    if (!box.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<int>(box.buttons.size() - 1));
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), new MessageBoxAnswer(std::move(on_answer)),
                          free_answer, GConnectFlags(0));
    gtk_widget_show(dialog);
}

}  // namespace corvela::shell
