// Start-up cost of the catalogue: the first start that fills it, and the start that only compares digests.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_app.hpp"
#include "database/init_database.hpp"
#include "database/legacy_layouts.hpp"
#include "database/seeds.hpp"
#include "database/sqlite.hpp"

namespace {

namespace fs = std::filesystem;
using namespace corvela;
using bench::BenchApp;
using bench::quietly;

// A failed start marks the benchmark as errored with the start's own error text, so a broken start
// is not reported as a fast one.
void start(benchmark::State& state, const BenchApp& app) {
    if (auto done = database::init_database(app); !done) state.SkipWithError(done.error().c_str());
}

void BM_FirstStartOnEmptyFolder(benchmark::State& state) {
    BenchApp app;
    // One redirect covers the whole loop, so what the starts print never reaches the benchmark's
    // console and the redirect is not paid per iteration.
    quietly([&] {
        for (auto _ : state) {
            // The reset is kept out of the timing, so each timed start meets an empty folder.
            state.PauseTiming();
            app.reset();
            state.ResumeTiming();
            start(state, app);
        }
    });
}
BENCHMARK(BM_FirstStartOnEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartWithUnchangedBundle(benchmark::State& state) {
    BenchApp app;
    quietly([&] {
        // This untimed first start fills the catalogue, so every timed start finds the same bundle
        // already stored.
        start(state, app);
        for (auto _ : state) start(state, app);
    });
}
BENCHMARK(BM_StartWithUnchangedBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file of the layout before products and variants: 100 products in six colours each.
void write_legacy_file(const BenchApp& app) {
    app.reset();
    // The folder is made here because no start has run to create it before the file is opened.
    fs::create_directories(app.db_file().parent_path());
    auto db = database::sqlite::Connection::open(app.db_file()).value();
    (void)db.exec(std::string(corvela::test::v1_templates_table) + ";" +
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
        "INSERT INTO filament_templates (manufacturer, name, color_name, color, material, diameter, empty_weight, "
        "initial_weight, color_name_en, color_name_de) "
        "SELECT 'Acme', 'Line ' || (i / 6) || ' (Colour ' || (i % 6) || ')', 'Colour ' || (i % 6), "
        "printf('#%06X', i * 4099), 'PLA', 1.75, 250, 1000, 'Colour ' || (i % 6), 'Farbe ' || (i % 6) FROM n");
}

void BM_FirstStartOn600LegacyTemplates(benchmark::State& state) {
    BenchApp app;
    quietly([&] {
        for (auto _ : state) {
            state.PauseTiming();
            // Only the start that meets the old layout is timed, not the writing of it.
            write_legacy_file(app);
            state.ResumeTiming();
            start(state, app);
        }
    });
}
BENCHMARK(BM_FirstStartOn600LegacyTemplates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSeedsAndDigest(benchmark::State& state) {
    for (auto _ : state) {
        auto records = database::load_seeds();
        benchmark::DoNotOptimize(database::compute_seed_bundle_hash(*records));
    }
}
BENCHMARK(BM_LoadSeedsAndDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
