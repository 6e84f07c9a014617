// Every command with arbitrary arguments, as the shell delivers them, over one data folder that lives
// as long as the process: no crash, no exception, and an answer that is either an error text or JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "database/commands.hpp"
#include "fuzz_app.hpp"
#include "database/init_database.hpp"
#include "database/paths.hpp"
#include "database/sqlite.hpp"

namespace {

// The first byte picks the command; the last entry stands for a name no command bears.
constexpr std::string_view commands[] = {
    "greet", "get_spools", "save_spool", "delete_spool", "get_custom_templates", "search_custom_templates",
    "save_custom_template", "delete_custom_template", "manual_migrate_json", "create_manual_backup",
    "get_backup_dir_path", "Get_spools",
};

const corvela::fuzz::FuzzApp& app() {
    static const corvela::fuzz::FuzzApp instance;
    return instance;
}

// Now and then the rows the runs stored go, so that a long run does not slow down as the tables grow.
void clear_user_rows() {
    using namespace corvela::database;
    auto db = sqlite::Connection::open(*db_path(app()));
    if (!db || !db->exec("DELETE FROM spools; DELETE FROM filament_variants WHERE is_system = 0;"
                         "DELETE FROM filament_products WHERE is_system = 0")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!corvela::database::init_database(app())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvela::database;
    if (size == 0) return 0;
    constexpr std::size_t count = std::size(commands);
    const std::string_view command = commands[data[0] % count];
    const bool raw = data[0] / count % 8 == 7;  // now and then the call carries bytes instead of JSON
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    IpcPayload payload = raw ? IpcPayload(std::vector<std::uint8_t>(data + 1, data + size))
                             : IpcPayload(nlohmann::json::parse(text, nullptr, false));
    if (!raw && std::get<nlohmann::json>(payload).is_discarded()) payload = nlohmann::json(std::string(text));

    static unsigned runs = 0;
    if (++runs % 1024 == 0) clear_user_rows();

    const auto answer = invoke_handler(command, payload, app());
    if (answer && *answer && !nlohmann::json::accept(**answer)) std::abort();
    return 0;
}
