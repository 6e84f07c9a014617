// The program killed during its start, or refused a write as by a full disk, at many points of the
// initialisation, then started again: the file comes out as one start without the interruption leaves it.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/init_database.hpp"
#include "database/legacy_layouts.hpp"
#include "database/lock_holder.hpp"
#include "database/seeds.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"
#include "database/write_fault_vfs.hpp"

namespace corvela::database {
namespace {

using test::TestApp;
using test::WriteFaultVfs;
namespace fs = std::filesystem;

// A line the start printed, with the number of writes made before it: the lines part the writes by step.
struct Mark {
    std::int64_t writes = 0;
    std::string line;
};

struct MarkedEnd {
    bool killed = false;
    std::int64_t writes = -1;  // the writes of the whole start, when it came back (success or error)
    std::vector<Mark> marks;
};

// Standard output of the child goes through this: each line is sent with the write count in front.
ssize_t send_marked(void* cookie, const char* data, std::size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    std::string record = std::to_string(WriteFaultVfs::writes()) + " ";
    record.append(data, size);
    for (std::size_t sent = 0; sent < record.size();) {
        const ssize_t n = ::write(fd, record.data() + sent, record.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

// Runs the action in a child process under the fault layer, its printed lines marked.
MarkedEnd run_marked_in_child(const std::function<void()>& action, WriteFaultVfs::Fault fault, std::int64_t at_write) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::freopen("/dev/null", "w", stderr);
        cookie_io_functions_t io{};
        io.write = send_marked;
        FILE* marked = fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(ends[1])), "w", io);
        setvbuf(marked, nullptr, _IOFBF, 1 << 16);
        stdout = marked;
        WriteFaultVfs::install(fault, at_write);
        action();
        std::fflush(stdout);
        const std::string end = "= " + std::to_string(WriteFaultVfs::writes()) + "\n";
        (void)!::write(ends[1], end.data(), end.size());
        _exit(0);
    }
    close(ends[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    MarkedEnd end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (const std::string& record : test::split_lines(received)) {
        const auto blank = record.find(' ');
        if (record.starts_with("= ")) end.writes = std::stoll(record.substr(2));
        else if (blank != std::string::npos) end.marks.push_back({std::stoll(record.substr(0, blank)), record.substr(blank + 1)});
    }
    return end;
}

// The start interrupted at the write, then an ordinary start on what it left, which must succeed.
void start_interrupted_then_again(const TestApp& app, WriteFaultVfs::Fault fault, std::int64_t point) {
    const MarkedEnd end = run_marked_in_child([&] { (void)init_database(app); }, fault, point);
    ASSERT_EQ(end.killed, fault == WriteFaultVfs::Fault::kill);
    Status again;
    WriteFaultVfs::install();
    test::capture_output([&] { again = init_database(app); });
    WriteFaultVfs::uninstall();
    ASSERT_TRUE(again) << again.error();
}

std::int64_t scalar(sqlite::Connection& db, std::string_view sql) {
    auto statement = db.prepare(sql);
    if (!statement || !statement->step().value_or(false)) return -1;
    return statement->get<std::int64_t>(0).value_or(-1);
}

std::string text(sqlite::Connection& db, std::string_view sql) {
    auto statement = db.prepare(sql);
    if (!statement || !statement->step().value_or(false)) return "<none>";
    return statement->get<std::string>(0).value_or("<not text>");
}

// What a complete first start leaves behind; each line names what it checks.
void expect_complete_catalogue(const TestApp& app) {
    auto db = sqlite::Connection::open(app.db_file()).value();
    EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), 4);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM filament_products"), 39);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM filament_variants"), 242);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM filament_variants WHERE is_system = 1 AND deprecated = 0"), 242);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM filament_search"), 242);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM (SELECT variant_id FROM filament_search GROUP BY variant_id HAVING COUNT(*) > 1)"), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM filament_variants v LEFT JOIN filament_products p ON p.id = v.product_id WHERE p.id IS NULL"), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM spools"), 0);
    const auto seeds = load_seeds().value();
    EXPECT_EQ(text(db, "SELECT value FROM seed_state WHERE key = 'seed_bundle_hash'"), compute_seed_bundle_hash(seeds));
}

