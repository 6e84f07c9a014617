// The template commands over a catalogue with 10,000 custom templates beside the shipped one, through
// the command handler and, for comparison, as a bare read of the same rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_app.hpp"
#include "database/commands.hpp"
#include "database/init_database.hpp"
#include "database/sqlite.hpp"

namespace corvela::bench {
namespace {

constexpr int template_count = 10000;
// 100 products of 100 variants each make the 10,000 templates.
constexpr int products = 100;  // custom products, each with template_count / products variants

const BenchApp& catalogue_app() {
    // Built once on first use and shared by every benchmark in this file; the function is local to
    // this file, so template_bench builds its own catalogue.
    static auto app = [] {
        auto made = std::make_unique<BenchApp>();
        quietly([&] { (void)database::init_database(*made); });
        auto db = database::sqlite::Connection::open(made->db_file()).value();
        (void)db.exec("BEGIN");
        auto product = db.prepare("INSERT INTO filament_products (manufacturer, product_name, material, diameter,"
                                  " product_seed_key, default_empty_weight, default_initial_weight, is_system)"
                                  " VALUES (?1, ?2, ?3, 1.75, ?4, 250, 1000, 0)").value();
        // ?2 fills both variant keys, and ?3 fills both the label and the English colour name.
        auto variant = db.prepare("INSERT INTO filament_variants (product_id, variant_key, variant_seed_key, variant_label,"
                                  " color_name_en, color_name_de, color_hex, product_code, empty_weight, initial_weight,"
                                  " price, is_system, colors) VALUES (?1, ?2, ?2, ?3, ?3, ?4, '#a0b0c0', ?5, 250, 1000, 19.5, 0, '')")
                           .value();
        // p % 7 spreads the products over seven makers, and odd p makes PLA, even p PETG.
        for (int p = 0; p < products; ++p) {
            const std::string n = std::to_string(p);
            (void)product.bind_all("Maker " + std::to_string(p % 7), "Custom line " + n, p % 2 ? "PLA" : "PETG", "custom_" + n);
            (void)product.run();
            product.reset();
            // Read right after the product's insert and before its variants, so each variant
            // points at the product just written.
            const std::int64_t id = db.last_insert_rowid();
            for (int v = 0; v < template_count / products; ++v) {
                // For p = 3, v = 12 the variant is 'colour-12', 'Colour 12', 'Farbe 12', with code
                // 'C3-12'.
                const std::string k = std::to_string(v);
                (void)variant.bind_all(id, "colour-" + k, "Colour " + k, "Farbe " + k, "C" + n + "-" + k);
                (void)variant.run();
                variant.reset();
            }
        }
        (void)db.exec("COMMIT");
        return made;
    }();
    return *app;
}

// Runs one command on the shared catalogue and reports the size of the last answer as
// answer_bytes.
void run_command(benchmark::State& state, std::string_view command, nlohmann::json args) {
    const BenchApp& app = catalogue_app();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto answer = database::invoke_handler(command, database::IpcPayload(args), app);
        // Returning ends the loop at the first failure; the two messages tell an unknown command
        // from a failing one.
        if (!answer) return state.SkipWithError("the command is not in the command table");
        if (!*answer) return state.SkipWithError(answer->error().c_str());
        bytes = (*answer)->size();
        benchmark::DoNotOptimize(answer);
    }
    // Set after the loop; it stays 0 if no iteration ran.
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void BM_load_get_custom_templates(benchmark::State& state) { run_command(state, "get_custom_templates", nlohmann::json::object()); }
void BM_load_search_all_custom(benchmark::State& state) {
    // Every custom variant's label holds 'Colour', and the limit is null.
    run_command(state, "search_custom_templates", {{"query", "Colour"}, {"limit", nullptr}});
}
void BM_load_search_limited(benchmark::State& state) {
    // 'PLA' is the material of the 50 odd products, far more matches than the limit of 50.
    run_command(state, "search_custom_templates", {{"query", "PLA"}, {"limit", 50}});
}
void BM_load_search_no_match(benchmark::State& state) {
    // No custom row holds 'zzzz', so this times a search that finds nothing among them.
    run_command(state, "search_custom_templates", {{"query", "zzzz"}, {"limit", 50}});
}

// The same rows read bare: the floor under get_custom_templates.
void BM_load_custom_rows_raw(benchmark::State& state) {
    const BenchApp& app = catalogue_app();
    for (auto _ : state) {
        auto db = database::sqlite::Connection::open(app.db_file()).value();
        auto rows = db.prepare("SELECT v.id, p.manufacturer, p.product_name, v.color_name_en, v.color_name_de, v.color_hex,"
                               " v.product_code, v.colors, p.material, p.diameter, v.empty_weight, v.initial_weight,"
                               " v.price, v.is_system, v.deprecated FROM filament_variants v"
                               " JOIN filament_products p ON p.id = v.product_id"
                               " ORDER BY p.manufacturer, p.product_name, v.color_name_en").value();
        std::size_t n = 0;
        // value_or(false) ends the loop on an error as well as after the last row.
        while (rows.step().value_or(false)) {
            // All 15 selected columns are read as text views for each row.
            for (int c = 0; c < 15; ++c) benchmark::DoNotOptimize(rows.text_view(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_load_get_custom_templates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_search_all_custom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_search_limited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_search_no_match)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_custom_rows_raw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvela::bench
