#pragma once
// Keeps the webview from acting on browser shortcuts (reload, find, inspector, print, ...) and on the context menu.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/service.hpp"

namespace corvela::shell {

struct Modifiers {
    bool alt = false, ctrl = false, meta = false, shift = false;
    bool operator==(const Modifiers&) const = default;
};

// Cancelled when the modifiers are exactly these and the key matches without regard to case.
struct KeyEntry {
    std::string key;
    Modifiers modifiers;
    bool operator==(const KeyEntry&) const = default;
};

// Every event of this name is cancelled.
struct PageEventEntry {
    std::string event;
    bool operator==(const PageEventEntry&) const = default;
};

using BlockedEntry = std::variant<KeyEntry, PageEventEntry>;

inline constexpr std::uint32_t all_shortcut_options = 0x3FF;

// The entries of the set option bits, in ascending bit order.
std::vector<BlockedEntry> blocked_entries(std::uint32_t options);

class ShortcutBlocker final : public Service {
public:
    // `origin`: the only page origin to act on; none acts on every page.
    explicit ShortcutBlocker(std::uint32_t options, std::optional<std::string> origin = std::nullopt);

    std::string_view id() const override { return "prevent-default"; }
    std::string page_script() const override { return script_; }
    bool offers(std::string_view) const override { return false; }
    void call(const ServiceCall&, Responder) override {}

private:
    std::string script_;
};

}  // namespace corvela::shell
