#include "database/sync.hpp"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "database/colors.hpp"
#include "database/keys.hpp"
#include "database/legacy_templates.hpp"
#include "database/schema.hpp"
#include "database/search_index.hpp"
#include "support/diag.hpp"
#include "support/hash.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

constexpr std::string_view warning_title = "Warnung: Vorlagen nicht geladen";

// --- statements ------------------------------------------------------------------------------------

template <typename... Values>
Status execute(sqlite::Connection& db, std::string_view sql, const Values&... values) {
    auto statement = CORVELA_TRY(db.prepare(sql));
    CORVELA_CHECK(statement.bind_all(values...));
    return statement.run();
}

// The first row read by `read`, or none when anything fails: lookups never fail the synchronisation.
template <typename Read, typename... Values>
auto query_row(sqlite::Connection& db, std::string_view sql, Read read, const Values&... values)
    -> std::optional<typename decltype(read(std::declval<const sqlite::Statement&>()))::value_type> {
    auto statement = db.prepare(sql);
    if (!statement || !statement->bind_all(values...)) return std::nullopt;
    auto row = statement->step();
    if (!row || !*row) return std::nullopt;
    auto value = read(*statement);
    if (!value) return std::nullopt;
    return *std::move(value);
}

std::optional<std::string> read_state(sqlite::Connection& db, std::string_view sql) {
    auto value = sqlite::read_value<std::string>(db, sql);
    if (!value) return std::nullopt;
    return *std::move(value);
}

void write_state(sqlite::Connection& db, std::string_view sql, const std::string& digest) {
    (void)execute(db, sql, digest);
}

constexpr std::string_view select_bundle_hash = "SELECT value FROM seed_state WHERE key = 'seed_bundle_hash'";
constexpr std::string_view select_index_hash = "SELECT value FROM seed_state WHERE key = 'fts_index_hash'";
constexpr std::string_view write_bundle_hash =
    "INSERT OR REPLACE INTO seed_state (key, value, updated_at) VALUES ('seed_bundle_hash', ?1, CURRENT_TIMESTAMP)";
constexpr std::string_view write_index_hash =
    "INSERT OR REPLACE INTO seed_state (key, value, updated_at) VALUES ('fts_index_hash', ?1, CURRENT_TIMESTAMP)";

// --- products --------------------------------------------------------------------------------------

struct ProductSyncRow {
    std::int64_t id;
    std::optional<std::string> sync_hash;
    std::int64_t version;
};

// Field by field: GCC does not destroy members already built when CORVELA_TRY returns from inside
// a braced initialiser, so a failing later column would leak the text read before it.
Result<ProductSyncRow> read_product_row(const sqlite::Statement& row) {
    ProductSyncRow read{};
    read.id = CORVELA_TRY(row.get<std::int64_t>(0));
    read.sync_hash = CORVELA_TRY(row.get<std::optional<std::string>>(1));
    read.version = CORVELA_TRY(row.get<std::int64_t>(2));
    return read;
}

