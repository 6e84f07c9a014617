// The hostile texts pass through every text field of a custom template, its keys and the template search
// as data: stored and listed byte for byte, found by their own text, and no other row touched.
#include <gtest/gtest.h>

#include <set>

#include "database/hostile_texts.hpp"
#include "database/keys.hpp"

namespace corvela::database {
namespace {

using nlohmann::json;
using test::hostile_texts;
using Rows = std::map<std::int64_t, std::string>;

// Each field carries the text with its own mark, so a value bound to the wrong column shows.
void put_colours(json& item, const std::string& text) {
    item["color_name_en"] = "en " + text;
    item["color_name_de"] = text + " de";
    item["color"] = "#" + text;
    item["color_code"] = text + " code";
    item["colors"] = {text, "c" + text};
}

json template_with(const std::string& text) {
    json item = {{"manufacturer", text},   {"name", "name " + text}, {"material", text + " m"},
                 {"diameter", 1.75},       {"empty_weight", 250},    {"initial_weight", 1000},
                 {"price", 19.5},          {"is_system", true},      {"deprecated", true},
                 {"extra " + text, text}};
    put_colours(item, text);
    return item;
}

// What the listing holds for a sent template: fields left out take their defaults, the maker's code is
// never stored, and a saved template is always custom and current.
json listed_form(const json& sent, std::int64_t id) {
    json listed = {{"color_name_de", ""}, {"colors", json::array()}, {"price", nullptr}};
    for (const auto& [key, value] : sent.items()) {
        if (!key.starts_with("extra ")) listed[key] = value;
    }
    listed["id"] = id;
    listed["color_code"] = "";
    listed["is_system"] = false;
    listed["deprecated"] = false;
    return listed;
}

std::map<std::int64_t, json> by_id(const json& list) {
    std::map<std::int64_t, json> out;
    for (const auto& item : list) out.emplace(item["id"].get<std::int64_t>(), item);
    return out;
}

json custom_only(const json& list) {
    json out = json::array();
    for (const auto& item : list) {
        if (!item["is_system"].get<bool>()) out.push_back(item);
    }
    return out;
}

// The rows of `after` that are new or changed against `before`; rows of `before` that are gone fail.
std::set<std::int64_t> changed_rows(const Rows& before, const Rows& after) {
    std::set<std::int64_t> changed;
    for (const auto& [id, row] : before) EXPECT_TRUE(after.contains(id)) << "row " << id << " is gone";
    for (const auto& [id, row] : after) {
        if (auto old = before.find(id); old == before.end() || old->second != row) changed.insert(id);
    }
    return changed;
}

class HostileTemplate : public test::SharedStartTest {
protected:
    json save(json item) const { return ok("save_custom_template", {{"template", std::move(item)}}); }

    // The one template the listing gained, checked against what was sent; everything else listed as before.
    std::int64_t added(const json& before, const json& sent) const {
        auto old = by_id(before), now = by_id(ok("get_custom_templates"));
        std::vector<std::int64_t> fresh;
        for (const auto& [id, item] : now) {
            if (!old.contains(id)) fresh.push_back(id);
            else EXPECT_EQ(item, old[id]) << "template " << id << " changed";
        }
        EXPECT_EQ(now.size(), old.size() + 1);
        if (fresh.size() != 1) return 0;
        EXPECT_EQ(now[fresh[0]], listed_form(sent, fresh[0]));
        return fresh[0];
    }

    // The stored keys follow from the texts: slugs of the names, the manufacturer and material as given.
    void expect_keys(std::int64_t id, const json& sent) const {
        auto db = sqlite::Connection::open(app.db_file()).value();
        auto row = db.prepare("SELECT p.product_seed_key, v.variant_key, v.variant_seed_key, v.variant_label"
                              " FROM filament_variants v JOIN filament_products p ON p.id = v.product_id WHERE v.id = ?1")
                       .value();
        ASSERT_TRUE(row.bind(1, id));
        ASSERT_TRUE(row.step().value());
        auto text = [&](const char* key) { return sent[key].get<std::string>(); };
        EXPECT_EQ(row.get<std::string>(0).value(),
                  text("manufacturer") + "|custom-" + slugify(text("name")) + "|" + text("material") + "|1.75");
        EXPECT_EQ(row.get<std::string>(1).value(), slugify(text("color_name_en")));
        EXPECT_EQ(row.get<std::string>(2).value(), "custom-" + slugify(text("color_name_en")));
        EXPECT_EQ(row.get<std::string>(3).value(), text("color_name_en"));
    }

