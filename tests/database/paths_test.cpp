/*
 * Checks the helpers that find the local data folder, name the database file in it and move a
 * roaming database into it, each against a fresh TestApp whose folders do not exist yet. The local
 * folder is created on first use. A failure to resolve or create a folder comes back as an error
 * text that carries the underlying reason. Migration copies the roaming database only when the
 * local one is missing, empty or has no tables, printing two lines when it copies and nothing
 * otherwise. capture_output collects the printed lines so they can be compared.
 */
#include "database/paths.hpp"

#include <gtest/gtest.h>

#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using test::capture_output;
using test::TestApp;
using test::TestAppOptions;
namespace fs = std::filesystem;

// Parent folders are made first because the connection only creates the file. An ASSERT inside a
// void helper only returns from the helper, so the calling test goes on after a failure here.
void make_database(const fs::path& path, const char* sql) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(sqlite::Connection::open(path).value().exec(sql));
}

// Opens read-only so that counting cannot create or change the file being checked.
int table_count(const fs::path& path) {
    auto db = sqlite::Connection::open(path, sqlite::OpenMode::read_only).value();
    auto s = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type='table'").value();
    EXPECT_TRUE(s.step().value());
    return static_cast<int>(s.get<std::int64_t>(0).value());
}

TEST(AppLocalDataDir, CreatesTheFolderOnFirstUse) {
    TestApp app;
    ASSERT_FALSE(fs::exists(app.local_dir()));
    EXPECT_EQ(app_local_data_dir(app).value(), app.local_dir());
    EXPECT_TRUE(fs::is_directory(app.local_dir()));
    EXPECT_EQ(db_path(app).value(), app.local_dir() / "corvela.db");
}

// Only the existence of something at the path is checked, so a plain file standing where the
// folder belongs still yields the path without an error.
TEST(AppLocalDataDir, AnyEntryAtThePathCountsAsTheFolder) {
    TestApp app;
    test::write_file(app.local_dir(), "not a folder");
    EXPECT_EQ(app_local_data_dir(app).value(), app.local_dir());
    // The failure comes only from the engine, when a connection is opened inside it.
    auto path = db_path(app).value();
    EXPECT_EQ(sqlite::Connection::open(path).error(), "unable to open database file: " + path.string());
}

// Every error is a fixed prefix followed by the reason passed through. A failed local lookup
// reaches all three functions with the same text.
TEST(AppLocalDataDir, Errors) {
    TestApp unresolved(TestAppOptions().local_fails("no home"));
    EXPECT_EQ(app_local_data_dir(unresolved).error(), "Konnte LocalAppData Verzeichnis nicht finden: no home");
    EXPECT_EQ(db_path(unresolved).error(), "Konnte LocalAppData Verzeichnis nicht finden: no home");
    EXPECT_EQ(migrate_roaming_to_local(unresolved).error(), "Konnte LocalAppData Verzeichnis nicht finden: no home");

    TestApp blocked;
    // A file named share under the root blocks creation of the local folder, and the OS reason
    // "Not a directory" is appended.
    test::write_file(blocked.root() / "share", "a file where the parent folder belongs");
    EXPECT_EQ(app_local_data_dir(blocked).error(), "Konnte AppData Verzeichnis nicht erstellen: Not a directory");
    EXPECT_EQ(migrate_roaming_to_local(blocked).error(), "Konnte AppData Verzeichnis nicht erstellen: Not a directory");

    // separate() gives roaming its own folder. Only migration consults roaming, so only its error
    // is checked here.
    TestApp no_roaming(TestAppOptions().separate().roaming_fails("gone"));
    EXPECT_EQ(migrate_roaming_to_local(no_roaming).error(), "Konnte RoamingAppData Verzeichnis nicht finden: gone");
}

// Without separate() there is nothing to migrate. In both cases nothing is printed, and the local
// file and its -wal sidecar stay as they were.
TEST(MigrateRoamingToLocal, OneFolderTouchesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> local_content;  // none: no file
    };
    for (const Case& c : {Case{"no file", std::nullopt}, Case{"empty file", ""}}) {
        SCOPED_TRACE(c.name);
        TestApp app;
        if (c.local_content) {
            test::write_file(app.db_file(), *c.local_content);
            test::write_file(app.local_dir() / "corvela.db-wal", "wal");
        }
        auto printed = capture_output([&] { EXPECT_TRUE(migrate_roaming_to_local(app)); });
        EXPECT_TRUE(printed.out.empty());
        EXPECT_TRUE(printed.err.empty());
        EXPECT_EQ(fs::exists(app.db_file()), c.local_content.has_value());
        if (c.local_content) {
            EXPECT_EQ(test::read_file(app.local_dir() / "corvela.db-wal"), "wal");
        }
        EXPECT_TRUE(fs::is_directory(app.local_dir()));
    }
}

