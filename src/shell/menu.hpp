#pragma once
// The native menu bar as data; the shell turns it into GTK widgets and reports clicks by item id.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/result.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace corvela::shell {

struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
    std::optional<std::string> accelerator;  // GTK form, "<Control>q"

    // Fails on an empty id or an accelerator GTK cannot read.
    static Result<MenuItem> create(std::string id, std::string text, bool enabled,
                                   std::optional<std::string> accelerator = std::nullopt);
};

struct Submenu {
    std::string text;
    bool enabled = true;
    std::vector<MenuItem> items;

    static Result<Submenu> create(std::string text, bool enabled);
    Status append(MenuItem item);
};

// A submenu opens a drop-down; an item standing in the bar itself sends its id on click.
using MenuBarEntry = std::variant<Submenu, MenuItem>;

struct MenuBar {
    std::vector<MenuBarEntry> entries;

    Status append(MenuBarEntry entry);
    // Every item id, in display order.
    std::vector<std::string> item_ids() const;
};

using MenuActivated = std::function<void(const std::string& id)>;

// A GtkMenuBar for one window; `accel_group` carries the items' accelerators.
GtkWidget* build_gtk_menu_bar(const MenuBar& bar, GtkAccelGroup* accel_group, MenuActivated on_activate);

}  // namespace corvela::shell
