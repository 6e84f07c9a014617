/*
 * Tests Paths::resolve against environments built from a map instead of real variables: folders
 * under XDG_DATA_HOME and XDG_CONFIG_HOME or their HOME-based defaults, and base_directory lookups
 * by number.
 */
#include "shell/paths.hpp"

#include <gtest/gtest.h>

#include <map>

namespace corvela::shell {
namespace {

EnvLookup env_of(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the lookup owns its data; a name missing from the map
    // reads as unset.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
}

TEST(Paths, FoldersFollowTheXdgVariablesAndTheirDefaults) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* local_data;
        const char* config;
    };
    // With only HOME set, data goes under HOME/.local/share and config under HOME/.config, each
    // with the product name appended.
    const Case cases[] = {
        {{{"HOME", "/h"}}, "/h/.local/share/Corvela", "/h/.config/Corvela"},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d/Corvela", "/c/Corvela"},
        // A relative XDG value does not count.
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}}, "/h/.local/share/Corvela", "/h/.config/Corvela"},
    };
    for (const auto& c : cases) {
        auto paths = Paths::resolve("Corvela", env_of(c.env));
        ASSERT_TRUE(paths);
        EXPECT_EQ(paths->app_local_data(), c.local_data);
        // app_data and app_local_data give the same folder in every case.
        EXPECT_EQ(paths->app_data(), c.local_data);
        EXPECT_EQ(paths->app_config(), c.config);
    }
}

TEST(Paths, BaseDirectoriesByNumber) {
    auto paths = *Paths::resolve("Corvela", env_of({{"HOME", "/h"}}));
    // Only these numbers are checked: 15 and 14 give the local data folder, 13 the config folder
    // and 21 HOME itself, while 99 is an error naming the number.
    EXPECT_EQ(*paths.base_directory(15), "/h/.local/share/Corvela");
    EXPECT_EQ(*paths.base_directory(14), "/h/.local/share/Corvela");
    EXPECT_EQ(*paths.base_directory(13), "/h/.config/Corvela");
    EXPECT_EQ(*paths.base_directory(21), "/h");
    EXPECT_EQ(paths.base_directory(99).error(), "base directory 99 is not available");
}

}  // namespace
}  // namespace corvela::shell
