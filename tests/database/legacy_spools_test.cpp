/*
 * Drives the manual_migrate_json command, which moves a legacy spools.json into the SQLite spools
 * table and then renames the file to spools.json.bak. Each test starts from a freshly initialised
 * database in its own TestApp, writes the legacy file, runs the command through import() and
 * inspects rows, files and printed lines. The cases pin the order of the guards, the exact German
 * sentences and errors, and that a failing import leaves neither rows nor a renamed file behind.
 */
#include "database/legacy_spools.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "database/init_database.hpp"
#include "database/sqlite.hpp"
#include "database/test_app.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::capture_output;
using test::read_file;
using test::TestApp;
using test::write_file;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The only stdout line the command prints, and only once both guards have passed.
const Lines start_line{"Starte manuelle Migration von spools.json nach SQLite..."};

// A record with every field the import requires; changes overrides or adds top-level keys through
// json::update, so each test states just what differs.
json record(json changes = json::object()) {
    json spool = {{"manufacturer", "Acme"},   {"name_en", "PLA Red"},     {"type", "PLA"},
                  {"color", "#ff0000"},       {"color_name_en", "Red"},   {"color_name_de", "Rot"},
                  {"diameter", 1.75},         {"weight_total", 1250},     {"weight_empty", 250},
                  {"weight_remaining", 1000}, {"location", "Shelf"},      {"in_stock_spools", 1},
                  {"in_stock_refills", 0}};
    spool.update(changes);
    return spool;
}

// colors_null comes from the SQL expression colors IS NULL, which SQLite returns as 0 or 1.
struct Row {
    std::int64_t id;
    std::string name_en;
    bool colors_null;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.id << ", '" << r.name_en << "', " << r.colors_null << "}"; }
};

class LegacySpoolImport : public ::testing::Test {
protected:
    void SetUp() override {
        Status initialised;
        // The output of init_database is captured so it does not reach the test log.
        capture_output([&] { initialised = init_database(app); });
        ASSERT_TRUE(initialised) << initialised.error();
    }

    sqlite::Connection connect() const { return sqlite::Connection::open(app.db_file()).value(); }
    fs::path legacy_file() const { return app.local_dir() / "spools.json"; }
    fs::path imported_file() const { return app.local_dir() / "spools.json.bak"; }

    // The answer (a status sentence as JSON text, or the error), with what the import printed.
    std::string import(test::Printed* printed = nullptr) const {
        // The outer value() unwraps the invocation itself; the CommandAnswer inside holds either a
        // JSON string or the error. Both are returned as plain text so tests compare them alike.
        // Every path, failing ones too, must leave stderr empty.
        CommandAnswer answer;
        auto lines = capture_output([&] { answer = app.invoke("manual_migrate_json").value(); });
        if (printed) *printed = lines;
        EXPECT_TRUE(lines.err.empty());
        if (!answer) return answer.error();
        return json::parse(*answer).get<std::string>();
    }

    std::vector<Row> rows() const {
        auto db = connect();
        auto query = db.prepare("SELECT id, name_en, colors IS NULL FROM spools ORDER BY id").value();
        std::vector<Row> rows;
        while (query.step().value())
            rows.push_back({query.get<std::int64_t>(0).value(), query.get<std::string>(1).value(),
                            query.get<std::int64_t>(2).value() == 1});
        return rows;
    }

    TestApp app;
};

TEST_F(LegacySpoolImport, ImportsEveryRecordAndRenamesTheFile) {
    // Worked ids: "first" has no id and gets 1, the explicit 0 and 7 are kept, and "after seven"
    // gets 8, one above the largest so far. A blank name, a null name_de, a price and an unknown
    // key are all accepted.
    const json records = json::array({
        record({{"name_en", "first"}, {"colors", {"#ff0000", "#00ff00"}}}),
        record({{"id", 0}, {"name_en", "zero"}}),
        record({{"id", 7}, {"name_en", "   "}, {"name_de", nullptr}, {"price", 19.5}}),
        record({{"name_en", "after seven"}, {"unknown key", {{"nested", true}}}}),
    });
    write_file(legacy_file(), records.dump(2));
    test::Printed printed;
    EXPECT_EQ(import(&printed), "Migration erfolgreich abgeschlossen.");
    EXPECT_EQ(printed.out, start_line);
    EXPECT_EQ(rows(), (std::vector<Row>{{0, "zero", true}, {1, "first", true}, {7, "   ", true}, {8, "after seven", true}}));
    EXPECT_FALSE(fs::exists(legacy_file()));
    // The renamed file keeps the exact bytes that were written.
    EXPECT_EQ(read_file(imported_file()), records.dump(2));

    // The colours of a record are not imported: the spool lists with none.
    const json listed = json::parse(app.invoke("get_spools").value().value());
    for (const json& spool : listed) EXPECT_EQ(spool["colors"], json::array());

    // The table now has rows, so this refusal comes even though spools.json is gone: the emptiness
    // check runs before the file check.
    EXPECT_EQ(import(), "Datenbank ist nicht leer. Migration übersprungen.");
}

TEST_F(LegacySpoolImport, EmptyArrayRenamesTheFile) {
    // An empty array still succeeds and replaces an existing backup. The table stays empty, so the
    // next run gets as far as the file check.
    write_file(legacy_file(), " [ ]\n");
    write_file(imported_file(), "an earlier import");
    EXPECT_EQ(import(), "Migration erfolgreich abgeschlossen.");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(read_file(imported_file()), " [ ]\n");
    EXPECT_EQ(import(), "Keine spools.json gefunden.");
}

