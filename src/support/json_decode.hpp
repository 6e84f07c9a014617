#pragma once
// Reading JSON values into typed fields with the reader's exact messages, from two sources: a value the
// shell has already parsed (a repeated key holds its last value) and text (a repeated field of a record
// fails, and every message ends with the line and column where reading stopped).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace corvela::json {

enum class Kind { null, boolean, integer, unsigned_integer, real, string, array, object };

// Deeper nesting than this is refused, so that no reader, copy or destructor recurses without bound.
inline constexpr std::size_t max_depth = 128;

// Whether arrays and objects in `value` nest deeper than max_depth (the value itself is level one).
// Looks no further than that level, so any depth is measured in bounded time and stack.
bool nests_deeper_than_limit(const nlohmann::json& value);

struct Member;

// One value read from text. Objects keep every member in text order, repeated keys included.
struct Node {
    Kind kind = Kind::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    double real = 0;
    std::string string;
    std::vector<Node> items;
    std::vector<Member> members;  // a pair would need Node complete here; a vector of Member does not
    std::size_t begin = 0;  // byte offsets into the text, for the messages
    std::size_t end = 0;
};

struct Member {
    std::string key;
    Node value;
};

// A parsed text; values taken from it carry their positions.
class Document {
public:
    // Syntax errors name the problem and end with " at line L column C".
    static Result<Document> parse(std::string_view text);
    class Value root() const;
    std::string position(std::size_t offset) const;

private:
    Document(std::string text, Node root) : text_(std::move(text)), root_(std::move(root)) {}
    std::string text_;
    Node root_;
};

// A view of one JSON value of either source.
class Value {
public:
    Value(const nlohmann::json& value) : dom_(&value) {}  // NOLINT: a parsed value is a value
    Value(const Node& node, const Document& document) : node_(&node), document_(&document) {}

    Kind kind() const;
    bool boolean() const { return dom_ ? dom_->get<bool>() : node_->boolean; }
    std::int64_t integer() const { return dom_ ? dom_->get<std::int64_t>() : node_->integer; }
    std::uint64_t unsigned_integer() const { return dom_ ? dom_->get<std::uint64_t>() : node_->unsigned_integer; }
    double real() const { return dom_ ? dom_->get<double>() : node_->real; }
    std::string_view string() const { return dom_ ? std::string_view(dom_->get_ref<const std::string&>()) : node_->string; }

    std::size_t size() const;
    Value item(std::size_t index) const {
        return dom_ ? Value((*dom_)[index]) : Value(node_->items[index], *document_);
    }
    // Calls visit(key, value) for each member in order until it fails; the failure is the answer.
    template <typename Visit>
    Status for_each_member(Visit&& visit) const {
        if (dom_) {
            for (const auto& [key, value] : dom_->items()) CORVELA_CHECK(visit(std::string_view(key), Value(value)));
        } else {
            for (const auto& [key, value] : node_->members) CORVELA_CHECK(visit(std::string_view(key), Value(value, *document_)));
        }
        return {};
    }

    // The message, with the position where reading this value began (text sources only).
    std::unexpected<std::string> fail(std::string message) const;
    // The same with the position where the value ended: for what is missing from it.
    std::unexpected<std::string> fail_at_end(std::string message) const;

    // "null", "sequence", "map", "integer `5`", "floating point `1.5`", "boolean `true`", "string \"x\"".
    std::string describe() const;
    std::unexpected<std::string> invalid_type(std::string_view expected) const;

private:
    const nlohmann::json* dom_ = nullptr;
    const Node* node_ = nullptr;
    const Document* document_ = nullptr;
};

inline Value Document::root() const { return Value(root_, *this); }

// The number types by the reader's short names.
template <typename T>
constexpr std::string_view number_name();
template <> constexpr std::string_view number_name<double>() { return "f64"; }
template <> constexpr std::string_view number_name<std::uint32_t>() { return "u32"; }
template <> constexpr std::string_view number_name<std::uint64_t>() { return "u64"; }
template <> constexpr std::string_view number_name<std::int64_t>() { return "i64"; }
template <> constexpr std::string_view number_name<std::int32_t>() { return "i32"; }

// The field readers; each leaves `out` alone on failure.
Status read(const Value& value, std::string& out);
Status read(const Value& value, bool& out);
Status read(const Value& value, double& out);
Status read(const Value& value, std::int64_t& out);
Status read(const Value& value, std::int32_t& out);
Status read(const Value& value, std::uint64_t& out);
Status read(const Value& value, std::uint32_t& out);
Status read(const Value& value, std::vector<std::string>& out);

// Null is none; anything else must be a T.
template <typename T>
Status read(const Value& value, std::optional<T>& out) {
    if (value.kind() == Kind::null) {
        out.reset();
        return {};
    }
    T inner{};
    CORVELA_CHECK(read(value, inner));
    out = std::move(inner);
    return {};
}

// A list of records or values: the value must be an array, read element by element.
template <typename T>
Status read(const Value& value, std::vector<T>& out) {
    if (value.kind() != Kind::array) return value.invalid_type("a sequence");
    std::vector<T> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        T element{};
        CORVELA_CHECK(read(value.item(i), element));
        list.push_back(std::move(element));
    }
    out = std::move(list);
    return {};
}

template <typename T>
Result<T> decode(const Value& value) {
    T out{};
    CORVELA_CHECK(read(value, out));
    return out;
}

// Parses the text and reads it as a T.
template <typename T>
Result<T> decode_text(std::string_view text) {
    Document document = CORVELA_TRY(Document::parse(text));
    return decode<T>(document.root());
}

}  // namespace corvela::json