// Finds the group's product by its seed key, else by its natural key (then moved to the seed key),
// else inserts it; answers its id.
Result<std::int64_t> sync_product(sqlite::Connection& db, const TemplateData& f) {
    const std::string seed_key = product_seed_key(f);
    const std::string hash = product_sync_hash(f);
    auto found = query_row(db, "SELECT id, sync_hash, version FROM filament_products WHERE product_seed_key = ?1",
                           read_product_row, seed_key);
    if (!found) {
        found = query_row(db,
                          "SELECT id, sync_hash, version FROM filament_products WHERE manufacturer = ?1 AND "
                          "product_name = ?2 AND material = ?3 AND diameter = ?4",
                          read_product_row, f.manufacturer, f.material, f.material, f.diameter);
        if (found) {
            std::string new_key = seed_key;
            if (sqlite::count_or_zero(db, "SELECT COUNT(*) FROM filament_products WHERE product_seed_key = ?1 AND id != ?2",
                                      seed_key, found->id) > 0)
                new_key = product_key_with_id(seed_key, found->id);
            CORVELA_CHECK(execute(db, "UPDATE filament_products SET product_seed_key = ?1 WHERE id = ?2", new_key,
                                  found->id));
        }
    }
    if (!found) {
        CORVELA_CHECK(execute(db,
                              "INSERT INTO filament_products (manufacturer, product_name, material, diameter, "
                              "product_seed_key, default_empty_weight, default_initial_weight, is_system, version, "
                              "sync_hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, 1, ?8)",
                              f.manufacturer, f.material, f.material, f.diameter, seed_key, f.empty_weight,
                              f.initial_weight, hash));
        return db.last_insert_rowid();
    }
    if (found->sync_hash != hash) {
        CORVELA_CHECK(execute(db,
                              "UPDATE filament_products SET default_empty_weight = ?1, default_initial_weight = ?2, "
                              "version = ?3, sync_hash = ?4, deprecated = 0 WHERE id = ?5",
                              f.empty_weight, f.initial_weight, found->version + 1, hash, found->id));
    }
    return found->id;
}

// --- variants --------------------------------------------------------------------------------------

struct VariantSyncRow {
    std::int64_t id;
    std::int32_t is_customized;
    std::optional<std::string> sync_hash;
    std::int64_t version;
    std::int32_t is_system;
};

Result<VariantSyncRow> read_variant_row(const sqlite::Statement& row) {
    VariantSyncRow read{};
    read.id = CORVELA_TRY(row.get<std::int64_t>(0));
    read.is_customized = CORVELA_TRY(row.get<std::int32_t>(1));
    read.sync_hash = CORVELA_TRY(row.get<std::optional<std::string>>(2));
    read.version = CORVELA_TRY(row.get<std::int64_t>(3));
    read.is_system = CORVELA_TRY(row.get<std::int32_t>(4));
    return read;
}

// The first row of `sql`, in its order, that `matches` and reads as a variant row.
template <typename Matches, typename... Values>
std::optional<VariantSyncRow> first_variant_row(sqlite::Connection& db, std::string_view sql, Matches matches,
                                                const Values&... values) {
    auto statement = db.prepare(sql);
    if (!statement || !statement->bind_all(values...)) return std::nullopt;
    while (statement->step().value_or(false)) {
        if (!matches(*statement)) continue;
        if (auto row = read_variant_row(*statement)) return *std::move(row);
    }
    return std::nullopt;
}

// Older layouts keyed a coded colour by its code and kept the code as typed (" 10101"); where a row of the
// user's has the same code, the shipped row is the record's.
std::optional<VariantSyncRow> find_by_code(sqlite::Connection& db, std::int64_t product_id, std::string_view code) {
    return first_variant_row(
        db,
        "SELECT id, is_customized, sync_hash, version, is_system, product_code FROM filament_variants WHERE "
        "product_id = ?1 AND product_code IS NOT NULL ORDER BY is_system = 1 DESC, id",
        [&](const sqlite::Statement& row) {
            auto stored = row.text_view(5);
            return stored && unicode::trim(*stored) == code;
        },
        product_id);
}

// The shipped row that took a key of its own beside the user's template of its name: the slug, "-" and
// hex digits made from the colour the record had then, which need not be its colour now. The digits of
// the record's colour beside that template come first, else (as once the template is gone) the oldest row.
// A row whose key is the slug of its own name is a colour that only looks suffixed ("Sunset Glow 100200").
std::optional<VariantSyncRow> find_beside_users(sqlite::Connection& db, std::int64_t product_id,
                                                std::string_view slug, const std::string& own_key) {
    return first_variant_row(
        db,
        "SELECT id, is_customized, sync_hash, version, is_system, variant_key, color_name_en FROM "
        "filament_variants WHERE product_id = ?1 AND is_system = 1 ORDER BY variant_key = ?2 DESC, id",
        [&](const sqlite::Statement& row) {
            auto key = row.text_view(5);
            auto name = row.text_view(6);
            return key && name && has_key_suffix(*key, slug) && slugify(*name) != *key;
        },
        product_id, own_key);
}

