// Runs every benchmark, then prints each command's time against its raw-SQLite baseline: a benchmark
// named "X_raw" is the baseline of the one named "X".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Prints the usual console report, then keeps each benchmark's adjusted real time by name for the
// ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only plain iteration runs without error are kept, so aggregate rows and skipped
            // benchmarks take no part in a ratio.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, raw] : times_) {
            if (!name.ends_with("_raw")) continue;
            // Dropping the four letters of '_raw' turns 'BM_get_spools_raw' into 'BM_get_spools'.
            std::string command = name.substr(0, name.size() - 4);
            // A raw time of 0 is skipped to avoid dividing by it; 12 ms against 3 ms prints 4.00.
            if (auto it = times_.find(command); it != times_.end() && raw > 0) {
                std::printf("ratio %s / %s: %.2f\n", command.c_str(), name.c_str(), it->second / raw);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
