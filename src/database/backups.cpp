#include "database/backups.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "database/paths.hpp"
#include "database/schema.hpp"
#include "database/sqlite.hpp"
#include "support/diag.hpp"
#include "support/json_write.hpp"
#include "support/local_time.hpp"
#include "support/utf8.hpp"

namespace corvela::database {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view backup_prefix = "corvela_";

// The backups folder's path, whether or not it exists.
Result<fs::path> backups_path(const AppHandle& app) { return CORVELA_TRY(app_local_data_dir(app)) / "backups"; }

struct Companion {
    const char* extension;
    const char* copied;
    const char* copy_failed;
};

// Write-ahead log first: the order in which they are copied and deleted.
constexpr Companion companions[] = {
    {"db-wal", "  ↳ WAL-Datei mitkopiert", "⚠️ Konnte WAL-Datei nicht kopieren: {}"},
    {"db-shm", "  ↳ SHM-Datei mitkopiert", "⚠️ Konnte SHM-Datei nicht kopieren: {}"},
};

// A backup is written under a temporary name and renamed into place, so a full disk never leaves a
// truncated copy under a backup's name, where the clean-up would count it.
std::error_code copy_whole(const fs::path& from, const fs::path& to) {
    fs::path partial = to;
    partial += ".part";
    std::error_code error;
    if (fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error)) fs::rename(partial, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return error;
}

std::error_code unlink_file(const fs::path& file) {
    if (::unlink(file.c_str()) == 0) return {};
    return std::error_code(errno, std::system_category());
}

// Best effort and silent: a companion that stays is found again by the next clean-up.
void remove_companion(const fs::path& backup, const Companion& companion) {
    const fs::path file = companion_path(backup, companion.extension);
    if (entry_exists(file)) unlink_file(file);
}

void delete_old_backup(const fs::path& backup) {
    if (const auto error = unlink_file(backup))
        diag::err("⚠️ Konnte altes Backup nicht löschen: {} ({})", utf8_lossy(backup.native()), error.message());
    else
        diag::out("🗑️ Altes Backup gelöscht: {}", utf8_lossy(backup.filename().native()));
    for (const auto& companion : companions) remove_companion(backup, companion);
}

// The backup just written is one of those that stay, wherever its name sorts (a clock set back, or a
// name such as corvela_manual.db): the answer must name a file that is there.
void clean_up_backups(const fs::path& dir, const fs::path& written) {
    std::error_code error;
    fs::directory_iterator listing(dir, error);
    if (error) {
        diag::err("⚠️ Backup-Cleanup fehlgeschlagen (nicht kritisch): {}",
                  fmt::format("Konnte Backup-Verzeichnis nicht lesen: {}", error.message()));
        return;
    }
    constexpr std::size_t keep_others = BACKUP_KEEP_COUNT - 1;
    std::vector<fs::path> others;
    while (auto backup = next_backup_file(listing))
        if (backup->filename() != written) others.push_back(std::move(*backup));
    if (others.size() <= keep_others) return;
    std::ranges::sort(others, {}, [](const fs::path& file) { return file.filename().native(); });
    std::for_each(others.begin(), others.end() - keep_others, delete_old_backup);
}

// Size first, then the bytes; a file that cannot be read is not the same.
bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const auto size = fs::file_size(a, error);
    if (error) return false;
    if (fs::file_size(b, error) != size || error) return false;
    std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
    std::vector<char> block_a(64 * 1024), block_b(64 * 1024);
    for (std::uintmax_t left = size; left > 0;) {
        const auto length = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, block_a.size()));
        if (!in_a.read(block_a.data(), length) || !in_b.read(block_b.data(), length)) return false;
        if (!std::equal(block_a.begin(), block_a.begin() + length, block_b.begin())) return false;
        left -= static_cast<std::uintmax_t>(length);
    }
    return true;
}

