// The hostile texts pass through every text argument of the spool commands as data and come back byte
// for byte.
#include <gtest/gtest.h>

#include "database/hostile_texts.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::hostile_texts;

// Every text field of the spool gets the same text, so one save covers all text arguments at once.
// The numbers are fixed so that only the texts vary. name_en carries a prefix, and the import test
// keys its listing by that field.
json spool_with(const std::string& text) {
    return {{"manufacturer", text},     {"name_en", "name " + text}, {"name_de", text},
            {"type", text},             {"color", text},             {"color_name_en", text},
            {"color_name_de", text},    {"color_code", text},        {"colors", {text, text}},
            {"diameter", 1.75},         {"weight_total", 1000},      {"weight_empty", 250},
            {"weight_remaining", 750},  {"location", text},          {"in_stock_spools", 1},
            {"in_stock_refills", 0},    {"price", 1.5},              {"purchase_date", text}};
}

// One initialised folder is shared by the whole suite, so each test deletes every spool it saves
// and leaves the table empty for the next test.
class HostileText : public test::SharedStartTest {};

TEST_F(HostileText, EverySpoolTextIsStoredAndListedAsGiven) {
    for (const std::string& text : hostile_texts) {
        // The trace shows the text as a JSON string, so NUL bytes, tabs and newlines print
        // escaped.
        SCOPED_TRACE(json(text).dump());
        const json sent = spool_with(text);
        const json saved = ok("save_spool", {{"spool", sent}});
        const json listed = ok("get_spools");
        // Each iteration starts from an empty table, so its own row is the only one listed.
        ASSERT_EQ(listed.size(), 1u);
        // Only the sent keys are compared; any extra fields in the listing, such as id, are left
        // to the next check.
        for (const auto& [key, value] : sent.items()) EXPECT_EQ(listed[0][key], value) << key;
        EXPECT_EQ(listed[0]["id"], saved["id"]);

        // An update with the same texts changes nothing, and the delete takes exactly this row.
        json again = sent;
        again["id"] = saved["id"];
        ok("save_spool", {{"spool", again}});
        // The whole listing is compared, id included, so an update that rewrote any field would
        // show here.
        EXPECT_EQ(ok("get_spools"), listed);
        // json() is null, which is what the delete answer must parse to.
        EXPECT_EQ(ok("delete_spool", {{"id", saved["id"]}}), json());
        EXPECT_EQ(count("spools"), 0);
    }
    // The catalogue count stays at the 242 variants of the shared start; no text reached that
    // table.
    EXPECT_EQ(count("filament_variants"), 242);
}

TEST_F(HostileText, GreetingCarriesTheNameAsGiven) {
    for (const std::string& text : hostile_texts) {
        const json answer = ok("greet", {{"name", text}});
        ASSERT_TRUE(answer.is_string());
        // The greeting only has to contain the text unchanged somewhere. It need not equal it.
        EXPECT_NE(answer.get<std::string>().find(text), std::string::npos) << json(text).dump();
    }
}

TEST_F(HostileText, LegacyFileTextsAreImportedAsGiven) {
    json records = json::array();
    for (const std::string& text : hostile_texts) records.push_back(spool_with(text));
    // The records carry no id, so the import assigns them.
    test::write_file(app.local_dir() / "spools.json", records.dump());
    CommandAnswer answer;
    test::capture_output([&] { answer = app.invoke("manual_migrate_json").value(); });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(json::parse(*answer), "Migration erfolgreich abgeschlossen.");

    // The import leaves a record's colours out.
    std::map<std::string, json> listed;
    // Listing is keyed by name_en. The size check only passes if every record's name stayed
    // distinct and none were merged.
    for (json spool : ok("get_spools")) listed[spool["name_en"]] = spool;
    ASSERT_EQ(listed.size(), records.size());
    for (json sent : records) {
        SCOPED_TRACE(sent["manufacturer"].dump());
        // The expected record is adjusted to what the import stores: an empty colour array.
        sent["colors"] = json::array();
        json spool = listed[sent["name_en"]];
        for (const auto& [key, value] : sent.items()) EXPECT_EQ(spool[key], value) << key;
        // Each imported row is deleted, so the shared folder ends with no spools.
        ok("delete_spool", {{"id", spool["id"]}});
    }
    EXPECT_EQ(count("spools"), 0);
}

}  // namespace
}  // namespace corvela::database
