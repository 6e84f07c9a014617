/*
 * Wraps libsqlite3 for opening with the mode's flags, preparing, binding, stepping and typed
 * column reads. A Connection owns one sqlite3 handle. Each Statement owns one prepared statement
 * and keeps its connection's raw handle for error messages, so it relies on that Connection still
 * being open. Every engine failure becomes a Result or Status carrying the engine's message text.
 * Column reads go through get<T>, which checks the stored storage class before converting and is
 * compiled only for the types instantiated at the end.
 */
#include "database/sqlite.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <limits>
#include <type_traits>
#include <utility>

namespace corvela::database::sqlite {

namespace {

// This value goes to sqlite3_busy_timeout: a locked database is retried for up to this many
// milliseconds before a call fails with a busy code.
constexpr int busy_timeout_ms = 5000;

int open_flags(OpenMode mode, bool uri_names) {
    // No per-connection mutex is used, so one Connection must not be used by two threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case OpenMode::read_write_create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case OpenMode::read_write: flags |= SQLITE_OPEN_READWRITE; break;
        case OpenMode::read_only: flags |= SQLITE_OPEN_READONLY; break;
    }
    // With URI names set, the path may be a file: URI that carries its own query parameters.
    if (uri_names) flags |= SQLITE_OPEN_URI;
    return flags;
}

// This trait lets get<T> tell std::optional<U> apart from plain types at compile time.
template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

}  // namespace

Result<Connection> Connection::open(const std::filesystem::path& path, OpenMode mode, bool uri_names) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, open_flags(mode, uri_names), nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even on failure. Its message is more specific than
        // the bare code's text, and that handle still has to be closed.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(fmt::format("{}: {}", message, path.string()));
    }
    // The handle is wrapped before the settings are applied, so the destructor closes it on every
    // later path.
    Connection connection(db);
    // Extended codes make the error code carry its sub-kind, which locked_out masks away.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busy_timeout_ms);
    // The engine here is built without foreign keys on by default; the system relies on that default.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    return connection;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // sqlite3_close on a null handle does nothing, so a moved-from target needs no check.
        sqlite3_close(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Connection::~Connection() { sqlite3_close(db_); }

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed, so the view need not end in NUL. Only the first statement in the text
    // is compiled; the rest is ignored.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return fail(error_message());
    }
    return Statement(db_, stmt);
}

Status Connection::exec(std::string_view sql) {
    // sqlite3_exec needs NUL-terminated text, hence the copy.
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message that sqlite3_exec allocates must be released with sqlite3_free. When it
        // gives none, the connection's last message is used instead.
        std::string error = message ? message : error_message();
        sqlite3_free(message);
        return fail(std::move(error));
    }
    return {};
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
// This counts the rows changed by the latest INSERT, UPDATE or DELETE on this connection; the
// commands compare it with 0 to spot a missing id.
std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }
std::string Connection::error_message() const { return sqlite3_errmsg(db_); }

bool Connection::locked_out() const {
    // The low byte of an extended code is its primary code; for example, SQLITE_BUSY_SNAPSHOT
    // masks to SQLITE_BUSY.
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool Connection::autocommit() const { return sqlite3_get_autocommit(db_) != 0; }

std::string_view value_type_name(ValueType type) {
    switch (type) {
        case ValueType::Integer: return "Integer";
        case ValueType::Real: return "Real";
        case ValueType::Text: return "Text";
        case ValueType::Blob: return "Blob";
        case ValueType::Null: return "Null";
    }
    // This line is reached only for a value outside the enum's five members.
    return "Null";
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The old statement is finalised first; finalising a null statement does nothing.
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

std::string Statement::error_message() const { return sqlite3_errmsg(db_); }

Status Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) return fail(error_message());
    return {};
}

Status Statement::bind(int index, std::uint64_t value) {
    // For example, 2^63 does not fit, so it fails here without reaching the engine.
    if (!std::in_range<std::int64_t>(value)) return fail(std::string(integral_conversion_error));
    return bind(index, static_cast<std::int64_t>(value));
}