    std::vector<std::int64_t> search(const std::string& query) const {
        std::vector<std::int64_t> found;
        for (const auto& item : ok("search_custom_templates", {{"query", query}})) found.push_back(item["id"]);
        return found;
    }
};

TEST_F(HostileTemplate, EveryTextIsStoredListedEditedAndDeletedAsGiven) {
    const std::size_t n = std::size(hostile_texts);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& text = hostile_texts[i];
        const std::string& other = hostile_texts[(i + 1) % n];
        SCOPED_TRACE(json(text).dump());
        const json listed_before = ok("get_custom_templates");
        const Rows products = rows("filament_products"), variants = rows("filament_variants");

        const json sent = template_with(text);
        EXPECT_EQ(save(sent), nullptr);
        const std::int64_t id = added(listed_before, sent);
        ASSERT_NE(id, 0);
        expect_keys(id, sent);
        EXPECT_EQ(changed_rows(variants, rows("filament_variants")), std::set<std::int64_t>{id});
        EXPECT_EQ(changed_rows(products, rows("filament_products")).size(), 1u);

        // A second colour finds the product by its key instead of adding one.
        const Rows products_saved = rows("filament_products");
        json second = sent;
        second["color_name_en"] = "second " + text;
        const json listed_one = ok("get_custom_templates");
        EXPECT_EQ(save(second), nullptr);
        const std::int64_t second_id = added(listed_one, second);
        expect_keys(second_id, second);
        EXPECT_EQ(rows("filament_products"), products_saved);

        // Editing puts another hostile text into the colour fields of this row only.
        json edited = sent;
        edited["id"] = id;
        put_colours(edited, other);
        edited["price"] = nullptr;
        const json listed_two = ok("get_custom_templates");
        const Rows variants_two = rows("filament_variants");
        EXPECT_EQ(save(edited), nullptr);
        auto listed = by_id(ok("get_custom_templates"));
        EXPECT_EQ(listed[id], listed_form(edited, id));
        listed[id] = by_id(listed_two)[id];
        EXPECT_EQ(listed, by_id(listed_two));
        expect_keys(id, edited);
        EXPECT_EQ(changed_rows(variants_two, rows("filament_variants")), std::set<std::int64_t>{id});
        EXPECT_EQ(rows("filament_products"), products_saved);

        // An id that is text is refused; deleting by id takes exactly these rows and leaves the product.
        EXPECT_TRUE(error("delete_custom_template", {{"id", text}}).starts_with("invalid args `id`"));
        for (std::int64_t gone : {id, second_id}) EXPECT_EQ(ok("delete_custom_template", {{"id", gone}}), nullptr);
        EXPECT_EQ(error("delete_custom_template", {{"id", id}}), "Template nicht gefunden");
        EXPECT_EQ(ok("get_custom_templates"), listed_before);
        EXPECT_EQ(rows("filament_variants"), variants);
        EXPECT_EQ(rows("filament_products"), products_saved);
    }
    EXPECT_EQ(count("filament_variants"), 242);
    EXPECT_EQ(count("spools"), 0);
}

TEST_F(HostileTemplate, EveryTextFindsItsOwnTemplate) {
    std::map<std::int64_t, std::string> saved;
    for (const std::string& text : hostile_texts) {
        const json before = ok("get_custom_templates");
        save(template_with(text));
        saved[added(before, template_with(text))] = text;
    }
    std::set<std::int64_t> known;
    for (const auto& item : ok("get_custom_templates")) known.insert(item["id"].get<std::int64_t>());
    for (const auto& [id, text] : saved) {
        SCOPED_TRACE(json(text).dump());
        const auto found = search(text);
        EXPECT_NE(std::ranges::find(found, id), found.end());
        EXPECT_EQ(std::set<std::int64_t>(found.begin(), found.end()).size(), found.size()) << "a template twice";
        for (std::int64_t hit : found) EXPECT_TRUE(known.contains(hit)) << hit;
    }
    for (const auto& [id, text] : saved) ok("delete_custom_template", {{"id", id}});
}

// The key joins manufacturer, name slug and material with "|", which the texts may hold themselves.
TEST_F(HostileTemplate, TemplatesWhoseKeyTextsMeetKeepTheirOwnProduct) {
    struct Fields {
        const char* manufacturer;
        const char* name;
        const char* material;
    };
    const std::pair<Fields, Fields> meeting[] = {
        {{"A|custom-x", "y", "M"}, {"A", "x", "custom-y|M"}},
        {{"A", "x", "M|custom-y|N"}, {"A|custom-x|M", "y", "N"}},
    };
    auto item = [](const Fields& f, const char* colour) {
        return json{{"manufacturer", f.manufacturer}, {"name", f.name},          {"color_name_en", colour},
                    {"color", "#000000"},             {"material", f.material},  {"diameter", 1.75},
                    {"empty_weight", 250},            {"initial_weight", 1000}};
    };
    for (const auto& [first, second] : meeting) {
        SCOPED_TRACE(first.manufacturer);
        const json before = ok("get_custom_templates");
        const json saved = item(first, "Red");
        EXPECT_EQ(save(saved), nullptr);
        const std::int64_t id = added(before, saved);
        const json listed = custom_only(ok("get_custom_templates"));
        const Rows products = rows("filament_products");

        // Filed under the first template's product it would list with that one's manufacturer and material.
        EXPECT_EQ(error("save_custom_template", {{"template", item(second, "Blue")}}),
                  "UNIQUE constraint failed: filament_products.product_seed_key");
        EXPECT_EQ(custom_only(ok("get_custom_templates")), listed);
        EXPECT_EQ(rows("filament_products"), products);
        ok("delete_custom_template", {{"id", id}});
    }
}

}  // namespace
}  // namespace corvela::database
