#pragma once
// Copies of corvela.db in the folder `backups` beside it: made on request and before a migration, and
// cleaned up so that only the newest few stay.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/app_handle.hpp"
#include "database/commands.hpp"
#include "support/result.hpp"

namespace corvela::database {

inline constexpr std::size_t BACKUP_KEEP_COUNT = 5;

// The backups folder, created with its missing parents when it does not exist.
Result<std::filesystem::path> backup_dir(const AppHandle& app);

// corvela_%Y-%m-%d_%H%M%S.db in local time: two backups within one second share the name.
std::string backup_file_name(std::chrono::system_clock::time_point when);

// Whether a folder entry's name makes it one of the backups that the clean-up counts and deletes.
bool counts_as_backup(const std::filesystem::path& file_name);

// Copies the database (then its -wal and -shm companions) and cleans up; answers the backup's file name.
Result<std::string> create_backup(const AppHandle& app, std::string_view reason,
                                  std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// The next entry of the listing that counts as a backup, as a full path; unreadable entries are skipped.
std::optional<std::filesystem::path> next_backup_file(std::filesystem::directory_iterator& listing);

// Start-up step before the main connection opens: backs an existing file up when its schema version is
// below the current one or cannot be read. Only prints; start-up always goes on.
void check_schema_version(const AppHandle& app, const std::filesystem::path& db_file);

// The commands: the new backup's file name, and the backups folder's path (created when missing).
CommandAnswer create_manual_backup(const Call& call);
CommandAnswer get_backup_dir_path(const Call& call);

}  // namespace corvela::database
