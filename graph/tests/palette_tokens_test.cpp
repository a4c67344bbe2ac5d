// The named colours: the OKLCH table turned into the bytes drawn, and the
// screen theme read from the same table.
#include "graph/style/palette_tokens.h"

#include "graph/style/theme.h"

#include <gtest/gtest.h>

namespace graph {
namespace {

TEST(PaletteTokens, TableConvertsToTheExpectedBytes) {
    // Paper is pure white in light; ink is a near-black blue-grey; the dark
    // background is near black; translucent tokens keep their opacity.
    EXPECT_EQ(tokenColour(Token::Paper, false), (Colour{255, 255, 255, 1}));
    const auto ink = tokenColour(Token::Ink, false);
    EXPECT_LT(ink.r, 50);
    EXPECT_LT(ink.r, ink.b);
    const auto bg = tokenColour(Token::Bg, true);
    EXPECT_LT(bg.r + bg.g + bg.b, 3 * 40);
    EXPECT_DOUBLE_EQ(tokenColour(Token::Grid2, true).alpha, .15);
    EXPECT_DOUBLE_EQ(tokenColour(Token::AccentSoft, false).alpha, .1);
    // The accent is a saturated blue in both themes, lighter in dark.
    const auto accent = tokenColour(Token::Accent, false), accentDark = tokenColour(Token::Accent, true);
    EXPECT_GT(accent.b, accent.r + 80);
    EXPECT_GT(accentDark.r + accentDark.g + accentDark.b, accent.r + accent.g + accent.b);
    EXPECT_EQ(tokenName(Token::FieldEdge), "--color-field-edge");
    EXPECT_EQ(paletteCurveColour(9, false), paletteCurveColour(1, false));
    EXPECT_EQ(paletteCurveColour(1, true), tokenColour(Token::Curve1, true));
}

TEST(PaletteTokens, ScreenColoursComeFromTheTable) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ScreenColours& screen = screenColours(dark ? ThemeMode::Dark : ThemeMode::Light);
        EXPECT_EQ(screen.paper, colourText(tokenColour(Token::Paper, dark)));
        EXPECT_EQ(screen.ink, colourText(tokenColour(Token::Ink, dark)));
        EXPECT_EQ(screen.secondGrid, colourText(tokenColour(Token::Grid2, dark)));
        ASSERT_EQ(screen.curves.size(), 8u);
        EXPECT_EQ(screen.curves[7], colourText(paletteCurveColour(8, dark)));
    }
}

} // namespace
} // namespace graph