// Killed at a write, or the write refused as by a full disk; either way the next start finishes the job.
TEST(InterruptedFirstStart, AtAnyWriteTheNextStartCompletesTheCatalogue) {
    std::int64_t total = 0;
    {
        TestApp app;
        const MarkedEnd clean = run_marked_in_child([&] { (void)init_database(app); }, WriteFaultVfs::Fault::none, 0);
        ASSERT_FALSE(clean.killed);
        total = clean.writes;
        ASSERT_GT(total, 10) << "the first start writes its schema and catalogue";
        std::printf("a first start makes %lld writes\n", static_cast<long long>(total));
    }
    // The first writes (schema, first migrations), then points spread over the rest; fewer under the
    // sanitizers, which make every start many times slower.
#ifdef __SANITIZE_ADDRESS__
    constexpr int spread = 4;
#else
    constexpr int spread = 10;
#endif
    std::set<std::int64_t> points = {1, 3, 8, total};
    for (int i = 1; i < spread; ++i) points.insert(total * i / spread);
    for (const auto fault : {WriteFaultVfs::Fault::kill, WriteFaultVfs::Fault::disk_full}) {
        for (const std::int64_t point : points) {
            SCOPED_TRACE(testing::Message() << (fault == WriteFaultVfs::Fault::kill ? "killed" : "disk full")
                                            << " at write " << point << " of " << total);
            TestApp app;
            ASSERT_NO_FATAL_FAILURE(start_interrupted_then_again(app, fault, point));
            expect_complete_catalogue(app);
        }
    }
}

// Where to interrupt: the first and last write of every step, and a few between, so that no step
// goes untried however few writes it makes.
std::set<std::int64_t> fault_points(const MarkedEnd& clean) {
#ifdef __SANITIZE_ADDRESS__
    constexpr std::int64_t between = 1;
#else
    constexpr std::int64_t between = 3;
#endif
    std::set<std::int64_t> points;
    std::int64_t from = 0;
    auto step = [&](std::int64_t to) {
        if (to <= from) return;
        for (std::int64_t i = 0; i <= between + 1; ++i) points.insert(from + 1 + (to - from - 1) * i / (between + 1));
        from = to;
    };
    for (const Mark& mark : clean.marks) step(mark.writes);
    step(clean.writes);
    return points;
}

std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "NULL";
}

// Every row of a query as one line of "column=value" pairs, time stamps left out.
std::vector<std::string> rows_of(sqlite3* db, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return {"cannot read: " + sql};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const std::string name = sqlite3_column_name(statement, c);
            if (name == "created_at" || name == "updated_at") continue;
            row += name + "=" + column_text(statement, c) + " ";
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

// The tables to compare row by row: all but the index and the engine's tables behind it.
std::vector<std::string> table_names(sqlite3* db) {
    std::vector<std::string> names;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'filament_search%'", -1,
                       &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) names.push_back(column_text(statement, 0));
    sqlite3_finalize(statement);
    return names;
}

// What the file holds, as sorted lines: its schema, version and integrity, and every row of every table.
// The index is compared by its entries, not by the engine's tables behind it; an empty filament_templates
// is left out, since every start after the first makes it again.
std::vector<std::string> contents(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open"};
    }
    std::vector<std::string> lines;
    auto add = [&](const std::string& prefix, std::vector<std::string> rows) {
        std::ranges::sort(rows);
        for (auto& row : rows) lines.push_back(prefix + " " + row);
    };
    add("integrity", rows_of(db, "PRAGMA integrity_check"));
    add("version", rows_of(db, "PRAGMA user_version"));
    for (const std::string& name : table_names(db)) {
        auto rows = rows_of(db, "SELECT * FROM \"" + name + "\"");
        if (name == "filament_templates" && rows.empty()) continue;
        add("schema", rows_of(db, "SELECT sql FROM sqlite_master WHERE tbl_name = '" + name + "'"));
        add(name, std::move(rows));
    }
    add("filament_search", rows_of(db, "SELECT * FROM filament_search"));
    sqlite3_close(db);
    return lines;
}

