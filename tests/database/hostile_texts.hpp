#pragma once
// Texts that would change a statement if it were built from them (quotes, LIKE and full-text syntax,
// parameter markers, key separators, NUL bytes), and one initialised data folder to feed them through.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>

#include "database/init_database.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::test {

inline std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

inline const std::string hostile_texts[] = {
    "'",
    "O'Brien",
    "x'); DROP TABLE spools; --",
    "\" OR 1=1 --",
    "%",
    "_",
    "100% PLA_",
    "\\",
    "?1 ?2 :name @p $q",
    "NEAR(pla basic) OR ab* -x ^y \"unclosed",
    "AND",
    "pla OR NOT",
    "name: ^ * ( )",
    "a|custom-b|c|1.75",
    std::string("a\0b", 3),
    std::string(1, '\0'),
    "tab\tline\nreturn\r",
    "Grün ß Ω 日本 🧵",
    "e\u0301 \u0130stanbul \ufb01 \u200b",
    "/* comment */ --",
    repeated("O'Brien %_ \"(", 400),
};

// Every row of a table by row id, each value with its storage class and its bytes.
inline std::map<std::int64_t, std::string> table_rows(const std::filesystem::path& db_file, const std::string& table) {
    auto db = database::sqlite::Connection::open(db_file).value();
    std::map<std::int64_t, std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), ("SELECT rowid, * FROM " + table).c_str(), -1, &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int column = 1; column < sqlite3_column_count(statement); ++column) {
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
            row += std::to_string(sqlite3_column_type(statement, column)) + ":";
            row.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            row += '\x1f';
        }
        rows[sqlite3_column_int64(statement, 0)] = std::move(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

// One folder initialised with the shipped catalogue for the whole suite: a first start costs seconds
// where the disk syncs slowly.
class SharedStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shared_app = new TestApp;
        Status result;
        capture_output([&] { result = database::init_database(*shared_app); });
        ASSERT_TRUE(result) << result.error();
    }
    static void TearDownTestSuite() { delete std::exchange(shared_app, nullptr); }

    database::CommandAnswer call(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        return app.invoke(command, std::move(args)).value();
    }
    nlohmann::json ok(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        auto answer = call(command, std::move(args));
        EXPECT_TRUE(answer) << command << ": " << answer.error();
        return answer ? nlohmann::json::parse(*answer) : nlohmann::json();
    }
    std::string error(std::string_view command, nlohmann::json args = nlohmann::json::object()) const {
        auto answer = call(command, std::move(args));
        return answer ? "ok: " + *answer : answer.error();
    }
    std::int64_t count(std::string_view table) const {
        auto db = database::sqlite::Connection::open(app.db_file()).value();
        auto s = db.prepare("SELECT COUNT(*) FROM " + std::string(table)).value();
        return s.step().value() ? s.get<std::int64_t>(0).value() : -1;
    }
    std::map<std::int64_t, std::string> rows(const std::string& table) const { return table_rows(app.db_file(), table); }

    static inline TestApp* shared_app = nullptr;
    const TestApp& app = *shared_app;
};

}  // namespace corvela::test
