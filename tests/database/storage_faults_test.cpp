// The commands over storage that fails: a database locked by another process, a file that is not a
// database, a read-only data folder, a backups folder that cannot be made and a full disk. Each answers
// the system's own text, and what was stored before stays readable and whole.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "database/init_database.hpp"
#include "database/lock_holder.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::TestApp;
namespace fs = std::filesystem;

// Arguments for save_spool. Only the name varies between calls, so tests tell stored spools apart
// by name_en.
json spool_json(std::string name) {
    return {{"manufacturer", "Acme"},     {"name_en", std::move(name)}, {"type", "PLA"},
            {"color", "#ff0000"},         {"color_name_en", "Red"},     {"color_name_de", "Rot"},
            {"diameter", 1.75},           {"weight_total", 1250},       {"weight_empty", 250},
            {"weight_remaining", 1000.0}, {"location", "Shelf"},        {"in_stock_spools", 1},
            {"in_stock_refills", 0}};
}

// Drives the app's commands against one TestApp data folder, then checks both the answer text and
// what stays stored.
class StorageFaults : public ::testing::Test {
protected:
    void init() {
        Status result;
        // Program output is captured so it stays out of the test log. The ASSERT stops the test if
        // initialisation failed, since every later check needs the schema.
        test::capture_output([&] { result = init_database(app); });
        ASSERT_TRUE(result) << result.error();
    }
    // The answer's JSON, or "error: " and the text.
    std::string call(std::string_view command, json args = json::object()) const {
        CommandAnswer answer;
        // The outer result of invoke must succeed. The inner CommandAnswer carries the command's
        // own failure, which is prefixed with "error: " so each expectation compares a single
        // string.
        test::capture_output([&] { answer = app.invoke(command, std::move(args)).value(); });
        return answer ? *answer : "error: " + answer.error();
    }
    std::string save(std::string name) const { return call("save_spool", {{"spool", spool_json(std::move(name))}}); }
    std::vector<std::string> names() const {
        const std::string answer = call("get_spools");
        // A failing listing comes back as a one-element list holding the error, so a comparison
        // with the expected names prints it.
        if (answer.starts_with("error: ")) return {answer};
        std::vector<std::string> list;
        for (const auto& spool : json::parse(answer)) list.push_back(spool["name_en"]);
        return list;
    }
    std::string integrity() const {
        auto db = sqlite::Connection::open(app.db_file(), sqlite::OpenMode::read_only).value();
        auto check = db.prepare("PRAGMA integrity_check").value();
        return check.step().value() ? check.get<std::string>(0).value() : "";
    }

    TestApp app;
};

// Another process holds the write lock, as a second copy of the program or a database tool would.
test::LockHolder hold_write_lock(const fs::path& db_file, std::string_view begin) {
    // The insert runs inside the transaction that begin opens, so the holder owns a pending write
    // whose row stays uncommitted while the lock is held.
    return test::LockHolder(db_file, std::string(begin) +
                                         "; INSERT INTO spools (manufacturer, name_en, material, color, "
                                         "diameter, weight_total, weight_empty, weight_remaining, location) "
                                         "VALUES ('x', 'held', 'x', 'x', 1, 1, 1, 1, 'x')");
}

