// Colour texts and OKLCH conversion, the screen and exam themes, line
// styles in dark mode, dash patterns and palette slots.
#include "graph/style/colour.h"
#include "graph/style/line_style.h"
#include "graph/style/series_slots.h"
#include "graph/style/theme.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace graph {
namespace {

TEST(Colour, ParsesTheColourTextsTheInterfaceWrites) {
    struct Row {
        const char* text;
        std::optional<Colour> expected;
    };
    // A short hex digit is doubled, so #f80 means ff, 88, 00 and its green is 136. Channels out of
    // range are clamped, 300 to 255 and -5 to 0, but a missing or non-numeric channel rejects the
    // whole text. Of the colour words, transparent is read and blue is not.
    const Row rows[] = {
        {"#ff8000", Colour{255, 128, 0, 1}},
        {"#FF8000", Colour{255, 128, 0, 1}},
        {"#f80", Colour{255, 136, 0, 1}},
        {"rgb(1, 2, 3)", Colour{1, 2, 3, 1}},
        {"rgba(10, 20, 30, 0.25)", Colour{10, 20, 30, 0.25}},
        {" rgba(10,20,30,0) ", Colour{10, 20, 30, 0}},
        {"rgb(300, -5, 3)", Colour{255, 0, 3, 1}},
        {"transparent", Colour{0, 0, 0, 0}},
        {"oklch(100% 0 0)", Colour{255, 255, 255, 1}},
        {"", std::nullopt},
        {"#12", std::nullopt},
        {"#12345g", std::nullopt},
        {"blue", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"rgb(1, x, 3)", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseColour(row.text), row.expected);
    }
}

TEST(Colour, WritesHexWhenOpaqueAndRgbaOtherwise) {
    // Each channel takes two lowercase digits, so 10 is written as 0a.
    EXPECT_EQ(colourText({255, 0, 10, 1}), "#ff000a");
    EXPECT_EQ(colourText({30, 33, 39, 0.06}), "rgba(30, 33, 39, 0.06)");
    // Zero alpha still goes through the rgba form and is not turned into the word transparent.
    EXPECT_EQ(colourText({0, 0, 0, 0}), "rgba(0, 0, 0, 0)");
}

TEST(Colour, ConvertsOklchToSrgbExactly) {
    EXPECT_EQ(colourText(fromOklch({0.628, 0.2577, 29.23})), "#ff0000");
    EXPECT_EQ(colourText(fromOklch({1, 0, 0})), "#ffffff");
    EXPECT_EQ(colourText(fromOklch({0, 0, 0})), "#000000");
    // Out-of-gamut channels are clamped, never wrapped.
    Colour vivid = fromOklch({0.9, 0.4, 140});
    for (int c : {vivid.r, vivid.g, vivid.b}) EXPECT_TRUE(c >= 0 && c <= 255);

    Oklch red = toOklch({255, 0, 0, 1});
    EXPECT_NEAR(red.l, 0.628, 0.001);
    EXPECT_NEAR(red.c, 0.2577, 0.001);
    EXPECT_NEAR(red.h, 29.23, 0.05);
    Oklch blue = toOklch({0, 0, 255, 1});
    EXPECT_NEAR(blue.l, 0.452, 0.001);
    EXPECT_NEAR(blue.h, 264.05, 0.05);
    // White has no meaningful hue, so only its lightness is checked.
    EXPECT_NEAR(toOklch({255, 255, 255, 1}).l, 1, 1e-6);
}

TEST(Colour, RoundTripsEveryGreyAndSomeColoursThroughOklch) {
    // Steps of 5 cover 52 greys including both ends, since 255 is 51 · 5.
    for (int v = 0; v < 256; v += 5) {
        SCOPED_TRACE(v);
        Colour grey{v, v, v, 1};
        // Exact equality is possible because converting back rounds to whole channels, which
        // absorbs the small floating-point error.
        EXPECT_EQ(fromOklch(toOklch(grey)), grey);
    }
    for (Colour c : {Colour{45, 112, 179, 1}, Colour{200, 50, 90, 1}, Colour{10, 250, 30, 1}})
        EXPECT_EQ(fromOklch(toOklch(c)), c);
}

TEST(Colour, PaintsTranslucentColoursOverTheBackground) {
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(colourOf("#336699"), (Colour{0x33, 0x66, 0x99, 1}));
    // Without a second argument the background is white: half of 255 is 127.5, which rounds to
    // 128.
    EXPECT_EQ(colourOf("rgba(0, 0, 0, 0.5)"), (Colour{128, 128, 128, 1}));
    EXPECT_EQ(colourOf("rgba(255, 255, 255, 0.5)", "#000000"), (Colour{128, 128, 128, 1}));
    EXPECT_EQ(colourOf("transparent", "#102030"), (Colour{0x10, 0x20, 0x30, 1}));
    // Text that cannot be read paints nothing, so the white background remains.
    EXPECT_EQ(colourOf("not a colour"), (Colour{255, 255, 255, 1}));
    // Half of a half-transparent background: what a canvas reads back.
    EXPECT_EQ(colourOf("rgba(0, 0, 255, 0.5)", "rgba(255, 0, 0, 0.5)"), (Colour{85, 0, 170, 1}));
}

TEST(Colour, InvisibleColoursAreRecognised) {
    // Unreadable and empty texts count as invisible, just like an alpha of zero.
    for (const char* text : {"transparent", "", "rgba(1, 2, 3, 0)", "nonsense"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(isInvisibleColour(text));
    }
    // The minor grid of the screen theme uses this faint alpha, so it must still count as visible.
    EXPECT_FALSE(isInvisibleColour("rgba(1, 2, 3, 0.06)"));
    EXPECT_FALSE(isInvisibleColour("#000000"));
}

TEST(Theme, ScreenThemeFollowsTheModeAndExportsAddThePaper) {
    const std::regex hex("#[0-9a-f]{6}");
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Light ? "light" : "dark");
        Theme live = screenTheme(mode);
        Theme exported = screenTheme(mode, true);
        EXPECT_FALSE(live.background);
        // This has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(exported.background);
        EXPECT_EQ(*exported.background, screenColours(mode).paper);
        // The halo takes the paper colour even when the theme itself has no background.
        EXPECT_EQ(live.halo, screenColours(mode).paper);
        ASSERT_EQ(live.curves.size(), 8u);
        for (const auto& c : live.curves) EXPECT_TRUE(std::regex_match(c, hex)) << c;
        EXPECT_TRUE(std::regex_match(live.ink, hex));
        EXPECT_NE(live.gridMinor.find(", 0.06)"), std::string::npos) << live.gridMinor;
        EXPECT_EQ(live.gridMinor.rfind("rgba(", 0), 0u);
        EXPECT_EQ(live.font, "\"IBM Plex Sans\", \"Apple SD Gothic Neo\", \"Noto Sans KR\", sans-serif");
        EXPECT_EQ(live.fontSize, 13);
        EXPECT_EQ(live.curveWidth, 2.5);
        EXPECT_EQ(live.axisWidth, 1.25);
        EXPECT_EQ(live.fillOpacity, 0.16);
    }
    EXPECT_EQ(screenColours(ThemeMode::Light).paper, "#ffffff");
    EXPECT_NE(screenColours(ThemeMode::Light).ink, screenColours(ThemeMode::Dark).ink);
    // Dark ink is light and light ink is dark.
    EXPECT_GT(toOklch(*parseColour(screenColours(ThemeMode::Dark).ink)).l, 0.9);
    EXPECT_LT(toOklch(*parseColour(screenColours(ThemeMode::Light).ink)).l, 0.3);
}

