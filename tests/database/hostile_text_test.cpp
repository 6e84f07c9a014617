// Texts that would change a statement if it were built from them (quotes, LIKE and full-text syntax,
// parameter markers, NUL bytes) pass through every text argument as data and come back byte for byte.
#include <gtest/gtest.h>

#include "database/init_database.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::TestApp;
using namespace std::string_literals;

const std::string hostile_texts[] = {
    "'",
    "O'Brien",
    "x'); DROP TABLE spools; --",
    "\" OR 1=1 --",
    "%",
    "_",
    "100% PLA_",
    "\\",
    "?1 ?2 :name @p $q",
    "NEAR(pla basic) OR ab* -x ^y \"unclosed",
    "a\0b"s,
    "\0"s,
    "tab\tline\nreturn\r",
    "Grün ß Ω 日本 🧵",
    "/* comment */ --",
};

json spool_with(const std::string& text) {
    return {{"manufacturer", text},     {"name_en", "name " + text}, {"name_de", text},
            {"type", text},             {"color", text},             {"color_name_en", text},
            {"color_name_de", text},    {"color_code", text},        {"colors", {text, text}},
            {"diameter", 1.75},         {"weight_total", 1000},      {"weight_empty", 250},
            {"weight_remaining", 750},  {"location", text},          {"in_stock_spools", 1},
            {"in_stock_refills", 0},    {"price", 1.5},              {"purchase_date", text}};
}

// One initialised folder for the suite: a first start costs seconds where the disk syncs slowly.
class HostileText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shared_app = new TestApp;
        Status result;
        test::capture_output([&] { result = init_database(*shared_app); });
        ASSERT_TRUE(result) << result.error();
    }
    static void TearDownTestSuite() { delete std::exchange(shared_app, nullptr); }

    json ok(std::string_view command, json args = json::object()) const {
        auto answer = app.invoke(command, std::move(args)).value();
        EXPECT_TRUE(answer) << command << ": " << answer.error();
        return answer ? json::parse(*answer) : json();
    }
    std::int64_t count(std::string_view table) const {
        auto db = sqlite::Connection::open(app.db_file()).value();
        auto s = db.prepare("SELECT COUNT(*) FROM " + std::string(table)).value();
        return s.step().value() ? s.get<std::int64_t>(0).value() : -1;
    }

    static inline TestApp* shared_app = nullptr;
    const TestApp& app = *shared_app;
};

TEST_F(HostileText, EverySpoolTextIsStoredAndListedAsGiven) {
    for (const std::string& text : hostile_texts) {
        SCOPED_TRACE(json(text).dump());
        const json sent = spool_with(text);
        const json saved = ok("save_spool", {{"spool", sent}});
        const json listed = ok("get_spools");
        ASSERT_EQ(listed.size(), 1u);
        for (const auto& [key, value] : sent.items()) EXPECT_EQ(listed[0][key], value) << key;
        EXPECT_EQ(listed[0]["id"], saved["id"]);

        // An update with the same texts changes nothing, and the delete takes exactly this row.
        json again = sent;
        again["id"] = saved["id"];
        ok("save_spool", {{"spool", again}});
        EXPECT_EQ(ok("get_spools"), listed);
        EXPECT_EQ(ok("delete_spool", {{"id", saved["id"]}}), json());
        EXPECT_EQ(count("spools"), 0);
    }
    EXPECT_EQ(count("filament_variants"), 242);
}

TEST_F(HostileText, GreetingCarriesTheNameAsGiven) {
    for (const std::string& text : hostile_texts) {
        const json answer = ok("greet", {{"name", text}});
        ASSERT_TRUE(answer.is_string());
        EXPECT_NE(answer.get<std::string>().find(text), std::string::npos) << json(text).dump();
    }
}

}  // namespace
}  // namespace corvela::database
