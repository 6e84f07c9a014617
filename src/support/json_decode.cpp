/*
 * Parses JSON into a tree of Nodes that remember where each value begins and ends in the text,
 * then reads typed values from it. Error messages name the type that was found and give a line and
 * a column. Document::parse drives the library's SAX parser with CountingIterator, which records
 * through a shared pointer how far reading has come. TreeBuilder uses that offset to stamp each
 * node and builds the tree from its stack of open containers. A Value wraps either such a node or
 * a library DOM value, and the read overloads turn its kind into an output or an "invalid type"
 * error.
 */
#include "support/json_decode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

namespace corvela::json {

namespace {

// The library opens its texts with a tag of its own, "[json.exception.out_of_range.406] ", that is not ours
// to show.
std::string_view without_library_tag(std::string_view what) {
    // A text without the tag is kept whole; "[json.exception.out_of_range.406] number overflow"
    // becomes "number overflow".
    if (!what.starts_with("[json.exception.")) return what;
    if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    return what;
}

// A character iterator that tells the parser's handler how far reading has come.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char** latest) : at_(at), latest_(latest) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        *latest_ = ++at_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Only positions are compared, so an iterator equals the end iterator once it reaches start
    // plus size.
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char** latest_;
};

class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    TreeBuilder(const char* start, const char** latest) : start_(start), latest_(latest) {}

    bool null() override { return scalar(Node{}); }
    bool boolean(bool value) override {
        Node node;
        node.kind = Kind::boolean;
        node.boolean = value;
        return scalar(std::move(node));
    }
    bool number_integer(number_integer_t value) override {
        Node node;
        node.kind = Kind::integer;
        node.integer = value;
        return scalar(std::move(node));
    }
    bool number_unsigned(number_unsigned_t value) override {
        Node node;
        node.kind = Kind::unsigned_integer;
        node.unsigned_integer = value;
        return scalar(std::move(node));
    }
    bool number_float(number_float_t value, const string_t&) override {
        Node node;
        node.kind = Kind::real;
        node.real = value;
        return scalar(std::move(node));
    }
    bool string(string_t& value) override {
        Node node;
        node.kind = Kind::string;
        node.string = std::move(value);
        return scalar(std::move(node));
    }
    // Plain JSON text has no binary values; one would be stored as null.
    bool binary(binary_t&) override { return scalar(Node{}); }
    bool start_object(std::size_t) override { return open(Kind::object); }
    bool key(string_t& value) override {
        // The key adds a member whose value is still null, and slot() fills it with the next value
        // reported.
        open_.back()->members.push_back(Member{std::move(value), Node{}});
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Kind::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        // A syntax error reads "parse error at line 1, column 2: <problem>"; the position is ours to add.
        std::string_view what = without_library_tag(error.what());
        const auto colon = what.find(": ");
        if (what.starts_with("parse error") && colon != std::string_view::npos) what.remove_prefix(colon + 2);
        error_ = std::string(what);
        // One less than the reported position, so the column falls on the character read last
        // rather than past it; 0 is kept so it cannot wrap.
        error_offset_ = position == 0 ? 0 : position - 1;
        // Returning false stops the parse, and sax_parse then reports failure.
        return false;
    }

    Node root;
    std::optional<std::string> error_;
    std::size_t error_offset_ = 0;

private:
    // The number of characters the parser has consumed so far.
    std::size_t offset() const { return static_cast<std::size_t>(*latest_ - start_); }

