/*
 * Exercises the template commands (get_custom_templates, save_custom_template and
 * delete_custom_template) against a test catalogue, checking both their JSON answers and the rows
 * they leave in filament_products and filament_variants. Most tests use the TemplateCommands
 * fixture: rows are seeded through add_product and add_variant, commands are called through call,
 * ok or error, and tables are inspected with scalar or connect. One test instead builds a full app
 * with init_database and round-trips every shipped template through save and delete. Error texts
 * are compared verbatim, so the order of checks and the wording of messages are part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "database/catalogue_fixture.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::ids;
using test::ProductRow;
using test::VariantRow;

// What the front end sends to save a template.
json front_end_template() {
    // A complete, valid template with no id, so saving it creates a new variant; tests copy it and
    // change single keys to reach one rule at a time.
    return {{"manufacturer", "Acme"},    {"name", "PLA Silk"},  {"color_name_en", "Galaxy Blue"},
            {"color_name_de", "Blau"},   {"color", "#123456"},  {"material", "PLA"},
            {"diameter", 1.75},          {"empty_weight", 200}, {"initial_weight", 1000},
            {"price", 21.5},             {"is_system", false}};
}

class TemplateCommands : public test::CatalogueTest {
protected:
    // Wraps the item under the key "template" because the command takes it as its only named
    // argument; save expects success, save_error expects the error text.
    json save(json item) { return ok("save_custom_template", {{"template", std::move(item)}}); }
    std::string save_error(json item) { return error("save_custom_template", {{"template", std::move(item)}}); }
};

// With no rows the command answers an empty JSON array, not null.
TEST_F(TemplateCommands, EmptyCatalogueListsNothing) { EXPECT_EQ(call("get_custom_templates").value(), "[]"); }

TEST_F(TemplateCommands, ListingJoinsVariantsWithTheirProducts) {
    // Seeds four variants on the default product and one on an "Acme" product whose colors column
    // is not valid JSON, then checks what the listing keeps and how it orders and converts each
    // column.
    auto product = add_product({});
    VariantRow white;
    white.key = "white";
    white.label = white.color_name_en = "White";
    white.product_code = std::nullopt;
    white.empty_weight = 300;
    white.price = 19.99;
    white.colors = R"(["#ffffff","#eeeeee"])";
    white.is_system = 2;
    auto white_id = add_variant(product, white);
    // An empty VariantRow takes the fixture defaults, which the listing shows as the colour
    // "Black", is_system true and a null price.
    add_variant(product, {});  // Black
    VariantRow gone;
    gone.key = "old";
    gone.color_name_en = "Old";
    // A deprecated variant is left out of the listing, so only three of the four variants appear.
    gone.deprecated = 1;
    add_variant(product, gone);
    ProductRow other;
    other.manufacturer = "Acme";
    other.key = "acme";
    auto acme = add_product(other);
    VariantRow broken;
    broken.colors = "not json";
    add_variant(acme, broken);

    auto answer = call("get_custom_templates").value();
    json listed = json::parse(answer);
    // Rows come out ordered by manufacturer ("Acme" first) and then by colour name, so Black
    // precedes White and White is the last element, which is why the expected text ends in "}]".
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]["manufacturer"], "Acme");
    // The colors text "not json" is listed as an empty array instead of failing the command.
    EXPECT_EQ(listed[0]["colors"], json::array());
    EXPECT_EQ(listed[1]["color_name_en"], "Black");
    // White: own empty weight, the product's initial weight, is_system 2 reads as false.
    EXPECT_NE(answer.find(fmt::format("{{\"id\":{},", white_id) +
              R"("manufacturer":"Bambu Lab","name":"PLA Basic","color_name_en":"White","color_name_de":"Schwarz",)"
              R"("color":"#000000","color_code":"","colors":["#ffffff","#eeeeee"],"material":"PLA","diameter":1.75,)"
              R"("empty_weight":300,"initial_weight":1000,"price":19.99,"is_system":false,"deprecated":false}])"),
              std::string::npos)
        << answer;
    EXPECT_EQ(listed[1]["is_system"], true);
    EXPECT_EQ(listed[1]["price"], nullptr);
}

TEST_F(TemplateCommands, RowsThatCannotBeReadFailTheListing) {
    // Each statement corrupts one column of the single seeded variant with a value the reader
    // cannot convert, and the expected text names the column type or the range problem and its
    // index.
    const std::pair<const char*, const char*> cases[] = {
        {"UPDATE filament_variants SET product_code = x'00'", "Invalid column type Blob at index: 6, name: product_code"},
        {"UPDATE filament_variants SET price = 'cheap'", "Invalid column type Text at index: 11, name: price"},
        {"UPDATE filament_variants SET empty_weight = 2.5", "Invalid column type Real at index: 9, name: empty_weight"},
        {"UPDATE filament_variants SET is_system = 3000000000", "Integer 3000000000 out of range at index 12"},
        {"UPDATE filament_variants SET colors = x'5b5d'", "Invalid column type Blob at index: 14, name: colors"},
    };
    auto product = add_product({});
    for (const auto& [mutation, text] : cases) {
        SCOPED_TRACE(mutation);
        // The table is cleared and refilled before each case, so no corruption from an earlier
        // case survives into the next one.
        ASSERT_TRUE(connect().exec("DELETE FROM filament_variants"));
        add_variant(product, {});
        ASSERT_TRUE(connect().exec(mutation));
        EXPECT_EQ(error("get_custom_templates"), text);
    }
}

TEST_F(TemplateCommands, ChecksRunInOrderBeforeTheDatabaseIsOpened) {
    // Builds a front_end_template with the given keys overwritten; several cases break two fields
    // at once to show which check runs first.
    auto with = [](std::initializer_list<std::pair<const char*, json>> changes) {
        json item = front_end_template();
        for (const auto& [key, value] : changes) item[key] = value;
        return item;
    };
    const std::pair<json, const char*> cases[] = {
        {with({{"manufacturer", " "}, {"material", ""}}), "Hersteller muss gefüllt sein"},
        {with({{"manufacturer", "\u00a0\u2003"}}), "Hersteller muss gefüllt sein"},
        {with({{"material", "\t"}, {"empty_weight", 0}}), "Material muss gefüllt sein"},
        {with({{"color_name_en", " "}, {"color_name_de", "\u3000"}}), "Farbname (Englisch oder Deutsch) muss gefüllt sein"},
        {with({{"empty_weight", 0}}), "Leergewicht (Spezifikation) muss größer als 0 sein"},
        {with({{"empty_weight", -5}}), "Leergewicht (Spezifikation) muss größer als 0 sein"},
    };
    // The local directory is removed first; it must still be missing after every case, which
    // proves validation rejects the item before anything touches the database.
    std::filesystem::remove_all(app.local_dir());
    for (const auto& [item, text] : cases) EXPECT_EQ(save_error(item), text) << item.dump();
    EXPECT_FALSE(std::filesystem::exists(app.local_dir()));
}

TEST_F(TemplateCommands, ArgumentErrorsNameTheField) {
    const std::string prefix = "invalid args `template` for command `save_custom_template`: ";
    // The template may also arrive as a positional array; twelve elements are enough, and up to
    // fifteen are accepted.
    json twelve = json::array({0, "Acme", "PLA Silk", "Red", "Rot", "#f00", "", json::array(), "PLA", 1.75, 250, 1000});
    json four = json::array({0, "Acme", "PLA Silk", "Red"});
    json sixteen = twelve;
    // Adding four values gives sixteen elements, one more than the fifteen the struct allows.
    for (json extra : {json(nullptr), json(false), json(false), json(1)}) sixteen.push_back(extra);
    auto with = [](const char* key, json value) {
        json item = front_end_template();
        item[key] = std::move(value);
        return item;
    };
    json no_name = front_end_template();
    no_name.erase("name");
    const std::pair<json, std::string> cases[] = {
        {four, prefix + "invalid length 5, expected struct TemplateListItem with 15 elements"},
        {sixteen, prefix + "invalid length 16, expected fewer elements in array"},
        {with("empty_weight", 250.0), prefix + "invalid type: floating point `250.0`, expected i64"},
        {with("initial_weight", nullptr), prefix + "invalid type: null, expected i64"},
        {with("diameter", nullptr), prefix + "invalid type: null, expected f64"},
        {with("is_system", "yes"), prefix + "invalid type: string \"yes\", expected a boolean"},
        {with("colors", nullptr), prefix + "invalid type: null, expected a sequence"},
        {with("id", 9223372036854775808u), prefix + "invalid value: integer `9223372036854775808`, expected i64"},
        {no_name, prefix + "missing field `name`"},
        {json(nullptr), prefix + "invalid type: null, expected struct TemplateListItem"},
    };
    for (const auto& [item, text] : cases) EXPECT_EQ(save_error(item), text) << item.dump();
    // Omitting the argument entirely gives a different message from passing null.
    EXPECT_EQ(error("save_custom_template"), "command save_custom_template missing required key template");
    EXPECT_EQ(save(twelve), nullptr);  // the three last fields take their defaults
}

TEST_F(TemplateCommands, SavedTemplateIsCustomAndListed) {
    json item = front_end_template();
    // Leading and trailing spaces are kept, as the listing and the product seed key below show.
    item["manufacturer"] = " Acme ";
    // color_code, is_system and deprecated are ignored on save: the saved template lists an empty
    // code and both flags false. The unknown key "extra" is also accepted.
    item["color_code"] = "ignored";
    item["colors"] = {"#010101", "#020202"};
    item["is_system"] = true;
    item["deprecated"] = true;
    item["extra"] = {{"x", json::array()}};
    EXPECT_EQ(save(item), nullptr);
    json listed = ok("get_custom_templates");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["manufacturer"], " Acme ");
    EXPECT_EQ(listed[0]["color_code"], "");
    EXPECT_EQ(listed[0]["colors"], json({"#010101", "#020202"}));
    EXPECT_EQ(listed[0]["is_system"], false);
    EXPECT_EQ(listed[0]["deprecated"], false);
    EXPECT_EQ(listed[0]["price"], 21.5);
    auto db = connect();
    auto row = db.prepare("SELECT p.product_seed_key, v.variant_key, v.variant_seed_key, v.variant_label, v.colors"
                          " FROM filament_variants v JOIN filament_products p ON p.id = v.product_id")
                   .value();
    ASSERT_TRUE(row.step().value());
    // The product seed key joins the untrimmed manufacturer, "custom-" plus the slug of the name,
    // the material and the diameter with "|".
    EXPECT_EQ(row.get<std::string>(0).value(), " Acme |custom-pla-silk|PLA|1.75");
    // "Galaxy Blue" becomes the variant key "galaxy-blue", and the seed key adds the "custom-"
    // prefix; the label keeps the English name as typed.
    EXPECT_EQ(row.get<std::string>(1).value(), "galaxy-blue");
    EXPECT_EQ(row.get<std::string>(2).value(), "custom-galaxy-blue");
    EXPECT_EQ(row.get<std::string>(3).value(), "Galaxy Blue");
    // Colours are stored as compact JSON text.
    EXPECT_EQ(row.get<std::string>(4).value(), R"(["#010101","#020202"])");
}

TEST_F(TemplateCommands, ProductRowsAreSharedByKey) {
    json first = front_end_template();
    // A diameter of 2.0 appears as "2" in the product seed key checked below.
    first["diameter"] = 2.0;
    save(first);
    json second = first;
    // "pla SILK!" lowercases to "pla silk" and loses the "!", giving the slug "pla-silk" again, so
    // the second save reuses the first product row.
    second["name"] = "pla SILK!";  // the same slug
    second["color_name_en"] = "Red";
    save(second);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products"), 1);
    // The shared product keeps the name from the first save, "PLA Silk", not "pla SILK!".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products WHERE product_seed_key = 'Acme|custom-pla-silk|PLA|2'"
                     " AND product_name = 'PLA Silk'"),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_variants"), 2);

    json same_colour = first;
    // Saving the first colour again collides with its own variant on product_id plus
    // variant_seed_key, and the database's constraint message is passed through unchanged.
    EXPECT_EQ(save_error(same_colour), "UNIQUE constraint failed: filament_variants.product_id, filament_variants.variant_seed_key");
}

TEST_F(TemplateCommands, EmptyEnglishNameGivesEmptyKeys) {
    json item = front_end_template();
    // With no English name the variant key and label are empty and the seed key is just the prefix
    // "custom-"; a second such save collides on that key.
    item["color_name_en"] = "";
    save(item);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_variants WHERE variant_key = '' AND variant_seed_key = 'custom-'"
                     " AND variant_label = ''"),
              1);
    EXPECT_EQ(save_error(item), "UNIQUE constraint failed: filament_variants.product_id, filament_variants.variant_seed_key");
}

// The dialog names a template after its material, so one saved from a shipped template has the fields of
// the shipped product under another key: it is a custom colour of that product.
TEST_F(TemplateCommands, ProductOfEqualFieldsUnderAnotherKeyTakesTheTemplate) {
    // The shipped product "Acme"/"PLA"/"PLA" has the same fields the dialog sends when it names a
    // template after its material.
    ProductRow seed;
    seed.manufacturer = "Acme";
    seed.name = seed.material = "PLA";
    const std::int64_t product = add_product(seed);
    const std::int64_t system_id = add_variant(product, {});
    json item = front_end_template();
    item["name"] = "PLA";
    EXPECT_EQ(save(item), nullptr);
    // No second product is created; the custom colour becomes a non-system variant of the shipped
    // product.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_variants WHERE product_id = " + std::to_string(product) +
                     " AND is_system = 0 AND variant_seed_key = 'custom-galaxy-blue'"),
              1);
    json listed = ok("get_custom_templates");
    ASSERT_EQ(listed.size(), 2u);
    // Which of the two rows is the custom one is chosen by colour name, so the test does not
    // depend on their order.
    const json& custom = listed[1]["color_name_en"] == "Galaxy Blue" ? listed[1] : listed[0];
    EXPECT_EQ(custom["is_system"], false);
    EXPECT_EQ(custom["manufacturer"], "Acme");
    EXPECT_EQ(custom["name"], "PLA");
    // A successful delete answers JSON null and leaves the shipped variant in place.
    EXPECT_EQ(call("delete_custom_template", {{"id", custom["id"]}}).value(), "null");
    EXPECT_EQ(ids(ok("get_custom_templates")), std::vector<std::int64_t>{system_id});
}

// The spool dialog after a shipped template was picked: the form takes the template's fields (a colour
// without its "#" gets one, no price is 0) and "Als Vorlage speichern" sends them named after the material.
json dialog_template(const json& picked, std::optional<std::string> color = std::nullopt) {
    std::string shown = picked["color"].get<std::string>();
    // Only a bare six-digit hex colour gets a "#"; any other text is kept as it is.
    if (shown.size() == 6 && shown.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) shown = "#" + shown;
    return {{"manufacturer", picked["manufacturer"]}, {"name", picked["material"]},
            {"color_name_en", picked["color_name_en"]}, {"color_name_de", picked["color_name_de"]},
            {"color", color.value_or(shown)},      {"material", picked["material"]},
            {"diameter", picked["diameter"]},          {"empty_weight", picked["empty_weight"]},
            {"initial_weight", picked["initial_weight"]}, {"price", picked["price"].is_null() ? json(0) : picked["price"]},
            {"is_system", false}};
}

// Every shipped template, saved as the user's own as the dialog does it, unchanged or in another colour:
// each one is listed as the user's, can be deleted, and leaves the shipped colour as it was.
TEST(SaveShippedTemplate, EveryShippedTemplateSavesAsTheUsersOwn) {
    test::TestApp app;
    test::capture_output([&] { ASSERT_TRUE(init_database(app)); });
    // Parses the listing from the app directly, since this test has no fixture helpers.
    auto list = [&] { return json::parse(app.invoke("get_custom_templates").value().value()); };
    const json shipped = list();
    ASSERT_EQ(shipped.size(), 242u);

    // The first pass saves each shipped template in its own colour, and the second pass saves each
    // in "#123456".
    const std::optional<std::string> colours[] = {std::nullopt, "#123456"};
    for (const auto& colour : colours) {
        SCOPED_TRACE(colour.value_or("unchanged"));
        std::vector<json> sent;
        std::vector<std::string> refused;
        for (const json& picked : shipped) {
            sent.push_back(dialog_template(picked, colour));
            auto saved = app.invoke("save_custom_template", {{"template", sent.back()}}).value();
            // Refusals are collected and compared with an empty list, so one failure reports every
            // refused template at once.
            if (!saved) refused.push_back(picked["material"].get<std::string>() + " " +
                                          picked["color_name_en"].get<std::string>() + ": " + saved.error());
        }
        EXPECT_EQ(refused, std::vector<std::string>{});
        json mine = json::array(), theirs = json::array();
        // Listed rows are split on is_system: shipped rows must match the original listing
        // exactly, and the user's rows must match what was sent.
        for (const json& item : list()) (item["is_system"].get<bool>() ? theirs : mine).push_back(item);
        EXPECT_EQ(theirs, shipped);
        ASSERT_EQ(mine.size(), sent.size());
        for (const json& item : mine) {
            // Price is left out of this comparison, since the dialog sends 0 for a shipped
            // template that has no price.
            auto same = [&](const json& s) {
                return s["manufacturer"] == item["manufacturer"] && s["material"] == item["material"] &&
                       s["name"] == item["name"] && s["color_name_en"] == item["color_name_en"] &&
                       s["color_name_de"] == item["color_name_de"] && s["color"] == item["color"] &&
                       s["diameter"] == item["diameter"] && s["empty_weight"] == item["empty_weight"] &&
                       s["initial_weight"] == item["initial_weight"];
            };
            // Each saved template must match exactly one sent item, and each is deleted so the
            // next pass starts from the shipped catalogue alone.
            EXPECT_EQ(std::ranges::count_if(sent, same), 1) << item.dump();
            EXPECT_EQ(app.invoke("delete_custom_template", {{"id", item["id"]}}).value(), "null");
        }
        EXPECT_EQ(list(), shipped);
    }

    // Two of the user's own templates of one name still meet each other.
    const json twice = dialog_template(shipped[0]);
    EXPECT_TRUE(app.invoke("save_custom_template", {{"template", twice}}).value());
    auto again = app.invoke("save_custom_template", {{"template", twice}}).value();
    // The second save of the same template is refused by the unique constraint on product_id and
    // variant_seed_key.
    EXPECT_EQ(again ? "saved" : again.error(), "UNIQUE constraint failed: filament_variants.product_id, filament_variants.variant_seed_key");
}

TEST_F(TemplateCommands, UpdateChangesOnlyCustomVariantsThatExist) {
    save(front_end_template());
    auto custom_id = ok("get_custom_templates")[0]["id"].get<std::int64_t>();
    auto system_id = add_variant(add_product({}), {});

    json changed = front_end_template();
    // Giving an existing custom id turns the save into an update of that variant.
    changed["id"] = custom_id;
    changed["color_name_en"] = "Deep Red";
    // A null price is written as null, so the update clears a price set earlier.
    changed["price"] = nullptr;
    EXPECT_EQ(save(changed), nullptr);
    json listed = ok("get_custom_templates");
    EXPECT_EQ(listed[0]["color_name_en"], "Deep Red");
    EXPECT_EQ(listed[0]["price"], nullptr);
    EXPECT_EQ(listed[0]["empty_weight"], 200);

    json other_product = changed;
    other_product["manufacturer"] = "Elsewhere";
    changed["color_name_de"] = "Rot";
    // Updating a system variant is refused, and an id that matches no variant is reported as not
    // found.
    const std::pair<std::int64_t, const char*> refused[] = {
        {system_id, "System-Templates können nicht geändert werden"},
        {system_id + 100, "Template nicht gefunden"},
    };
    for (const auto& [id, text] : refused) {
        other_product["id"] = id;
        EXPECT_EQ(save_error(other_product), text);
    }
    // Neither refused update created the "Elsewhere" product, and the listing is unchanged.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products WHERE manufacturer = 'Elsewhere'"), 0);
    EXPECT_EQ(ok("get_custom_templates"), listed);
}

TEST_F(TemplateCommands, DeleteRemovesOnlyCustomTemplates) {
    save(front_end_template());
    auto custom_id = ok("get_custom_templates")[0]["id"].get<std::int64_t>();
    auto system_id = add_variant(add_product({}), {});
    EXPECT_EQ(call("delete_custom_template", {{"id", custom_id}}).value(), "null");
    // Deleting the only custom variant leaves its product row in place.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filament_products WHERE manufacturer = 'Acme'"), 1);
    const std::pair<json, const char*> cases[] = {
        {custom_id, "Template nicht gefunden"},
        {0, "Template nicht gefunden"},
        {system_id, "System-Templates können nicht gelöscht werden"},
        {"1", "invalid args `id` for command `delete_custom_template`: invalid type: string \"1\", expected i64"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(error("delete_custom_template", {{"id", id}}), text);
    EXPECT_EQ(ids(ok("get_custom_templates")), std::vector<std::int64_t>{system_id});
}

}  // namespace
}  // namespace corvela::database
