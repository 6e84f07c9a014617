#include "database/init_database.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "database/backups.hpp"
#include "database/legacy_templates.hpp"
#include "database/paths.hpp"
#include "database/schema.hpp"
#include "database/sqlite.hpp"
#include "database/sync.hpp"
#include "support/diag.hpp"

namespace corvela::database {

namespace {

// What a statement of the base schema is; most are ALTERs that fail whenever their column exists already.
enum class Role {
    required,  // its failure ends the initialisation
    optional,  // its failure is passed over
    names,     // an optional ALTER whose new column the next fill takes its values into; opens a group
    fill,      // closes the group, and runs only when one of the group's names ALTERs added its column
};

struct SchemaStatement {
    std::string sql;
    Role role;
};

// Both language names from the single colour name of older rows.
std::string fill_language_names(std::string_view table) {
    return fmt::format("UPDATE {}\n"
                       "SET color_name_en = color_name, color_name_de = color_name\n"
                       "WHERE color_name_en = '' AND color_name_de = ''",
                       table);
}

std::vector<SchemaStatement> base_schema() {
    return {
        {create_table_statement(Table::filament_templates), Role::required},
        {"ALTER TABLE filament_templates ADD COLUMN color_name TEXT NOT NULL DEFAULT ''", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN color TEXT", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN is_system BOOLEAN NOT NULL DEFAULT 0", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN color_name_en TEXT NOT NULL DEFAULT ''", Role::names},
        {"ALTER TABLE filament_templates ADD COLUMN color_name_de TEXT NOT NULL DEFAULT ''", Role::names},
        {fill_language_names("filament_templates"), Role::fill},
        {"ALTER TABLE filament_templates ADD COLUMN version INTEGER DEFAULT 1", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN is_customized BOOLEAN DEFAULT 0", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN deprecated BOOLEAN DEFAULT 0", Role::optional},
        {"ALTER TABLE filament_templates ADD COLUMN sync_hash VARCHAR(64)", Role::optional},
        {create_table_statement(Table::spools), Role::required},
        {"ALTER TABLE spools ADD COLUMN color_name TEXT NOT NULL DEFAULT ''", Role::names},
        {"ALTER TABLE spools ADD COLUMN color_code TEXT", Role::optional},
        {"UPDATE spools SET color_name = name_en WHERE color_name = ''", Role::fill},
        {"ALTER TABLE spools ADD COLUMN color_name_en TEXT NOT NULL DEFAULT ''", Role::names},
        {"ALTER TABLE spools ADD COLUMN color_name_de TEXT NOT NULL DEFAULT ''", Role::names},
        {fill_language_names("spools"), Role::fill},
        {"ALTER TABLE spools ADD COLUMN colors TEXT", Role::optional},
        {create_table_statement(Table::seed_state), Role::required},
    };
}

constexpr const char* v2_indexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_variants_product ON filament_variants(product_id)",
    "CREATE INDEX IF NOT EXISTS idx_variants_system ON filament_variants(is_system, deprecated)",
    "CREATE INDEX IF NOT EXISTS idx_variants_customized ON filament_variants(is_customized)",
    "CREATE INDEX IF NOT EXISTS idx_products_manufacturer ON filament_products(manufacturer)",
    "CREATE INDEX IF NOT EXISTS idx_products_material ON filament_products(material)",
    "CREATE INDEX IF NOT EXISTS idx_products_diameter ON filament_products(diameter)",
    "CREATE INDEX IF NOT EXISTS idx_products_deprecated ON filament_products(deprecated)",
    "CREATE INDEX IF NOT EXISTS idx_variants_deprecated ON filament_variants(deprecated)",
};

// Runs the statement; its failure becomes "<prefix>: <engine message>".
Status exec_or(sqlite::Connection& db, std::string_view sql, std::string_view failure) {
    if (auto done = db.exec(sql); !done) return fail(fmt::format("{}: {}", failure, done.error()));
    return {};
}

// A group's ALTERs and its fill commit together. A fill runs only in the start that adds its columns (at
// every start it would also fill names the user left empty), so columns added without their fill would
// stay without names for good.
void add_name_columns(sqlite::Connection& db, std::span<const SchemaStatement> group) {
    (void)sqlite::in_transaction(db, [&]() -> Status {
        bool names_added = false;
        for (const auto& statement : group) {
            if (statement.role == Role::fill) return names_added ? db.exec(statement.sql) : Status{};
            auto done = db.exec(statement.sql);
            if (done && statement.role == Role::names) names_added = true;
        }
        return {};
    });
}

Status ensure_base_schema(sqlite::Connection& db) {
    const std::vector<SchemaStatement> statements = base_schema();
    for (auto statement = statements.begin(); statement != statements.end(); ++statement) {
        if (statement->role == Role::names) {
            const auto fill = std::ranges::find(statement, statements.end(), Role::fill, &SchemaStatement::role);
            add_name_columns(db, std::span(statement, fill + 1));
            statement = fill;
            continue;
        }
        auto done = db.exec(statement->sql);
        if (!done && statement->role == Role::required) return done;
    }
    return {};
}

// All or nothing: once both catalogue tables exist this never runs again, so a move cut short would leave
// the remaining legacy rows behind for good.
Status migrate_v2_products_variants(sqlite::Connection& db) {
    if (table_exists(db, "filament_products") && table_exists(db, "filament_variants")) return {};
    diag::out("🔄 Migration v2: Creating Product + Variant tables...");
    CORVELA_CHECK(sqlite::in_transaction(db, [&]() -> Status {
        CORVELA_CHECK(exec_or(db, create_table_statement(Table::filament_products), "Create products table failed"));
        CORVELA_CHECK(exec_or(db, create_table_statement(Table::filament_variants), "Create variants table failed"));
        for (const char* index : v2_indexes) (void)db.exec(index);
        if (table_exists(db, "filament_templates")) CORVELA_CHECK(move_legacy_templates(db));
        (void)db.exec("ALTER TABLE spools ADD COLUMN variant_id INTEGER");
        return {};
    }));
    diag::out("✅ Migration v2 complete");
    return {};
}

// Whether the product table already has its seed-key column; a listing that fails says no.
bool has_product_seed_key(sqlite::Connection& db) {
    auto listing = db.prepare("PRAGMA table_info(filament_products)");
    if (!listing) return false;
    while (listing->step().value_or(false)) {
        if (listing->text_view(1).value_or("") == "product_seed_key") return true;
    }
    return false;
}

// All or nothing, for the same reason: once the product key column exists this never runs again.
Status migrate_v3_seed_keys(sqlite::Connection& db) {
    if (has_product_seed_key(db)) return {};
    diag::out("🔄 Migration v3: Adding seed keys...");
    CORVELA_CHECK(sqlite::in_transaction(db, [&]() -> Status {
        CORVELA_CHECK(exec_or(db, "ALTER TABLE filament_products ADD COLUMN product_seed_key TEXT",
                              "Add product_seed_key column failed"));
        CORVELA_CHECK(exec_or(db, "ALTER TABLE filament_variants ADD COLUMN variant_seed_key TEXT",
                              "Add variant_seed_key column failed"));
        CORVELA_CHECK(backfill_seed_keys(db));
        CORVELA_CHECK(exec_or(db,
                              "CREATE UNIQUE INDEX IF NOT EXISTS idx_products_seed_key ON filament_products(product_seed_key)",
                              "Create product seed_key index failed"));
        return exec_or(db,
                       "CREATE UNIQUE INDEX IF NOT EXISTS idx_variants_seed_key ON filament_variants(product_id, "
                       "variant_seed_key)",
                       "Create variant seed_key index failed");
    }));
    diag::out("✅ Migration v3 complete");
    return {};
}

Status migrate_v4_search_table(sqlite::Connection& db) {
    if (!db.exec("CREATE VIRTUAL TABLE IF NOT EXISTS _fts5_test USING fts5(test)")) {
        diag::out("⚠️  FTS5 not available (no such module: fts5), search will use LIKE fallback");
        return {};
    }
    (void)db.exec("DROP TABLE IF EXISTS _fts5_test");
    if (table_exists(db, "filament_search")) return {};
    diag::out("🔄 Migration v4: Creating FTS5 search table...");
    CORVELA_CHECK(exec_or(db, create_search_table_statement(), "Create FTS5 table failed"));
    diag::out("✅ Migration v4 complete");
    return {};
}

void migrate_v5_gradient_colors(sqlite::Connection& db) {
    diag::out("🔄 Migration v5: Adding gradient colors...");
    (void)db.exec("ALTER TABLE filament_variants ADD COLUMN colors TEXT");
    diag::out("✅ Migration v5 complete");
}

}  // namespace

Status init_database(const AppHandle& app) {
    diag::out("Initialisiere Datenbank...");
    CORVELA_CHECK(migrate_roaming_to_local(app));
    auto path = CORVELA_TRY(db_path(app));
    diag::out(">>> DATENBANK DATEI (LOCAL): {}", path.string());
    check_schema_version(app, path);

    auto db = CORVELA_TRY(sqlite::Connection::open(path));
    CORVELA_CHECK(ensure_base_schema(db));
    CORVELA_CHECK(migrate_v2_products_variants(db));
    CORVELA_CHECK(migrate_v3_seed_keys(db));
    CORVELA_CHECK(migrate_v4_search_table(db));
    migrate_v5_gradient_colors(db);
    CORVELA_CHECK(run_seed_step(db, app));
    CORVELA_CHECK(exec_or(db, fmt::format("PRAGMA user_version = {}", SCHEMA_VERSION), "Konnte Schema-Version nicht setzen"));
    diag::out("✅ DB initialisiert (Schema-Version: {})", SCHEMA_VERSION);
    return {};
}

}  // namespace corvela::database
