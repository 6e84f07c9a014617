/*
 * Checks the SQLite wrapper against a real database file in a temporary folder. It covers typed
 * column reads and their exact error texts, positional binding, foreign key enforcement, engine
 * messages passed through as errors, and failures to open. Each fixture test gets one fresh
 * connection. row() prepares a query and steps it once, so the get calls that follow read its
 * first result row.
 */
#include "database/sqlite.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "database/test_app.hpp"

namespace corvela::database::sqlite {
namespace {

using test::TempDir;

// Member order matters here. dir is declared before db, so the folder exists when the connection
// opens. Members are destroyed in reverse order, so the connection closes before the folder goes
// away.
class SqliteTest : public ::testing::Test {
protected:
    TempDir dir;
    Connection db = Connection::open(dir.path() / "t.db").value();

    // Returns the statement positioned on its first row. If the query gives no row, EXPECT_TRUE
    // marks the test failed, but the statement is still returned to the caller.
    Statement row(std::string_view sql) {
        auto statement = db.prepare(sql).value();
        EXPECT_TRUE(statement.step().value());
        return statement;
    }
};

TEST_F(SqliteTest, TypedReadsAcceptTheirStorageClasses) {
    // Column 5 holds the largest uint32 value and column 6 the largest int64 value: the upper
    // edges that the unsigned reads must still accept.
    auto s = row("SELECT 'abc', 7, 2.5, NULL, 3, 4294967295, 9223372036854775807");
    EXPECT_EQ(s.get<std::string>(0).value(), "abc");
    EXPECT_EQ(s.get<std::int64_t>(1).value(), 7);
    EXPECT_EQ(s.get<double>(2).value(), 2.5);
    EXPECT_EQ(s.get<double>(1).value(), 7.0);  // an integer column reads as a real
    EXPECT_EQ(s.get<std::optional<std::string>>(3).value(), std::nullopt);
    EXPECT_EQ(s.get<std::optional<double>>(3).value(), std::nullopt);
    // An optional target with a non-NULL value yields the value itself rather than nullopt.
    EXPECT_EQ(s.get<std::optional<std::uint64_t>>(4).value(), 3u);
    EXPECT_EQ(s.get<std::uint32_t>(5).value(), 4294967295u);
    EXPECT_EQ(s.get<std::uint64_t>(6).value(), 9223372036854775807u);
}

TEST_F(SqliteTest, ColumnErrorsNameKindIndexAndColumn) {
    // Each column is built to fail one read. Columns 0 to 4 have the wrong storage class for their
    // target. Columns 4 to 6 hold values just outside the target range: -1 for unsigned, 2^32 for
    // uint32 and 2^31 for int32.
    auto s = row("SELECT NULL AS a, 1.5 AS b, x'00' AS c, 'x' AS d, -1 AS e, 4294967296 AS f, 2147483648 AS g");
    // Turns a result into its error text, or "ok" when the read unexpectedly succeeded, so a
    // mismatch prints a readable comparison.
    auto error_of = [](auto result) { return result ? std::string("ok") : result.error(); };
    EXPECT_EQ(error_of(s.get<std::string>(0)), "Invalid column type Null at index: 0, name: a");
    EXPECT_EQ(error_of(s.get<std::int64_t>(1)), "Invalid column type Real at index: 1, name: b");
    EXPECT_EQ(error_of(s.get<std::string>(2)), "Invalid column type Blob at index: 2, name: c");
    EXPECT_EQ(error_of(s.get<double>(3)), "Invalid column type Text at index: 3, name: d");
    EXPECT_EQ(error_of(s.get<std::string>(4)), "Invalid column type Integer at index: 4, name: e");
    // Range errors name the value and the index but not the column name, unlike the type errors
    // above.
    EXPECT_EQ(error_of(s.get<std::uint64_t>(4)), "Integer -1 out of range at index 4");
    EXPECT_EQ(error_of(s.get<std::uint32_t>(5)), "Integer 4294967296 out of range at index 5");
    EXPECT_EQ(error_of(s.get<std::int32_t>(6)), "Integer 2147483648 out of range at index 6");
    // An optional target still applies the range check to a value that is not NULL.
    EXPECT_EQ(error_of(s.get<std::optional<std::uint64_t>>(4)), "Integer -1 out of range at index 4");
}

TEST_F(SqliteTest, BindsByPositionAndRefusesUnsignedBeyondSignedRange) {
    ASSERT_TRUE(db.exec("CREATE TABLE t (a, b, c, d)"));
    auto insert = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4)").value();
    // Binds ?1 to ?4 in order. The empty optional binds NULL, and a uint32 of 42 fits the signed
    // 64-bit range.
    ASSERT_TRUE(insert.bind_all(std::string("text"), 1.25, std::optional<std::int64_t>{}, std::uint32_t{42}));
    ASSERT_TRUE(insert.run());
    // A single-row insert into a fresh table reports one change and rowid 1.
    EXPECT_EQ(db.changes(), 1);
    EXPECT_EQ(db.last_insert_rowid(), 1);
    auto s = row("SELECT a, b, c, d FROM t");
    EXPECT_EQ(s.get<std::string>(0).value(), "text");
    EXPECT_EQ(s.get<double>(1).value(), 1.25);
    EXPECT_EQ(s.type(2), ValueType::Null);
    EXPECT_EQ(s.get<std::int64_t>(3).value(), 42);

