#pragma once
// The seed step of the initialisation: keeps the catalogue's system templates in step with the bundle
// compiled into the program and the search index in step with the catalogue.
#include <span>
#include <string>

#include "database/app_handle.hpp"
#include "database/seeds.hpp"
#include "database/sqlite.hpp"
#include "support/result.hpp"

namespace corvela::database {

// Fails only when the bundle cannot be parsed; a failed synchronisation is reported (standard error and a
// warning box that is not waited for) and the start goes on.
Status run_seed_step(sqlite::Connection& db, const AppHandle& app);
Status run_seed_step(sqlite::Connection& db, const AppHandle& app, std::span<const SeedFile> files);

// Inserts new system products and variants and updates changed ones; answers the engine's text of the
// first write that failed. Each statement commits on its own.
Status sync_seed_templates(sqlite::Connection& db, std::span<const TemplateData> records);

// The digests that tell whether a product (from its group's first record) or a variant changed.
std::string product_sync_hash(const TemplateData& first);
std::string variant_sync_hash(const TemplateData& record);

// "manufacturer|product_key|material|diameter" of a group's first record.
std::string product_seed_key(const TemplateData& first);

}  // namespace corvela::database