// The backup written last, by modification time (a tie goes to the greater name), so that a clock set
// back or a name that sorts last does not hide it.
std::optional<fs::path> newest_backup(const fs::path& dir) {
    std::error_code error;
    fs::directory_iterator listing(dir, error);
    if (error) return std::nullopt;
    std::optional<fs::path> newest;
    fs::file_time_type newest_time{};
    while (auto backup = next_backup_file(listing)) {
        const auto time = fs::last_write_time(*backup, error);
        if (error) continue;
        if (!newest || time > newest_time ||
            (time == newest_time && backup->filename().native() > newest->filename().native())) {
            newest = std::move(*backup);
            newest_time = time;
        }
    }
    return newest;
}

// Whether the backup already holds the database as it stands: the main file and its log. The -shm file
// is only the engine's index of the log (the version check itself may create it), so it is not compared.
bool holds_database(const fs::path& backup, const fs::path& db_file) {
    if (!same_bytes(db_file, backup)) return false;
    const fs::path log = companion_path(db_file, companions[0].extension);
    const fs::path backup_log = companion_path(backup, companions[0].extension);
    if (!entry_exists(log)) return !entry_exists(backup_log);
    return same_bytes(log, backup_log);
}

// A database that stays in need of a migration (a file that is not one, say) is backed up at every
// start; a copy of an unchanged file would only push the older, good backups out.
std::optional<std::string> unchanged_since_backup(const AppHandle& app, const fs::path& db_file) {
    const auto dir = backups_path(app);
    if (!dir) return std::nullopt;
    const auto newest = newest_backup(*dir);
    if (!newest || !holds_database(*newest, db_file)) return std::nullopt;
    return utf8_lossy(newest->filename().native());
}

// The file as a URI that opens it with a read-only -shm: a backup copies that file as it finds it, and a
// leftover -wal beside the file would otherwise have the engine rebuild it.
fs::path untouched_shm_uri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : file.native()) {
        if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", c);
        else uri += c;
    }
    return uri + "?readonly_shm=1";
}

// A read transaction, kept while a backup copies the file, so that no writer puts pages of an unfinished
// transaction into the main file meanwhile. Only a read-write connection rolls back the hot journal of a
// program killed inside a write; without a journal a read-write one would take a leftover -wal for its
// log and delete it on close. Only another connection's lock, held past the busy timeout, fails it: a
// file the engine cannot read is copied as it stands.
Result<std::optional<sqlite::Connection>> lock_committed_state(const fs::path& db_file) {
    auto connection = entry_exists(companion_path(db_file, "db-journal"))
                          ? sqlite::Connection::open(db_file, sqlite::OpenMode::read_write)
                          : sqlite::Connection::open(untouched_shm_uri(db_file), sqlite::OpenMode::read_only, true);
    if (!connection || !connection->exec("BEGIN")) return std::nullopt;
    const auto read = sqlite::read_value<std::int64_t>(*connection, "SELECT COUNT(*) FROM sqlite_master");
    if (read) return std::move(*connection);
    if (connection->locked_out()) return fail(read.error());
    return std::nullopt;
}

// Whether a backup is due; the read-only connection is closed when this returns.
bool migration_ahead(const fs::path& db_file) {
    auto connection = sqlite::Connection::open(db_file, sqlite::OpenMode::read_only);
    if (!connection) {
        diag::err("⚠️ Konnte DB nicht öffnen für Version-Check: {} → Migration annehmen", connection.error());
        return true;
    }
    const auto version = sqlite::read_value<std::int32_t>(*connection, "PRAGMA user_version");
    if (!version) {
        diag::err("⚠️ Konnte user_version nicht lesen: {} → Migration annehmen", version.error());
        return true;
    }
    diag::out("📊 DB Schema-Version: {} (aktuell: {})", *version, SCHEMA_VERSION);
    return *version < SCHEMA_VERSION;
}

}  // namespace

