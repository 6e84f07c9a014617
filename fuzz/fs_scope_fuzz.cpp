// The page's file scope over arbitrary paths in a real folder tree that holds symlinks pointing out of
// the scope, into it and at themselves: whatever the scope lets through is, as the system will open it,
// inside the granted folders.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/fs_scope.hpp"

namespace {

namespace fs = std::filesystem;
using corvela::shell::FsScope;
using corvela::shell::Paths;

void require(bool condition) {
    if (!condition) std::abort();
}

struct Tree {
    fs::path root, data, config;
    std::optional<FsScope> scope;

    Tree() {
        std::string pattern = ((fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               "corvela-scope-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = fs::canonical(pattern);
        const auto env = [this](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "HOME") return root.string();
            if (std::string_view(name) == "XDG_DATA_HOME") return (root / "share").string();
            if (std::string_view(name) == "XDG_CONFIG_HOME") return (root / "config").string();
            return std::nullopt;
        };
        const Paths paths = Paths::resolve("Corvela", env).value();
        data = paths.app_local_data();
        config = paths.app_config();
        fs::create_directories(data / "sub");
        fs::create_directories(config);
        fs::create_directories(root / "outside");
        fs::create_directories(root / "share" / "Corvela-evil");
        fs::create_symlink(root / "outside", data / "out");
        fs::create_symlink("/etc/passwd", data / "passwd");
        fs::create_symlink("../Corvela-evil", data / "sibling");
        fs::create_symlink("sub", data / "in");
        fs::create_symlink("loop", data / "loop");
        scope.emplace(paths, std::vector<std::string>{"$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCONFIG", "$APPCONFIG/**"},
                      std::vector<std::string>{});
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

bool inside(std::string_view path, const fs::path& folder) {
    const std::string base = folder.string();
    return path == base || (path.starts_with(base) && path.size() > base.size() && path[base.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tree tree;
    if (size == 0) return 0;
    // The first byte says whether the rest is taken as it is or below the data folder.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path requested = data[0] % 2 ? fs::path(text) : tree.data / text;
    const auto allowed = tree.scope->check(requested);
    if (!allowed) {
        require(allowed.error().starts_with("forbidden path: "));
        return 0;
    }
    // What the system calls receive: the text up to its first NUL, with every symlink followed.
    const char* as_opened = allowed->c_str();
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(as_opened, ec);
    if (ec) return 0;
    require(inside(real.string(), tree.data) || inside(real.string(), tree.config));
    require(inside(std::string_view(as_opened, std::strlen(as_opened)), tree.data) ||
            inside(std::string_view(as_opened, std::strlen(as_opened)), tree.config));
    return 0;
}
