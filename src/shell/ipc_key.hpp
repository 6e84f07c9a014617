#pragma once
// The bridge's per-run key. Every frame of the view shares its message channel, so the channel alone
// cannot tell the application's page from a frame of another origin inside it; only the internals of
// the application's own top frame hold this key, and a frame of another origin cannot read them.
// Kept in memory only: never logged, never written anywhere.
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace corvela::shell {

class IpcKey {
public:
    // 32 bytes from the system's random source, as 64 lower-case hex digits.
    static Result<IpcKey> generate();
    explicit IpcKey(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    // Constant time over the key, so a caller cannot guess it digit by digit; an empty key matches nothing.
    bool matches(std::string_view candidate) const;

private:
    std::string text_;
};

}  // namespace corvela::shell
