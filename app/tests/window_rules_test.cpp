// Theme order, stored tool and number form, layout by width, splash timing
// and the palette tokens.
#include "app/shell/window_rules.h"

#include <gtest/gtest.h>

using namespace app;

TEST(WindowRules, ThemeButtonCyclesSystemLightDarkAndBack) {
    for (Theme start : {Theme::System, Theme::Light, Theme::Dark}) {
        SCOPED_TRACE(std::string(themeText(start)));
        Theme t = start;
        // Three steps must lead back to the start from each theme, so none is unreachable.
        for (int i = 0; i < 3; ++i) t = nextTheme(t);
        EXPECT_EQ(t, start);
    }
    EXPECT_EQ(nextTheme(Theme::System), Theme::Light);
    EXPECT_EQ(nextTheme(Theme::Light), Theme::Dark);
}

TEST(WindowRules, DarkFlagFollowsTheSystemOnlyForMatchSystem) {
    EXPECT_TRUE(isDarkTheme(Theme::Dark, false));
    EXPECT_FALSE(isDarkTheme(Theme::Light, true));
    EXPECT_TRUE(isDarkTheme(Theme::System, true));
    EXPECT_FALSE(isDarkTheme(Theme::System, false));
    // The system preference is judged from the brightness of the window colour: dark grey means
    // dark, near white means light.
    EXPECT_TRUE(prefersDarkFromWindowColour(0x30, 0x30, 0x30));
    EXPECT_FALSE(prefersDarkFromWindowColour(0xef, 0xef, 0xef));
}

TEST(WindowRules, StoredToolReadsUnknownAsGraph) {
    struct Row {
        // No value stands for a setting that was never stored. Names must match exactly: "Graph"
        // gives the graph tool only as the fallback, and a quoted name is unknown because tools
        // are stored as plain text.
        std::optional<std::string_view> stored;
        Tool tool;
    } rows[] = {{std::nullopt, Tool::Graph},  {"graph", Tool::Graph}, {"geo", Tool::Geo},
                {"projects", Tool::Projects}, {"Graph", Tool::Graph}, {"\"calc\"", Tool::Graph}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.stored.value_or("(missing)")));
        EXPECT_EQ(toolFromText(row.stored), row.tool);
    }
}

TEST(WindowRules, NumberFormIsAJsonStringAndFallsBackToExact) {
    EXPECT_EQ(numberFormToStored(engine::NumberForm::Decimal), "\"decimal\"");
    EXPECT_EQ(numberFormFromStored(numberFormToStored(engine::NumberForm::Decimal)),
              engine::NumberForm::Decimal);
    // Unlike the tool, this value is stored with its JSON quotes, so a bare decimal is not valid
    // and falls back.
    for (std::string_view bad : {"decimal", "{", "3", "\"other\""}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_EQ(numberFormFromStored(bad), engine::NumberForm::Exact);
    }
    EXPECT_EQ(numberFormFromStored(std::nullopt), engine::NumberForm::Exact);
}

TEST(WindowRules, LayoutByWindowSize) {
    const WindowLayout wide = layoutFor(1280, 820);
    EXPECT_TRUE(wide.twoColumns);
    EXPECT_EQ(wide.panelWidth, 416);
    EXPECT_TRUE(wide.showWordMark && wide.showLanguage && wide.showTheme && wide.showProjectButton);

    EXPECT_TRUE(layoutFor(960, 600).twoColumns); // exactly 60 rem
    const WindowLayout stacked = layoutFor(959, 800);
    EXPECT_FALSE(stacked.twoColumns);
    EXPECT_EQ(stacked.stageHeight, 416);              // 52% of 800
    // 52% of 2000 would be 1040.
    EXPECT_EQ(layoutFor(900, 2000).stageHeight, 520); // capped
    // The limits belong to the narrower layout: the project button is hidden at 900 and shown at
    // 901, and the theme button likewise at 640 and 641.
    EXPECT_FALSE(layoutFor(900, 800).showProjectButton);
    EXPECT_TRUE(layoutFor(901, 800).showProjectButton);

    const WindowLayout narrow = layoutFor(640, 800);
    EXPECT_FALSE(narrow.showWordMark || narrow.showLanguage || narrow.showTheme);
    EXPECT_TRUE(layoutFor(641, 800).showTheme);
}

TEST(WindowRules, SplashLeavesAfterTheMinimumUnlessMotionIsReduced) {
    // The first argument is the time already shown: 200 + 750 makes the minimum 950. Past that, or
    // with reduced motion, nothing is left to wait.
    EXPECT_EQ(splashLeaveDelay(200, false), 750);
    EXPECT_EQ(splashLeaveDelay(2000, false), 0);
    EXPECT_EQ(splashLeaveDelay(200, true), 0);
    EXPECT_EQ(splashLeaveDelay(2000, true), 0);
}
