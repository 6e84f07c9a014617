#pragma once
// Compact JSON text, written straight into a string: no blanks between tokens, reals in their shortest
// round-trip form (not finite: null), texts that are not valid UTF-8 repaired with U+FFFD.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvela::json {

class Writer {
public:
    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(const char* text) { value(std::string_view(text)); }
    void value(double number);
    void value(std::int64_t number);
    void value(std::uint64_t number);
    void value(std::uint32_t number) { value(std::uint64_t{number}); }
    void value(bool flag);
    void null();
    void value(const std::vector<std::string>& list);
    template <typename T>
    void value(const std::optional<T>& maybe) {
        if (maybe) value(*maybe);
        else null();
    }

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string out_;
    bool first_ = true;    // no comma before the next element
    bool after_key_ = false;
};

// The JSON text of a string value, quotes included.
std::string quote(std::string_view text);

}  // namespace corvela::json
