/*
 * Checks the menu bar from build_menu_bar and the about-box text from about_text and semver_text.
 * It also checks that MenuItem::create and MenuBar::append refuse input they cannot take.
 */
#include <gtest/gtest.h>

#include "app/setup.hpp"

namespace corvela::app {
namespace {

TEST(MenuBar, DateiWithSettingsAndQuitThenTheQuestionMarkInTheBar) {
    auto bar = build_menu_bar();
    ASSERT_TRUE(bar) << bar.error();
    ASSERT_EQ(bar->entries.size(), 2u);
    const auto& file = std::get<shell::Submenu>(bar->entries[0]);
    EXPECT_EQ(file.text, "Datei");
    EXPECT_TRUE(file.enabled);
    ASSERT_EQ(file.items.size(), 2u);
    // Each row ties one built item to the id and text it must carry, so the loop checks the two
    // submenu items and the top-level item alike.
    const struct {
        const shell::MenuItem& item;
        const char* id;
        const char* text;
    } items[] = {
        {file.items[0], "settings", "Einstellungen"},
        {file.items[1], "quit", "Beenden"},
        {std::get<shell::MenuItem>(bar->entries[1]), "info", "?"},
    };
    for (const auto& [item, id, text] : items) {
        EXPECT_EQ(item.id, id);
        EXPECT_EQ(item.text, text);
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.accelerator);
    }
    // The expected list puts the submenu's ids first, in their order, then the id of the top-level
    // item.
    EXPECT_EQ(bar->item_ids(), (std::vector<std::string>{"settings", "quit", "info"}));
}

TEST(MenuBar, StepsThatCannotBeTakenFail) {
    // An empty id is refused, and so is an accelerator with a modifier but no key; adding a key
    // makes the same accelerator acceptable.
    EXPECT_FALSE(shell::MenuItem::create("", "leer", true));
    EXPECT_FALSE(shell::MenuItem::create("x", "X", true, "<Control>"));
    EXPECT_TRUE(shell::MenuItem::create("x", "X", true, "<Control>q"));
    shell::MenuBar bar;
    ASSERT_TRUE(bar.append(*shell::MenuItem::create("info", "?", true)));
    // Ids must be unique across the bar, so a second item with id info fails even though its text
    // differs.
    EXPECT_EQ(bar.append(*shell::MenuItem::create("info", "!", true)).error(), "menu item id `info` is used twice");
}

TEST(AboutBox, FirstLineCarriesTheVersionAndTheThirdTheHolder) {
    // The about text is the version line, one empty line, then about_holder.
    EXPECT_EQ(about_text({0, 1, 1, "", ""}), std::string("Corvela v0.1.1\n\n") + std::string(about_holder));
    // The pre-release part follows a hyphen and the build part follows a plus; an empty part is
    // left out together with its separator.
    const struct {
        shell::SemVer version;
        const char* text;
    } versions[] = {
        {{0, 1, 1, "", ""}, "0.1.1"},
        {{1, 2, 3, "beta.1", ""}, "1.2.3-beta.1"},
        {{1, 2, 3, "", "build.7"}, "1.2.3+build.7"},
        {{1, 2, 3, "rc.1", "sha.5"}, "1.2.3-rc.1+sha.5"},
    };
    for (const auto& v : versions) EXPECT_EQ(semver_text(v.version), v.text);
}

}  // namespace
}  // namespace corvela::app