Status sync_variant(sqlite::Connection& db, std::int64_t product_id, const TemplateData& r) {
    const std::string slug = slugify(r.color_name_en);
    std::string variant_key = slug;
    const std::string hash = variant_sync_hash(r);
    std::string seed_key = r.variant_key;
    auto found = query_row(
        db, "SELECT id, is_customized, sync_hash, version, is_system FROM filament_variants WHERE product_id = ?1 AND "
            "variant_seed_key = ?2",
        read_variant_row, product_id, seed_key);
    if (!found) {
        auto by_key = query_row(
            db, "SELECT id, is_customized, sync_hash, version, is_system FROM filament_variants WHERE product_id = ?1 "
                "AND variant_key = ?2",
            read_variant_row, product_id, variant_key);
        // The user's template of this colour name is not the shipped colour, which takes a key of its own;
        // a renumbered colour, missed by its new seed key, is found by the shape of that key, also once the
        // user's template is gone.
        if (!by_key || by_key->is_system == 0) {
            if (by_key) variant_key += row_key_suffix(by_key->id, r.color_hex);
            by_key = find_beside_users(db, product_id, slug, variant_key);
        }
        if (by_key)
            found = std::move(by_key);
        else if (!unicode::is_blank(r.color_code))
            found = find_by_code(db, product_id, unicode::trim(r.color_code));
        // A custom template is the user's: not even its key moves.
        if (found && found->is_system != 0) {
            std::string new_key = seed_key;
            if (sqlite::count_or_zero(db,
                                      "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_seed_key = ?2 "
                                      "AND id != ?3",
                                      product_id, seed_key, found->id) > 0) {
                new_key += row_key_suffix(found->id, r.color_hex);
            }
            CORVELA_CHECK(
                execute(db, "UPDATE filament_variants SET variant_seed_key = ?1 WHERE id = ?2", new_key, found->id));
        }
    }
    const std::string colors = colors_to_text(r.colors);
    if (found) {
        // Custom templates and customised variants are left as the user made them.
        if (found->is_system == 0 || found->is_customized != 0 || found->sync_hash == hash) return {};
        return execute(db,
                       "UPDATE filament_variants SET color_name_en = ?1, color_name_de = ?2, color_hex = ?3, "
                       "product_code = ?4, colors = ?5, version = ?6, sync_hash = ?7, deprecated = 0 WHERE id = ?8",
                       r.color_name_en, r.color_name_de, r.color_hex, r.color_code, colors, found->version + 1, hash,
                       found->id);
    }
    if (sqlite::count_or_zero(db, "SELECT COUNT(*) FROM filament_variants WHERE product_id = ?1 AND variant_seed_key = ?2",
                              product_id, seed_key) > 0) {
        seed_key += key_suffix(r.color_name_en + r.color_hex);
    }
    return execute(db,
                   "INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label, "
                   "color_name_en, color_name_de, color_hex, product_code, colors, is_system, version, sync_hash) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 1, 1, ?10)",
                   product_id, variant_key, seed_key, r.color_name_en, r.color_name_en, r.color_name_de, r.color_hex,
                   r.color_code, colors, hash);
}

// --- the seed step ---------------------------------------------------------------------------------