TEST(Theme, ExamThemeIsBlackOnWhite) {
    Theme t = examTheme();
    EXPECT_EQ(t.background, "#ffffff");
    EXPECT_EQ(t.ink, "#000000");
    EXPECT_EQ(t.gridMinor, "transparent");
    // A palette with one entry makes each series black, because slots wrap around its length.
    EXPECT_EQ(t.curves, std::vector<std::string>{"#000000"});
    EXPECT_EQ(t.fillOpacity, 0.14);
    EXPECT_EQ(t.fontSize, 15);
    EXPECT_EQ(t.curveWidth, 1.4);
    EXPECT_EQ(t.font, t.mathFont);
    EXPECT_EQ(t.font.rfind("\"Times New Roman\"", 0), 0u);
}

TEST(Theme, PaletteSlotsWrapAround) {
    Theme t = screenTheme(ThemeMode::Light);
    EXPECT_EQ(t.curveColour(8), t.curves[0]);
    EXPECT_EQ(t.curveColour(10), t.curves[2]);
    // The remainder of a negative number is negative in C++, so -1 needs a correction before it
    // can index the last of the eight colours.
    EXPECT_EQ(t.curveColour(-1), t.curves[7]);
    EXPECT_EQ(examTheme().curveColour(5), "#000000");
}

