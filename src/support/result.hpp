#pragma once
// "A value or the exact error text": the one result type across module boundaries.
#include <expected>
#include <string>
#include <utility>

namespace corvela {

template <typename T>
using Result = std::expected<T, std::string>;

using Status = Result<void>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace corvela

// Unwraps a Result or returns its error from the enclosing function, so code reads as its happy path.
// Not inside a braced initialiser: GCC does not destroy the members built before the return.
#define CORVELA_TRY(expr)                                                  \
    __extension__({                                                                     \
        auto&& corvela_try_result_ = (expr);                               \
        if (!corvela_try_result_) return ::std::unexpected(std::move(corvela_try_result_).error()); \
        std::move(corvela_try_result_).value();                            \
    })

// The same for Status (no value).
#define CORVELA_CHECK(expr)                                                \
    do {                                                                   \
        auto&& corvela_check_result_ = (expr);                             \
        if (!corvela_check_result_) return ::std::unexpected(std::move(corvela_check_result_).error()); \
    } while (false)
