// The program killed during its first start, at many points of the initialisation, then started again:
// the catalogue comes out whole, once, with its search index and the schema version.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "database/init_database.hpp"
#include "database/seeds.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"
#include "database/write_fault_vfs.hpp"

namespace corvela::database {
namespace {

using test::TestApp;
using test::WriteFaultVfs;

// Runs the initialisation in a child process under the fault layer; answers how the child ended and,
// when it ran to its end, how many writes it made.
struct ChildEnd {
    bool killed = false;
    std::int64_t writes = 0;
};

ChildEnd init_in_child(const TestApp& app, WriteFaultVfs::Fault fault, std::int64_t at_write) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        WriteFaultVfs::install(fault, at_write);
        const bool ok = init_database(app).has_value();
        const std::int64_t writes = ok ? WriteFaultVfs::writes() : -1;
        (void)!::write(pipe_ends[1], &writes, sizeof writes);
        _exit(0);
    }
    close(pipe_ends[1]);
    ChildEnd end;
    if (::read(pipe_ends[0], &end.writes, sizeof end.writes) != sizeof end.writes) end.writes = 0;
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return end;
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
        const ChildEnd clean = init_in_child(app, WriteFaultVfs::Fault::none, 0);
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
            const ChildEnd end = init_in_child(app, fault, point);
            ASSERT_EQ(end.killed, fault == WriteFaultVfs::Fault::kill);
            Status again;
            WriteFaultVfs::install();
            test::capture_output([&] { again = init_database(app); });
            WriteFaultVfs::uninstall();
            ASSERT_TRUE(again) << again.error();
            expect_complete_catalogue(app);
        }
    }
}

}  // namespace
}  // namespace corvela::database