Result<fs::path> backup_dir(const AppHandle& app) {
    fs::path dir = CORVELA_TRY(backups_path(app));
    if (!entry_exists(dir)) {
        std::error_code error;
        fs::create_directories(dir, error);
        if (error) return fail(fmt::format("Konnte Backup-Verzeichnis nicht erstellen: {}", error.message()));
    }
    return dir;
}

std::string backup_file_name(std::chrono::system_clock::time_point when) {
    return fmt::format("{}{}.db", backup_prefix, format_local_time(when, "%Y-%m-%d_%H%M%S"));
}

bool counts_as_backup(const fs::path& file_name) {
    const std::string_view name = file_name.native();
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "db" &&
           name.starts_with(backup_prefix) && is_valid_utf8(name);
}

Result<std::string> create_backup(const AppHandle& app, std::string_view reason,
                                  std::chrono::system_clock::time_point when) {
    diag::out("💾 Erstelle Backup (Grund: {})...", reason);
    const fs::path db_file = CORVELA_TRY(db_path(app));
    if (!entry_exists(db_file)) return fail("Datenbank existiert nicht, kein Backup möglich");
    auto lock = lock_committed_state(db_file);
    if (!lock) return fail(fmt::format("Backup fehlgeschlagen: {}", lock.error()));
    const fs::path dir = CORVELA_TRY(backup_dir(app));
    const std::string name = backup_file_name(when);
    const fs::path target = dir / name;
    if (const auto error = copy_whole(db_file, target))
        return fail(fmt::format("Backup fehlgeschlagen: {}", error.message()));
    diag::out("✅ Backup erstellt: {}", name);
    for (const auto& companion : companions) {
        const fs::path source = companion_path(db_file, companion.extension);
        if (entry_exists(source)) {
            const auto error = copy_whole(source, companion_path(target, companion.extension));
            if (!error) {
                diag::out(companion.copied);
                continue;
            }
            diag::err(fmt::runtime(companion.copy_failed), error.message());
        }
        // One left by an earlier backup of this name would be replayed into this one on a restore.
        remove_companion(target, companion);
    }
    lock->reset();
    clean_up_backups(dir, name);
    return name;
}

std::optional<fs::path> next_backup_file(fs::directory_iterator& listing) {
    while (listing != fs::directory_iterator()) {
        fs::path entry = listing->path();
        std::error_code error;
        listing.increment(error);
        // An entry the listing cannot read is passed over; an error that breaks the listing ends it.
        if (error) listing = fs::directory_iterator();
        if (counts_as_backup(entry.filename())) return entry;
    }
    return std::nullopt;
}

void check_schema_version(const AppHandle& app, const fs::path& db_file) {
    // Let go at once: taking it rolls a hot journal back before the version check reads the file.
    if (entry_exists(companion_path(db_file, "db-journal"))) (void)lock_committed_state(db_file);
    if (!entry_exists(db_file) || !migration_ahead(db_file)) {
        diag::out("✅ Keine Migration nötig, kein Backup");
        return;
    }
    diag::out("🔄 Migration erforderlich → Erstelle Auto-Backup");
    if (const auto backup = unchanged_since_backup(app, db_file)) {
        diag::out("✅ Datenbank unverändert seit Backup: {}", *backup);
        return;
    }
    if (auto backup = create_backup(app, "auto-migration"); !backup)
        diag::err("⚠️ Auto-Backup fehlgeschlagen (nicht kritisch): {}", backup.error());
}

CommandAnswer create_manual_backup(const Call& call) {
    CORVELA_CHECK(migrate_roaming_to_local(call.app()));
    return json::quote(CORVELA_TRY(create_backup(call.app(), "manuell")));
}

CommandAnswer get_backup_dir_path(const Call& call) {
    return json::quote(utf8_lossy(CORVELA_TRY(backup_dir(call.app())).native()));
}

}  // namespace corvela::database
