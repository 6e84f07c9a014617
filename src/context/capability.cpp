/*
 * Reads a capability from JSON text and turns it into shell permissions. parse_capability checks
 * the three fields. resolve_capability walks the catalogue depth-first from each listed identifier
 * through its includes, collecting every definition that grants commands or scope, then crosses
 * those with the compiled window patterns.
 */
#include "context/capability.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "context/compile_window_pattern.hpp"

namespace corvela::context {

namespace {

// A missing key or a value that is not a list fails; an empty list is accepted, and a single
// non-text item fails the whole list.
Result<std::vector<std::string>> string_list(const nlohmann::json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return fail(fmt::format("capability: `{}` must be a list", key));
    std::vector<std::string> list;
    for (const auto& item : *it) {
        if (!item.is_string()) return fail(fmt::format("capability: `{}` must hold texts only", key));
        list.push_back(item.get<std::string>());
    }
    return list;
}

struct Resolver {
    std::span<const shell::PermissionDefinition> catalogue;
    std::set<std::string> reached{};
    std::vector<const shell::PermissionDefinition*> granting{};  // in the order the capability reaches them

    Status visit(const std::string& identifier) {
        // Marking an identifier as reached before the lookup stops cycles among includes and makes
        // a second visit return at once.
        if (!reached.insert(identifier).second) return {};
        const auto def = std::ranges::find(catalogue, identifier, &shell::PermissionDefinition::identifier);
        if (def == catalogue.end()) return fail(fmt::format("Permission {} not found", identifier));
        // Definitions made only of includes, such as core:default, are walked but add no grants of
        // their own.
        if (!def->commands.empty() || !def->scope_allow.empty()) granting.push_back(&*def);
        for (const std::string& included : def->includes) CORVELA_CHECK(visit(included));
        return {};
    }
};

}  // namespace

Result<Capability> parse_capability(std::string_view json_text) {
    const auto doc = nlohmann::json::parse(json_text, nullptr, false);
    // With exceptions off, bad text parses to a discarded value; keys other than the three read
    // here are ignored.
    if (doc.is_discarded() || !doc.is_object()) return fail("capability: not a JSON object");
    const auto id = doc.find("identifier");
    if (id == doc.end() || !id->is_string()) return fail("capability: `identifier` must be a text");
    auto windows = CORVELA_TRY(string_list(doc, "windows"));
    auto permissions = CORVELA_TRY(string_list(doc, "permissions"));
    return Capability{
        .identifier = id->get<std::string>(),
        .windows = std::move(windows),
        .permissions = std::move(permissions),
    };
}

Result<shell::Permissions> resolve_capability(const Capability& capability,
                                              std::span<const shell::PermissionDefinition> catalogue) {
    Resolver resolver{.catalogue = catalogue};
    for (const std::string& identifier : capability.permissions) CORVELA_CHECK(resolver.visit(identifier));

    shell::Permissions permissions;
    // Example: one window with core:app:default reached gives one grant per app command; also
    // reaching core:app:allow-version adds a second grant for version. An empty window list gives
    // no grants at all.
    for (const std::string& glob : capability.windows) {
        const shell::WindowPattern window = CORVELA_TRY(compile_window_pattern(glob));
        for (const shell::PermissionDefinition* def : resolver.granting) {
            for (const std::string& command : def->commands)
                permissions.grants.push_back({.command = command, .window = window});
        }
    }
    // Scope entries are copied once per granting definition, whatever the window list holds.
    for (const shell::PermissionDefinition* def : resolver.granting)
        std::ranges::copy(def->scope_allow, std::back_inserter(permissions.fs_scope_allow));
    return permissions;
}

}  // namespace corvela::context