// The lines one side holds and the other lacks, the first few of each.
std::string difference(std::vector<std::string> expected, std::vector<std::string> actual) {
    std::ranges::sort(expected);
    std::ranges::sort(actual);
    std::vector<std::string> missing, extra;
    std::ranges::set_difference(expected, actual, std::back_inserter(missing));
    std::ranges::set_difference(actual, expected, std::back_inserter(extra));
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(missing.size(), 8); ++i) text += "- " + missing[i] + "\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(extra.size(), 8); ++i) text += "+ " + extra[i] + "\n";
    if (!text.empty()) text += std::to_string(missing.size()) + " missing, " + std::to_string(extra.size()) + " extra";
    return text;
}

void build_file(const TestApp& app, std::string_view sql) {
    fs::create_directories(app.local_dir());
    auto db = sqlite::Connection::open(app.db_file()).value();
    ASSERT_TRUE(db.exec("PRAGMA synchronous = OFF"));
    ASSERT_TRUE(db.exec(sql)) << sql;
}

constexpr std::string_view some_spools =
    "INSERT INTO spools (manufacturer, name_en, material, color, diameter, weight_total, weight_empty, "
    "weight_remaining, location) VALUES ('Acme', 'Red', 'PLA', '#ff0000', 1.75, 1250, 250, 800, 'Shelf'), "
    "('Acme', 'Grey', 'PETG', '#888888', 1.75, 1250, 250, 300, 'Box');";

struct Layout {
    const char* name;
    std::function<void(const TestApp&)> build;
};

const Layout layouts[] = {
    {"no file", [](const TestApp&) {}},
    {"earliest layout",
     [](const TestApp& app) {
         build_file(app, std::string(test::earliest_templates_table) + ";\n" + std::string(test::earliest_spools_table) +
                             ";\n" + std::string(some_spools) +
                             "INSERT INTO filament_templates (manufacturer, name, color_name, material, diameter, "
                             "empty_weight, initial_weight, product_code) VALUES "
                             "('Acme', 'Silk (Gold)', 'Gold', 'PLA', 1.75, 250, 1000, NULL), "
                             "('Acme', 'Silk (Black)', 'Black', 'PLA', 1.75, 250, 1000, 'S-1'), "
                             "('Bambu Lab', 'PLA Basic (Black)', 'Black', 'PLA Basic', 1.75, 250, 1000, '10101')");
     }},
    {"layout before products and variants, 300 templates",
     [](const TestApp& app) {
         build_file(app, std::string(test::v1_templates_table) + ";\n" + std::string(test::earliest_spools_table) +
                             ";\n" + "ALTER TABLE spools ADD COLUMN color_name TEXT NOT NULL DEFAULT '';\n" +
                             std::string(some_spools) +
                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                             "INSERT INTO filament_templates (manufacturer, name, color_name, color, material, "
                             "diameter, empty_weight, initial_weight, color_name_en, color_name_de) "
                             "SELECT 'Acme', 'Line ' || (i / 6) || ' (Colour ' || (i % 6) || ')', 'Colour ' || (i % 6), "
                             "printf('#%06X', i * 4099), 'PLA', 1.75, 250, 1000, 'Colour ' || (i % 6), "
                             "'Farbe ' || (i % 6) FROM n");
     }},
    {"catalogue before the seed keys",
     [](const TestApp& app) {
         build_file(app, std::string(test::v2_catalogue_tables) + ";\n" +
                             "INSERT INTO filament_products (manufacturer, product_name, material, diameter, "
                             "default_empty_weight, default_initial_weight, is_system) VALUES "
                             "('Bambu Lab', 'PLA Basic', 'PLA Basic', 1.75, 250, 1000, 1), "
                             "('Acme', 'Silk', 'PLA', 2, 250, 1000, 0);\n"
                             "INSERT INTO filament_variants (product_id, variant_key, variant_label, color_name_en, "
                             "color_name_de, color_hex, product_code, is_system) VALUES "
                             "(1, 'jade-white', 'Jade White', 'Jade White', 'Jade-Weiß', '#FFFFFF', NULL, 1), "
                             "(1, '10101', 'Black', 'Black', 'Schwarz', '#000000', '10101', 1), "
                             "(2, 'gold', 'Gold', 'Gold', 'Gold', '#D4AF37', NULL, 0);\n"
                             "PRAGMA user_version = 2");
     }},
    {"current layout, synchronised with another bundle",
     [](const TestApp& app) {
         Status started;
         test::capture_output([&] { started = init_database(app); });
         ASSERT_TRUE(started) << started.error();
         build_file(app, std::string(some_spools) +
                             "UPDATE seed_state SET value = 'another bundle';"
                             "UPDATE filament_variants SET color_name_de = 'alt', sync_hash = 'old' WHERE id % 3 = 0;"
                             "UPDATE filament_products SET default_empty_weight = 1, sync_hash = 'old' WHERE id % 2 = 0;"
                             "DELETE FROM filament_variants WHERE id % 7 = 0;");
     }},
};

