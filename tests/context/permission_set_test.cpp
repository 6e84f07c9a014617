/*
 * Checks the permission set that the app context resolves from its compiled-in capability and
 * catalogue. It covers how many grants and commands there are, how they spread over services, how
 * often each command is granted, which commands are present or absent, their window and origin
 * limits, and the fs scope. It also checks that catalogue identifiers are unique and that sets
 * name only known identifiers. parse_capability, resolve_capability and compile_window_pattern are
 * tested directly. multiplicities counts grants per command, which is how a command granted by
 * several identifiers shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "context/build_app_context.hpp"
#include "context/capability.hpp"
#include "context/capability_text.hpp"
#include "context/compile_window_pattern.hpp"
#include "context/permission_catalogue.hpp"

namespace corvela::context {
namespace {

const shell::AppContext& context() {
    static const shell::AppContext built = build_app_context();
    return built;
}

std::map<std::string, int> multiplicities(const shell::Permissions& permissions) {
    std::map<std::string, int> counts;
    // A command granted through several identifiers has one grant for each of them, so its count
    // exceeds one.
    for (const auto& grant : permissions.grants) ++counts[grant.command];
    return counts;
}

// Commands read service|name. The service is the text before the first bar, or the whole command
// when there is no bar, since npos makes substr take everything.
std::string service_of(const std::string& command) { return command.substr(0, command.find('|')); }

TEST(PermissionSet, GrantListHas151EntriesFor119Commands) {
    const auto& permissions = context().permissions;
    // 151 grants over 119 distinct commands means 32 grants repeat a command.
    EXPECT_EQ(permissions.grants.size(), 151u);
    EXPECT_EQ(multiplicities(permissions).size(), 119u);
}

TEST(PermissionSet, CommandsPerService) {
    std::map<std::string, int> per_service;
    // Each distinct command adds one to its service, so this counts commands, not grants; the
    // expected values sum to 119.
    for (const auto& [command, count] : multiplicities(context().permissions)) ++per_service[service_of(command)];
    const std::map<std::string, int> expected = {
        {"app", 7},  {"dialog", 5}, {"event", 4},  {"fs", 26},      {"image", 5},   {"menu", 22},
        {"path", 8}, {"resources", 1}, {"tray", 11}, {"webview", 4}, {"window", 26},
    };
    EXPECT_EQ(per_service, expected);
}

TEST(PermissionSet, EachCommandStandsOncePerGrantingIdentifier) {
    const std::map<std::string, int> repeated = {
        {"fs|exists", 4},
        {"fs|mkdir", 3},
        {"fs|read_dir", 3},
        {"fs|read_file", 3},
        {"fs|read_text_file", 3},
        {"fs|read_text_file_lines", 3},
        {"fs|read_text_file_lines_next", 3},
    };
    const std::set<std::string> granted_once_in_fs = {"fs|scope-app-index", "fs|scope-app-recursive"};
    // A command in repeated takes its listed count. Every other fs command is granted twice,
    // except the two scope entries, and commands of other services once. The extras make the 32: 3
    // from exists, 12 from the six threefold commands, and 17 from the twofold fs commands.
    for (const auto& [command, count] : multiplicities(context().permissions)) {
        int expected = 1;
        if (auto it = repeated.find(command); it != repeated.end())
            expected = it->second;
        else if (service_of(command) == "fs" && !granted_once_in_fs.contains(command))
            expected = 2;
        EXPECT_EQ(count, expected) << command;
    }
}

TEST(PermissionSet, GrantsWhatThePageCallsAndNothingThatMovesOrOpens) {
    const auto counts = multiplicities(context().permissions);
    for (const char* used : {"dialog|message", "dialog|ask", "dialog|confirm", "fs|exists", "fs|mkdir",
                             "fs|read_text_file", "fs|write_text_file", "window|internal_toggle_maximize"})
        EXPECT_TRUE(counts.contains(used)) << used;
    // greet and get_spools carry no service prefix; they must not be granted under any form.
    for (const char* refused : {"opener|open_url", "opener|open_path", "window|close", "window|set_title",
                                "window|set_size", "window|show", "window|hide", "greet", "get_spools"})
        EXPECT_FALSE(counts.contains(refused)) << refused;
}

TEST(PermissionSet, EveryGrantIsForWindowMainFromTheLocalPageOnly) {
    for (const auto& grant : context().permissions.grants) {
        EXPECT_EQ(grant.window.glob, "main") << grant.command;
        EXPECT_TRUE(grant.local_origin_only) << grant.command;
    }
}

TEST(PermissionSet, WindowPatternMatchesMainExactly) {
    const shell::WindowPattern pattern = main_window_pattern();
    EXPECT_TRUE(pattern.matches("main"));
    // Matching is exact and case-sensitive, and a window literally named * is not matched either.
    for (const char* other : {"", "Main", "MAIN", "main2", "mai", "xmain", "main ", "settings", "*"})
        EXPECT_FALSE(pattern.matches(other)) << '"' << other << '"';
}

TEST(PermissionSet, FsScopeEntriesInOrderWithoutDenials) {
    const std::vector<std::string> expected = {
        "$APPCONFIG",    "$APPCONFIG/**",    "$APPCONFIG",    "$APPCONFIG/**",
        "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
    };
    EXPECT_EQ(context().permissions.fs_scope_allow, expected);
    EXPECT_TRUE(context().permissions.fs_scope_deny.empty());
}

TEST(PermissionSet, CompiledInCapabilityIsTheFileInTheSourceTree) {
    std::ifstream in(CORVELA_SOURCE_DIR "/config/capabilities/default.json");
    std::stringstream file;
    file << in.rdbuf();
    // The embedded text must equal the file byte for byte, so an edit to the file shows up here
    // until the build embeds it.
    EXPECT_EQ(file.str(), default_capability_json);
    const auto capability = parse_capability(default_capability_json);
    ASSERT_TRUE(capability) << capability.error();
    EXPECT_EQ(capability->windows, std::vector<std::string>{"main"});
}

TEST(PermissionCatalogue, IdentifiersAreUniqueAndSetsNameKnownIdentifiers) {
    const auto& catalogue = context().permission_catalogue;
    std::set<std::string> identifiers;
    // insert returns false for an identifier already seen, which marks the duplicate.
    for (const auto& def : catalogue) EXPECT_TRUE(identifiers.insert(def.identifier).second) << def.identifier;
    for (const auto& def : catalogue)
        for (const auto& included : def.includes) EXPECT_TRUE(identifiers.contains(included)) << def.identifier;
    for (const char* declared : {"core:default", "dialog:default", "fs:default", "fs:allow-exists",
                                 "opener:allow-open-url", "fs:allow-applocaldata-write-recursive"})
        EXPECT_TRUE(identifiers.contains(declared)) << declared;
}

TEST(Capability, UnknownIdentifierFailsTheResolution) {
    const Capability capability{.identifier = "x", .windows = {"main"}, .permissions = {"fs:allow-everything"}};
    const auto resolved = resolve_capability(capability, permission_catalogue());
    ASSERT_FALSE(resolved);
    // Resolution fails on the first unknown identifier with exactly this text.
    EXPECT_EQ(resolved.error(), "Permission fs:allow-everything not found");
}

TEST(Capability, IdentifierReachedTwiceGrantsOnce) {
    const Capability capability{
        .identifier = "x", .windows = {"main"}, .permissions = {"core:default", "core:window:default", "fs:allow-exists",
                                                                "fs:allow-exists"}};
    const auto resolved = resolve_capability(capability, permission_catalogue());
    ASSERT_TRUE(resolved) << resolved.error();
    const auto counts = multiplicities(*resolved);
    EXPECT_EQ(counts.at("window|title"), 1);
    EXPECT_EQ(counts.at("fs|exists"), 1);
}

TEST(Capability, MalformedDocumentsAreRefused) {
    // Each malformed shape has its own message; an empty text is not an object either.
    const std::pair<const char*, const char*> cases[] = {
        {"", "capability: not a JSON object"},
        {"[]", "capability: not a JSON object"},
        {R"({"windows": ["main"], "permissions": []})", "capability: `identifier` must be a text"},
        {R"({"identifier": "d", "permissions": []})", "capability: `windows` must be a list"},
        {R"({"identifier": "d", "windows": ["main"], "permissions": [1]})",
         "capability: `permissions` must hold texts only"},
    };
    for (const auto& [text, error] : cases) {
        const auto parsed = parse_capability(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), error) << text;
    }
}

TEST(Capability, WindowPatternsThatCannotBeReadAreRefused) {
    // An empty glob and an unclosed bracket cannot be compiled, while plain names, stars and
    // bracket classes can.
    for (const char* glob : {"", "ma[in"}) EXPECT_FALSE(compile_window_pattern(glob)) << glob;
    for (const char* glob : {"main", "m*", "[ab]c"}) EXPECT_TRUE(compile_window_pattern(glob)) << glob;
}

}  // namespace
}  // namespace corvela::context
