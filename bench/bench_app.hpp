#pragma once
// An application handle over a temporary data folder, and quiet runs of code that prints.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>

#include "database/app_handle.hpp"

namespace corvela::bench {

class BenchApp : public database::AppHandle {
public:
    BenchApp() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvela-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : "/tmp/corvela-bench";
    }
    ~BenchApp() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Result<std::filesystem::path> app_local_data_dir() const override { return root_ / "Corvela"; }
    Result<std::filesystem::path> app_data_dir() const override { return root_ / "Corvela"; }
    void show_warning(const std::string&, const std::string&) const override {}
    std::filesystem::path db_file() const { return root_ / "Corvela" / "corvela.db"; }
    // Empties the data folder, as before a first start.
    void reset() const {
        std::error_code ec;
        std::filesystem::remove_all(root_ / "Corvela", ec);
    }

private:
    std::filesystem::path root_;
};

// Runs the action with standard output sent to /dev/null.
inline void quietly(const std::function<void()>& action) {
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

}  // namespace corvela::bench