    // The slot the next value fills: the root, the array's next element or the member whose key came last.
    Node& slot() {
        if (open_.empty()) return root;
        Node& parent = *open_.back();
        // In an array the slot is a new element; in an object it is the member whose key was read
        // last.
        if (parent.kind == Kind::array) return parent.items.emplace_back();
        return parent.members.back().value;
    }
    bool scalar(Node node) {
        // A scalar gets a single offset: begin and end both take the count read when the parser
        // reports the value.
        node.end = offset();
        node.begin = node.end;
        slot() = std::move(node);
        return true;
    }
    bool open(Kind kind) {
        // Opening one container beyond max_depth stops the parse with this message and the offset
        // reached, before any node is added.
        if (open_.size() == max_depth) {
            error_ = "recursion limit exceeded";
            error_offset_ = offset();
            return false;
        }
        Node& node = slot();
        node.kind = kind;
        // The opening bracket is the last character read, so one back is its own offset: "[1]"
        // opens at 0 and "  [1]" at 2.
        node.begin = offset() == 0 ? 0 : offset() - 1;
        open_.push_back(&node);
        return true;
    }
    bool close() {
        // The end is the offset reached when the closing bracket is reported.
        open_.back()->end = offset();
        open_.pop_back();
        return true;
    }

    const char* start_;
    const char** latest_;
    // Containers being filled; a child is added only to the innermost one, so these pointers stay valid.
    std::vector<Node*> open_;
};

// Rust-style debug text of a string: quoted, with escapes for quotes, backslashes and controls.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    // Bytes from 0x80 up are copied as they are, so UTF-8 text stays readable.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += fmt::format("\\u{{{:x}}}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// The shortest text that reads back as the value, without exponent, and with ".0" for a whole number.
std::string real_text(double value) {
    char buffer[400];
    // The shortest fixed form that reads back: 0.1 gives "0.1", and 3.0 gives "3", which becomes
    // "3.0" below.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

template <typename T>
Status read_integer(const Value& value, T& out) {
    switch (value.kind()) {
        case Kind::integer: {
            // in_range checks that the value fits T before the cast, so -1 read into uint32_t
            // fails with "integer `-1`".
            std::int64_t v = value.integer();
            if (!std::in_range<T>(v)) return value.fail(fmt::format("invalid value: integer `{}`, expected {}", v, number_name<T>()));
            out = static_cast<T>(v);
            return {};
        }
        case Kind::unsigned_integer: {
            std::uint64_t v = value.unsigned_integer();
            if (!std::in_range<T>(v)) return value.fail(fmt::format("invalid value: integer `{}`, expected {}", v, number_name<T>()));
            out = static_cast<T>(v);
            return {};
        }
        // Reals are refused even when whole, so 2.0 is an invalid type for an integer.
        default: return value.invalid_type(number_name<T>());
    }
}

}  // namespace

