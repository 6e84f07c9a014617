#pragma once
// The tables of corvela.db and the schema version written at the end of every initialisation.
#include <cstdint>
#include <string>
#include <string_view>

#include "database/sqlite.hpp"

namespace corvela::database {

inline constexpr std::int32_t SCHEMA_VERSION = 4;

enum class Table { filament_templates, spools, seed_state, filament_products, filament_variants };

// "CREATE TABLE IF NOT EXISTS <name> (<column definitions and constraints>)".
std::string create_table_statement(Table table);

// The FTS5 index of the catalogue's system variants.
std::string create_search_table_statement();

// Whether a table of that name exists; every failure answers false. The name is a fixed part of the
// statement text, so callers pass only the system's own table names.
bool table_exists(sqlite::Connection& db, std::string_view name);

}  // namespace corvela::database