// An interruption at any write of a start, a kill or a full disk, leaves a file from which the next start
// ends as the start would have ended without it.
TEST(InterruptedStart, EveryLayoutEndsAsAnUninterruptedStartWould) {
    for (const Layout& layout : layouts) {
        // Built once; each run starts from a copy of the same bytes.
        std::optional<std::string> file;
        std::vector<std::string> expected;
        MarkedEnd clean;
        {
            TestApp app;
            layout.build(app);
            if (fs::exists(app.db_file())) file = test::read_file(app.db_file());
            clean = run_marked_in_child([&] { (void)init_database(app); }, WriteFaultVfs::Fault::none, 0);
            ASSERT_GT(clean.writes, 0) << layout.name;
            expected = contents(app.db_file());
        }
        const auto points = fault_points(clean);
        std::printf("%s: %zu points of %lld writes\n", layout.name, points.size(), static_cast<long long>(clean.writes));
        for (const auto fault : {WriteFaultVfs::Fault::kill, WriteFaultVfs::Fault::disk_full}) {
            for (const std::int64_t point : points) {
                SCOPED_TRACE(testing::Message() << layout.name << ", "
                                                << (fault == WriteFaultVfs::Fault::kill ? "killed" : "disk full")
                                                << " at write " << point << " of " << clean.writes);
                TestApp app;
                if (file) test::write_file(app.db_file(), *file);
                ASSERT_NO_FATAL_FAILURE(start_interrupted_then_again(app, fault, point));
                ASSERT_EQ(difference(expected, contents(app.db_file())), "");
            }
        }
    }
}

// The content of a legacy spools.json: 300 spools with ids.
nlohmann::json legacy_spool_records() {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 1; i <= 300; ++i)
        records.push_back({{"id", i}, {"manufacturer", "Acme"}, {"name_en", "Spool " + std::to_string(i)},
                           {"type", "PLA"}, {"color", "#ff0000"}, {"color_name_en", "Red"}, {"color_name_de", "Rot"},
                           {"diameter", 1.75}, {"weight_total", 1250}, {"weight_empty", 250},
                           {"weight_remaining", 1000 - i}, {"location", "Shelf"}, {"in_stock_spools", 1},
                           {"in_stock_refills", 0}});
    return records;
}

// The legacy spool import, interrupted anywhere, imports every record at the next try.
TEST(InterruptedStart, LegacySpoolImportEndsAsAnUninterruptedImportWould) {
    const nlohmann::json records = legacy_spool_records();
    const auto prepare = [&](const TestApp& app) {
        Status started;
        test::capture_output([&] { started = init_database(app); });
        ASSERT_TRUE(started) << started.error();
        test::write_file(app.local_dir() / "spools.json", records.dump());
    };
    const auto import = [](const TestApp& app) { return [&app] { (void)app.invoke("manual_migrate_json"); }; };
    std::vector<std::string> expected;
    MarkedEnd clean;
    {
        TestApp app;
        prepare(app);
        clean = run_marked_in_child(import(app), WriteFaultVfs::Fault::none, 0);
        expected = contents(app.db_file());
        ASSERT_TRUE(fs::exists(app.local_dir() / "spools.json.bak"));
    }
    for (const auto fault : {WriteFaultVfs::Fault::kill, WriteFaultVfs::Fault::disk_full}) {
        for (const std::int64_t point : fault_points(clean)) {
            SCOPED_TRACE(testing::Message() << (fault == WriteFaultVfs::Fault::kill ? "killed" : "disk full")
                                            << " at write " << point << " of " << clean.writes);
            TestApp app;
            prepare(app);
            ASSERT_EQ(run_marked_in_child(import(app), fault, point).killed, fault == WriteFaultVfs::Fault::kill);
            test::capture_output([&] { EXPECT_TRUE(app.invoke("manual_migrate_json").value()); });
            EXPECT_TRUE(fs::exists(app.local_dir() / "spools.json.bak"));
            ASSERT_EQ(difference(expected, contents(app.db_file())), "");
        }
    }
}