// The first n characters (not bytes) of a text, all of it when it is shorter.
std::string_view first_characters(std::string_view text, std::size_t n) {
    std::size_t end = 0;
    for (; end < text.size() && n > 0; --n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

bool index_needs_rebuild(sqlite::Connection& db, const std::string& digest) {
    if (!table_exists(db, "filament_search")) return false;
    auto entries = sqlite::read_value<std::int32_t>(db, "SELECT COUNT(*) FROM filament_search").value_or(0);
    return entries == 0 || read_state(db, select_index_hash) != digest;
}

Status synchronise(sqlite::Connection& db, std::span<const SeedFile> files) {
    diag::out("Starte Template-Sync (Product+Variant)...");
    auto records = CORVELA_TRY(load_seeds(files));
    return sync_seed_templates(db, records);
}

void report_failed_sync(const AppHandle& app, const std::string& error) {
    std::string message = fmt::format(
        "Fehler beim Laden der Filament-Vorlagen:\n\n{}\n\nDie App startet, aber es sind keine Standard-Vorlagen "
        "verfügbar.\nBitte prüfe die Installation oder melde diesen Fehler.",
        error);
    diag::err("❌ {}", message);
    app.show_warning(std::string(warning_title), message);
    diag::err("⚠️  Seed hash NOT updated (will retry on next start)");
}

}  // namespace

std::string product_seed_key(const TemplateData& f) {
    return fmt::format("{}|{}|{}|{}", f.manufacturer, f.product_key, f.material, shortest_decimal(f.diameter));
}

std::string product_sync_hash(const TemplateData& f) {
    return hash::sha256_hex(fmt::format("{}|{}|{}|{}|{}|{}", f.manufacturer, f.material, f.material,
                                        std::bit_cast<std::uint64_t>(f.diameter), f.empty_weight, f.initial_weight));
}

std::string variant_sync_hash(const TemplateData& r) {
    return hash::sha256_hex(fmt::format("{}|{}|{}|{}", r.color_name_en, r.color_name_de, r.color_hex, r.color_code));
}

Status sync_seed_templates(sqlite::Connection& db, std::span<const TemplateData> records) {
    // Groups in order of their first record; the records of each group in bundle order.
    using ProductKey = std::tuple<std::string_view, std::string_view, std::uint64_t>;
    std::map<ProductKey, std::size_t> group_of;
    std::vector<std::vector<const TemplateData*>> groups;
    for (const auto& record : records) {
        ProductKey key{record.manufacturer, record.material, std::bit_cast<std::uint64_t>(record.diameter)};
        auto [it, added] = group_of.try_emplace(key, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(&record);
    }
    for (const auto& group : groups) {
        std::int64_t product_id = CORVELA_TRY(sync_product(db, *group.front()));
        for (const TemplateData* record : group) CORVELA_CHECK(sync_variant(db, product_id, *record));
    }
    diag::out("Template-Sync fertig.");
    return {};
}

Status run_seed_step(sqlite::Connection& db, const AppHandle& app) { return run_seed_step(db, app, SEED_FILES); }

Status run_seed_step(sqlite::Connection& db, const AppHandle& app, std::span<const SeedFile> files) {
    const auto records = CORVELA_TRY(load_seeds(files));
    const std::string digest = compute_seed_bundle_hash(records);
    const bool rebuild_index = index_needs_rebuild(db, digest);
    const auto stored = read_state(db, select_bundle_hash);

    if (!stored) {
        diag::out("🔄 No seed hash found, running initial sync");
    } else if (*stored == digest) {
        diag::out("✅ Seeds unchanged, skipping sync");
        if (rebuild_index) {
            diag::out("🔄 FTS index needs rebuild (empty or stale)");
            if (auto rebuilt = rebuild_search_index(db); rebuilt) {
                write_state(db, write_index_hash, digest);
                diag::out("✅ FTS index rebuilt and hash updated");
            } else {
                diag::err("⚠️  Search index rebuild failed: {}", rebuilt.error());
            }
        }
        return {};
    } else {
        diag::out("🔄 Seeds changed (hash {}... → {}...), running sync", first_characters(*stored, 8),
                  first_characters(digest, 8));
    }

    if (auto synced = synchronise(db, files); !synced) {
        report_failed_sync(app, synced.error());
        return {};
    }
    write_state(db, write_bundle_hash, digest);
    diag::out("✅ Seed hash updated: {}...", first_characters(digest, 16));
    if (auto rebuilt = rebuild_search_index(db); rebuilt) {
        write_state(db, write_index_hash, digest);
    } else {
        diag::err("⚠️  Search index rebuild failed: {}", rebuilt.error());
    }
    return {};
}

}  // namespace corvela::database
