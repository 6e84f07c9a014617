#pragma once
// Where the database file lives, and the step every user of it runs before opening it.
#include <filesystem>

#include "database/app_handle.hpp"
#include "support/result.hpp"

namespace corvela::database {

inline constexpr const char* database_file_name = "corvela.db";

// The application-local data folder, created with its parents when nothing exists at its path.
Result<std::filesystem::path> app_local_data_dir(const AppHandle& app);

// corvela.db in the application-local data folder.
Result<std::filesystem::path> db_path(const AppHandle& app);

// Copies a roaming database into the local folder while the local one holds no table. Where both folders
// are one (always on Linux) it ends without touching a file.
Status migrate_roaming_to_local(const AppHandle& app);

// Whether anything, a plain file or a folder, is at the path; a status that cannot be read counts as nothing.
bool entry_exists(const std::filesystem::path& path);

// The path with its extension replaced by "db-wal" or "db-shm".
std::filesystem::path companion_path(const std::filesystem::path& db_file, const char* extension);

}  // namespace corvela::database
