#pragma once
// The database layer's view of the running application: the shell implements it, tests implement it
// over temporary folders (which also lets them separate the two folders, a case Linux never produces).
#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace corvela::database {

class AppHandle {
public:
    virtual ~AppHandle() = default;
    // The path service: the folders named after the identifier; resolving does not create them.
    virtual Result<std::filesystem::path> app_local_data_dir() const = 0;
    virtual Result<std::filesystem::path> app_data_dir() const = 0;
    // Hands a warning box to the dialog service; never waits for it.
    virtual void show_warning(const std::string& title, const std::string& message) const = 0;
};

}  // namespace corvela::database
