/*
 * Pins down the table of hotkey keys, the text form of a hotkey, and the translation of key codes
 * into X11 keysyms and portal triggers. The key table drives the broad tests: its names are
 * combined with four modifier prefixes, then parsed, formatted and built again, so parser,
 * formatter and builder have to agree with one another. Lists of refused texts mark where the
 * accepted grammar ends. The tests share no state and can run in any order.
 */
#include "remote/HotkeyText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavelo;

namespace {

TEST(HotkeyKeyTable, HoldsTheSeventyFourKeysWithTheirCodesInOrder) {
    const auto keys = hotkeyKeys();
    ASSERT_EQ(keys.size(), 74u);
    std::vector<std::pair<std::string, int>> expected;
    // The list's own size is the counter, so Left, Up, Right and Down get 37, 38, 39 and 40. This
    // holds only while the arrows are the first rows added.
    for (const char* name : {"Left", "Up", "Right", "Down"})
        expected.emplace_back(name, 37 + static_cast<int>(expected.size()));
    for (int i = 0; i <= 9; ++i)
        expected.emplace_back(std::to_string(i), 48 + i);
    // Letters use the code of their capital ASCII character: A is 65 and Z is 65 + 25 = 90.
    for (char c = 'A'; c <= 'Z'; ++c)
        expected.emplace_back(std::string(1, c), 65 + (c - 'A'));
    for (int i = 0; i <= 9; ++i)
        expected.emplace_back("Numpad" + std::to_string(i), 96 + i);
    // Counting starts at 1 on a base of 111, so F1 is 112 and F24 is 135, the highest code in the
    // table.
    for (int i = 1; i <= 24; ++i)
        expected.emplace_back("F" + std::to_string(i), 111 + i);
    // 4 arrows, 10 digits, 26 letters, 10 numpad keys and 24 function keys make 74. Both size
    // checks stop the test on a mismatch, which keeps the indexing below within both lists.
    ASSERT_EQ(expected.size(), 74u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(std::string(keys[i].name), expected[i].first) << "row " << i;
        EXPECT_EQ(keys[i].virtualKey, expected[i].second) << expected[i].first;
        EXPECT_EQ(virtualKeyOf(expected[i].first), expected[i].second);
    }
}

TEST(HotkeyKeyTable, KnowsNoOtherName) {
    // Names match exactly. F0, F25 and Numpad10 lie just outside their ranges, while others differ
    // from a real name only by case or by a space.
    for (const char* name : {"", "left", "a", "F0", "F25", "Numpad10", "NumPad1", "Space", "Home", " A", "A "})
        EXPECT_FALSE(virtualKeyOf(name)) << name;
}

TEST(HotkeyText, EveryKeyWithEveryPrefixParsesAndFormatsBack) {
    struct Prefix {
        std::string text;
        bool ctrl;
        bool alt;
    };
    const Prefix prefixes[] = {
        {"Ctrl+Alt+", true, true}, {"Alt+", false, true}, {"Ctrl+", true, false}, {"", false, false}};
    std::set<std::tuple<bool, bool, int>> combinations;
    for (const auto& key : hotkeyKeys()) {
        for (const auto& prefix : prefixes) {
            const std::string text = prefix.text + std::string(key.name);
            const auto spec = parseHotkeyText(text);
            // Stops the test here on a failed parse, because the lines below dereference the
            // result.
            ASSERT_TRUE(spec) << text;
            EXPECT_EQ(spec->ctrl, prefix.ctrl) << text;
            EXPECT_EQ(spec->alt, prefix.alt) << text;
            EXPECT_EQ(spec->virtualKey, key.virtualKey) << text;
            EXPECT_EQ(spec->keyName, key.name) << text;
            EXPECT_EQ(hotkeyText(*spec), text);
            // Building from the two flags and the name must give the same value as parsing, so
            // both ways of making a hotkey stay interchangeable.
            EXPECT_EQ(makeHotkey(prefix.ctrl, prefix.alt, key.name), spec);
            combinations.emplace(spec->ctrl, spec->alt, spec->virtualKey);
        }
    }
    // 74 keys times 4 prefixes. The set drops duplicates, so a smaller number means that two texts
    // gave the same hotkey.
    EXPECT_EQ(combinations.size(), 296u);
}

TEST(HotkeyText, RejectsEverythingElse) {
    // Ctrl comes before Alt, each at most once and in this exact spelling, followed by one key
    // name from the table. A prefix without a key, a key without its plus sign's partner, and
    // spaces anywhere are refused.
    for (const char* text : {"",
                             "Hotkey not assigned",
                             "Alt+Ctrl+A",
                             "ctrl+a",
                             "Ctrl+a",
                             "CTRL+A",
                             "Shift+A",
                             "Ctrl+Shift+A",
                             "F25",
                             "Numpad10",
                             "Ctrl+",
                             "Ctrl+Alt+",
                             "Alt+",
                             "A+",
                             "+A",
                             "Ctrl++A",
                             "Ctrl+Ctrl+A",
                             "Alt+Alt+A",
                             "Ctrl + A",
                             " Ctrl+A",
                             "Ctrl+A ",
                             "Win+A",
                             "Ctrl+Alt+Alt+A",
                             "Left;37"})
        EXPECT_FALSE(parseHotkeyText(text)) << '"' << text << '"';
    EXPECT_FALSE(makeHotkey(true, false, "Escape"));
}

TEST(HotkeyText, PrefixFollowsTheTwoTickBoxes) {
    EXPECT_EQ(hotkeyPrefix(true, true), "Ctrl+Alt+");
    EXPECT_EQ(hotkeyPrefix(false, true), "Alt+");
    EXPECT_EQ(hotkeyPrefix(true, false), "Ctrl+");
    EXPECT_EQ(hotkeyPrefix(false, false), "");
}

TEST(HotkeyText, SameCombinationComparesModifiersAndKey) {
    const auto a = *parseHotkeyText("Ctrl+Alt+K");
    // Each refusal below changes one thing, first the Alt modifier and then the key, so a
    // comparison that skips either of them fails.
    EXPECT_TRUE(a.sameCombination(*parseHotkeyText("Ctrl+Alt+K")));
    EXPECT_FALSE(a.sameCombination(*parseHotkeyText("Ctrl+K")));
    EXPECT_FALSE(a.sameCombination(*parseHotkeyText("Ctrl+Alt+L")));
}

} // namespace

