/*
 * Locates the database file in the application-local data folder and, before first use, carries a
 * database over from the roaming folder. migrate_roaming_to_local gets the local path through
 * db_path, which creates the local folder when it is missing. It copies the roaming file and its
 * -wal/-shm companions only when the two paths are different files, the roaming file exists and
 * the local one holds no user table. Folder and main-copy failures return German fail texts, while
 * removals and companion copies ignore their errors.
 */
#include "database/paths.hpp"

#include <fmt/format.h>

#include <system_error>

#include "database/sqlite.hpp"
#include "support/diag.hpp"

namespace corvela::database {

namespace fs = std::filesystem;

namespace {

// The write-ahead log and shared-memory files that SQLite keeps beside a database; they are
// removed and copied together with the main file.
constexpr const char* companion_extensions[] = {"db-wal", "db-shm"};

// Compares lexically first, then asks the filesystem, so two spellings of one file match; an error
// from equivalent, such as a missing file, answers false.
bool same_file(const fs::path& a, const fs::path& b) {
    if (a.lexically_normal() == b.lexically_normal()) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// A local database holds something when it has a table, or when that cannot be found out.
bool holds_tables(const fs::path& local) {
    if (!entry_exists(local)) return false;
    std::error_code ec;
    // An existing zero-byte file counts as empty without being opened; a size that cannot be read
    // falls through to the open.
    if (auto size = fs::file_size(local, ec); !ec && size == 0) return false;
    auto connection = sqlite::Connection::open(local, sqlite::OpenMode::read_only);
    // A file that cannot be opened counts as holding tables, so the migration leaves it in place
    // rather than overwrite what it could not inspect.
    if (!connection) return true;
    auto count = sqlite::read_value<std::int32_t>(
        *connection, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    // Names starting with sqlite_ are SQLite's own tables, such as sqlite_sequence, and are not
    // counted; a failing count also answers true.
    return !count || *count >= 1;
}

}  // namespace

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path companion_path(const fs::path& db_file, const char* extension) {
    // Example: ".../corvela.db" with "db-wal" gives ".../corvela.db-wal".
    return fs::path(db_file).replace_extension(extension);
}

Result<fs::path> app_local_data_dir(const AppHandle& app) {
    auto dir = app.app_local_data_dir();
    if (!dir) return fail(fmt::format("Konnte LocalAppData Verzeichnis nicht finden: {}", dir.error()));
    if (!entry_exists(*dir)) {
        std::error_code ec;
        fs::create_directories(*dir, ec);
        if (ec) return fail(fmt::format("Konnte AppData Verzeichnis nicht erstellen: {}", ec.message()));
    }
    return *dir;
}

Result<fs::path> db_path(const AppHandle& app) { return CORVELA_TRY(app_local_data_dir(app)) / database_file_name; }

Status migrate_roaming_to_local(const AppHandle& app) {
    fs::path local = CORVELA_TRY(db_path(app));

    auto roaming_dir = app.app_data_dir();
    if (!roaming_dir) return fail(fmt::format("Konnte RoamingAppData Verzeichnis nicht finden: {}", roaming_dir.error()));
    if (!entry_exists(*roaming_dir)) {
        std::error_code ignored;
        // A creation error is ignored here; a folder that still does not exist simply has no
        // roaming file below.
        fs::create_directories(*roaming_dir, ignored);
    }
    fs::path roaming = *roaming_dir / database_file_name;

    if (same_file(roaming, local)) return {};
    // A local database with tables always wins, and without a roaming file there is nothing to
    // copy.
    if (holds_tables(local) || !entry_exists(roaming)) return {};

    diag::out("🔄 Roaming → Local DB Migration: {} → {}", roaming.string(), local.string());

    std::error_code ignored;
    // Clears an empty local file together with its companions, so an old log is never paired with
    // the copied main file.
    if (entry_exists(local)) {
        fs::remove(local, ignored);
        for (const char* extension : companion_extensions) fs::remove(companion_path(local, extension), ignored);
    }
    // Folds a write-ahead log into the main file so that copying the main file alone loses nothing.
    if (auto connection = sqlite::Connection::open(roaming, sqlite::OpenMode::read_write)) {
        (void)connection->exec("PRAGMA wal_checkpoint(FULL)");
    }

    std::error_code ec;
    fs::create_directories(local.parent_path(), ec);
    if (ec) return fail(fmt::format("Konnte Local DB-Verzeichnis nicht erstellen: {}", ec.message()));
    // overwrite_existing is needed because the removals above may have failed silently.
    fs::copy_file(roaming, local, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail(fmt::format("Roaming→Local Copy (DB) fehlgeschlagen: {}", ec.message()));
    for (const char* extension : companion_extensions) {
        fs::path source = companion_path(roaming, extension);
        if (entry_exists(source)) fs::copy_file(source, companion_path(local, extension), fs::copy_options::overwrite_existing, ignored);
    }

    diag::out("✅ Roaming DB nach Local kopiert.");
    return {};
}

}  // namespace corvela::database
