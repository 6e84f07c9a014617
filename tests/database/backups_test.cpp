/*
 * Tests database backups: the local-time file name, and check_schema_version deciding at start-up
 * whether to make an automatic backup. It also covers create_backup with its -wal and -shm
 * companions, clean-up of old backups, and failing folders, permissions and disk space. The last
 * tests cover the two commands the page invokes. Each test makes a TestApp with its own folders
 * and captures printed lines through capture_output. The Backups fixture pins the time zone for
 * each test and restores it afterwards. Unprivileged makes file modes bind when running as root,
 * and FileSizeLimit makes writes past a size fail.
 */
#include "database/backups.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <regex>

#include <fmt/format.h>

#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using test::capture_output;
using test::read_file;
using test::TestApp;
using test::write_file;
namespace fs = std::filesystem;
using namespace std::chrono;
using Lines = std::vector<std::string>;

// 2025-01-31 14:23:05 UTC.
const system_clock::time_point backup_time = sys_days{2025y / January / 31} + 14h + 23min + 5s;
// The name is corvela_, the local date, an underscore, hours, minutes and seconds with no
// separators, and .db; in UTC it carries backup_time's 142305.
const std::string backup_name = "corvela_2025-01-31_142305.db";

// The error text, or a text that says what succeeded, so a failed expectation reads well.
std::string error_of(const Result<std::string>& answer) { return answer ? "success: " + *answer : answer.error(); }

// Backups live in a backups folder inside the local data folder.
fs::path backups_of(const TestApp& app) { return app.local_dir() / "backups"; }

void make_database(const TestApp& app, std::int64_t user_version) {
    // The local data folder may not exist yet in a fresh TestApp, and the database file is opened
    // inside it.
    fs::create_directories(app.local_dir());
    auto db = sqlite::Connection::open(app.db_file()).value();
    ASSERT_TRUE(db.exec("CREATE TABLE spools (id INTEGER PRIMARY KEY)"));
    // user_version is the schema version that check_schema_version reads and compares with the
    // current one.
    ASSERT_TRUE(db.exec(fmt::format("PRAGMA user_version = {}", user_version)));
}

Lines folder_names(const fs::path& dir) {
    Lines names;
    // Sorted, since directory_iterator yields no fixed order and the tests compare whole lists.
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

bool is_time_stamped_name(const std::string& name) {
    // The whole name must match, so a companion such as a name with -wal appended is not counted
    // as time-stamped.
    return std::regex_match(name, std::regex(R"(corvela_\d{4}-\d\d-\d\d_\d{6}\.db)"));
}

// The backup names are written in UTC here; the caller's zone comes back afterwards.
class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset TZ leaves saved_zone_ empty, so TearDown unsets it again instead of setting an
        // empty zone.
        if (const char* zone = std::getenv("TZ")) saved_zone_ = zone;
        // UTC0 is a POSIX zone string with the name UTC and offset zero.
        set_time_zone("UTC0");
    }
    void TearDown() override {
        if (saved_zone_) {
            set_time_zone(saved_zone_->c_str());
        } else {
            ::unsetenv("TZ");
            ::tzset();
        }
    }
    // tzset makes the C library reread TZ, so later local-time conversions in the code under test
    // see the new zone at once.
    static void set_time_zone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    std::optional<std::string> saved_zone_;
};