TEST(LineStyle, CleaningDropsValuesOutOfRange) {
    LineStyle stored;
    stored.color = "#ABCDEF";
    // 12 is still accepted while 12.5 is dropped below, and a fill of 0 is kept as a real value,
    // not taken for an unset one.
    stored.width = 12;
    stored.fill = 0;
    stored.dash = Dash::Dotted;
    stored.exact = true;
    LineStyle clean = cleanLineStyle(stored);
    EXPECT_EQ(clean.color, "#abcdef");
    EXPECT_EQ(clean.width, 12);
    EXPECT_EQ(clean.fill, 0);
    EXPECT_EQ(clean.dash, Dash::Dotted);
    EXPECT_TRUE(clean.exact);

    struct Row {
        std::optional<std::string> color;
        std::optional<double> width, fill;
    };
    // Each row has a bad value in every field it sets, so cleaning must leave nothing at all.
    // Palette names outside c1 to c9 are refused, as are hex texts with 5 or 7 digits. NaN
    // compares false with everything, so a test for too small or too large alone would let it
    // through.
    const Row dropped[] = {{"red", 0.4, -0.1},
                           {"c0", 12.5, 1.01},
                           {"#12345", NAN, NAN},
                           {"c10", INFINITY, INFINITY},
                           {"#1234567", {}, {}}};
    for (const auto& row : dropped) {
        SCOPED_TRACE(row.color.value_or(""));
        LineStyle s;
        s.color = row.color;
        s.width = row.width;
        s.fill = row.fill;
        EXPECT_TRUE(cleanLineStyle(s).empty());
    }
    LineStyle palette;
    palette.color = "c9";
    EXPECT_EQ(cleanLineStyle(palette).color, "c9");
    EXPECT_EQ(dashFromText("dashed"), Dash::Dashed);
    EXPECT_EQ(dashFromText("wavy"), std::nullopt);
}

