/*
 * Routes a page command to its handler by name and gives handlers lookups of named arguments in
 * the call's JSON object; invoke_handler wraps each matching call in a Call.
 */
#include "database/commands.hpp"

#include "database/backups.hpp"
#include "database/legacy_spools.hpp"
#include "database/spool_commands.hpp"
#include "database/template_commands.hpp"
#include "database/template_search.hpp"

namespace corvela::database {

namespace {

// Compared in this order; the first equal name takes the call.
constexpr Command commands[] = {
    {"greet", greet},
    {"get_spools", get_spools},
    {"save_spool", save_spool},
    {"delete_spool", delete_spool},
    {"get_custom_templates", get_custom_templates},
    {"search_custom_templates", search_custom_templates},
    {"save_custom_template", save_custom_template},
    {"delete_custom_template", delete_custom_template},
    {"manual_migrate_json", manual_migrate_json},
    {"create_manual_backup", create_manual_backup},
    {"get_backup_dir_path", get_backup_dir_path},
};

}  // namespace

Result<const nlohmann::json*> Call::find(std::string_view key, bool required) const {
    const auto* value = std::get_if<nlohmann::json>(&args_);
    // A byte payload has no keys, so every lookup on it fails, even for an optional argument.
    if (!value) {
        return fail(fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command_, key));
    }
    // A non-object value, such as an array or null, is treated as having no keys.
    if (value->is_object()) {
        if (auto it = value->find(key); it != value->end()) return &*it;
    }
    if (!required) return nullptr;
    return fail(fmt::format("command {} missing required key {}", command_, key));
}

std::optional<CommandAnswer> invoke_handler(std::string_view command, const IpcPayload& args, const AppHandle& app) {
    for (const Command& entry : commands) {
        // The Call holds references to args and app, so it is built and used only within this
        // handler call.
        if (entry.name == command) return entry.handler(Call(command, args, app));
    }
    return std::nullopt;
}

}  // namespace corvela::database