Status Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) return fail(error_message());
    return {};
}

Status Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes the engine copy the bytes, so the viewed text may end right after
    // binding.
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        return fail(error_message());
    }
    return {};
}

Status Statement::bind(int index, std::nullopt_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) return fail(error_message());
    return {};
}

Status Statement::bind_column(int index, const Statement& row, int column) {
    // sqlite3_bind_value copies the value, so the source statement may step on afterwards.
    if (sqlite3_bind_value(stmt_, index, sqlite3_column_value(row.stmt_, column)) != SQLITE_OK) return fail(error_message());
    return {};
}

Result<bool> Statement::step() {
    // Any result code other than ROW and DONE is a failure with the connection's message.
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW: return true;
        case SQLITE_DONE: return false;
        default: return fail(error_message());
    }
}

Status Statement::run() {
    // Rows are stepped past and discarded; the first failing step ends the loop with its error.
    while (CORVELA_TRY(step())) {
    }
    return {};
}

void Statement::reset() { sqlite3_reset(stmt_); }

// The enum values equal SQLITE_INTEGER through SQLITE_NULL (1 to 5), so the cast maps them
// directly.
ValueType Statement::type(int column) const { return static_cast<ValueType>(sqlite3_column_type(stmt_, column)); }

std::string Statement::column_name(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    // A null name becomes empty text.
    return name ? name : "";
}

std::string Statement::type_error(int column) const {
    return fmt::format("Invalid column type {} at index: {}, name: {}", value_type_name(type(column)), column,
                       column_name(column));
}

Result<std::int64_t> Statement::integer(int column) const {
    // No coercion happens here: a REAL, TEXT, BLOB or NULL column fails with type_error.
    if (type(column) != ValueType::Integer) return fail(type_error(column));
    return sqlite3_column_int64(stmt_, column);
}

Result<std::string_view> Statement::text_view(int column) const {
    if (type(column) != ValueType::Text) return fail(type_error(column));
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from sqlite3_column_bytes, so embedded NULs are kept; a null pointer reads
    // as empty.
    return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

template <typename T>
Result<T> Statement::get(int column) const {
    if constexpr (is_optional<T>::value) {
        // NULL gives an empty optional; any other storage class must suit the inner type.
        if (type(column) == ValueType::Null) return T{};
        return T(CORVELA_TRY(get<typename T::value_type>(column)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(CORVELA_TRY(text_view(column)));
    } else if constexpr (std::is_same_v<T, double>) {
        switch (type(column)) {
            case ValueType::Real: return sqlite3_column_double(stmt_, column);
            // Integers widen to double; every other storage class fails.
            case ValueType::Integer: return static_cast<double>(sqlite3_column_int64(stmt_, column));
            default: return fail(type_error(column));
        }
    } else {
        static_assert(std::is_integral_v<T>);
        std::int64_t value = CORVELA_TRY(integer(column));
        // For example, reading 3000000000 as std::int32_t fails with this message instead of
        // wrapping.
        if (!std::in_range<T>(value)) return fail(fmt::format("Integer {} out of range at index {}", value, column));
        return static_cast<T>(value);
    }
}

// get is defined only in this file, so callers can link only these ten types.
template Result<std::string> Statement::get(int) const;
template Result<std::int64_t> Statement::get(int) const;
template Result<std::int32_t> Statement::get(int) const;
template Result<std::uint32_t> Statement::get(int) const;
template Result<std::uint64_t> Statement::get(int) const;
template Result<double> Statement::get(int) const;
template Result<std::optional<std::string>> Statement::get(int) const;
template Result<std::optional<std::int64_t>> Statement::get(int) const;
template Result<std::optional<std::uint64_t>> Statement::get(int) const;
template Result<std::optional<double>> Statement::get(int) const;

}  // namespace corvela::database::sqlite
