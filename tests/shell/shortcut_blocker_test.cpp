/*
 * Checks how a bit set of shortcut options becomes an ordered list of blocked key and page-event
 * entries, and what ShortcutBlocker writes into its page script. Entries come out in bit order,
 * and the script lists them with lower-cased key names.
 */
#include "shell/shortcut_blocker.hpp"

#include <gtest/gtest.h>

namespace corvela::shell {
namespace {

// Modifier sets for the expected rows; flags not named stay false.
constexpr Modifiers none{}, ctrl{.ctrl = true}, shift{.shift = true}, ctrl_shift{.ctrl = true, .shift = true};

TEST(ShortcutBlocker, AllOptionsGiveTheEighteenEntriesInBitOrder) {
    const std::vector<BlockedEntry> expected{
        KeyEntry{"F3", none},      KeyEntry{"f", ctrl},   KeyEntry{"g", ctrl},        KeyEntry{"g", ctrl_shift},
        KeyEntry{"F7", none},      KeyEntry{"i", ctrl_shift},                         KeyEntry{"j", ctrl},
        KeyEntry{"Tab", shift},    KeyEntry{"F5", none},  KeyEntry{"F5", ctrl},       KeyEntry{"F5", shift},
        KeyEntry{"r", ctrl},       KeyEntry{"r", ctrl_shift},                         KeyEntry{"u", ctrl},
        KeyEntry{"o", ctrl},       KeyEntry{"p", ctrl},   KeyEntry{"p", ctrl_shift},  PageEventEntry{"contextmenu"},
    };
    EXPECT_EQ(blocked_entries(all_shortcut_options), expected);
    // 1023 has bits 0 to 9 set: ten options that together give eighteen rows, because some options
    // block more than one combination.
    EXPECT_EQ(all_shortcut_options, 1023u);
}

TEST(ShortcutBlocker, EachBitAddsItsOwnRow) {
    EXPECT_TRUE(blocked_entries(0).empty());
    EXPECT_EQ(blocked_entries(1u << 1), (std::vector<BlockedEntry>{KeyEntry{"F7", none}}));
    EXPECT_EQ(blocked_entries(1u << 9), (std::vector<BlockedEntry>{PageEventEntry{"contextmenu"}}));
    // Bit 5 alone gives five rows, so one bit can stand for several combinations.
    EXPECT_EQ(blocked_entries(1u << 5).size(), 5u);
}

TEST(ShortcutBlocker, TheScriptComparesLowerCasedKeysAndActsOnEveryOrigin) {
    const ShortcutBlocker blocker(all_shortcut_options);
    const std::string script = blocker.page_script();
    // Going by these two rows, a key row is written as the lower-cased key and four flags, with
    // ctrl second and shift last: Tab with shift becomes "tab" with only the last flag true.
    EXPECT_NE(script.find(R"(["tab",false,false,false,true])"), std::string::npos);
    EXPECT_NE(script.find(R"(["f5",false,true,false,false])"), std::string::npos);
    EXPECT_NE(script.find(R"(["contextmenu"])"), std::string::npos);
    // The test reads a null origin in the script as acting on pages from every origin.
    EXPECT_NE(script.find("const origin = null;"), std::string::npos);
    // The blocker offers no IPC command, not even an unknown name.
    EXPECT_FALSE(blocker.offers("anything"));
}

}  // namespace
}  // namespace corvela::shell
