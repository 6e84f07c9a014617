// The template commands over the shipped catalogue plus 10,000 custom templates.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <unordered_set>

#include "bench_app.hpp"
#include "database/commands.hpp"
#include "database/init_database.hpp"
#include "database/sqlite.hpp"
#include "database/templates.hpp"

namespace corvela::bench {
namespace {

constexpr int custom_count = 10000;
// The custom variants are dealt round-robin over these products, 100 to each.
constexpr int products = 100;

// Local to this file, so it builds a catalogue apart from load_bench's; it is built on first use
// and shared by the benchmarks here.
const BenchApp& catalogue_app() {
    static auto app = [] {
        auto made = std::make_unique<BenchApp>();
        quietly([&] { (void)database::init_database(*made); });
        auto db = database::sqlite::Connection::open(made->db_file()).value();
        (void)db.exec("BEGIN");
        // Every custom product is PLA, not shipped and not deprecated, with seed key 'custom|p'.
        auto product = db.prepare("INSERT INTO filament_products (manufacturer, product_name, material, diameter,"
                                  " product_seed_key, default_empty_weight, default_initial_weight, is_system, deprecated)"
                                  " VALUES (?1, ?2, 'PLA', 1.75, ?3, 250, 1000, 0, 0)")
                           .value();
        // ?4 fills both the label and the English colour name; the product code is empty and no
        // variant is marked customised.
        auto variant = db.prepare("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key,"
                                  " variant_label, color_name_en, color_name_de, color_hex, product_code, colors,"
                                  " empty_weight, initial_weight, price, is_system, is_customized, deprecated)"
                                  " VALUES (?1, ?2, ?3, ?4, ?4, ?5, '#336699', '', ?6, ?7, ?8, ?9, 0, 0, 0)")
                           .value();
        std::vector<std::int64_t> product_ids;
        for (int p = 0; p < products; ++p) {
            (void)product.bind_all("Maker " + std::to_string(p % 13), "Line " + std::to_string(p),
                                   "custom|" + std::to_string(p));
            (void)product.run();
            product.reset();
            // Ids are kept in insert order so that variant i can take product i % products.
            product_ids.push_back(db.last_insert_rowid());
        }
        // For i = 12: product_ids[12], 'Colour 12', two colours since 12 % 4 == 0, and empty
        // weight 200 since 12 % 3 == 0; for i = 7 the colours are empty and the weight is an empty
        // optional.
        for (int i = 0; i < custom_count; ++i) {
            // Every tenth variant is named 'Galaxy', 1,000 in all, which are the rows the search
            // benchmarks look for.
            std::string colour = (i % 10 ? "Colour " : "Galaxy ") + std::to_string(i);
            (void)variant.bind_all(product_ids[static_cast<std::size_t>(i % products)], "k" + std::to_string(i),
                                   "custom-k" + std::to_string(i), colour, "Farbe", i % 4 ? "" : R"(["#111111","#222222"])",
                                   i % 3 ? std::optional<std::int64_t>{} : std::optional<std::int64_t>{200}, 1000, 19.5);
            (void)variant.run();
            variant.reset();
        }
        (void)db.exec("COMMIT");
        return made;
    }();
    return *app;
}

// Unlike load_bench's version, it keeps looping after a failure and gives one message for both an
// unknown command and a failed one.
void run_command(benchmark::State& state, std::string_view command, const nlohmann::json& args) {
    const BenchApp& app = catalogue_app();
    for (auto _ : state) {
        auto answer = database::invoke_handler(command, database::IpcPayload(args), app);
        if (!answer || !*answer) state.SkipWithError("command failed");
        benchmark::DoNotOptimize(answer);
    }
}

// step_into fills the fields from columns 0 to 14 in declaration order, so this order must match
// template_select_list.
struct RawTemplate {
    std::int64_t id;
    std::string manufacturer, name, color_name_en, color_name_de, color, color_code, material;
    double diameter;
    std::int64_t empty_weight, initial_weight;
    double price;
    std::int64_t is_system, deprecated;
    std::string colors;
};

// A NULL column yields an empty string; the byte count keeps text holding NUL bytes whole.
std::string column_text(sqlite3_stmt* s, int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Steps one statement into plain structs with the C interface.
void step_into(sqlite3* db, const std::string& sql, const char* parameter, std::vector<RawTemplate>& out) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    // With no parameter nothing is bound; SQLITE_TRANSIENT makes SQLite keep its own copy of the
    // text.
    if (parameter) sqlite3_bind_text(s, 1, parameter, -1, SQLITE_TRANSIENT);
    // Stepping stops at the first result that is not a row, done or error alike.
    while (sqlite3_step(s) == SQLITE_ROW) {
        out.push_back({sqlite3_column_int64(s, 0), column_text(s, 1), column_text(s, 2), column_text(s, 3),
                       column_text(s, 4), column_text(s, 5), column_text(s, 6), column_text(s, 7),
                       sqlite3_column_double(s, 8), sqlite3_column_int64(s, 9), sqlite3_column_int64(s, 10),
                       sqlite3_column_double(s, 11), sqlite3_column_int64(s, 12), sqlite3_column_int64(s, 13),
                       column_text(s, 14)});
    }
    sqlite3_finalize(s);
}

template <typename Body>
void run_raw(benchmark::State& state, Body body) {
    const BenchApp& app = catalogue_app();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // The connection is opened and closed in each iteration, so its cost is timed together
        // with the body.
        sqlite3_open_v2(app.db_file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        std::vector<RawTemplate> found;
        body(db, found);
        sqlite3_close(db);
        benchmark::DoNotOptimize(found);
    }
}

// Copied into a std::string once so the statements can be joined with +.
const std::string select_list(database::template_select_list);

void BM_get_custom_templates(benchmark::State& state) { run_command(state, "get_custom_templates", nlohmann::json::object()); }

void BM_get_custom_templates_raw(benchmark::State& state) {
    run_raw(state, [](sqlite3* db, std::vector<RawTemplate>& found) {
        // COALESCE counts a NULL deprecated flag as not deprecated, and shipped rows are not
        // filtered out.
        step_into(db,
                  "SELECT " + select_list +
                      "\nFROM filament_variants v\nJOIN filament_products p ON p.id = v.product_id\n"
                      "WHERE COALESCE(v.deprecated, 0) = 0\nORDER BY p.manufacturer, p.product_name, v.color_name_en",
                  nullptr, found);
    });
}

void BM_search_custom_templates(benchmark::State& state) {
    run_command(state, "search_custom_templates", {{"query", "Galaxy"}, {"limit", 50}});
}

// The two statements of the search with the same texts, and the same removal of repeated ids.
void BM_search_custom_templates_raw(benchmark::State& state) {
    // The same ?1 is tested against seven columns, so the one bound pattern '%Galaxy%' matches the
    // word anywhere in any of them.
    const std::string like =
        "AND (\np.manufacturer LIKE ?1 OR\np.product_name LIKE ?1 OR\np.material LIKE ?1 OR\nv.variant_label LIKE ?1 OR\n"
        "v.color_name_en LIKE ?1 OR\nv.color_name_de LIKE ?1 OR\nv.product_code LIKE ?1\n)\n";
    const std::string order = "ORDER BY p.manufacturer, p.product_name, v.color_name_en\n";
    run_raw(state, [&](sqlite3* db, std::vector<RawTemplate>& found) {
        // The first statement takes custom or customised variants whose texts contain the word, at
        // most 50.
        step_into(db,
                  "SELECT " + select_list +
                      "\nFROM filament_variants v\nJOIN filament_products p ON v.product_id = p.id\n"
                      "WHERE v.deprecated = 0\nAND (p.is_system = 0 OR v.is_customized = 1)\n" + like + order + "LIMIT 50",
                  "%Galaxy%", found);
        // Ids from the first list, so the full-text rows below add only variants not already
        // found.
        std::unordered_set<std::int64_t> seen;
        for (const auto& t : found) seen.insert(t.id);
        std::vector<RawTemplate> system;
        // The second statement searches the full-text table filament_search, also capped at 50, so
        // the joined list holds at most 100.
        step_into(db,
                  "SELECT " + select_list +
                      "\nFROM filament_search s\nJOIN filament_variants v ON s.variant_id = v.id\n"
                      "JOIN filament_products p ON s.product_id = p.id\nWHERE filament_search MATCH ?\n"
                      "AND v.deprecated = 0\n" + order + "LIMIT 50",
                  "Galaxy", system);
        // Unseen rows are moved in after the first list, keeping each list's own order.
        for (auto& t : system) {
            if (!seen.contains(t.id)) found.push_back(std::move(t));
        }
    });
}

BENCHMARK(BM_get_custom_templates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_custom_templates_raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_custom_templates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_custom_templates_raw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvela::bench
