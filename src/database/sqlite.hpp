#pragma once
// A thin RAII layer over the system libsqlite3: connections, prepared statements and typed column reads
// whose failures are the exact texts the commands answer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/member_pointer.hpp"
#include "support/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace corvela::database::sqlite {

enum class OpenMode {
    read_write_create,  // the commands and the initialisation
    read_write,         // an existing file only
    read_only,          // connections that only look
};

// The answer of binding an unsigned value that the engine's signed 64-bit integer cannot hold.
inline constexpr std::string_view integral_conversion_error = "out of range integral type conversion attempted";

class Statement;

class Connection {
public:
    // Extended result codes, a busy timeout of 5000 ms and foreign keys on; no PRAGMA is issued.
    // A failed open answers the engine's message followed by ": " and the path.
    static Result<Connection> open(const std::filesystem::path& path, OpenMode mode = OpenMode::read_write_create,
                                   bool uri_names = false);

    Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Result<Statement> prepare(std::string_view sql);
    // Runs every statement of the text, passing over result rows.
    Status exec(std::string_view sql);
    std::int64_t last_insert_rowid() const;
    std::int64_t changes() const;
    std::string error_message() const;
    // Whether the last failure was a lock that another connection kept past the busy timeout.
    bool locked_out() const;
    // False while a transaction is open.
    bool autocommit() const;
    sqlite3* handle() const { return db_; }

private:
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

// The engine's storage classes, named as the column errors name them.
enum class ValueType { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
std::string_view value_type_name(ValueType type);

class Statement {
public:
    Statement(Statement&& other) noexcept
        : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1.
    Status bind(int index, std::int64_t value);
    Status bind(int index, std::uint64_t value);  // above the signed range: integral_conversion_error
    Status bind(int index, std::uint32_t value) { return bind(index, std::int64_t{value}); }
    Status bind(int index, int value) { return bind(index, std::int64_t{value}); }
    Status bind(int index, double value);
    Status bind(int index, std::string_view value);
    Status bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Status bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Status bind(int index, std::nullopt_t);
    template <typename T>
    Status bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, std::nullopt);
    }
    // A column of another statement's current row as it is stored: its value and its storage class.
    Status bind_column(int index, const Statement& row, int column);
    // Binds the values to ?1, ?2, ... in order; the first failure is the answer.
    template <typename... Values>
    Status bind_all(const Values&... values) {
        int index = 0;
        Status status;
        ((status = status ? bind(++index, values) : status), ...);
        return status;
    }

    // true: a row is ready; false: the statement is done.
    Result<bool> step();
    // Steps to the end, passing over rows.
    Status run();
    // Makes the statement ready to run again; the bindings stay.
    void reset();

    ValueType type(int column) const;
    std::string column_name(int column) const;

    // Typed reads of the current row (columns numbered from 0): std::string, std::int64_t, std::int32_t,
    // std::uint32_t, std::uint64_t, double, and std::optional of any of them (NULL gives none).
    template <typename T>
    Result<T> get(int column) const;

    // The text's bytes without a copy, valid until the next step; the column must hold TEXT.
    Result<std::string_view> text_view(int column) const;

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    std::string type_error(int column) const;
    Result<std::int64_t> integer(int column) const;
    std::string error_message() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// The first column of the statement's first row; a statement that yields no row fails.
template <typename T, typename... Values>
Result<T> read_value(Connection& db, std::string_view sql, const Values&... values) {
    auto statement = CORVELA_TRY(db.prepare(sql));
    CORVELA_CHECK(statement.bind_all(values...));
    if (!CORVELA_TRY(statement.step())) return fail("Query returned no rows");
    return statement.template get<T>(0);
}

// Runs the body in one transaction: committed when the body succeeds, rolled back when the body or the
// COMMIT fails, so a failure or a kill part-way leaves the file as it was before.
template <typename Body>
Status in_transaction(Connection& db, Body&& body) {
    CORVELA_CHECK(db.exec("BEGIN TRANSACTION"));
    Status done = std::forward<Body>(body)();
    if (done) done = db.exec("COMMIT");
    // A failed COMMIT may have ended the transaction itself.
    if (!done && !db.autocommit()) (void)db.exec("ROLLBACK");
    return done;
}

// A count for lookups that must not fail their caller: any failure counts as 0.
template <typename... Values>
std::int64_t count_or_zero(Connection& db, std::string_view sql, const Values&... values) {
    return read_value<std::int64_t>(db, sql, values...).value_or(0);
}

// Fills one member of a record from a column: the rows of a row reader's table are these.
template <auto Member>
Status read_column(const Statement& row, int column, typename member_pointer<decltype(Member)>::record& record) {
    record.*Member = CORVELA_TRY(row.get<typename member_pointer<decltype(Member)>::type>(column));
    return {};
}

}  // namespace corvela::database::sqlite
