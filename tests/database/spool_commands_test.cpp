/*
 * Tests the spool commands through TestApp's command dispatch against a real SQLite file. Before
 * each test the fixture creates the spools table from the schema and adds three columns to it.
 * Each command answers either JSON text or an error string. The tests check the exact field order
 * of answers, the ordering of listed rows, the numbering of blank labels, insert-or-update by id,
 * argument validation messages, and database errors. Direct SQL through connect() sets up rows
 * that save_spool would never write, to show how get_spools reads them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "database/schema.hpp"
#include "database/spool.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::TestApp;
namespace fs = std::filesystem;

// Object-form spool. The key "type" is stored in the column material, and the integer weight_total
// comes back as a float.
json spool_json(std::string name, std::string type = "PLA") {
    return {{"manufacturer", "Acme"},     {"name_en", std::move(name)}, {"type", std::move(type)},
            {"color", "#ff0000"},         {"color_name_en", "Red"},     {"color_name_de", "Rot"},
            {"diameter", 1.75},           {"weight_total", 1250},       {"weight_empty", 250.5},
            {"weight_remaining", 1000.0}, {"location", "Shelf"},        {"in_stock_spools", 1},
            {"in_stock_refills", 0}};
}

class SpoolCommands : public ::testing::Test {
protected:
    // The local directory must exist before the database file can be opened. The ALTER statements
    // add color_name_en, color_name_de and colors, which the generated CREATE TABLE does not
    // contain.
    void SetUp() override {
        fs::create_directories(app.local_dir());
        auto db = connect();
        ASSERT_TRUE(db.exec(create_table_statement(Table::spools)));
        ASSERT_TRUE(db.exec("ALTER TABLE spools ADD COLUMN color_name_en TEXT NOT NULL DEFAULT ''; "
                            "ALTER TABLE spools ADD COLUMN color_name_de TEXT NOT NULL DEFAULT ''; "
                            "ALTER TABLE spools ADD COLUMN colors TEXT"));
    }

    // Opens a fresh connection on each call; value() throws if the file cannot be opened.
    sqlite::Connection connect() const { return sqlite::Connection::open(app.db_file()).value(); }

    // value() unwraps the dispatch result, which is empty for an unknown command. The
    // CommandAnswer it yields can still hold an error.
    CommandAnswer call(std::string_view command, json args = json::object()) const {
        return app.invoke(command, std::move(args)).value();
    }
    // A failed command records a test failure and yields JSON null, so later checks fail rather
    // than crash.
    json ok(std::string_view command, json args = json::object()) const {
        auto answer = call(command, std::move(args));
        EXPECT_TRUE(answer) << answer.error();
        return answer ? json::parse(*answer) : json();
    }
    // Prefixing a success with "ok: " makes an unexpected success visible in the string
    // comparison.
    std::string error(std::string_view command, json args = json::object()) const {
        auto answer = call(command, std::move(args));
        return answer ? "ok: " + *answer : answer.error();
    }
    json save(json spool) const { return ok("save_spool", {{"spool", std::move(spool)}}); }
    std::int64_t count() const {
        auto db = connect();
        auto s = db.prepare("SELECT count(*) FROM spools").value();
        EXPECT_TRUE(s.step().value());
        return s.get<std::int64_t>(0).value();
    }

    TestApp app;
};

TEST_F(SpoolCommands, EmptyTableListsNothing) { EXPECT_EQ(call("get_spools").value(), "[]"); }

TEST_F(SpoolCommands, SavedSpoolAnswersAndListsInFieldOrder) {
    json spool = spool_json("Silk");
    spool["colors"] = {"#111111", "#222222"};
    spool["price"] = 19.9;
    spool["extra"] = {{"anything", json::array({1, 2})}};
    // The answer is the stored row serialised in a fixed field order. The unknown key "extra" is
    // dropped, absent optional fields are null, and the integer 1250 comes back as 1250.0.
    ASSERT_EQ(call("save_spool", {{"spool", spool}}).value(),
              R"({"id":1,"manufacturer":"Acme","name_en":"Silk","name_de":null,"type":"PLA","color":"#ff0000",)"
              R"("color_name_en":"Red","color_name_de":"Rot","color_code":null,"colors":["#111111","#222222"],)"
              R"("diameter":1.75,"weight_total":1250.0,"weight_empty":250.5,"weight_remaining":1000.0,)"
              R"("location":"Shelf","in_stock_spools":1,"in_stock_refills":0,"price":19.9,"purchase_date":null})");
    json listed = ok("get_spools");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["colors"], json({"#111111", "#222222"}));

    auto db = connect();
    // colors is stored as compact JSON text, and "type" lands in the column material.
    auto stored = db.prepare("SELECT colors, material FROM spools").value();
    ASSERT_TRUE(stored.step().value());
    EXPECT_EQ(stored.get<std::string>(0).value(), R"(["#111111","#222222"])");
    EXPECT_EQ(stored.get<std::string>(1).value(), "PLA");
}

// The comparison is by bytes, so the uppercase "Zebra" sorts before "apfel". Within one
// manufacturer, rows are ordered by label, "a" before "z".
TEST_F(SpoolCommands, ListIsOrderedByteWiseByManufacturerThenLabel) {
    for (auto [maker, name] : {std::pair{"apfel", "b"}, {"Zebra", "z"}, {"Zebra", "a"}}) {
        json spool = spool_json(name);
        spool["manufacturer"] = maker;
        save(spool);
    }
    json listed = ok("get_spools");
    std::vector<std::string> order;
    for (const auto& s : listed) order.push_back(s["manufacturer"].get<std::string>() + "/" + s["name_en"].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{"Zebra/a", "Zebra/z", "apfel/b"}));
}

TEST_F(SpoolCommands, StoredValuesListBackAsTheyAre) {
    auto db = connect();
    // These rows bypass save_spool. For colors, a NULL value, an array with a non-string element,
    // trailing text and an object all list as an empty array, while surrounding whitespace is
    // tolerated. The largest u32 value reads back as written, and an integer diameter prints as
    // 1.0.
    ASSERT_TRUE(db.exec(
        "INSERT INTO spools (id, manufacturer, name_en, material, color, diameter, weight_total, weight_empty,"
        " weight_remaining, location, in_stock_spools, in_stock_refills, colors) VALUES"
        " (1, 'a', 'null colours', 'PLA', 'c', 1, 2, 3, 4, 'l', 4294967295, 0, NULL),"
        " (2, 'b', 'broken colours', 'PLA', 'c', 1.5, 2, 3, 4, 'l', 0, 0, '[\"x\", 1]'),"
        " (3, 'c', 'trailing', 'PLA', 'c', 1, 2, 3, 4, 'l', 0, 0, ' [\"x\"] , 1'),"
        " (4, 'd', 'spaced', 'PLA', 'c', 1, 2, 3, 4, 'l', 0, 0, '  [\"x\",\"y\"]\n'),"
        " (5, 'e', 'object', 'PLA', 'c', 1, 2, 3, 4, 'l', 0, 0, '{\"a\":\"b\"}')"));
    json listed = ok("get_spools");
    ASSERT_EQ(listed.size(), 5u);
    const json no_colours = json::array();
    EXPECT_EQ(listed[0]["colors"], no_colours);
    EXPECT_EQ(listed[0]["in_stock_spools"], 4294967295u);
    EXPECT_TRUE(listed[0]["price"].is_null());
    EXPECT_TRUE(listed[0]["name_de"].is_null());
    EXPECT_TRUE(listed[0]["purchase_date"].is_null());
    EXPECT_EQ(listed[0]["diameter"].dump(), "1.0");
    EXPECT_EQ(listed[1]["colors"], no_colours);
    EXPECT_EQ(listed[2]["colors"], no_colours);
    EXPECT_EQ(listed[3]["colors"], json({"x", "y"}));
    EXPECT_EQ(listed[4]["colors"], no_colours);
}

TEST_F(SpoolCommands, RowsThatCannotBeReadFailTheWholeList) {
    // One unreadable row fails the whole list. Column indexes follow the answer's field order: id
    // 0, name_de 3, colors 9, diameter 10, in_stock_spools 15, in_stock_refills 16 and price 17.
    // The stock counts must fit u32, and id must not be negative.
    const std::pair<const char*, const char*> cases[] = {
        {"UPDATE spools SET in_stock_spools = 'many'", "Invalid column type Text at index: 15, name: in_stock_spools"},
        {"UPDATE spools SET in_stock_refills = -1", "Integer -1 out of range at index 16"},
        {"UPDATE spools SET in_stock_spools = 4294967296", "Integer 4294967296 out of range at index 15"},
        {"UPDATE spools SET colors = x'5b5d'", "Invalid column type Blob at index: 9, name: colors"},
        {"UPDATE spools SET diameter = 'thick'", "Invalid column type Text at index: 10, name: diameter"},
        {"UPDATE spools SET price = 'cheap'", "Invalid column type Text at index: 17, name: price"},
        {"UPDATE spools SET name_de = x'00'", "Invalid column type Blob at index: 3, name: name_de"},
        {"UPDATE spools SET id = -5", "Integer -5 out of range at index 0"},
    };
    for (const auto& [mutation, error_text] : cases) {
        SCOPED_TRACE(mutation);
        ASSERT_TRUE(connect().exec("DELETE FROM spools"));
        save(spool_json("first"));
        save(spool_json("second"));
        // Only the second row is changed, so the failure comes from that one row while the first
        // row stays readable.
        ASSERT_TRUE(connect().exec(std::string(mutation) + " WHERE name_en = 'second'"));
        EXPECT_EQ(error("get_spools"), error_text);
    }
}

TEST_F(SpoolCommands, NonUtf8TextIsListedRepaired) {
    save(spool_json("x"));
    // Stores bytes that are not valid UTF-8 as TEXT. The list repairs them instead of failing.
    ASSERT_TRUE(connect().exec("UPDATE spools SET location = CAST(x'4bfc686c' AS TEXT)"));
    json listed = ok("get_spools");
    EXPECT_EQ(listed[0]["location"], "K\xef\xbf\xbdhl");
}

// A blank name_en becomes "<material> #n", where n is one more than the number of stored spools
// with that material. Two PLA rows give "PLA #3", one PETG row gives "PETG #2", and a new material
// gives "#1". An empty material leaves just " #1", and whitespace-only text, including the
// non-ASCII sequence in the third case, counts as blank. A name with real content is kept with its
// spaces.
TEST_F(SpoolCommands, BlankLabelIsNumberedPerMaterial) {
    save(spool_json("a"));
    save(spool_json("b"));
    save(spool_json("c", "PETG"));
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"   ", "PLA", "PLA #3"},
        {"", "PETG", "PETG #2"},
        {"\u00a0\u3000", "ASA", "ASA #1"},
        {"", "", " #1"},
        {" a ", "PLA", " a "},
    };
    for (const auto& [name, type, label] : cases) {
        json answer = save(spool_json(name, type));
        EXPECT_EQ(answer["name_en"], label);
        // Each save inserts exactly one row, so the new id equals the row count.
        EXPECT_EQ(ok("get_spools").size(), static_cast<std::size_t>(answer["id"].get<int>()));
    }
    // "pla" does not match the stored "PLA" rows, so numbering starts again at 1.
    EXPECT_EQ(save(spool_json("", "pla"))["name_en"], "pla #1");  // the material is compared as stored
}

// An absent, zero or null id inserts a new row, and an existing id updates that row in place. An
// unknown id is refused without inserting anything. The maximum u64 id passes argument parsing but
// fails a later integral conversion, and the final count of 3 confirms that no failed save wrote a
// row.
TEST_F(SpoolCommands, IdChoosesInsertOrUpdate) {
    json first = save(spool_json("one"));
    EXPECT_EQ(first["id"], 1);
    json zero = spool_json("two");
    zero["id"] = 0;
    EXPECT_EQ(save(zero)["id"], 2);
    json null_id = spool_json("three");
    null_id["id"] = nullptr;
    EXPECT_EQ(save(null_id)["id"], 3);

    json changed = spool_json("renamed");
    changed["id"] = 2;
    changed["in_stock_spools"] = 7;
    EXPECT_EQ(save(changed)["id"], 2);
    json listed = ok("get_spools");
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1]["name_en"], "renamed");
    EXPECT_EQ(listed[1]["in_stock_spools"], 7);

    json missing = spool_json("ghost");
    missing["id"] = 99;
    EXPECT_EQ(error("save_spool", {{"spool", missing}}), "Spool ID nicht gefunden");
    missing["id"] = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(error("save_spool", {{"spool", missing}}), "out of range integral type conversion attempted");
    EXPECT_EQ(count(), 3);
}

// The database and its directory are removed first, so the final check proves that every argument
// error is caught before the app creates its directory. The array form must have exactly 19
// elements. A missing spool key, or arguments that are not an object, give the separate "missing
// required key" message.
TEST_F(SpoolCommands, ArgumentErrorsLeaveTheDatabaseAlone) {
    fs::remove(app.db_file());
    fs::remove(app.local_dir());
    auto with = [](const char* key, json value) {
        json spool = spool_json("x");
        spool[key] = std::move(value);
        return json{{"spool", spool}};
    };
    auto without = [](const char* key) {
        json spool = spool_json("x");
        spool.erase(key);
        return json{{"spool", spool}};
    };
    // Positional values follow the answer's field order, from id through purchase_date.
    json as_array = json::array({nullptr, "Acme", "x", nullptr, "PLA", "#fff", "W", "W", nullptr, json::array(),
                                 1.75, 1, 1, 1, "Shelf", 1, 0, nullptr, nullptr});
    json short_array = json::array({nullptr, "Acme", "x"});
    json long_array = as_array;
    long_array.push_back(1);
    const std::string prefix = "invalid args `spool` for command `save_spool`: ";
    const std::pair<json, std::string> cases[] = {
        {with("diameter", nullptr), prefix + "invalid type: null, expected f64"},
        {with("in_stock_spools", -1), prefix + "invalid value: integer `-1`, expected u32"},
        {with("in_stock_refills", 4294967296), prefix + "invalid value: integer `4294967296`, expected u32"},
        {with("id", -1), prefix + "invalid value: integer `-1`, expected u64"},
        {with("id", 1.5), prefix + "invalid type: floating point `1.5`, expected u64"},
        {with("colors", nullptr), prefix + "invalid type: null, expected a sequence"},
        {with("name_en", 5), prefix + "invalid type: integer `5`, expected a string"},
        {with("price", "free"), prefix + "invalid type: string \"free\", expected f64"},
        {without("location"), prefix + "missing field `location`"},
        {json{{"spool", short_array}}, prefix + "invalid length 3, expected struct Spool with 19 elements"},
        {json{{"spool", long_array}}, prefix + "invalid length 20, expected fewer elements in array"},
        {json{{"spool", "text"}}, prefix + "invalid type: string \"text\", expected struct Spool"},
        {json{{"spool", nullptr}}, prefix + "invalid type: null, expected struct Spool"},
        {json{{"other", 1}}, "command save_spool missing required key spool"},
        {json::array({1}), "command save_spool missing required key spool"},
    };
    for (const auto& [args, error_text] : cases) EXPECT_EQ(error("save_spool", args), error_text) << args.dump();
    // Calls the handler directly with a bytes payload, which a command expecting a JSON value
    // refuses.
    auto bytes = database::invoke_handler("save_spool", IpcPayload(std::vector<std::uint8_t>{1, 2}), app).value();
    EXPECT_EQ(bytes.error(), "command save_spool expected a value for key spool but the IPC call used a bytes payload");
    EXPECT_FALSE(fs::exists(app.local_dir()));
}

// The array form fills every optional field, and they all come back in the answer.
TEST_F(SpoolCommands, ArrayFormSaves) {
    json as_array = json::array({nullptr, "Acme", "Arr", "Arr DE", "PLA", "#fff", "W", "W", "C1", json::array({"a"}),
                                 1.75, 1, 1, 1, "Shelf", 1, 0, 2.5, "2024-01-01"});
    json answer = save(as_array);
    EXPECT_EQ(answer["name_de"], "Arr DE");
    EXPECT_EQ(answer["colors"], json({"a"}));
    EXPECT_EQ(answer["purchase_date"], "2024-01-01");
}

// A successful delete answers the JSON text "null". A repeated delete reports not found, a
// negative id fails argument parsing, and the maximum u64 id fails the later conversion.
TEST_F(SpoolCommands, DeleteAnswersNullThenNotFound) {
    save(spool_json("x"));
    EXPECT_EQ(call("delete_spool", {{"id", 1}}).value(), "null");
    EXPECT_EQ(error("delete_spool", {{"id", 1}}), "Spool ID nicht gefunden");
    EXPECT_EQ(error("delete_spool", {{"id", -3}}),
              "invalid args `id` for command `delete_spool`: invalid value: integer `-3`, expected u64");
    EXPECT_EQ(error("delete_spool", {{"id", std::numeric_limits<std::uint64_t>::max()}}),
              "out of range integral type conversion attempted");
    EXPECT_EQ(error("delete_spool"), "command delete_spool missing required key id");
}

// Command names must match exactly, including case and trailing spaces. An unknown name makes
// invoke return no value rather than an error answer.
TEST_F(SpoolCommands, NamesAreMatchedExactly) {
    EXPECT_FALSE(app.invoke("Get_spools").has_value());
    EXPECT_FALSE(app.invoke("get_spools ").has_value());
    EXPECT_FALSE(app.invoke("").has_value());
}

TEST_F(SpoolCommands, Greet) {
    EXPECT_EQ(json::parse(call("greet", {{"name", "Ada"}}).value()), "Hello, Ada! You've been greeted from C++!");
    EXPECT_EQ(error("greet", {{"name", 5}}), "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(error("greet"), "command greet missing required key name");
}

// SQLite's own error text is passed through unchanged. A plain file named "share" in the root
// blocks creating the app data directory, and the error ends with the operating system's message.
TEST_F(SpoolCommands, DatabaseErrorsAreAnswered) {
    ASSERT_TRUE(connect().exec("DROP TABLE spools"));
    EXPECT_EQ(error("get_spools"), "no such table: spools");
    EXPECT_EQ(error("save_spool", {{"spool", spool_json("x")}}), "no such table: spools");
    TestApp blocked;
    test::write_file(blocked.root() / "share", "");
    auto answer = blocked.invoke("get_spools").value();
    EXPECT_EQ(answer.error(), "Konnte AppData Verzeichnis nicht erstellen: Not a directory");
}

}  // namespace
}  // namespace corvela::database