bool nests_deeper_than_limit(const nlohmann::json& value) {
    // An explicit stack replaces recursion. The root counts as depth 1, so [[1]] reaches depth 2
    // and is rejected only when max_depth is below 2.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [container, depth] = pending.back();
        pending.pop_back();
        // Scalars add no depth and are skipped.
        if (!container->is_structured()) continue;
        if (depth > max_depth) return true;
        for (const auto& child : *container)
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

Result<Document> Document::parse(std::string_view text) {
    // The text is copied, so the iterators and the Document's later position lookups read the same
    // owned characters.
    std::string owned(text);
    const char* start = owned.data();
    const char* latest = start;
    TreeBuilder builder(start, &latest);
    bool parsed = false;
    try {
        // The final true makes the parse strict, so anything after the value is an error.
        parsed = nlohmann::json::sax_parse(CountingIterator(start, &latest), CountingIterator(start + owned.size(), &latest),
                                           &builder, nlohmann::json::input_format_t::json, true);
    } catch (const std::exception& error) {
        // A thrown exception keeps its message, but error_offset_ keeps whatever value it had
        // before.
        builder.error_ = std::string(without_library_tag(error.what()));
    }
    if (!parsed || builder.error_) {
        // A Document with an empty tree is built only to turn the offset into a line and a column.
        Document partial(std::move(owned), Node{});
        return fail(builder.error_.value_or("invalid JSON") + partial.position(builder.error_offset_));
    }
    return Document(std::move(owned), std::move(builder.root));
}

std::string Document::position(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    std::string_view before(text_.data(), offset);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t line_start = before.rfind('\n');
    std::size_t column = line_start == std::string_view::npos ? offset : offset - line_start - 1;
    return fmt::format(" at line {} column {}", line, column);
}

Kind Value::kind() const {
    // A Value holds either a parsed Node or a library DOM value; DOM types without a matching
    // Kind, such as discarded, read as null.
    if (node_) return node_->kind;
    switch (dom_->type()) {
        case nlohmann::json::value_t::boolean: return Kind::boolean;
        case nlohmann::json::value_t::number_integer: return Kind::integer;
        case nlohmann::json::value_t::number_unsigned: return Kind::unsigned_integer;
        case nlohmann::json::value_t::number_float: return Kind::real;
        case nlohmann::json::value_t::string: return Kind::string;
        case nlohmann::json::value_t::array: return Kind::array;
        case nlohmann::json::value_t::object: return Kind::object;
        default: return Kind::null;
    }
}

std::size_t Value::size() const {
    // Scalars have size 0; a node reports its member count for an object and its item count
    // otherwise.
    if (dom_) return dom_->is_array() || dom_->is_object() ? dom_->size() : 0;
    return node_->kind == Kind::object ? node_->members.size() : node_->items.size();
}

std::unexpected<std::string> Value::fail(std::string message) const {
    // Only values inside a parsed Document gain a position; a DOM value's message has none.
    if (document_) message += document_->position(node_->begin);
    return std::unexpected(std::move(message));
}

std::unexpected<std::string> Value::fail_at_end(std::string message) const {
    // The same as fail, but it points at where the value ends instead of where it begins.
    if (document_) message += document_->position(node_->end);
    return std::unexpected(std::move(message));
}

std::string Value::describe() const {
    switch (kind()) {
        case Kind::null: return "null";
        case Kind::boolean: return boolean() ? "boolean `true`" : "boolean `false`";
        case Kind::integer: return fmt::format("integer `{}`", integer());
        case Kind::unsigned_integer: return fmt::format("integer `{}`", unsigned_integer());
        // 2.5 is described as "floating point `2.5`" and 3.0 as "floating point `3.0`".
        case Kind::real: return fmt::format("floating point `{}`", real_text(real()));
        case Kind::string: return "string " + quoted(string());
        case Kind::array: return "sequence";
        case Kind::object: return "map";
    }
    return "null";
}

std::unexpected<std::string> Value::invalid_type(std::string_view expected) const {
    return fail(fmt::format("invalid type: {}, expected {}", describe(), expected));
}

Status read(const Value& value, std::string& out) {
    if (value.kind() != Kind::string) return value.invalid_type("a string");
    out = std::string(value.string());
    return {};
}

Status read(const Value& value, bool& out) {
    if (value.kind() != Kind::boolean) return value.invalid_type("a boolean");
    out = value.boolean();
    return {};
}

Status read(const Value& value, double& out) {
    switch (value.kind()) {
        case Kind::real: out = value.real(); return {};
        // Integers widen to double, so those beyond 2^53 in size may be rounded.
        case Kind::integer: out = static_cast<double>(value.integer()); return {};
        case Kind::unsigned_integer: out = static_cast<double>(value.unsigned_integer()); return {};
        default: return value.invalid_type(number_name<double>());
    }
}

Status read(const Value& value, std::int64_t& out) { return read_integer(value, out); }
Status read(const Value& value, std::int32_t& out) { return read_integer(value, out); }
Status read(const Value& value, std::uint64_t& out) { return read_integer(value, out); }
Status read(const Value& value, std::uint32_t& out) { return read_integer(value, out); }

Status read(const Value& value, std::vector<std::string>& out) {
    if (value.kind() != Kind::array) return value.invalid_type("a sequence");
    std::vector<std::string> list;
    list.reserve(value.size());
    // Elements are read into a local list, which is moved into out only after the loop.
    for (std::size_t i = 0; i < value.size(); ++i) CORVELA_CHECK(read(value.item(i), list.emplace_back()));
    out = std::move(list);
    return {};
}

}  // namespace corvela::json