// Permission bits bind root in nothing, so as root this process acts as the unprivileged user for a
// while and a folder's mode means what it says; the folders down to the data folder are opened to others.
class Unprivileged {
public:
    explicit Unprivileged(const TestApp& app) {
        // Only root needs this; otherwise active_ stays false and the destructor does nothing.
        if (::geteuid() != 0) return;
        // Others get read and search rights on each folder down to the data folder, so the lowered
        // identity can reach the files below.
        for (const fs::path& dir : {app.root(), app.root() / "share", app.local_dir()})
            fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        // The group is changed first, because once the effective user is no longer root the
        // process may not change its group; active_ is set only when both calls succeed.
        active_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~Unprivileged() {
        // The user is restored first, which gives back the right to restore the group.
        if (active_ && ::seteuid(0) == 0) [[maybe_unused]] int ignored = ::setegid(0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool active_ = false;
};

TEST_F(Backups, FileNameIsTheLocalTime) {
    EXPECT_EQ(backup_file_name(backup_time), backup_name);
    // CET-1 lies one hour east of UTC, so the same instant gives hour 15 instead of 14.
    set_time_zone("CET-1");
    EXPECT_EQ(backup_file_name(backup_time), "corvela_2025-01-31_152305.db");
}

TEST_F(Backups, FirstStartMakesNoBackup) {
    TestApp app;
    auto printed = capture_output([&] { check_schema_version(app, app.db_file()); });
    // With no database file there is nothing to migrate, and no backups folder is created.
    EXPECT_EQ(printed.out, Lines{"✅ Keine Migration nötig, kein Backup"});
    EXPECT_TRUE(printed.err.empty());
    EXPECT_FALSE(fs::exists(backups_of(app)));
}

TEST_F(Backups, SchemaVersionDecidesTheAutomaticBackup) {
    struct Case {
        std::int64_t version;
        bool backup;
    };
    // The current version is 4. Versions 4 and 7 need no backup; lower ones, including 0 and
    // negative ones, do.
    for (const Case& c : {Case{4, false}, Case{7, false}, Case{3, true}, Case{0, true}, Case{-2, true}}) {
        SCOPED_TRACE(c.version);
        TestApp app;
        make_database(app, c.version);
        auto printed = capture_output([&] { check_schema_version(app, app.db_file()); });
        Lines expected{fmt::format("📊 DB Schema-Version: {} (aktuell: 4)", c.version)};
        if (c.backup) {
            const Lines names = folder_names(backups_of(app));
            ASSERT_EQ(names.size(), 1u);
            EXPECT_TRUE(is_time_stamped_name(names[0])) << names[0];
            // The backup is a byte copy of the database file.
            EXPECT_EQ(read_file(backups_of(app) / names[0]), read_file(app.db_file()));
            expected.insert(expected.end(), {"🔄 Migration erforderlich → Erstelle Auto-Backup",
                                             "💾 Erstelle Backup (Grund: auto-migration)...",
                                             "✅ Backup erstellt: " + names[0]});
        } else {
            expected.push_back("✅ Keine Migration nötig, kein Backup");
            EXPECT_FALSE(fs::exists(backups_of(app)));
        }
        EXPECT_EQ(printed.out, expected);
        EXPECT_TRUE(printed.err.empty());
    }
}

TEST_F(Backups, FilesThatGiveNoVersionAreBackedUp) {
    struct Case {
        const char* name;
        const char* content;
        Lines err;
        Lines version_line;
    };
    const Case cases[] = {
        {"empty file", "", {}, {"📊 DB Schema-Version: 0 (aktuell: 4)"}},
        {"not a database", "just some text, long enough to be read as a header of a database file.........",
         {"⚠️ Konnte user_version nicht lesen: file is not a database → Migration annehmen"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        write_file(app.db_file(), c.content);
        auto printed = capture_output([&] { check_schema_version(app, app.db_file()); });
        EXPECT_EQ(printed.err, c.err);
        // The version line if there is one, then the migration line, the backup line and the
        // created line.
        ASSERT_EQ(printed.out.size(), c.version_line.size() + 3);
        EXPECT_EQ(Lines(printed.out.begin(), printed.out.begin() + c.version_line.size()), c.version_line);
        EXPECT_EQ(printed.out[c.version_line.size()], "🔄 Migration erforderlich → Erstelle Auto-Backup");
        const Lines names = folder_names(backups_of(app));
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(read_file(backups_of(app) / names[0]), c.content);
    }
}

// A file that every start finds in need of a migration (here: not a database) is backed up once; later
// starts find it unchanged in the newest backup (the one written last) and rotate no good backup out.
TEST_F(Backups, StartUpMakesNoCopyOfAFileTheNewestBackupHolds) {
    const std::string broken = "just some text, long enough to be read as a header of a database file.........";
    std::string same_size = broken;
    // Same length as broken but a different last byte, so a comparison of sizes alone cannot find
    // it unchanged.
    same_size.back() = '!';
    using Files = std::vector<std::pair<std::string, std::string>>;  // name and content, in the order written
    const Files good{{"corvela_2024-01-01_080000.db", "good 1"},
                     {"corvela_2024-02-01_080000.db", "good 2"},
                     {"corvela_2024-03-01_080000.db", "good 3"}};
    // files is taken by value, so good stays as it was for the next case.
    auto with = [&](Files files, const Files& more) {
        files.insert(files.end(), more.begin(), more.end());
        return files;
    };
    struct Case {
        const char* name;
        Files backups;
        std::optional<std::string> wal;  // the database's log as it stands
        std::optional<std::string> unchanged_since;  // no copy: the backup that holds the file
    };
    // The last file in each list is written last and is the newest. The database counts as
    // unchanged only when that backup has the same bytes and a log exists on both sides or on
    // neither.
    const Case cases[] = {
        {"the newest holds the file",
         with(good, {{"corvela_2024-04-01_080000.db", "good 4"}, {"corvela_2025-06-01_000000.db", broken}}), {},
         "corvela_2025-06-01_000000.db"},
        {"the newest by time has the smallest name",
         with(good, {{"corvela_2024-04-01_080000.db", "good 4"}, {"corvela_2020-01-01_000000.db", broken}}), {},
         "corvela_2020-01-01_000000.db"},
        {"the newest holds the file and its log",
         with(good, {{"corvela_2025-06-01_000000.db-wal", "log"}, {"corvela_2025-06-01_000000.db", broken}}), "log",
         "corvela_2025-06-01_000000.db"},
        {"the same size, other bytes", with(good, {{"corvela_2025-06-01_000000.db", same_size}}), {}, {}},
        {"an older one holds the file", with({{"corvela_2025-06-01_000000.db", broken}}, good), {}, {}},
        {"the file has a log the backup lacks", with(good, {{"corvela_2025-06-01_000000.db", broken}}), "log", {}},
        {"the backup has a log the file lacks",
         with(good, {{"corvela_2025-06-01_000000.db-wal", "log"}, {"corvela_2025-06-01_000000.db", broken}}), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        write_file(app.db_file(), broken);
        // The log sits beside the database under the database's name with -wal appended.
        if (c.wal) write_file(app.local_dir() / "corvela.db-wal", *c.wal);
        const fs::path dir = backups_of(app);
        const auto now = fs::file_time_type::clock::now();
        for (std::size_t i = 0; i < c.backups.size(); ++i) {
            write_file(dir / c.backups[i].first, c.backups[i].second);
            // With n backups, file i gets the time now minus (n - i) hours, so the last one
            // written is one hour old and write order is time order, whatever the names say.
            fs::last_write_time(dir / c.backups[i].first, now - std::chrono::hours(c.backups.size() - i));
        }
        // The listing before the start, to see afterwards what was added and that nothing was
        // removed.
        const Lines before = folder_names(dir);

        auto printed = capture_output([&] { check_schema_version(app, app.db_file()); });
        EXPECT_EQ(printed.err, Lines{"⚠️ Konnte user_version nicht lesen: file is not a database → Migration annehmen"});
        ASSERT_FALSE(printed.out.empty());
        EXPECT_EQ(printed.out[0], "🔄 Migration erforderlich → Erstelle Auto-Backup");
        const Lines after = folder_names(dir);
        if (c.unchanged_since) {
            EXPECT_EQ(printed.out, (Lines{"🔄 Migration erforderlich → Erstelle Auto-Backup",
                                          "✅ Datenbank unverändert seit Backup: " + *c.unchanged_since}));
            EXPECT_EQ(after, before);
            // A manual backup is made all the same.
            capture_output([&] { EXPECT_EQ(create_backup(app, "manuell", backup_time), backup_name); });
            EXPECT_EQ(read_file(dir / backup_name), broken);
        } else {
            Lines added;
            // folder_names returns sorted lists, as set_difference needs.
            std::ranges::set_difference(after, before, std::back_inserter(added));
            ASSERT_FALSE(added.empty());
            EXPECT_TRUE(is_time_stamped_name(added[0])) << added[0];
            ASSERT_GE(printed.out.size(), 3u);  // then the companions' lines
            EXPECT_EQ(printed.out[1], "💾 Erstelle Backup (Grund: auto-migration)...");
            EXPECT_EQ(printed.out[2], "✅ Backup erstellt: " + added[0]);
            EXPECT_EQ(read_file(dir / added[0]), broken);
            // In each of these cases four backups count, so the new copy makes five and clean-up
            // removes nothing.
            EXPECT_TRUE(std::ranges::includes(after, before));
        }
    }
}

// Start after start on a file that stays broken: the first start's copy is the newest backup for the
// later ones, also when the file itself was last written long before every backup.
TEST_F(Backups, RestartsOnABrokenFileKeepTheGoodBackups) {
    TestApp app;
    const std::string broken = "not a database, and never repaired: long enough to be read as a header....";
    write_file(app.db_file(), broken);
    const auto long_ago = fs::file_time_type::clock::now() - 1000h;
    // The database file is older than every backup, so the newest backup must be found among the
    // backups themselves.
    fs::last_write_time(app.db_file(), long_ago);
    const fs::path dir = backups_of(app);
    for (int month = 1; month <= 5; ++month) {
        const fs::path good = dir / fmt::format("corvela_2024-0{}-01_080000.db", month);
        write_file(good, "good");
        // The five good backups get write times one hour apart, rising with the month.
        fs::last_write_time(good, long_ago + month * 1h);
    }
    // The first start copies the broken file and rotates the oldest good backup out; the four
    // later starts find that copy as the newest backup and add nothing.
    for (int start = 0; start < 5; ++start) capture_output([&] { check_schema_version(app, app.db_file()); });
    const Lines names = folder_names(dir);
    ASSERT_EQ(names.size(), 5u);
    // The good names sort before the copy, whose name carries the current time, so the first four
    // are the surviving good backups.
    EXPECT_EQ(Lines(names.begin(), names.begin() + 4),
              (Lines{"corvela_2024-02-01_080000.db", "corvela_2024-03-01_080000.db", "corvela_2024-04-01_080000.db",
                     "corvela_2024-05-01_080000.db"}));
    EXPECT_EQ(read_file(dir / names[4]), broken);
}

TEST_F(Backups, UnopenableFileAndFailingAutoBackupLetStartUpGoOn) {
    TestApp app;
    make_database(app, 1);
    // With no rights on the file and a read-only data folder, the version check cannot open the
    // file and the backups folder cannot be created.
    fs::permissions(app.db_file(), fs::perms::none);
    fs::permissions(app.local_dir(), fs::perms::owner_read | fs::perms::owner_exec);
    test::Printed printed;
    {
        Unprivileged as_user(app);
        printed = capture_output([&] { check_schema_version(app, app.db_file()); });
    }
    fs::permissions(app.local_dir(), fs::perms::owner_all);
    EXPECT_EQ(printed.out, (Lines{"🔄 Migration erforderlich → Erstelle Auto-Backup",
                                  "💾 Erstelle Backup (Grund: auto-migration)..."}));
    // Both failures go to the error stream and neither stops the start: the failed open is taken
    // as needing a migration, and the failed backup is called not critical.
    EXPECT_EQ(printed.err,
              (Lines{"⚠️ Konnte DB nicht öffnen für Version-Check: unable to open database file: " +
                         app.db_file().string() + " → Migration annehmen",
                     "⚠️ Auto-Backup fehlgeschlagen (nicht kritisch): Konnte Backup-Verzeichnis nicht erstellen: "
                     "Permission denied"}));
    EXPECT_FALSE(fs::exists(backups_of(app)));
}

TEST_F(Backups, CopiesTheCompanionsBesideTheBackup) {
    TestApp app;
    write_file(app.db_file(), "main");
    write_file(app.local_dir() / "corvela.db-wal", "wal");
    write_file(app.local_dir() / "corvela.db-shm", "shm");
    Result<std::string> answer;
    auto printed = capture_output([&] { answer = create_backup(app, "manuell", backup_time); });
    // The answer is the backup's file name, not its path.
    EXPECT_EQ(answer, backup_name);
    EXPECT_EQ(printed.out, (Lines{"💾 Erstelle Backup (Grund: manuell)...", "✅ Backup erstellt: " + backup_name,
                                  "  ↳ WAL-Datei mitkopiert", "  ↳ SHM-Datei mitkopiert"}));
    EXPECT_TRUE(printed.err.empty());
    const fs::path dir = backups_of(app);
    // Companions are copied beside the backup, under its name with -wal and -shm appended.
    EXPECT_EQ(folder_names(dir), (Lines{backup_name, backup_name + "-shm", backup_name + "-wal"}));
    EXPECT_EQ(read_file(dir / backup_name), "main");
    EXPECT_EQ(read_file(dir / (backup_name + "-wal")), "wal");
    EXPECT_EQ(read_file(dir / (backup_name + "-shm")), "shm");
}

// The second backup of a second replaces the first; a companion of the first that the second does not
// write must not stay beside it, where a restore would replay a foreign log.
TEST_F(Backups, TwoBackupsWithinOneSecondShareOneFile) {
    struct Case {
        const char* name;
        bool wal_unreadable;  // instead of gone
        Lines err;
    };
    const Case cases[] = {
        {"the companion is gone", false, {}},
        {"the companion cannot be read", true, {"⚠️ Konnte WAL-Datei nicht kopieren: Permission denied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        const fs::path wal = app.local_dir() / "corvela.db-wal";
        write_file(app.db_file(), "first");
        write_file(wal, "wal of the first");
        write_file(app.local_dir() / "corvela.db-shm", "shm of both");
        // The first backup brings all three files.
        capture_output([&] { ASSERT_EQ(create_backup(app, "manuell", backup_time), backup_name); });
        const fs::path dir = backups_of(app);
        ASSERT_EQ(folder_names(dir), (Lines{backup_name, backup_name + "-shm", backup_name + "-wal"}));

        write_file(app.db_file(), "second");
        if (c.wal_unreadable) {
            write_file(wal, "wal of the second");
            fs::permissions(wal, fs::perms::none);
        } else {
            fs::remove(wal);
        }
        // Everyone gets all rights, so the lowered identity can write in the folder and replace
        // the files the first backup left.
        fs::permissions(dir, fs::perms::all);
        for (const auto& name : folder_names(dir)) fs::permissions(dir / name, fs::perms::all);
        test::Printed printed;
        {
            Unprivileged as_user(app);
            // 999 ms later is still the same second, so the name is the same and the first backup
            // is replaced.
            printed = capture_output([&] { EXPECT_EQ(create_backup(app, "manuell", backup_time + 999ms), backup_name); });
        }
        EXPECT_EQ(printed.out, (Lines{"💾 Erstelle Backup (Grund: manuell)...", "✅ Backup erstellt: " + backup_name,
                                      "  ↳ SHM-Datei mitkopiert"}));
        EXPECT_EQ(printed.err, c.err);
        // The first backup's -wal is gone whether the database's log was deleted or could not be
        // read, and -shm is written anew.
        EXPECT_EQ(folder_names(dir), (Lines{backup_name, backup_name + "-shm"}));
        EXPECT_EQ(read_file(dir / backup_name), "second");
    }
}

TEST_F(Backups, CleanUpKeepsTheFiveGreatestNames) {
    // Names that differ in case, extension or suffix, plain names, and the name with raw bytes are
    // left alone and never count toward the five.
    const Lines never_count{
        "corvela_2019-01-01_000000.db-wal", "Corvela_2019-01-01_000000.db", "corvela_2019-01-01_000000.DB",
        "backup.db", "corvela.db", "corvela_2019-01-01_000000.db.bak", "\xff" "corvela_\xfe.db",
    };
    struct Case {
        const char* name;
        Lines existing;  // besides the new backup and the names that never count
        Lines deleted;   // in the order of deletion
    };
    // The new backup counts, and the five greatest names stay: seven old plus the new one make
    // eight, so the three smallest go. The new backup stays even when its name is the smallest, so
    // in the fourth case 2030-01 goes instead.
    const Case cases[] = {
        {"five before the new one",
         {"corvela_2024-05-01_080000.db", "corvela_2024-01-01_080000.db", "corvela_2024-03-01_080000.db",
          "corvela_2024-02-01_080000.db", "corvela_2024-04-01_080000.db"},
         {"corvela_2024-01-01_080000.db"}},
        {"seven before the new one",
         {"corvela_2023-01-01_000000.db", "corvela_2024-01-01_080000.db", "corvela_2022-12-31_235959.db",
          "corvela_2024-02-01_080000.db", "corvela_2024-03-01_080000.db", "corvela_2024-04-01_080000.db",
          "corvela_2024-05-01_080000.db"},
         {"corvela_2022-12-31_235959.db", "corvela_2023-01-01_000000.db", "corvela_2024-01-01_080000.db"}},
        {"a name without a time sorts last",
         {"corvela_manual.db", "corvela_2024-01-01_080000.db", "corvela_2024-02-01_080000.db",
          "corvela_2024-03-01_080000.db", "corvela_2030-01-01_000000.db"},
         {"corvela_2024-01-01_080000.db"}},
        {"every other name sorts after the new one: the new one stays",
         {"corvela_manual.db", "corvela_2030-01-01_000000.db", "corvela_2030-02-01_000000.db",
          "corvela_2030-03-01_000000.db", "corvela_2030-04-01_000000.db"},
         {"corvela_2030-01-01_000000.db"}},
        {"four before the new one",
         {"corvela_2024-01-01_080000.db", "corvela_2024-02-01_080000.db", "corvela_2024-03-01_080000.db",
          "corvela_2024-04-01_080000.db"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        write_file(app.db_file(), "main");
        const fs::path dir = backups_of(app);
        for (const auto& name : never_count) write_file(dir / name, "other");
        for (const auto& name : c.existing) write_file(dir / name, "old");
        for (const auto& name : c.deleted) {
            // Companions of the backups that are to be deleted must go with them, since
            // expected_left lists no -wal or -shm names.
            write_file(dir / (name + "-wal"), "old wal");
            write_file(dir / (name + "-shm"), "old shm");
        }
        auto printed = capture_output([&] { EXPECT_EQ(create_backup(app, "manuell", backup_time), backup_name); });

        Lines expected_out{"💾 Erstelle Backup (Grund: manuell)...", "✅ Backup erstellt: " + backup_name};
        // Deletions are printed in order, smallest name first.
        for (const auto& name : c.deleted) expected_out.push_back("🗑️ Altes Backup gelöscht: " + name);
        EXPECT_EQ(printed.out, expected_out);
        EXPECT_TRUE(printed.err.empty());

        Lines expected_left = never_count;
        expected_left.push_back(backup_name);
        for (const auto& name : c.existing)
            if (std::ranges::find(c.deleted, name) == c.deleted.end()) expected_left.push_back(name);
        std::ranges::sort(expected_left);
        EXPECT_EQ(folder_names(dir), expected_left);
    }
}

TEST_F(Backups, CleanUpFailuresDoNotFailTheBackup) {
    TestApp app;
    write_file(app.db_file(), "main");
    const fs::path dir = backups_of(app);
    for (int month = 1; month <= 5; ++month) write_file(dir / fmt::format("corvela_2024-0{}-01_080000.db", month), "old");
    // A folder with a backup's name sorts as the smallest of seven names, so two are chosen.
    // Removing the folder fails and is reported, and 2024-01 is deleted.
    fs::create_directories(dir / "corvela_2020-01-01_000000.db");  // a folder: unlinking it fails
    write_file(dir / "corvela_2020-01-01_000000.db-wal", "goes anyway");

    auto printed = capture_output([&] { EXPECT_EQ(create_backup(app, "manuell", backup_time), backup_name); });
    EXPECT_EQ(printed.out, (Lines{"💾 Erstelle Backup (Grund: manuell)...", "✅ Backup erstellt: " + backup_name,
                                  "🗑️ Altes Backup gelöscht: corvela_2024-01-01_080000.db"}));
    EXPECT_EQ(printed.err, Lines{"⚠️ Konnte altes Backup nicht löschen: " + (dir / "corvela_2020-01-01_000000.db").string() +
                                 " (Is a directory)"});
    EXPECT_TRUE(fs::is_directory(dir / "corvela_2020-01-01_000000.db"));
    // The companion is removed even though its backup could not be.
    EXPECT_FALSE(fs::exists(dir / "corvela_2020-01-01_000000.db-wal"));
}

TEST_F(Backups, FolderPermissions) {
    using enum fs::perms;
    struct Case {
        const char* name;
        fs::perms mode;  // of the backups folder, for its owner and for others
        std::string answer;
        Lines out;
        Lines err;
        std::size_t files_after;
    };
    // Without the read right the copy can still be written, but the folder cannot be listed, so
    // clean-up is skipped and six old plus the new make seven. Without the write right the backup
    // fails and the six stay.
    const Case cases[] = {
        {"unreadable: the backup is made, the clean-up skipped", owner_write | owner_exec | others_write | others_exec,
         "success: " + backup_name,
         {"💾 Erstelle Backup (Grund: manuell)...", "✅ Backup erstellt: " + backup_name},
         {"⚠️ Backup-Cleanup fehlgeschlagen (nicht kritisch): Konnte Backup-Verzeichnis nicht lesen: Permission denied"},
         7},
        {"read-only: the backup fails, nothing is cleaned up", owner_read | owner_exec | others_read | others_exec,
         "Backup fehlgeschlagen: Permission denied", {"💾 Erstelle Backup (Grund: manuell)..."}, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        write_file(app.db_file(), "main");
        const fs::path dir = backups_of(app);
        for (int month = 1; month <= 6; ++month) write_file(dir / fmt::format("corvela_2024-0{}-01_080000.db", month), "old");
        fs::permissions(dir, c.mode);
        Result<std::string> answer;
        test::Printed printed;
        {
            Unprivileged as_user(app);
            printed = capture_output([&] { answer = create_backup(app, "manuell", backup_time); });
        }
        // Full rights come back so that the folder can be listed below.
        fs::permissions(dir, owner_all);
        EXPECT_EQ(error_of(answer), c.answer);
        EXPECT_EQ(printed.out, c.out);
        EXPECT_EQ(printed.err, c.err);
        EXPECT_EQ(folder_names(dir).size(), c.files_after);
    }
}

// A file-size limit stands in for a full disk: writes beyond it fail as they would on a full device.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process when a write passes the limit; with the
        // signal ignored, the write fails with an error instead.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Puts back the limit and the handler that were in place before.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int);
};

TEST_F(Backups, FullDiskLeavesNoTruncatedBackup) {
    TestApp app;
    write_file(app.db_file(), "small");
    // A first backup in the same second, which the failed one must leave whole.
    capture_output([&] { ASSERT_EQ(create_backup(app, "manuell", backup_time), backup_name); });
    // 256 KiB against a 64 KiB limit makes the copy fail part way.
    write_file(app.db_file(), std::string(256 * 1024, 'x'));
    Result<std::string> answer;
    test::Printed printed;
    {
        FileSizeLimit limit(64 * 1024);
        printed = capture_output([&] { answer = create_backup(app, "manuell", backup_time); });
    }
    // The description is the copy's (libstdc++ reports the short write as an I/O error).
    EXPECT_TRUE(error_of(answer).starts_with("Backup fehlgeschlagen: ")) << error_of(answer);
    EXPECT_EQ(printed.out, Lines{"💾 Erstelle Backup (Grund: manuell)..."});
    // The earlier backup of the same second is still whole.
    EXPECT_EQ(folder_names(backups_of(app)), Lines{backup_name});
    EXPECT_EQ(read_file(backups_of(app) / backup_name), "small");
}

// A command's answer as the page sees it: the text it resolves with, or the error text.
Result<std::string> call(const TestApp& app, std::string_view command) {
    // The invocation's own result is unwrapped with value(). An error answer is passed on as it
    // is, and a success answer is JSON holding one string.
    auto answer = app.invoke(command).value();
    if (!answer) return answer;
    return nlohmann::json::parse(*answer).get<std::string>();
}

TEST_F(Backups, ManualBackupWithoutDatabase) {
    TestApp app;
    Result<std::string> answer;
    auto printed = capture_output([&] { answer = call(app, "create_manual_backup"); });
    // Without a database file the manual backup fails after its first line and makes no folder.
    EXPECT_EQ(error_of(answer), "Datenbank existiert nicht, kein Backup möglich");
    EXPECT_EQ(printed.out, Lines{"💾 Erstelle Backup (Grund: manuell)..."});
    EXPECT_FALSE(fs::exists(backups_of(app)));
}

TEST_F(Backups, ManualBackupAnswersTheFileName) {
    TestApp app;
    make_database(app, 4);
    Result<std::string> answer;
    capture_output([&] { answer = call(app, "create_manual_backup"); });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(is_time_stamped_name(*answer)) << *answer;
    EXPECT_EQ(folder_names(backups_of(app)), Lines{*answer});
}

TEST_F(Backups, ManualBackupRunsTheRoamingCopyFirst) {
    // With separate folders the database is moved to the roaming folder, and the backup must hold
    // that file's bytes.
    TestApp app(test::TestAppOptions().separate());
    make_database(app, 4);
    fs::create_directories(app.roaming_dir());
    fs::rename(app.db_file(), app.roaming_dir() / "corvela.db");
    Result<std::string> answer;
    capture_output([&] { answer = call(app, "create_manual_backup"); });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(read_file(backups_of(app) / *answer), read_file(app.roaming_dir() / "corvela.db"));

    TestApp unresolved(test::TestAppOptions().separate().roaming_fails("gone"));
    // When the roaming folder cannot be found, the command fails and gives that reason.
    EXPECT_EQ(error_of(call(unresolved, "create_manual_backup")), "Konnte RoamingAppData Verzeichnis nicht finden: gone");
}

TEST_F(Backups, BackupDirPath) {
    TestApp app;
    EXPECT_EQ(call(app, "get_backup_dir_path"), backups_of(app).string());
    // Asking for the path also creates the folder.
    EXPECT_TRUE(fs::is_directory(backups_of(app)));

    TestApp blocked;
    write_file(backups_of(blocked), "a file where the folder belongs");
    // A file where the folder belongs still yields the path and no error.
    EXPECT_EQ(call(blocked, "get_backup_dir_path"), backups_of(blocked).string());
    TestApp unresolved(test::TestAppOptions().local_fails("no home"));
    EXPECT_EQ(error_of(call(unresolved, "get_backup_dir_path")), "Konnte LocalAppData Verzeichnis nicht finden: no home");
    TestApp no_parent;
    write_file(no_parent.local_dir(), "a file where the data folder belongs");
    // A file in place of the data folder makes creating the backups folder fail, with the system's
    // reason.
    EXPECT_EQ(error_of(call(no_parent, "get_backup_dir_path")), "Konnte Backup-Verzeichnis nicht erstellen: Not a directory");
}

TEST_F(Backups, BackupDirPathRepairsBytesThatAreNotUtf8) {
    // A data folder whose name holds a stray byte and a sequence cut short.
    struct OddlyNamedApp : TestApp {
        Result<fs::path> app_local_data_dir() const override { return root() / "da\xfft\xe2\x82"; }
    } app;
    // The answered text has each ill-formed sequence replaced by U+FFFD: one for the stray byte
    // and one for the sequence that is cut short.
    EXPECT_EQ(call(app, "get_backup_dir_path"), app.root().string() + "/da\uFFFDt\uFFFD/backups");
    // The folder itself is created under the raw bytes; only the answered text is repaired.
    EXPECT_TRUE(fs::is_directory(app.root() / "da\xfft\xe2\x82" / "backups"));
}

}  // namespace
}  // namespace corvela::database
