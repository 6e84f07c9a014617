// The spool commands and the start-up initialisation over a real database file.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>

#include "bench_app.hpp"
#include "database/commands.hpp"
#include "database/init_database.hpp"
#include "database/sqlite.hpp"

namespace corvela::bench {
namespace {

// The number of rows filled_app inserts; both the handler read and the raw read walk all of them.
constexpr int spool_count = 10000;

// Read by column index 0 to 18 in BM_get_spools_raw, so its column order must stay that of
// RawSpool's fields.
const char* const select_spools =
    "SELECT id, manufacturer, name_en, name_de, material, color,\n"
    "                    color_name_en, color_name_de, color_code, colors, diameter,\n"
    "                    weight_total, weight_empty, weight_remaining, location,\n"
    "                    in_stock_spools, in_stock_refills, price, purchase_date\n"
    "             FROM spools ORDER BY manufacturer, name_en";

// Arguments for save_spool, where i picks the varying fields: i = 5 gives 'Maker 5', PLA and a
// two-colour array, since 5 % 5 == 0.
nlohmann::json spool(int i) {
    return {{"manufacturer", "Maker " + std::to_string(i % 37)},
            {"name_en", "Spool " + std::to_string(i)},
            {"name_de", "Spule"},
            {"type", i % 2 ? "PLA" : "PETG"},
            {"color", "#a0b0c0"},
            {"color_name_en", "Sky Blue"},
            {"color_name_de", "Himmelblau"},
            {"color_code", "10601"},
            {"colors", i % 5 ? nlohmann::json::array() : nlohmann::json::array({"#ff0000", "#00ff00"})},
            {"diameter", 1.75},
            {"weight_total", 1250.5},
            {"weight_empty", 250},
            {"weight_remaining", 733.25},
            {"location", "Regal 3"},
            {"in_stock_spools", 2},
            {"in_stock_refills", 1},
            {"price", 24.99},
            {"purchase_date", "2024-05-01"}};
}

std::string text(int i, const char* prefix) { return prefix + std::to_string(i); }

// A database initialised once, holding spool_count spools.
const BenchApp& filled_app() {
    // Built on the first call only and shared by every benchmark here; the folder stays until the
    // static handle is destroyed at exit.
    static auto app = [] {
        auto made = std::make_unique<BenchApp>();
        quietly([&] { (void)database::init_database(*made); });
        auto db = database::sqlite::Connection::open(made->db_file()).value();
        (void)db.exec("BEGIN");
        // Between the BEGIN above and the COMMIT below, all inserts share one transaction instead
        // of committing each row.
        auto insert = db.prepare(
                            "INSERT INTO spools (manufacturer, name_en, name_de, material, color, color_name_en,"
                            " color_name_de, color_code, colors, diameter, weight_total, weight_empty, weight_remaining,"
                            " location, in_stock_spools, in_stock_refills, price, purchase_date)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)")
                          .value();
        // Rows follow spool(i): i % 37 picks one of 37 makers, odd i is PLA, and every fifth row
        // stores the colours as JSON text, with empty text otherwise.
        for (int i = 0; i < spool_count; ++i) {
            (void)insert.bind_all(text(i % 37, "Maker "), text(i, "Spool "), "Spule", i % 2 ? "PLA" : "PETG", "#a0b0c0",
                                  "Sky Blue", "Himmelblau", "10601", i % 5 ? "" : R"(["#ff0000","#00ff00"])", 1.75,
                                  1250.5, 250.0, 733.25, "Regal 3", 2, 1, 24.99, "2024-05-01");
            (void)insert.run();
            // Resetting lets the same statement take the next row's bindings.
            insert.reset();
        }
        (void)db.exec("COMMIT");
        return made;
    }();
    return *app;
}

// The outer optional is empty when no handler bears the command name, and the inner answer is
// false when the command failed; callers test both.
std::optional<database::CommandAnswer> invoke(const BenchApp& app, std::string_view command, nlohmann::json args) {
    return database::invoke_handler(command, database::IpcPayload(std::move(args)), app);
}

void BM_get_spools(benchmark::State& state) {
    const BenchApp& app = filled_app();
    for (auto _ : state) {
        // Times the full handler call over all spool_count rows.
        auto answer = invoke(app, "get_spools", nlohmann::json::object());
        if (!answer || !*answer) state.SkipWithError("get_spools failed");
        benchmark::DoNotOptimize(answer);
    }
}

// A plain copy of one row with no JSON: the floor that the handler read is compared against.
struct RawSpool {
    std::int64_t id;
    std::string manufacturer, name_en, name_de, material, color, color_name_en, color_name_de, color_code, colors;
    double diameter, weight_total, weight_empty, weight_remaining;
    std::string location;
    std::int64_t in_stock_spools, in_stock_refills;
    double price;
    std::string purchase_date;
};

std::string column_text(sqlite3_stmt* s, int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // A NULL column yields an empty string; the length comes from sqlite3_column_bytes, so text
    // holding NUL bytes is copied whole.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// The same statement stepped into plain structs with the C interface: no checks, no JSON.
void BM_get_spools_raw(benchmark::State& state) {
    const BenchApp& app = filled_app();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opening and closing inside the loop puts the connection's cost into each timed
        // iteration.
        sqlite3_open_v2(app.db_file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, select_spools, -1, &s, nullptr);
        std::vector<RawSpool> spools;
        // The loop ends on the first result that is not a row, whether done or an error.
        while (sqlite3_step(s) == SQLITE_ROW) {
            spools.push_back({sqlite3_column_int64(s, 0), column_text(s, 1), column_text(s, 2), column_text(s, 3),
                              column_text(s, 4), column_text(s, 5), column_text(s, 6), column_text(s, 7),
                              column_text(s, 8), column_text(s, 9), sqlite3_column_double(s, 10),
                              sqlite3_column_double(s, 11), sqlite3_column_double(s, 12), sqlite3_column_double(s, 13),
                              column_text(s, 14), sqlite3_column_int64(s, 15), sqlite3_column_int64(s, 16),
                              sqlite3_column_double(s, 17), column_text(s, 18)});
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        benchmark::DoNotOptimize(spools);
    }
}

// A fresh folder of its own, not the shared filled one, so these inserts do not change what the
// read benchmarks see; the arguments are built once so only the command is timed.
void BM_save_spool_insert(benchmark::State& state) {
    BenchApp app;
    quietly([&] { (void)database::init_database(app); });
    nlohmann::json args = {{"spool", spool(1)}};
    for (auto _ : state) {
        auto answer = invoke(app, "save_spool", args);
        if (!answer || !*answer) state.SkipWithError("save_spool failed");
    }
}

void BM_init_database_current(benchmark::State& state) {
    BenchApp app;
    // The untimed first run brings the file up to date, so each timed run is a start on a current
    // database.
    quietly([&] { (void)database::init_database(app); });
    for (auto _ : state) {
        Status result;
        // The redirect sits inside the loop here, so its cost is part of each iteration.
        quietly([&] { result = database::init_database(app); });
        if (!result) state.SkipWithError(result.error().c_str());
    }
}

BENCHMARK(BM_get_spools)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_get_spools_raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_save_spool_insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_init_database_current)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvela::bench