TEST_F(StorageFaults, WriteLockHeldBeyondTheBusyTimeoutAnswersTheEngineTextThenWorksAgain) {
    init();
    ASSERT_TRUE(json::accept(save("before")));
    {
        test::LockHolder holder = hold_write_lock(app.db_file(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(holder.holding());
        // The save waits out the busy timeout, then answers the engine's text unchanged.
        EXPECT_EQ(save("blocked"), "error: database is locked");
        // Released before the scope ends. The held row must not show up in the listing below.
        holder.release();
    }
    EXPECT_TRUE(json::accept(save("after")));
    // The expected list puts the newer spool first: "after" before "before".
    EXPECT_EQ(names(), (std::vector<std::string>{"after", "before"}));
}

TEST_F(StorageFaults, PendingWriteOfAnotherProcessDoesNotBlockReading) {
    init();
    ASSERT_TRUE(json::accept(save("stored")));
    test::LockHolder holder = hold_write_lock(app.db_file(), "BEGIN IMMEDIATE");
    // Another process has an IMMEDIATE transaction open, yet reading still succeeds.
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(names(), std::vector<std::string>{"stored"});  // the other process's row is not committed
}

TEST_F(StorageFaults, FileThatIsNotADatabaseIsReportedAndLeftAsItWas) {
    // 8192 bytes of plain text, with no database header.
    const std::string garbage(8192, 'x');
    test::write_file(app.db_file(), garbage);
    Status result;
    test::capture_output([&] { result = init_database(app); });
    EXPECT_EQ(result, fail("file is not a database"));
    EXPECT_EQ(call("get_spools"), "error: file is not a database");
    EXPECT_EQ(save("x"), "error: file is not a database");
    EXPECT_EQ(call("delete_spool", {{"id", 1}}), "error: file is not a database");
    // The file is byte for byte what was written, so no command tried to repair or replace it.
    EXPECT_EQ(test::read_file(app.db_file()), garbage);
}

TEST_F(StorageFaults, PlainFileInPlaceOfTheBackupsFolderFailsTheBackupAndTheDatabaseStays) {
    init();
    ASSERT_TRUE(json::accept(save("kept")));
    // A plain file at the backups path makes creating that folder impossible.
    test::write_file(app.local_dir() / "backups", "in the way");
    // Only the first 30 characters are compared: the fixed prefix of the backup error. The rest is
    // the system's text.
    EXPECT_EQ(call("create_manual_backup").substr(0, 30), "error: Backup fehlgeschlagen: ");
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
    // The file in the way is left untouched.
    EXPECT_EQ(test::read_file(app.local_dir() / "backups"), "in the way");
}

// A small file system of its own under the data folder, in a mount namespace of this process only, so
// that nothing outlives the test. Where the process may not mount, the tests that need it are skipped.
class OwnFileSystem {
public:
    // The mount namespace is unshared and made private once per process (the static), so the tmpfs
    // is not visible outside. The size option caps the file system at bytes. The folder is created
    // even when mounting fails.
    OwnFileSystem(const fs::path& where, std::size_t bytes) : where_(where) {
        static const bool private_namespace =
            unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        fs::create_directories(where);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = private_namespace && mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~OwnFileSystem() {
        // MNT_DETACH unmounts lazily, even while files inside are still open.
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool set_read_only(bool read_only) const {
        // A remount with or without MS_RDONLY switches writing for the existing mount and keeps
        // its contents.
        const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
        return mount(nullptr, where_.c_str(), nullptr, flags, nullptr) == 0;
    }

private:
    fs::path where_;
    bool mounted_ = false;
};

TEST_F(StorageFaults, ReadOnlyDataFolderRefusesWritesAndKeepsWhatIsStored) {
    // 16 << 20 is 16 MiB, room enough for the database and a backup.
    OwnFileSystem own(app.local_dir(), 16 << 20);
    if (!own.mounted()) GTEST_SKIP() << "this process may not mount a file system";
    init();
    ASSERT_TRUE(json::accept(save("kept")));
    ASSERT_TRUE(own.set_read_only(true));

    EXPECT_EQ(save("refused"), "error: attempt to write a readonly database");
    EXPECT_EQ(call("delete_spool", {{"id", 1}}), "error: attempt to write a readonly database");
    // The backups folder cannot be made on a read-only file system.
    EXPECT_TRUE(call("create_manual_backup").starts_with("error: Konnte Backup-Verzeichnis nicht erstellen: "));
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
    Status again;
    test::capture_output([&] { again = init_database(app); });
    // Initialisation fails on the read-only folder even though the database already exists.
    EXPECT_FALSE(again);

    ASSERT_TRUE(own.set_read_only(false));
    EXPECT_TRUE(json::accept(save("after")));
    EXPECT_EQ(names(), (std::vector<std::string>{"after", "kept"}));
    // After writes are allowed again, the file passes the integrity check.
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(StorageFaults, FullDiskRefusesWritesAndKeepsWhatIsStored) {
    // 4 << 20 is 4 MiB, small enough for the filler to use up quickly.
    OwnFileSystem own(app.local_dir(), 4 << 20);
    if (!own.mounted()) GTEST_SKIP() << "this process may not mount a file system";
    init();
    ASSERT_TRUE(json::accept(save("kept")));
    // This backup is taken while space remains; it is the one whole copy counted at the end.
    ASSERT_TRUE(json::accept(call("create_manual_backup")));
    const fs::path filler = app.local_dir() / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(1 << 16, '\0');
        // Writes 64 KiB blocks until a write fails, which leaves no free space.
        while (out.write(block.data(), block.size())) {}
    }

    EXPECT_EQ(save("refused"), "error: database or disk is full");
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
    // The backup attempt fails on the full disk.
    EXPECT_TRUE(call("create_manual_backup").starts_with("error: Backup fehlgeschlagen: "));
    EXPECT_EQ(integrity(), "ok");

    // Removing the filler frees space, so writes succeed again.
    fs::remove(filler);
    EXPECT_TRUE(json::accept(save("after")));
    EXPECT_EQ(names(), (std::vector<std::string>{"after", "kept"}));
    // A copy that the full disk cut short is no backup: only the whole one stays.
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(app.local_dir() / "backups")) backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    // The single entry must be a whole copy, matched by size with the database file.
    EXPECT_EQ(fs::file_size(backups[0]), fs::file_size(app.db_file()));
}

}  // namespace
}  // namespace corvela::database
