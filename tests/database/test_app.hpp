#pragma once
// The fixture every database test uses: an application handle over a fresh temporary data folder, the
// warning boxes handed to it, and the lines a piece of code prints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/app_handle.hpp"
#include "database/commands.hpp"

namespace corvela::test {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "corvela-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Warning {
    std::string title;
    std::string message;
    bool operator==(const Warning&) const = default;
};

struct TestAppOptions {
    bool separate_app_data = false;            // an application data folder apart from the local one
    std::optional<std::string> local_error;    // the path service fails to resolve the local folder
    std::optional<std::string> roaming_error;  // ... or the application data folder

    TestAppOptions& separate() { separate_app_data = true; return *this; }
    TestAppOptions& local_fails(std::string error) { local_error = std::move(error); return *this; }
    TestAppOptions& roaming_fails(std::string error) { roaming_error = std::move(error); return *this; }
};

// The data folder is <temp>/share/Corvela, as XDG_DATA_HOME/Corvela; with separate_app_data the
// application data folder is <temp>/roaming/Corvela.
class TestApp : public database::AppHandle {
public:
    explicit TestApp(TestAppOptions options = {}) : options_(std::move(options)) {}

    Result<fs::path> app_local_data_dir() const override {
        if (options_.local_error) return fail(*options_.local_error);
        return local_dir();
    }
    Result<fs::path> app_data_dir() const override {
        if (options_.roaming_error) return fail(*options_.roaming_error);
        return roaming_dir();
    }
    void show_warning(const std::string& title, const std::string& message) const override {
        warnings_.push_back({title, message});
    }

    fs::path root() const { return temp_.path(); }
    fs::path local_dir() const { return temp_.path() / "share" / "Corvela"; }
    fs::path roaming_dir() const {
        return options_.separate_app_data ? temp_.path() / "roaming" / "Corvela" : local_dir();
    }
    fs::path db_file() const { return local_dir() / "corvela.db"; }
    const std::vector<Warning>& warnings() const { return warnings_; }

    // Calls a command as the shell would.
    std::optional<database::CommandAnswer> invoke(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        return database::invoke_handler(command, database::IpcPayload(std::move(args)), *this);
    }

private:
    TestAppOptions options_;
    TempDir temp_;
    mutable std::vector<Warning> warnings_;
};

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the code under test printed, line by line.
struct Printed {
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs the action with standard output and standard error sent to files, and answers what reached them.
inline Printed capture_output(const std::function<void()>& action) {
    TempDir dir;
    auto redirect = [](std::FILE* stream, const fs::path& file) {
        std::fflush(stream);
        int saved = dup(fileno(stream));
        std::FILE* target = std::fopen(file.c_str(), "w");
        dup2(fileno(target), fileno(stream));
        std::fclose(target);
        return saved;
    };
    auto restore = [](std::FILE* stream, int saved) {
        std::fflush(stream);
        dup2(saved, fileno(stream));
        close(saved);
    };
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fs::path out_file = dir.path() / "out", err_file = dir.path() / "err";
    int saved_out = redirect(stdout, out_file);
    int saved_err = redirect(stderr, err_file);
    action();
    restore(stderr, saved_err);
    restore(stdout, saved_out);
    return {split_lines(read(out_file)), split_lines(read(err_file))};
}

inline void write_file(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace corvela::test
