/*
 * Checks menu data as it is built and turns it into GTK widgets. Item ids must be unique across
 * the whole bar, and an accelerator must be one GTK can read. build_gtk_menu_bar keeps one copy of
 * the click callback on the bar, freed with the bar. Every item gets an Activation holding its id
 * and a pointer to that copy, freed when the item's handler goes. A click on any item, in the bar
 * or in a drop-down, calls the callback with that item's id.
 */
#include "shell/menu.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <fmt/format.h>

namespace corvela::shell {

namespace {

Status check_unique(const std::vector<std::string>& ids, const std::string& id) {
    if (std::ranges::find(ids, id) != ids.end()) return fail(fmt::format("menu item id `{}` is used twice", id));
    return {};
}

// Does not own on_activate; it points at the copy that build_gtk_menu_bar stores on the bar.
struct Activation {
    std::string id;
    MenuActivated* on_activate;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
    auto* activation = static_cast<Activation*>(data);
    (*activation->on_activate)(activation->id);
}

GtkWidget* build_item(const MenuItem& item, GtkAccelGroup* accel_group, MenuActivated* on_activate) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.accelerator && accel_group) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(item.accelerator->c_str(), &key, &mods);
        gtk_widget_add_accelerator(widget, "activate", accel_group, key, mods, GTK_ACCEL_VISIBLE);
    }
    // The Activation is freed by this destroy notify when the handler is disconnected.
    g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate), new Activation{item.id, on_activate},
                          [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); }, GConnectFlags(0));
    return widget;
}

// GTK's menu bar takes a release that follows its activating press within half a second as the end of
// opening a drop-down, so an item standing in the bar would need a second click. Released over such
// an item, the bar acts on it at once, whatever the click's length.
gboolean on_bar_release(GtkWidget* bar, GdkEventButton* event, gpointer) {
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    GtkWidget* item = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(bar));
    // Only a selected item placed directly in the bar, with no drop-down, is acted on; anything
    // else is left to GTK's own handling.
    if (item == nullptr || gtk_widget_get_parent(item) != bar || gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) != nullptr)
        return FALSE;
    GtkWidget* under = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
    // The release must land on the item or on a widget inside it, so a press that slides off the
    // item does nothing.
    if (under != item && (under == nullptr || !gtk_widget_is_ancestor(under, item))) return FALSE;
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(bar), item, TRUE);
    return TRUE;
}

}  // namespace

Result<MenuItem> MenuItem::create(std::string id, std::string text, bool enabled, std::optional<std::string> accelerator) {
    if (id.empty()) return fail("a menu item needs an id");
    if (accelerator) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(accelerator->c_str(), &key, &mods);
        // gtk_accelerator_parse leaves key at 0 when it cannot read the text, and that is how an
        // invalid accelerator is told apart.
        if (key == 0) return fail(fmt::format("invalid accelerator `{}`", *accelerator));
    }
    return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Submenu> Submenu::create(std::string text, bool enabled) { return Submenu{std::move(text), enabled, {}}; }

// Ids are checked only within this submenu here; MenuBar::append checks them against the rest of
// the bar.
Status Submenu::append(MenuItem item) {
    std::vector<std::string> ids;
    for (const auto& existing : items) ids.push_back(existing.id);
    CORVELA_CHECK(check_unique(ids, item.id));
    items.push_back(std::move(item));
    return {};
}

std::vector<std::string> MenuBar::item_ids() const {
    std::vector<std::string> ids;
    for (const auto& entry : entries) {
        if (const auto* item = std::get_if<MenuItem>(&entry)) ids.push_back(item->id);
        else
            for (const auto& sub_item : std::get<Submenu>(entry).items) ids.push_back(sub_item.id);
    }
    return ids;
}

Status MenuBar::append(MenuBarEntry entry) {
    const auto ids = item_ids();
    // Each of a submenu's items is checked against the ids already in the bar, not against each
    // other.
    if (const auto* item = std::get_if<MenuItem>(&entry)) CORVELA_CHECK(check_unique(ids, item->id));
    else
        for (const auto& sub_item : std::get<Submenu>(entry).items) CORVELA_CHECK(check_unique(ids, sub_item.id));
    entries.push_back(std::move(entry));
    return {};
}

GtkWidget* build_gtk_menu_bar(const MenuBar& bar, GtkAccelGroup* accel_group, MenuActivated on_activate) {
    GtkWidget* menu_bar = gtk_menu_bar_new();
    // The callback lives as long as the bar's widgets.
    auto* shared = new MenuActivated(std::move(on_activate));
    g_object_set_data_full(G_OBJECT(menu_bar), "corvela-menu-activated", shared,
                           [](gpointer data) { delete static_cast<MenuActivated*>(data); });
    for (const auto& entry : bar.entries) {
        GtkWidget* top = nullptr;
        if (const auto* item = std::get_if<MenuItem>(&entry)) {
            top = build_item(*item, accel_group, shared);
        } else {
            const auto& submenu = std::get<Submenu>(entry);
            top = gtk_menu_item_new_with_label(submenu.text.c_str());
            gtk_widget_set_sensitive(top, submenu.enabled);
            GtkWidget* menu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(menu), accel_group);
            for (const auto& sub_item : submenu.items)
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(sub_item, accel_group, shared));
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), top);
    }
    g_signal_connect(menu_bar, "button-release-event", G_CALLBACK(on_bar_release), nullptr);
    return menu_bar;
}

}  // namespace corvela::shell