// The file as the engine reads it once the journal beside it is rolled back: both copied to a folder of
// their own and opened there.
std::vector<std::string> committed_contents(const fs::path& db_file) {
    test::TempDir scratch;
    fs::copy_file(db_file, scratch.path() / "corvela.db");
    fs::path journal = db_file;
    journal += "-journal";
    fs::copy_file(journal, scratch.path() / "corvela.db-journal");
    return contents(scratch.path() / "corvela.db");
}

// A backup by itself, without anything beside it.
std::vector<std::string> backup_contents(const TestApp& app, const std::string& name) {
    test::TempDir scratch;
    fs::copy_file(app.local_dir() / "backups" / name, scratch.path() / "corvela.db");
    return contents(scratch.path() / "corvela.db");
}

std::string only_backup(const TestApp& app) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(app.local_dir() / "backups")) names.push_back(entry.path().filename());
    return names.size() == 1 ? names.front() : "";
}

// A program killed while it commits leaves a journal beside a main file that already holds pages of the
// unfinished transaction: a copy of the main file alone must still read as the last committed state.
TEST(InterruptedStart, ABackupHoldsNoUnfinishedTransaction) {
    // Killed at the last write of the start's legacy move, then started again: the automatic backup.
    {
        SCOPED_TRACE("automatic backup at the start after");
        TestApp app;
        layouts[2].build(app);
        const std::string file = test::read_file(app.db_file());
        const MarkedEnd clean = run_marked_in_child([&] { (void)init_database(app); }, WriteFaultVfs::Fault::none, 0);
        const auto moved = std::ranges::find(clean.marks, "✅ Migration v2 complete", &Mark::line);
        ASSERT_NE(moved, clean.marks.end());
        test::write_file(app.db_file(), file);
        fs::remove_all(app.local_dir() / "backups");

        ASSERT_TRUE(run_marked_in_child([&] { (void)init_database(app); }, WriteFaultVfs::Fault::kill, moved->writes).killed);
        const auto expected = committed_contents(app.db_file());
        fs::remove_all(app.local_dir() / "backups");
        test::capture_output([&] { (void)init_database(app); });
        EXPECT_EQ(difference(expected, backup_contents(app, only_backup(app))), "");
    }
    // Another copy of the program killed while it commits its import; the manual backup of this one.
    {
        SCOPED_TRACE("manual backup");
        TestApp app;
        Status started;
        test::capture_output([&] { started = init_database(app); });
        ASSERT_TRUE(started) << started.error();
        const nlohmann::json records = legacy_spool_records();
        test::write_file(app.local_dir() / "spools.json", records.dump());
        const std::string file = test::read_file(app.db_file());
        const auto import = [&] { (void)app.invoke("manual_migrate_json"); };
        const MarkedEnd clean = run_marked_in_child(import, WriteFaultVfs::Fault::none, 0);
        test::write_file(app.db_file(), file);
        test::write_file(app.local_dir() / "spools.json", records.dump());

        ASSERT_TRUE(run_marked_in_child(import, WriteFaultVfs::Fault::kill, clean.writes).killed);
        const auto expected = committed_contents(app.db_file());
        CommandAnswer answer;
        test::capture_output([&] { answer = app.invoke("create_manual_backup").value(); });
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(difference(expected, backup_contents(app, nlohmann::json::parse(*answer).get<std::string>())), "");
    }
}

using Ending = test::LockHolder::Ending;

// A large change in one transaction: far more pages than the other program's cache holds, and pages of
// the file as it was among them, not only new ones past its end.
constexpr std::string_view large_change =
    "UPDATE filament_variants SET color_name_de = color_name_de || ' (importiert)';"
    "CREATE TABLE imported (id INTEGER PRIMARY KEY, data TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
    "INSERT INTO imported (data) SELECT printf('%d:%s', i, hex(zeroblob(500))) FROM n;";

