// The style menu's edits on a stored look and the recent-colours list.
#include "app/list/style_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

// Checks the style menu's edits, which take an optional look and return a new one, and the list of
// recent colours. A line without any style has no look at all, so an edit that removes the last
// setting must return nullopt and not an empty Look. The edit tests are a table: each case gives a
// look, an edit and the expected result, with this helper building looks that differ from the
// default only in the fields named.
Look lookWith(std::function<void(Look&)> set) {
    Look look;
    set(look);
    return look;
}

TEST(StyleEdit, EditsGiveTheExpectedLook) {
    using Edit = std::function<std::optional<Look>(const std::optional<Look>&)>;
    // A starting look with both a colour and the exact flag, to show which edits keep the flag and
    // which clear it.
    const Look custom = lookWith([](Look& l) {
        l.color = "#102030";
        l.exact = true;
    });
    struct Case {
        const char* name;
        std::optional<Look> before;
        Edit edit;
        std::optional<Look> after;
    };
    // Chips are counted from 0 but stored from 1, so chip 2 is "c3". The last argument of
    // withPaletteChip is the line's own slot, which wraps after eight: slot 9 is chip 1, and
    // choosing that chip stores nothing. Widths go to the nearest half, so 3.3 becomes 3.5. Fill
    // comes in as a percentage, goes to an even number and is stored as a fraction: 33 becomes 34,
    // then 0.34.
    const std::vector<Case> cases = {
        {"hiding stores hidden", std::nullopt, [](auto& l) { return withShown(l, false); },
         lookWith([](Look& l) { l.hidden = true; })},
        {"showing again leaves no style", lookWith([](Look& l) { l.hidden = true; }),
         [](auto& l) { return withShown(l, true); }, std::nullopt},
        {"another chip stores its reference", std::nullopt, [](auto& l) { return withPaletteChip(l, 2, 0); },
         lookWith([](Look& l) { l.color = "c3"; })},
        {"the chip of the slot in use clears the colour", lookWith([](Look& l) { l.color = "c3"; }),
         [](auto& l) { return withPaletteChip(l, 2, 0); }, std::nullopt},
        {"a wrapped slot counts as its chip", std::nullopt, [](auto& l) { return withPaletteChip(l, 1, 9); },
         std::nullopt},
        {"a chip replaces a custom colour and its exact flag", custom,
         [](auto& l) { return withPaletteChip(l, 4, 0); }, lookWith([](Look& l) { l.color = "c5"; })},
        {"the own chip clears a custom colour too", custom, [](auto& l) { return withPaletteChip(l, 0, 0); },
         std::nullopt},
        {"hex without # is accepted in lower case", std::nullopt,
         [](auto& l) { return withCustomColour(l, "2D70B3"); },
         lookWith([](Look& l) { l.color = "#2d70b3"; })},
        {"a five-digit code changes nothing", custom, [](auto& l) { return withCustomColour(l, "#12345"); },
         custom},
        {"a named colour changes nothing", std::nullopt, [](auto& l) { return withCustomColour(l, "red"); },
         std::nullopt},
        {"a new custom colour keeps exact", custom, [](auto& l) { return withCustomColour(l, "#ABCDEF"); },
         lookWith([](Look& l) {
             l.color = "#abcdef";
             // Unlike a palette chip, another custom colour leaves this flag alone.
             l.exact = true;
         })},
        {"exact off is removed", custom, [](auto& l) { return withExact(l, false); },
         lookWith([](Look& l) { l.color = "#102030"; })},
        {"solid clears the dash", lookWith([](Look& l) { l.dash = Dash::Dotted; }),
         [](auto& l) { return withDash(l, Dash::Solid); }, std::nullopt},
        {"dashed is stored", std::nullopt, [](auto& l) { return withDash(l, Dash::Dashed); },
         lookWith([](Look& l) { l.dash = Dash::Dashed; })},
        {"the default width clears", lookWith([](Look& l) { l.width = 4; }),
         [](auto& l) { return withWidth(l, 2.5); }, std::nullopt},
        {"widths snap to half pixels", std::nullopt, [](auto& l) { return withWidth(l, 3.3); },
         lookWith([](Look& l) { l.width = 3.5; })},
        {"widths stay within 1 to 8", std::nullopt, [](auto& l) { return withWidth(l, 20); },
         lookWith([](Look& l) { l.width = 8; })},
        {"fill is stored as a fraction", std::nullopt, [](auto& l) { return withFill(l, 40); },
         lookWith([](Look& l) { l.fill = 0.4; })},
        {"fill snaps to even percentages", std::nullopt, [](auto& l) { return withFill(l, 33); },
         lookWith([](Look& l) { l.fill = 0.34; })},
        {"no fill is a value of its own", std::nullopt, [](auto& l) { return withFill(l, 0); },
         lookWith([](Look& l) { l.fill = 0.0; })},
        {"reset keeps hidden only", lookWith([](Look& l) {
             l.color = "c2";
             l.dash = Dash::Dashed;
             l.width = 6;
             l.fill = 0.5;
             // Whether a line is hidden is not part of its style, so a reset must not make it
             // appear again.
             l.hidden = true;
         }),
         [](auto& l) { return resetStyle(l); }, lookWith([](Look& l) { l.hidden = true; })},
        {"reset of a shown line leaves no style", custom, [](auto& l) { return resetStyle(l); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole optional is compared, so an empty Look where nullopt is expected fails the
        // case.
        EXPECT_EQ(c.edit(c.before), c.after);
    }
}

TEST(StyleEdit, MenuShowsTheChipOfTheSlotInUseOnlyWithoutCustomColour) {
    EXPECT_EQ(pressedChip(std::nullopt, 3), 3);
    // Slot 11 wraps to chip 3, as 11 - 8 = 3.
    EXPECT_EQ(pressedChip(std::nullopt, 11), 3);
    // A stored reference wins over the line's own slot: "c6" is chip 5, counted from 0.
    EXPECT_EQ(pressedChip(lookWith([](Look& l) { l.color = "c6"; }), 0), 5);
    // A reference past the eight chips still has a chip to show as pressed.
    EXPECT_EQ(pressedChip(lookWith([](Look& l) { l.color = "c9"; }), 0), 0);
    // A hex colour belongs to no chip, so none is pressed.
    EXPECT_EQ(pressedChip(lookWith([](Look& l) { l.color = "#123456"; }), 3), std::nullopt);
    EXPECT_EQ(customColour(lookWith([](Look& l) { l.color = "c6"; })), std::nullopt);
    EXPECT_EQ(shownWidth(std::nullopt), 2.5);
    EXPECT_EQ(shownFillPercent(std::nullopt), 16);
    // A stored 0 must not be taken for a missing fill, which would show the default of 16.
    EXPECT_EQ(shownFillPercent(lookWith([](Look& l) { l.fill = 0.0; })), 0);
}

TEST(StyleEdit, RecentColoursReadCleanAndCapped) {
    struct Case {
        const char* json;
        std::vector<std::string> expected;
    };
    // Text that is not a JSON array gives an empty list, while inside an array only the bad
    // entries are skipped. Repeats are found after changing to lower case. Stored colours need
    // their "#", although the colour edits accept codes without it. Of nine valid colours the
    // first eight stay.
    const std::vector<Case> cases = {
        {"", {}},
        {"not json", {}},
        {R"({"a": "#112233"})", {}},
        {R"(["#112233", "#AABBCC", "#112233"])", {"#112233", "#aabbcc"}},
        {R"(["#12345", "112233", 7, null, "", "red", "#445566"])", {"#445566"}},
        {R"(["#000001","#000002","#000003","#000004","#000005","#000006","#000007","#000008","#000009"])",
         {"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007", "#000008"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readRecentColours(c.json), c.expected);
    }
}

TEST(StyleEdit, RememberedColourGoesFirstWithoutRepeatsAndTheOldestDropsOff) {
    std::vector<std::string> recent = {"#000001", "#000002", "#000003", "#000004",
                                       "#000005", "#000006", "#000007", "#000008"};
    // The colour is moved, not added a second time, so the list still has eight: 5, 1, 2, 3, 4, 6,
    // 7, 8.
    recent = rememberRecentColour(recent, "#000005");
    EXPECT_EQ(recent.front(), "#000005");
    EXPECT_EQ(recent.size(), 8u);
    recent = rememberRecentColour(recent, "ABCDEF");
    EXPECT_EQ(recent.front(), "#abcdef");
    EXPECT_EQ(recent.size(), 8u);
    // The new colour pushes out the last entry, which was 8 after the move above, so 7 is now at
    // the end.
    EXPECT_EQ(recent.back(), "#000007");
    // An invalid code gives the list back unchanged.
    EXPECT_EQ(rememberRecentColour(recent, "nope"), recent);
    EXPECT_EQ(readRecentColours(writeRecentColours(recent)), recent);
}

} // namespace
} // namespace app
