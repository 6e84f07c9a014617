/*
 * Tests FsScope, which checks a path against allow patterns and deny patterns read relative to the
 * resolved Paths. It answers either a resolved path or the error "forbidden path: " followed by
 * the path as given. The cases cover dot segments, doubled slashes and parent steps, sibling
 * folders that share the name as a prefix, and symbolic links leading out. They also cover a home
 * folder reached through a link, deny patterns winning over allow patterns, an empty scope, and
 * glob characters in the folder name.
 */
#include "shell/fs_scope.hpp"

#include <fstream>

#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {
namespace fs = std::filesystem;
using testing::app_scope;

// Gives each test the temporary root, the resolved paths, the environment map and lookup from
// TempHome.
class FsScopeTest : public testing::TempHome {};

TEST_F(FsScopeTest, TheFolderItselfAndEverythingBelowAreReachable) {
    const FsScope scope(*paths, app_scope, {});
    const fs::path local = paths->app_local_data();
    // The paths include ones that do not exist yet, such as missing/deeper/x, plus the config
    // folder, which app_scope also allows.
    for (const fs::path& p : {local, local / "settings.json", local / "a/b/c.txt", local / "missing/deeper/x",
                              paths->app_config(), paths->app_config() / "x.json", local / "./settings.json",
                              fs::path(local.string() + "//settings.json"), local / "sub/../settings.json"}) {
        auto checked = scope.check(p);
        ASSERT_TRUE(checked) << p;
        // Answers are resolved paths: they start with the canonical root and never keep a "..".
        EXPECT_TRUE(checked->string().starts_with(fs::canonical(root).string())) << *checked;
        EXPECT_EQ(checked->string().find(".."), std::string::npos) << *checked;
    }
}

TEST_F(FsScopeTest, BesideAboveAndOutsideAreForbidden) {
    const FsScope scope(*paths, app_scope, {});
    const fs::path local = paths->app_local_data();
    // local + "Evil" shares the folder's text as a prefix, yet it is refused, so matching goes by
    // whole path components.
    for (const fs::path& p : {local.parent_path(), local.parent_path() / "Other/file", fs::path(local.string() + "Evil"),
                              fs::path(local.string() + "Evil/file"), local / "../Other", local / "a/../../..",
                              fs::path("/etc/passwd"), root / "home/.bashrc"}) {
        auto checked = scope.check(p);
        ASSERT_FALSE(checked) << p;
        // The error repeats the path exactly as given, not its resolved form.
        EXPECT_EQ(checked.error(), "forbidden path: " + p.string());
    }
}

TEST_F(FsScopeTest, ASymlinkPlantedInsideDoesNotLeadOut) {
    const FsScope scope(*paths, app_scope, {});
    const fs::path local = paths->app_local_data();
    fs::create_directories(root / "outside");
    // Links created inside the scope but pointing outside; they are judged by their targets, not
    // by where the links sit.
    fs::create_symlink(root / "outside", local / "escape");
    fs::create_symlink(root / "outside/secret.txt", local / "secret-link");
    {
        std::ofstream(root / "outside/secret.txt") << "secret";
    }
    EXPECT_FALSE(scope.check(local / "escape"));
    EXPECT_FALSE(scope.check(local / "escape/secret.txt"));
    // Even a file that does not exist yet below an escaping link is refused.
    EXPECT_FALSE(scope.check(local / "escape/new-file"));
    EXPECT_FALSE(scope.check(local / "secret-link"));
    // A link that stays inside is followed and allowed.
    fs::create_directories(local / "real");
    fs::create_symlink(local / "real", local / "inner");
    auto inner = scope.check(local / "inner/file");
    ASSERT_TRUE(inner);
    // A link that stays inside answers its target's resolved path, not the link's path.
    EXPECT_EQ(*inner, fs::canonical(local / "real") / "file");
}

TEST_F(FsScopeTest, TheScopeFolderBehindASymlinkStillMatches) {
    // The home itself may sit behind a link; the scope compares resolved paths on both sides.
    fs::create_directories(root / "real-data");
    // The data home points at a link that is created only afterwards; Paths::resolve runs after
    // both steps.
    env["XDG_DATA_HOME"] = (root / "data-link").string();
    fs::create_symlink(root / "real-data", root / "data-link");
    auto linked = *Paths::resolve("Corvela", lookup());
    const FsScope scope(linked, app_scope, {});
    EXPECT_TRUE(scope.check(linked.app_local_data() / "settings.json"));
    // The real folder behind the link is accepted as well, since both sides are compared after
    // resolving.
    EXPECT_TRUE(scope.check(root / "real-data/Corvela/settings.json"));
}

TEST_F(FsScopeTest, DenyWinsAndAnEmptyScopeAllowsNothing) {
    // Deny patterns use the same $APPLOCALDATA variable as allow patterns; a match there refuses a
    // path that the allow list accepts.
    const FsScope deny(*paths, app_scope, {"$APPLOCALDATA/private/**"});
    EXPECT_TRUE(deny.check(paths->app_local_data() / "settings.json"));
    EXPECT_FALSE(deny.check(paths->app_local_data() / "private/key"));
    // With no allow patterns, even the local data folder itself is refused.
    const FsScope none(*paths, {}, {});
    EXPECT_FALSE(none.check(paths->app_local_data()));
}

TEST_F(FsScopeTest, GlobCharactersInTheFolderNameAreTakenLiterally) {
    // The brackets and star in this name would widen the match if read as a glob; the checks below
    // show they are matched literally.
    env["XDG_DATA_HOME"] = (root / "d[a]ta*").string();
    auto odd = *Paths::resolve("Corvela", lookup());
    const FsScope scope(odd, app_scope, {});
    EXPECT_TRUE(scope.check(odd.app_local_data() / "x"));
    EXPECT_FALSE(scope.check(root / "da/Corvela/x"));
    // This is a name that a wildcard star would accept; it is refused.
    EXPECT_FALSE(scope.check(root / "d[a]taXYZ/Corvela/x"));
}

}  // namespace
}  // namespace corvela::shell