// Three local states count as empty: absent, zero bytes, or a valid database with no tables that
// only has user_version set. In each, the roaming file is copied, its -shm sidecar comes along and
// a stale local -wal is removed.
TEST(MigrateRoamingToLocal, CopiesIntoAnEmptyLocalDatabase) {
    enum class Local { missing, zero_bytes, no_tables };
    for (Local local : {Local::missing, Local::zero_bytes, Local::no_tables}) {
        // The trace shows the enum as 0 for missing, 1 for zero_bytes and 2 for no_tables.
        SCOPED_TRACE(static_cast<int>(local));
        TestApp app(TestAppOptions().separate());
        fs::path roaming = app.roaming_dir() / "corvela.db";
        make_database(roaming, "CREATE TABLE spools (id INTEGER); CREATE TABLE seed_state (key TEXT)");
        test::write_file(app.roaming_dir() / "corvela.db-shm", "shm");
        if (local == Local::zero_bytes) test::write_file(app.db_file(), "");
        if (local == Local::no_tables) make_database(app.db_file(), "PRAGMA user_version = 3");
        if (local != Local::missing) test::write_file(app.local_dir() / "corvela.db-wal", "stale wal");

        auto printed = capture_output([&] { EXPECT_TRUE(migrate_roaming_to_local(app)); });

        EXPECT_EQ(printed.out, (std::vector<std::string>{
                                   "🔄 Roaming → Local DB Migration: " + roaming.string() + " → " + app.db_file().string(),
                                   "✅ Roaming DB nach Local kopiert."}));
        // Two tables means the local file is now the roaming copy, with spools and seed_state.
        EXPECT_EQ(table_count(app.db_file()), 2);
        EXPECT_EQ(test::read_file(app.local_dir() / "corvela.db-shm"), "shm");
        EXPECT_FALSE(fs::exists(app.local_dir() / "corvela.db-wal"));
    }
}

// A local file with a table, or one that is not a database at all, is left byte for byte and
// nothing is printed, even though roaming holds three tables.
TEST(MigrateRoamingToLocal, LeavesALocalDatabaseInUse) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make_local;
    };
    const Case cases[] = {
        {"a table", [](const fs::path& p) { make_database(p, "CREATE TABLE mine (x)"); }},
        {"not a database", [](const fs::path& p) { test::write_file(p, "garbage that is no database file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app(TestAppOptions().separate());
        make_database(app.roaming_dir() / "corvela.db", "CREATE TABLE a (x); CREATE TABLE b (x); CREATE TABLE c (x)");
        c.make_local(app.db_file());
        std::string before = test::read_file(app.db_file());
        auto printed = capture_output([&] { EXPECT_TRUE(migrate_roaming_to_local(app)); });
        EXPECT_TRUE(printed.out.empty());
        EXPECT_EQ(test::read_file(app.db_file()), before);
    }
}

// With no roaming database, nothing is printed and no local file is created. The roaming folder is
// still a directory afterwards.
TEST(MigrateRoamingToLocal, NothingToCopyWithoutRoamingDatabase) {
    TestApp app(TestAppOptions().separate());
    auto printed = capture_output([&] { EXPECT_TRUE(migrate_roaming_to_local(app)); });
    EXPECT_TRUE(printed.out.empty());
    EXPECT_FALSE(fs::exists(app.db_file()));
    EXPECT_TRUE(fs::is_directory(app.roaming_dir()));
}

TEST(MigrateRoamingToLocal, FailedCopyIsReported) {
    TestApp app(TestAppOptions().separate());
    // A directory named corvela.db exists, so migration goes ahead, but it cannot be copied as a
    // file.
    fs::create_directories(app.roaming_dir() / "corvela.db");  // exists, but cannot be copied as a file
    Status result;
    capture_output([&] { result = migrate_roaming_to_local(app); });
    ASSERT_FALSE(result);
    // The rest of the message is the platform's copy error, so only the prefix is compared.
    EXPECT_TRUE(result.error().starts_with("Roaming→Local Copy (DB) fehlgeschlagen: ")) << result.error();
}

}  // namespace
}  // namespace corvela::database
