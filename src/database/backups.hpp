#pragma once
// Copies of corvela.db in the backups folder.
#include <filesystem>

#include "database/app_handle.hpp"

namespace corvela::database {

// Looks at an existing database file before the initialisation changes it; prints its own lines.
void check_schema_version(const AppHandle& app, const std::filesystem::path& db_file);

}  // namespace corvela::database