#include "remote/HotkeyKeysyms.h"

namespace {

TEST(HotkeyKeysyms, EveryKeyHasAnX11KeysymAndAPortalTrigger) {
    struct Case {
        const char* text;
        std::uint32_t keysym;
        const char* trigger;
    };
    // Letters give the lower-case keysym although their key code is the capital: A is 65 but maps
    // to 0x61. Function keys count up from F1, so F5 is 0xffbe + 4 = 0xffc2 and F24 is 0xffbe + 23
    // = 0xffd5. The modifiers appear in the trigger only, since the keysym is looked up from the
    // key code alone.
    const Case cases[] = {
        {"Left", 0xff51, "Left"},
        {"Down", 0xff54, "Down"},
        {"Ctrl+0", 0x30, "CTRL+0"},
        {"Alt+9", 0x39, "ALT+9"},
        {"Ctrl+Alt+A", 0x61, "CTRL+ALT+a"},
        {"Z", 0x7a, "z"},
        {"Alt+Numpad3", 0xffb3, "ALT+KP_3"},
        {"Numpad0", 0xffb0, "KP_0"},
        {"Numpad9", 0xffb9, "KP_9"},
        {"F1", 0xffbe, "F1"},
        {"Alt+F5", 0xffc2, "ALT+F5"},
        {"Ctrl+F24", 0xffd5, "CTRL+F24"},
    };
    for (const auto& c : cases) {
        const auto spec = tavelo::parseHotkeyText(c.text);
        ASSERT_TRUE(spec) << c.text;
        EXPECT_EQ(tavelo::x11KeysymFor(spec->virtualKey), c.keysym) << c.text;
        EXPECT_EQ(tavelo::portalTriggerFor(*spec), c.trigger);
    }
    std::set<std::uint32_t> keysyms;
    for (const auto& key : tavelo::hotkeyKeys()) {
        const auto keysym = tavelo::x11KeysymFor(key.virtualKey);
        ASSERT_TRUE(keysym) << key.name;
        keysyms.insert(*keysym);
    }
    EXPECT_EQ(keysyms.size(), 74u) << "no two keys share a keysym";
    // 36 and 136 are the direct neighbours of the table's lowest code, 37, and its highest, 135.
    EXPECT_FALSE(tavelo::x11KeysymFor(36));
    EXPECT_FALSE(tavelo::x11KeysymFor(136));
}

} // namespace