    auto again = db.prepare("SELECT ?1").value();
    // The uint64 maximum exceeds INT64_MAX, so bind refuses it with integral_conversion_error
    // instead of wrapping to a negative number.
    EXPECT_EQ(again.bind(1, std::numeric_limits<std::uint64_t>::max()).error(), integral_conversion_error);
}

TEST_F(SqliteTest, ForeignKeysAreEnforcedWithoutPragma) {
    ASSERT_TRUE(db.exec("CREATE TABLE p (id INTEGER PRIMARY KEY); CREATE TABLE c (p INTEGER REFERENCES p(id))"));
    EXPECT_EQ(db.exec("INSERT INTO c VALUES (5)").error(), "FOREIGN KEY constraint failed");
}

TEST_F(SqliteTest, EngineMessagesBecomeTheErrors) {
    // The engine's message comes back unchanged, both from prepare and from run.
    EXPECT_EQ(db.prepare("SELEC 1").error(), "near \"SELEC\": syntax error");
    ASSERT_TRUE(db.exec("CREATE TABLE u (x UNIQUE); INSERT INTO u VALUES (1)"));
    auto insert = db.prepare("INSERT INTO u VALUES (1)").value();
    EXPECT_EQ(insert.run().error(), "UNIQUE constraint failed: u.x");
}

TEST(SqliteOpen, FailureNamesThePath) {
    TempDir dir;
    auto missing = dir.path() / "none" / "x.db";
    // A parent folder that does not exist makes the open fail; the wrapper appends the path to the
    // engine text.
    EXPECT_EQ(Connection::open(missing).error(), "unable to open database file: " + missing.string());
    // Opening a missing file read-only fails as well, because read-only mode does not create the
    // file.
    EXPECT_EQ(Connection::open(dir.path() / "y.db", OpenMode::read_only).error(),
              "unable to open database file: " + (dir.path() / "y.db").string());
}

TEST(SqliteOpen, ReadOnlyConnectionCannotWrite) {
    TempDir dir;
    auto path = dir.path() / "r.db";
    // The writing connection is a temporary that closes at the end of this statement, so the table
    // exists before the reader opens.
    ASSERT_TRUE(Connection::open(path).value().exec("CREATE TABLE t (x)"));
    auto reader = Connection::open(path, OpenMode::read_only).value();
    EXPECT_EQ(reader.exec("INSERT INTO t VALUES (1)").error(), "attempt to write a readonly database");
}

}  // namespace
}  // namespace corvela::database::sqlite
