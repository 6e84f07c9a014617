/*
 * Tests decoding JSON into C++ values, both from a value nlohmann has already parsed (decode) and
 * from raw text (decode_text), and the exact wording of each error. Probe is registered through
 * record_of with a Field table, which decode uses to read a record from an object by key or from
 * an array by position. Text decoding adds a line and column to each message and bounds nesting
 * depth; decoding a parsed value passes over members it does not need, with no such bound.
 */
#include "support/json_decode.hpp"

#include <gtest/gtest.h>

#include "support/json_record.hpp"

namespace corvela::json {

// A small record that exercises each way a field may be absent.
struct Probe {
    // With no Absent rule, count is required, and a record without it fails with missing field
    // `count`.
    std::int64_t count = 0;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    bool flag = false;
    // Defaulted equality lets the tests compare whole decoded records.
    bool operator==(const Probe&) const = default;
};

// The order of this table is the order in array form: count, note, tags, flag.
inline constexpr Field<Probe> probe_fields[] = {
    field<&Probe::count>("count"),
    field<&Probe::note>("note", Absent::none),
    field<&Probe::tags>("tags", Absent::defaulted),
    field<&Probe::flag>("flag", Absent::defaulted),
};

// decode looks up this specialisation for Probe, and its name appears in messages such as
// "expected struct Probe".
template <>
inline constexpr RecordForm<Probe> record_of<Probe> = {"Probe", probe_fields};

namespace {

template <typename T>
std::string dom_error(std::string_view text) {
    // The text is parsed by nlohmann first, so errors here come only from decode and carry no
    // position.
    auto result = decode<T>(Value(nlohmann::json::parse(text)));
    return result ? "ok" : result.error();
}

template <typename T>
std::string text_error(std::string_view text) {
    // decode_text gets the raw text, so parse errors and positions appear in the message.
    auto result = decode_text<T>(text);
    return result ? "ok" : result.error();
}

TEST(JsonDecode, FieldReadersNameTheValueAndTheExpectation) {
    struct Case {
        std::string (*decode)(std::string_view);
        const char* input;
        const char* error;
    };
    // 18446744073709551616 is one past the largest u64, so nlohmann holds it as a double and the
    // message speaks of a floating point; whole floats such as 250.0 are still refused for integer
    // types.
    const Case cases[] = {
        {dom_error<std::string>, "5", "invalid type: integer `5`, expected a string"},
        {dom_error<std::string>, "null", "invalid type: null, expected a string"},
        {dom_error<std::string>, "[1]", "invalid type: sequence, expected a string"},
        {dom_error<std::string>, "{}", "invalid type: map, expected a string"},
        {dom_error<std::string>, "true", "invalid type: boolean `true`, expected a string"},
        {dom_error<double>, "\"1.5\"", "invalid type: string \"1.5\", expected f64"},
        {dom_error<double>, "null", "invalid type: null, expected f64"},
        {dom_error<double>, "-7", "ok"},
        {dom_error<std::uint64_t>, "1.5", "invalid type: floating point `1.5`, expected u64"},
        {dom_error<std::uint64_t>, "250.0", "invalid type: floating point `250.0`, expected u64"},
        {dom_error<std::uint64_t>, "-3", "invalid value: integer `-3`, expected u64"},
        {dom_error<std::uint64_t>, "18446744073709551615", "ok"},
        {dom_error<std::uint64_t>, "18446744073709551616",
         "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {dom_error<std::uint32_t>, "4294967295", "ok"},
        {dom_error<std::uint32_t>, "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {dom_error<std::uint32_t>, "-1", "invalid value: integer `-1`, expected u32"},
        {dom_error<std::int64_t>, "9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
        {dom_error<std::int64_t>, "2.5e2", "invalid type: floating point `250.0`, expected i64"},
        {dom_error<std::int64_t>, "-9223372036854775808", "ok"},
        {dom_error<bool>, "1", "invalid type: integer `1`, expected a boolean"},
        {dom_error<std::vector<std::string>>, "null", "invalid type: null, expected a sequence"},
        {dom_error<std::vector<std::string>>, "[\"a\", 2]", "invalid type: integer `2`, expected a string"},
        {dom_error<std::optional<std::string>>, "null", "ok"},
        {dom_error<std::optional<std::string>>, "7", "invalid type: integer `7`, expected a string"},
        {dom_error<std::string>, "\"line\\nbreak \\\"q\\\"\"", "ok"},
        {dom_error<double>, "\"a\\\"b\\n\"", "invalid type: string \"a\\\"b\\n\", expected f64"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.decode(c.input), c.error) << c.input;
    }
}

TEST(JsonDecode, RecordsFromEitherForm) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"count": 1})", "ok"},
        {R"({"count": 1, "unknown": {"deep": [1, {"x": null}]}, "other": null})", "ok"},
        {R"({"note": "n"})", "missing field `count`"},
        {R"({"count": 1, "tags": null})", "invalid type: null, expected a sequence"},
        {R"([1, null])", "ok"},
        {R"([1, null, ["a"], true])", "ok"},
        {R"([1])", "invalid length 1, expected struct Probe with 4 elements"},
        {R"([])", "invalid length 0, expected struct Probe with 4 elements"},
        {R"([1, null, [], false, 5])", "invalid length 5, expected fewer elements in array"},
        {R"("x")", "invalid type: string \"x\", expected struct Probe"},
        {R"(null)", "invalid type: null, expected struct Probe"},
    };
    for (const auto& [input, error] : cases) EXPECT_EQ(dom_error<Probe>(input), error) << input;
    // All four positions filled decode straight into the matching fields.
    EXPECT_EQ(decode<Probe>(Value(nlohmann::json::parse(R"([3, "n", ["a", "b"], true])"))).value(),
              (Probe{3, "n", {"a", "b"}, true}));
}

TEST(JsonDecode, TextMessagesEndWithThePosition) {
    // Columns count from 1: missing and duplicate fields are reported at the closing brace of
    // their object, column 14 of ' {"note": "x"}', while a type error is reported at the end of
    // its value, column 14 being the closing quote of "1".
    const std::pair<const char*, const char*> cases[] = {
        {"[{\"count\": 1}]", "ok"},
        {"[{\"count\": 1,\n  \"count\": 2}]", "duplicate field `count` at line 2 column 13"},
        {"[{\"count\": 1, \"other\": 1, \"other\": 2}]", "ok"},  // a repeated unknown key is passed over
        {"[{\"count\": 1},\n {\"note\": \"x\"}]", "missing field `count` at line 2 column 14"},
        {"[{\"count\": \"1\"}]", "invalid type: string \"1\", expected i64 at line 1 column 14"},
        {"{\"count\": 1}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"[{\"count\": 1}] x", "syntax error while parsing value - invalid literal; last read: '1}] x'; expected end of input at line 1 column 15"},
        {"[\n{\"count\": tru}]", "syntax error while parsing value - invalid literal; last read: '\"count\": tru}' at line 2 column 13"},
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {"[{\"count\": 1e400}]", "number overflow parsing '1e400' at line 1 column 15"},
    };
    for (const auto& [input, error] : cases) EXPECT_EQ(text_error<std::vector<Probe>>(input), error) << input;
}

TEST(JsonDecode, DeepNestingIsRefusedNotRecursed) {
    std::string deep(200000, '[');
    // Column 129 is the 129th opening bracket, so reading stops there instead of descending 200000
    // levels.
    EXPECT_EQ(text_error<std::vector<Probe>>(deep), "recursion limit exceeded at line 1 column 129");
    std::string member = "[{\"count\": 1, \"x\": " + deep + "}]";
    // The limit holds inside an unknown member too; skipped text is still bounded.
    EXPECT_TRUE(text_error<std::vector<Probe>>(member).starts_with("recursion limit exceeded"));
    // A parsed value has already been built by its owner: reading passes over what it does not need.
    nlohmann::json nested = nlohmann::json::array();
    // Builds 500 nested arrays in memory, far deeper than text decoding allows.
    for (int i = 0; i < 500; ++i) nested = nlohmann::json::array({std::move(nested)});
    nlohmann::json object = {{"count", 1}, {"x", nested}};
    // The unknown member x is passed over whole, so depth does not matter here.
    EXPECT_EQ(decode<Probe>(Value(object)).value(), (Probe{1, {}, {}, false}));
    // The error comes from the type of the first element, not from the depth.
    EXPECT_EQ(decode<std::vector<std::string>>(Value(nested)).error(), "invalid type: sequence, expected a string");
}

TEST(JsonDecode, InvalidUtf8TextIsASyntaxError) {
    // A byte that cannot appear in UTF-8 fails at parse time, inside the string.
    EXPECT_TRUE(text_error<std::vector<std::string>>("[\"\xff\"]").starts_with("syntax error while parsing value - invalid string: ill-formed UTF-8 byte"));
}

}  // namespace
}  // namespace corvela::json
