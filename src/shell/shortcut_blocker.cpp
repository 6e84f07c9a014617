/*
 * Builds the page script that cancels the chosen browser shortcuts and page events. Each option
 * bit selects one row of a fixed table, and blocked_entries joins the rows of the set bits. The
 * constructor splits those entries into lower-cased key tuples and event names, encodes both as
 * JSON and fills the three markers of the script template. The service only contributes this
 * script and offers no commands.
 */
#include "shell/shortcut_blocker.hpp"

#include <array>
#include <cctype>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "shell/ipc.hpp"

namespace corvela::shell {

namespace {

constexpr Modifiers none{};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl_shift{.ctrl = true, .shift = true};

KeyEntry key(const char* name, Modifiers modifiers = none) { return KeyEntry{name, modifiers}; }

// One row per option bit.
const std::array<std::vector<BlockedEntry>, 10>& option_rows() {
    // Row order is bit order, so bit 0 (value 1) blocks F3 and Ctrl+F/G, and bit 9 (value 0x200)
    // blocks the context menu.
    static const std::array<std::vector<BlockedEntry>, 10> rows{{
        {key("F3"), key("f", ctrl), key("g", ctrl), key("g", ctrl_shift)},
        {key("F7")},
        {key("i", ctrl_shift)},
        {key("j", ctrl)},
        {key("Tab", shift)},
        {key("F5"), key("F5", ctrl), key("F5", shift), key("r", ctrl), key("r", ctrl_shift)},
        {key("u", ctrl)},
        {key("o", ctrl)},
        {key("p", ctrl), key("p", ctrl_shift)},
        {PageEventEntry{"contextmenu"}},
    }};
    return rows;
}

// Listeners are added in the capture phase, so they run before the page's own bubbling handlers. A
// key matches only when all four modifier flags are equal, so Ctrl+Shift+F is not caught by the
// Ctrl+F entry.
constexpr const char* script_template = R"JS((() => {
  const origin = %ORIGIN%;
  if (origin !== null && window.location.origin !== origin) return;
  // WebKitGTK reports Shift+Tab (ISO_Left_Tab) as an "Unidentified" key; its code still names the key.
  const keyOf = (event) => String(event.key === "Unidentified" ? event.code : event.key).toLowerCase();
  for (const [key, alt, ctrl, meta, shift] of %KEYS%) {
    window.addEventListener("keydown", (event) => {
      if (event.altKey === alt && event.ctrlKey === ctrl && event.metaKey === meta && event.shiftKey === shift &&
          keyOf(event) === key) event.preventDefault();
    }, true);
  }
  for (const name of %EVENTS%) window.addEventListener(name, (event) => event.preventDefault(), true);
})();
)JS";

void replace(std::string& text, std::string_view marker, const std::string& value) {
    // Each marker appears once in the template, so replacing its first occurrence fills it.
    text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

std::vector<BlockedEntry> blocked_entries(std::uint32_t options) {
    std::vector<BlockedEntry> entries;
    for (std::size_t bit = 0; bit < option_rows().size(); ++bit)
        if (options & (1u << bit)) entries.insert(entries.end(), option_rows()[bit].begin(), option_rows()[bit].end());
    return entries;
}

ShortcutBlocker::ShortcutBlocker(std::uint32_t options, std::optional<std::string> origin) {
    auto keys = nlohmann::json::array();
    auto events = nlohmann::json::array();
    for (const auto& entry : blocked_entries(options)) {
        if (const auto* k = std::get_if<KeyEntry>(&entry)) {
            std::string lower;
            // Lowered to compare with the script's lower-cased key, so "F5" becomes "f5" and "Tab"
            // becomes "tab".
            for (char c : k->key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto& m = k->modifiers;
            // Each tuple is [key, alt, ctrl, meta, shift], the order in which the script
            // destructures it.
            keys.push_back({lower, m.alt, m.ctrl, m.meta, m.shift});
        } else {
            events.push_back(std::get<PageEventEntry>(entry).event);
        }
    }
    script_ = script_template;
    // "null" makes the script act on every page; an origin is JSON-quoted into a string literal
    // that is compared with window.location.origin.
    replace(script_, "%ORIGIN%", origin ? json_text(*origin) : "null");
    replace(script_, "%KEYS%", json_text(keys));
    replace(script_, "%EVENTS%", json_text(events));
}

}  // namespace corvela::shell
