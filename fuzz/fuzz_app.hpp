#pragma once
// An application handle over a data folder of its own, on a memory file system where there is one, so
// that a command's statements cost little per run. The folder goes when the process exits normally.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/app_handle.hpp"

namespace corvela::fuzz {

class FuzzApp : public database::AppHandle {
public:
    FuzzApp() {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "corvela-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
    }
    FuzzApp(const FuzzApp&) = delete;
    FuzzApp& operator=(const FuzzApp&) = delete;
    ~FuzzApp() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    Result<std::filesystem::path> app_local_data_dir() const override { return root_ / "Corvela"; }
    Result<std::filesystem::path> app_data_dir() const override { return root_ / "Corvela"; }
    void show_warning(const std::string&, const std::string&) const override {}

    std::filesystem::path local_dir() const { return root_ / "Corvela"; }

private:
    std::filesystem::path root_;
};

}  // namespace corvela::fuzz