// The file's contents once the large change is committed: applied to a copy of the bytes, by itself.
std::vector<std::string> contents_with_large_change(const std::string& file) {
    test::TempDir scratch;
    test::write_file(scratch.path() / "corvela.db", file);
    {
        auto db = sqlite::Connection::open(scratch.path() / "corvela.db").value();
        EXPECT_TRUE(db.exec(large_change));
    }
    return contents(scratch.path() / "corvela.db");
}

// The error text, or a text that says it succeeded.
template <typename T>
std::string error_text(const Result<T>& result) {
    return result ? "success" : result.error();
}

// Another program holds an unfinished write whose pages have reached the main file. A backup copies only
// the committed state: after waiting for the lock, or, when it is held past the busy timeout, not at all.
TEST(InterruptedStart, ABackupHoldsNoUnfinishedWriteOfAnotherProgram) {
    enum class Backup { start_up, manual };
    struct Case {
        const char* name;
        Backup backup;
        Ending ending;
    };
    const Case cases[] = {
        {"start-up backup, the lock held throughout", Backup::start_up, Ending::when_released},
        {"start-up backup, the write rolled back in time", Backup::start_up, Ending::rolled_back_soon},
        {"start-up backup, the write committed in time", Backup::start_up, Ending::committed_soon},
        {"manual backup, the lock held throughout", Backup::manual, Ending::when_released},
        {"manual backup, the write rolled back in time", Backup::manual, Ending::rolled_back_soon},
        {"manual backup, the write committed in time", Backup::manual, Ending::committed_soon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        layouts[4].build(app);
        // A schema version below the current one makes the start back the file up.
        if (c.backup == Backup::start_up) build_file(app, "PRAGMA user_version = 3");
        fs::remove_all(app.local_dir() / "backups");
        const std::string committed = test::read_file(app.db_file());
        const bool held = c.ending == Ending::when_released;
        const auto expected = c.ending == Ending::committed_soon ? contents_with_large_change(committed)
                                                                 : contents(app.db_file());

        // With a cache of a few pages the change spills into the main file: the other program holds the
        // file's exclusive lock, and the main file holds pages that are not committed.
        test::LockHolder writer(app.db_file(), "PRAGMA cache_size = 10; BEGIN; " + std::string(large_change), c.ending);
        ASSERT_TRUE(writer.holding());
        ASSERT_TRUE(test::read_file(app.db_file()) != committed) << "the unfinished change has reached the main file";
        writer.go_on();
        test::Printed printed;
        if (c.backup == Backup::start_up) {
            Status started;
            printed = test::capture_output([&] { started = init_database(app); });
            if (held) {
                EXPECT_EQ(std::ranges::count(printed.err, "⚠️ Auto-Backup fehlgeschlagen (nicht kritisch): "
                                                          "Backup fehlgeschlagen: database is locked"),
                          1);
                // It goes on, to meet the same lock at its own first step.
                EXPECT_EQ(error_text(started), "database is locked");
            } else {
                EXPECT_TRUE(started) << started.error();
            }
        } else {
            CommandAnswer answer;
            printed = test::capture_output([&] { answer = app.invoke("create_manual_backup").value(); });
            if (held)
                EXPECT_EQ(error_text(answer), "Backup fehlgeschlagen: database is locked");
            else
                EXPECT_TRUE(answer) << answer.error();
        }
        EXPECT_TRUE(writer.release());

        std::vector<std::string> made;
        if (fs::exists(app.local_dir() / "backups"))
            for (const auto& entry : fs::directory_iterator(app.local_dir() / "backups")) {
                const std::string name = entry.path().filename();
                SCOPED_TRACE(name);
                const auto backup = backup_contents(app, name);
                EXPECT_EQ(std::ranges::count(backup, "integrity integrity_check=ok "), 1);
                EXPECT_EQ(difference(expected, backup), "");
                made.push_back("✅ Backup erstellt: " + name);
            }
        EXPECT_EQ(made.size(), held ? 0u : 1u);
        std::vector<std::string> announced;
        std::ranges::copy_if(printed.out, std::back_inserter(announced),
                             [](const std::string& line) { return line.starts_with("✅ Backup erstellt"); });
        EXPECT_EQ(announced, made);
    }
}

}  // namespace
}  // namespace corvela::database