TEST(LineStyle, DarkCustomColoursAreLightenedUnlessExact) {
    struct Row {
        const char* color;
        const char* dark; // expected in dark mode
    };
    // A navy of lightness 0.30 keeps its hue and chroma; a deeper navy has
    // its chroma capped at 0.16 (and then clamped into sRGB).
    const Row rows[] = {{"#1b2a5e", "#8ba3e1"}, {"#000080", "#71a1ff"}, {"#FFCC00", "#ffcc00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.color);
        LineStyle style;
        style.color = row.color;
        EXPECT_EQ(lookFor(style, true).color, row.dark);
        EXPECT_EQ(lookFor(style, false).color, cleanLineStyle(style).color);
        // The exact flag switches the lightening off, and dark mode then gives the same colour as
        // light mode.
        style.exact = true;
        EXPECT_EQ(lookFor(style, true).color, cleanLineStyle(style).color);
    }
    LineStyle navy;
    navy.color = "#1b2a5e";
    Oklch before = toOklch(*parseColour("#1b2a5e"));
    Oklch after = toOklch(*parseColour(*lookFor(navy, true).color));
    // Only the lightness moves, from about 0.30 to 0.72. The tolerances on hue and chroma leave
    // room for rounding to whole sRGB channels.
    EXPECT_NEAR(after.l, 0.72, 0.005);
    EXPECT_NEAR(after.h, before.h, 1);
    EXPECT_NEAR(after.c, before.c, 0.005);
}

TEST(LineStyle, PaletteReferencesBecomeSlotsAndOtherFieldsPassThrough) {
    LineStyle style;
    style.color = "c3";
    style.dash = Dash::Dashed;
    style.width = 4;
    style.fill = 0.5;
    Look look = lookFor(style, true);
    // Palette names count from 1 and slots from 0, so c3 is slot 2. The colour stays unset, which
    // leaves the theme to supply the one for its mode.
    EXPECT_EQ(look.slot, 2);
    EXPECT_FALSE(look.color);
    EXPECT_EQ(look.dash, Dash::Dashed);
    EXPECT_EQ(look.width, 4);
    EXPECT_EQ(look.fill, 0.5);
    EXPECT_FALSE(lookFor(LineStyle{}, false).slot);
}

TEST(LineStyle, SwatchShowsTheColourTheLineIsDrawnIn) {
    const auto& light = screenColours(ThemeMode::Light).curves;
    const auto& dark = screenColours(ThemeMode::Dark).curves;
    LineStyle none;
    EXPECT_EQ(swatchColor(none, 0, false), light[0]);
    // Without a colour of its own the line uses its series, and 9 wraps around the eight colours
    // to index 1.
    EXPECT_EQ(swatchColor(none, 9, true), dark[1]);
    LineStyle palette;
    palette.color = "c4";
    // The palette reference beats the series number 0 passed here.
    EXPECT_EQ(swatchColor(palette, 0, false), light[3]);
    LineStyle custom;
    custom.color = "#1b2a5e";
    EXPECT_EQ(swatchColor(custom, 0, false), "#1b2a5e");
    // The swatch goes through the same lightening as the line, so the two match in dark mode.
    EXPECT_EQ(swatchColor(custom, 0, true), "#8ba3e1");
}

TEST(DashPattern, FollowsTheStyleThenTheInequality) {
    struct Row {
        const char* name;
        std::optional<Dash> dash;
        bool dashed;
        FigureStyle style;
        double width;
        std::vector<double> expected;
    };
    // On screen, the pattern for a strict inequality grows with the line: 8 and 6 at width 2.5
    // become 16 and 12 at width 5. An explicit dash style is looked at first, so Solid removes the
    // dashes an inequality would bring. Dots are dashes of length 0.1, which the round line caps
    // of curves turn into discs.
    const Row rows[] = {
        {"plain curve", std::nullopt, false, FigureStyle::Screen, 2.5, {}},
        {"strict inequality", std::nullopt, true, FigureStyle::Screen, 2.5, {8, 6}},
        {"strict inequality, thick", std::nullopt, true, FigureStyle::Screen, 5, {16, 12}},
        {"strict inequality on exam", std::nullopt, true, FigureStyle::Exam, 1.4, {5, 4}},
        {"solid style wins over the inequality", Dash::Solid, true, FigureStyle::Screen, 2.5, {}},
        {"dotted", Dash::Dotted, false, FigureStyle::Screen, 2.5, {0.1, 6}},
        {"dotted thin", Dash::Dotted, false, FigureStyle::Screen, 1, {0.1, 4}},
        {"dashed style", Dash::Dashed, false, FigureStyle::Screen, 2, {8, 6}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CurveRecord curve;
        curve.dash = row.dash;
        curve.dashed = row.dashed;
        auto pattern = dashPattern(curve, row.style, row.width);
        // The sizes must agree before the loop, which indexes the expected values by the length of
        // the pattern.
        ASSERT_EQ(pattern.size(), row.expected.size());
        for (std::size_t i = 0; i < pattern.size(); ++i) EXPECT_DOUBLE_EQ(pattern[i], row.expected[i]);
    }
}

TEST(SeriesSlots, KeepsSlotsAndReusesReleasedOnes) {
    SeriesSlots slots;
    // A new id takes the lowest free slot, and asking again for a known id returns the slot it
    // already holds.
    EXPECT_EQ(slots.seriesOf("a"), 0);
    EXPECT_EQ(slots.seriesOf("b"), 1);
    EXPECT_EQ(slots.seriesOf("c"), 2);
    EXPECT_EQ(slots.seriesOf("a"), 0);
    // A palette reference wins without taking a slot from anyone.
    EXPECT_EQ(slots.seriesOf("d", "c6"), 5);
    EXPECT_FALSE(slots.holds("d"));
    // A custom colour is not a palette reference, so b keeps its slot.
    EXPECT_EQ(slots.seriesOf("b", "#123456"), 1);

    // "b" was deleted, "p" is a point: their slots are freed.
    EXPECT_EQ(slots.seriesOf("p"), 3);
    // The list of what exists now: b is missing, and p is present but as a point, so release must
    // look at the kind of an entry as well as its name.
    engine::Graphables now;
    now.push_back(testing::curveOf("a", "x"));
    now.push_back(testing::curveOf("c", "x^2"));
    now.push_back(testing::pointOf("p", 1, 2));
    slots.release(now);
    EXPECT_FALSE(slots.holds("b"));
    EXPECT_FALSE(slots.holds("p"));
    // The freed slots 1 and 3 are handed out again from the lowest up, skipping 2, which c still
    // holds.
    EXPECT_EQ(slots.seriesOf("new"), 1);
    EXPECT_EQ(slots.seriesOf("newer"), 3);
    // A curve that stayed keeps its slot, and so its colour, through the release and the new
    // arrivals.
    EXPECT_EQ(slots.seriesOf("c"), 2);
}

} // namespace
} // namespace graph