TEST_F(LegacySpoolImport, GuardsComeBeforeTheFile) {
    test::Printed printed;
    EXPECT_EQ(import(&printed), "Keine spools.json gefunden.");
    EXPECT_TRUE(printed.out.empty());

    // Guard failures print nothing and leave the file unread, so even invalid content stays
    // untouched.
    write_file(legacy_file(), "not even JSON");
    ASSERT_TRUE(connect().exec("INSERT INTO spools (manufacturer, name_en, material, color, diameter, weight_total, "
                               "weight_empty, weight_remaining, location) VALUES ('A', 'B', 'PLA', '#fff', 1.75, 1, 1, 1, 'x')"));
    EXPECT_EQ(import(&printed), "Datenbank ist nicht leer. Migration übersprungen.");
    EXPECT_TRUE(printed.out.empty());
    EXPECT_EQ(read_file(legacy_file()), "not even JSON");
}

TEST_F(LegacySpoolImport, UnreadableFilesImportNothing) {
    struct Case {
        const char* name;
        std::string content;
        std::string error;  // a regular expression over the answer
    };
    const std::string at = R"( at line \d+ column \d+)";
    json without_manufacturer = record();
    without_manufacturer.erase("manufacturer");
    const Case cases[] = {
        {"invalid UTF-8", "[\"\xff\"]", "stream did not contain valid UTF-8"},
        {"text after the array", "[] x", "JSON Parse Error: .+" + at},
        {"a repeated key", "[{\"location\": \"a\", \"location\": \"b\"}]", "JSON Parse Error: duplicate field `location`" + at},
        {"a missing key", json::array({without_manufacturer}).dump(), "JSON Parse Error: missing field `manufacturer`" + at},
        {"a record of the wrong type", "[1]", "JSON Parse Error: invalid type: integer `1`, expected struct Spool" + at},
        {"not an array", "{}", "JSON Parse Error: invalid type: map, expected a sequence" + at},
        {"a number too large", "[1e400]", "JSON Parse Error: number overflow parsing '1e400' at line 1 column 5"},
    };
    // Every parse failure comes after the start line, imports no row and keeps spools.json for
    // another try.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(legacy_file(), c.content);
        test::Printed printed;
        const std::string answer = import(&printed);
        EXPECT_TRUE(std::regex_match(answer, std::regex(c.error))) << answer;
        EXPECT_EQ(printed.out, start_line);
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(fs::exists(legacy_file()));
    }
}

// All or nothing: a record that fails takes the rows before it back, so the corrected file can be imported.
TEST_F(LegacySpoolImport, FailingRecordImportsNothingAndTheCorrectedFileImports) {
    struct Case {
        const char* name;
        json second;
        std::string error;
    };
    // The first record takes id 5, so the second fails either on the repeated id or because
    // 18446744073709551615 does not fit a signed 64-bit id.
    const Case cases[] = {
        {"a repeated id", record({{"id", 5}, {"name_en", "second"}}), "UNIQUE constraint failed: spools.id"},
        {"an id beyond the table's range", record({{"id", 18446744073709551615u}}),
         "out of range integral type conversion attempted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect().exec("DELETE FROM spools"));
        fs::remove(imported_file());
        write_file(legacy_file(), json::array({record({{"id", 5}}), c.second, record({{"name_en", "third"}})}).dump());
        EXPECT_EQ(import(), c.error);
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(fs::exists(legacy_file()));
        EXPECT_FALSE(fs::exists(imported_file()));

        // The corrected file reuses id 5, which only succeeds if the failed attempt left no row
        // behind.
        write_file(legacy_file(), json::array({record({{"id", 5}}), record({{"id", 6}, {"name_en", "third"}})}).dump());
        EXPECT_EQ(import(), "Migration erfolgreich abgeschlossen.");
        EXPECT_EQ(rows(), (std::vector<Row>{{5, "PLA Red", true}, {6, "third", true}}));
        EXPECT_FALSE(fs::exists(legacy_file()));
    }
}

TEST_F(LegacySpoolImport, FailingRenameIsRetriedForAnEmptyArray) {
    write_file(legacy_file(), "[]");
    // A directory at the backup path makes the rename fail. The file stays, so the import can be
    // rerun once the directory is removed.
    write_file(imported_file() / "keeps the folder", "");
    EXPECT_EQ(import(), "Is a directory");
    EXPECT_TRUE(fs::exists(legacy_file()));
    fs::remove_all(imported_file());
    EXPECT_EQ(import(), "Migration erfolgreich abgeschlossen.");
    EXPECT_TRUE(fs::exists(imported_file()));
}

// Reading fails when spools.json is a directory. An unresolvable local directory is reported with
// the resolver's message appended. A database without init_database fails at the emptiness query,
// since the spools table does not exist.
TEST_F(LegacySpoolImport, FileErrors) {
    fs::create_directories(legacy_file());
    EXPECT_EQ(import(), "Is a directory");

    TestApp unresolved(test::TestAppOptions().local_fails("no home"));
    EXPECT_EQ(unresolved.invoke("manual_migrate_json").value().error(), "Konnte LocalAppData Verzeichnis nicht finden: no home");
    TestApp no_table;
    EXPECT_EQ(no_table.invoke("manual_migrate_json").value().error(), "no such table: spools");
}

}  // namespace
}  // namespace corvela::database
