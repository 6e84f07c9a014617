/*
 * Tests Writer's output for numbers and nested structure, and quote's escaping and repair of
 * strings. Values and begin/end calls go to Writer in order, and text() returns the compact JSON
 * built so far.
 */
#include "support/json_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvela::json {
namespace {

TEST(JsonWrite, RealsInTheirShortestRoundTripForm) {
    // Whole numbers keep a .0 and -0.0 keeps its sign, so a reader gets a floating value back; NaN
    // and both infinities have no JSON form and are written as null.
    const std::pair<double, const char*> cases[] = {
        {1.75, "1.75"}, {2.0, "2.0"}, {0.1, "0.1"}, {-0.0, "-0.0"}, {1000.0, "1000.0"},
        {1e300, "1e+300"}, {5e-324, "5e-324"}, {0.30000000000000004, "0.30000000000000004"},
        {std::nan(""), "null"}, {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& [number, text] : cases) {
        // A fresh Writer for each case, as each holds just one top-level value.
        Writer writer;
        writer.value(number);
        EXPECT_EQ(writer.text(), text);
    }
}

TEST(JsonWrite, TextsAreEscapedAndRepaired) {
    const std::pair<std::string_view, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"quote \" back \\ slash", R"("quote \" back \\ slash")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"Grün 🌈 /", "\"Grün 🌈 /\""},
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
        {"cut \xc3", "\"cut \xef\xbf\xbd\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"overlong \xc0\xaf", "\"overlong \xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(quote(text), json) << text;
}

TEST(JsonWrite, CompactStructure) {
    Writer writer;
    writer.begin_array();
    writer.begin_object();
    writer.key("a");
    // The largest u64 is written exactly, not through a double.
    writer.value(std::uint64_t{18446744073709551615u});
    writer.key("b");
    writer.value(std::vector<std::string>{"x", "y"});
    writer.key("c");
    // An empty optional writes null, and an empty vector writes [].
    writer.value(std::optional<double>{});
    writer.key("d");
    writer.value(std::vector<std::string>{});
    writer.end_object();
    writer.begin_object();
    writer.end_object();
    writer.value(std::int64_t{-5});
    writer.value(true);
    writer.end_array();
    // The writer places commas and colons itself and adds no whitespace.
    EXPECT_EQ(writer.text(), R"([{"a":18446744073709551615,"b":["x","y"],"c":null,"d":[]},{},-5,true])");
}

}  // namespace
}  // namespace corvela::json
