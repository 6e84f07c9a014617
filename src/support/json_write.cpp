/*
 * Writes compact JSON into one growing string. Every key, value and opening bracket first goes
 * through separate(), which uses first_ and after_key_ to decide whether a comma is due. Strings
 * pass through append_quoted, which escapes quotes, backslashes and control bytes, copies
 * well-formed UTF-8 sequences whole and replaces each bad byte with U+FFFD. Callers must follow
 * each key with exactly one value and close each container they open.
 */
#include "support/json_write.hpp"

#include <charconv>
#include <cmath>

namespace corvela::json {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t utf8_sequence(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xbf;  // bounds of the second byte
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong two-byte forms, and leads above F4 would pass U+10FFFF,
    // so all of them fall to the final else.
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After E0, a second byte below A0 would encode a value short enough for two bytes.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // F0 needs 90 or more to avoid overlong forms; F4 stops at 8F so the value stays at or
        // below U+10FFFF.
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused rather than read past its end.
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control bytes become a six-character escape, e.g. 0x1f gives backslash,
                // u001f.
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex_digits[c >> 4];
                    out += hex_digits[c & 0xf];
                } else if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if ((length = utf8_sequence(text)) != 0) {
                    out.append(text.substr(0, length));
                } else {
                    // Only the one bad byte is replaced and the scan resumes at the next, so bytes
                    // ff 41 give U+FFFD followed by A.
                    out += "\xef\xbf\xbd";
                    length = 1;
                }
        }
        text.remove_prefix(length);
    }
    out += '"';
}

}  // namespace

std::string quote(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

void Writer::separate() {
    // The value after a key takes no comma; clearing the flag lets the next member get one.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_) out_ += ',';
    first_ = false;
}

void Writer::open(char bracket) {
    separate();
    out_ += bracket;
    // The new container's first element must not be preceded by a comma.
    first_ = true;
}

void Writer::close(char bracket) {
    // No separate() here, because a closing bracket never takes a comma.
    out_ += bracket;
    first_ = false;
}

void Writer::key(std::string_view name) {
    separate();
    append_quoted(out_, name);
    out_ += ':';
    after_key_ = true;
}

void Writer::value(std::string_view text) {
    separate();
    append_quoted(out_, text);
}

void Writer::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        out_ += "null";
        return;
    }
    char buffer[32];
    // to_chars without a format gives the shortest round-trip text, e.g. 1e+20 (already marked
    // real by its e) or 3, which the check below turns into 3.0.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out_.append(text);
    // A whole number stays a real on the reader's side.
    if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
}

void Writer::value(std::int64_t number) {
    separate();
    // 24 bytes hold the 20 characters of the most negative int64 with its sign.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, end);
}

void Writer::value(std::uint64_t number) {
    separate();
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, end);
}

void Writer::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void Writer::null() {
    separate();
    out_ += "null";
}

void Writer::value(const std::vector<std::string>& list) {
    begin_array();
    for (const auto& item : list) value(item);
    end_array();
}

}  // namespace corvela::json
