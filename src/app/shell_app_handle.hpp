#pragma once
// The database layer's handle on the running shell: its path service and its dialog service.
#include "database/app_handle.hpp"
#include "shell/app.hpp"

namespace corvela::app {

class ShellAppHandle final : public database::AppHandle {
public:
    explicit ShellAppHandle(const shell::App& app) : app_(app) {}

    Result<std::filesystem::path> app_local_data_dir() const override { return app_.paths().app_local_data(); }
    Result<std::filesystem::path> app_data_dir() const override { return app_.paths().app_data(); }
    void show_warning(const std::string& title, const std::string& message) const override;

private:
    const shell::App& app_;
};

}  // namespace corvela::app
