// Start-up cost of the catalogue: the first start that fills it, and the start that only compares digests.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "database/app_handle.hpp"
#include "database/init_database.hpp"
#include "database/seeds.hpp"
#include "database/legacy_layouts.hpp"
#include "database/sqlite.hpp"

namespace {

namespace fs = std::filesystem;
using namespace corvela;

class BenchApp : public database::AppHandle {
public:
    BenchApp() {
        std::string pattern = (fs::temp_directory_path() / "corvela-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~BenchApp() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Result<fs::path> app_local_data_dir() const override { return root_ / "Corvela"; }
    Result<fs::path> app_data_dir() const override { return root_ / "Corvela"; }
    void show_warning(const std::string&, const std::string&) const override {}
    void reset() const {
        std::error_code ec;
        fs::remove_all(root_ / "Corvela", ec);
    }
    fs::path db_file() const { return root_ / "Corvela" / "corvela.db"; }

private:
    fs::path root_;
};

// The start prints its progress; the benchmark's own report must stay readable.
class Silenced {
public:
    Silenced() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~Silenced() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void start(benchmark::State& state, const BenchApp& app) {
    if (auto done = database::init_database(app); !done) state.SkipWithError(done.error().c_str());
}

void BM_FirstStartOnEmptyFolder(benchmark::State& state) {
    BenchApp app;
    Silenced quiet;
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
        start(state, app);
    }
}
BENCHMARK(BM_FirstStartOnEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartWithUnchangedBundle(benchmark::State& state) {
    BenchApp app;
    Silenced quiet;
    start(state, app);
    for (auto _ : state) start(state, app);
}
BENCHMARK(BM_StartWithUnchangedBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file of the layout before products and variants: 100 products in six colours each.
void write_legacy_file(const BenchApp& app) {
    app.reset();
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
    Silenced quiet;
    for (auto _ : state) {
        state.PauseTiming();
        write_legacy_file(app);
        state.ResumeTiming();
        start(state, app);
    }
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
