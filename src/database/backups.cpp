#include "database/backups.hpp"

namespace corvela::database {

void check_schema_version(const AppHandle&, const std::filesystem::path&) {}

}  // namespace corvela::database
