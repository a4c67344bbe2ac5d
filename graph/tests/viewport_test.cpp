// Viewport mappings, zoom, pan and fit, grid spacing and axis-number texts.
#include "graph/viewport/frame.h"
#include "graph/viewport/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>

namespace graph {
namespace {

// With the default size the centre of the view lies at pixel (400, 300).
Viewport view(double cx, double cy, double scale, double w = 800, double h = 600) {
    return {cx, cy, scale, w, h};
}

// The view's centre (1, 2) must land on pixel (400, 300), and one unit away is 40 pixels away. The
// way back is checked at a pixel that is no round number.
TEST(Viewport, MapsWorldToScreenWithYDownAndBack) {
    Viewport vp = view(1, 2, 40);
    EXPECT_DOUBLE_EQ(toScreenX(vp, 1), 400);
    EXPECT_DOUBLE_EQ(toScreenY(vp, 2), 300);
    EXPECT_DOUBLE_EQ(toScreenX(vp, 2), 440);
    EXPECT_DOUBLE_EQ(toScreenY(vp, 3), 260); // world up is screen up
    WorldPoint w = toWorld(vp, 123.5, 77.25);
    EXPECT_NEAR(toScreenX(vp, w.x), 123.5, 1e-12);
    EXPECT_NEAR(toScreenY(vp, w.y), 77.25, 1e-12);

    // 800 pixels at 40 per unit are 20 units, 10 on either side of the centre; 600 pixels are 15
    // units.
    Range r = visibleRange(view(0, 0, 40));
    EXPECT_DOUBLE_EQ(r.xmin, -10);
    EXPECT_DOUBLE_EQ(r.xmax, 10);
    EXPECT_DOUBLE_EQ(r.ymin, -7.5);
    EXPECT_DOUBLE_EQ(r.ymax, 7.5);
}

TEST(Viewport, ZoomKeepsThePointUnderTheCursor) {
    struct Case {
        double scale, factor, expectScale;
    } cases[] = {
        {40, 2, 80},
        {40, 0.5, 20},
        {9000000, 10, kMaxScale},     // clamped at the top
        {0.0002, 0.1, kMinZoomScale}, // clamped at the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The cursor at (650, 120) is 250 pixels right of the centre and 180 above it, so a zoom
        // that held the centre instead would be noticed.
        Viewport vp = view(3, -1, c.scale);
        WorldPoint before = toWorld(vp, 650, 120);
        Viewport z = zoomAt(vp, c.factor, 650, 120);
        EXPECT_DOUBLE_EQ(z.scale, c.expectScale);
        // The tolerance grows with the coordinate. At scale 0.0002 the point lies 250 / 0.0002 =
        // 1,250,000 units from the centre, where 1e-9 would ask for more digits than a double
        // holds.
        EXPECT_NEAR(toWorldX(z, 650), before.x, 1e-9 * std::max(1.0, std::fabs(before.x)));
        EXPECT_NEAR(toWorldY(z, 120), before.y, 1e-9 * std::max(1.0, std::fabs(before.y)));
        EXPECT_EQ(vp.scale, c.scale); // the input is untouched
    }
}

TEST(Viewport, PanFollowsThePointer) {
    Viewport vp = panBy(view(0, 0, 40), 80, 40);
    // Dragging right shows smaller x, dragging down shows larger y.
    EXPECT_DOUBLE_EQ(vp.cx, -2);
    // The 40 pixels dragged down are one unit at this scale and raise the centre by 1; the 80 to
    // the right lower its x by 2.
    EXPECT_DOUBLE_EQ(vp.cy, 1);
}

TEST(Viewport, FitShowsTheRangeWithEqualScales) {
    // The last argument is the margin; 1 lets the range touch the edges. Without it the default of
    // 0.92 applies, as in the check on the 2 by 2 range, where the height decides with 600 / 2 =
    // 300.
    Viewport vp = fitRange(view(5, 5, 40), {-10, 10, -5, 5}, 1);
    EXPECT_DOUBLE_EQ(vp.scale, 40); // min(800/20, 600/10)
    EXPECT_DOUBLE_EQ(vp.cx, 0);
    EXPECT_DOUBLE_EQ(vp.cy, 0);
    EXPECT_DOUBLE_EQ(fitRange(view(0, 0, 1), {0, 2, 0, 2}).scale, 300 * 0.92);
    // Far wider than zooming would allow.
    EXPECT_DOUBLE_EQ(fitRange(view(0, 0, 1), {-1e12, 1e12, -1, 1}, 1).scale, kMinFitScale);
}

TEST(Viewport, FitIgnoresEmptyInvertedAndUnboundedRanges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Viewport vp = view(1, 2, 40);
    // In order: no width, x inverted, y inverted, a NaN bound, and an infinite range. The last one
    // passes the order check and is stopped by the test for finite bounds.
    Range bad[] = {{1, 1, 0, 1}, {2, 1, 0, 1}, {0, 1, 3, 0}, {nan, 1, 0, 1}, {-inf, inf, 0, 1}};
    for (const Range& r : bad) {
        Viewport out = fitRange(vp, r, 1);
        EXPECT_EQ(out.cx, 1);
        EXPECT_EQ(out.scale, 40);
    }
    // A view without a size gives no scale to compute, so it must come back unchanged.
    Viewport noSize = fitRange(view(1, 2, 40, 0, 0), {0, 10, 0, 10}, 1);
    EXPECT_EQ(noSize.scale, 40);
}

// The major step is the smallest of the 1, 2, 5 series that spans at least the target in pixels.
// At scale 16 and target 80 that needs 80 / 16 = 5 units, so the major is 5 and the minor a fifth
// of it.
TEST(GridSteps, MajorsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double scale, target, major, minor;
    } cases[] = {
        {40, 80, 2, 0.5},    // e = 2 splits in four
        {100, 80, 1, 0.2},   // n = 0.8: only e = 10 of r = 0.1 reaches it
        {80, 80, 1, 0.2},    //
        {79.95, 80, 1, 0.2}, // within the 0.999 slack
        {80.05, 80, 1, 0.2}, // just below a power of ten
        {16, 80, 5, 1},      //
        {400, 80, 0.2, 0.05}, {1, 80, 100, 20}, {0.001, 80, 100000, 20000}, {40, 60, 2, 0.5}, // exam target
        {60, 60, 1, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " @ " << c.target);
        GridSteps s = gridSteps(c.scale, c.target);
        // Relative tolerance, because the steps run from 0.05 to 100000 and are built from rounded
        // powers of ten.
        EXPECT_NEAR(s.major, c.major, c.major * 1e-12);
        EXPECT_NEAR(s.minor, c.minor, c.minor * 1e-12);
    }
}

// For a major of 1.6 the bar is 1.44, which π/2 = 1.571 clears although it is below 1.6. Majors of
// 200 and 1000 lie past the table and take the next power of two times π: 200 / π = 63.7 gives
// 64π.
TEST(PiStep, FirstTableEntryCoveringNineTenthsOfTheMajor) {
    struct Case {
        double major;
        int num, den;
    } cases[] = {
        {0.2, 1, 12}, {0.5, 1, 6},  {1.6, 1, 2},  {2, 1, 1},
        {5, 2, 1},    {100, 32, 1}, {200, 64, 1}, {1000, 512, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        PiStep p = piStep(c.major);
        EXPECT_EQ(p.num, c.num);
        EXPECT_EQ(p.den, c.den);
        // The step must agree with its own fraction, since tick positions use the step and tick
        // texts the fraction.
        EXPECT_NEAR(p.step, c.num * std::numbers::pi / c.den, 1e-12 * p.step);
    }
}

// Uses the overload that picks the notation from the value alone. For 1e15 + 100 with a step of
// 100 the digits must reach from the 15th power down to the 2nd, hence 13 decimals.
TEST(FormatTick, UsesTheStepsDecimalsOrExponentForm) {
    struct Case {
        double value, step;
        const char* text;
    } cases[] = {
        {0, 1, "0"},
        {1e-12, 1, "0"},
        {2, 2, "2"},
        {-4, 2, "\u22124"}, // the typographic minus, as π numbers have it
        {0.5, 0.5, "0.5"},
        {1, 0.5, "1"},
        {1.5, 0.5, "1.5"},
        {0.1 + 0.2, 0.1, "0.3"}, // rounding noise of the stepping
        {0.25, 0.05, "0.25"},
        {0.05, 0.05, "0.05"},
        {100, 20, "100"},
        {1500000, 500000, "1.5e6"},
        {1000000, 500000, "1e6"},
        {0.00002, 0.00001, "2e\u22125"},
        {-0.00002, 0.00001, "\u22122e\u22125"},
        // as many digits as tell a number from its neighbours a step away
        {1234567, 1, "1.234567e6"},
        {1234567, 1000, "1.235e6"},
        {1e15 + 100, 100, "1.0000000000001e15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatTick(c.value, c.step), c.text);
    }
}

TEST(FrameNumbers, AreDistinctAndInOneNotationAlongAnAxis) {
    // Views chosen where short texts would collide or notations would mix: far from the origin,
    // zoomed far in or out, and close to the switch to exponents at a million.
    const Viewport views[] = {
        {1e15, 1e15, 1, 800, 600}, {1234567, 0, 0.0004, 800, 600}, {0, 0, 2e6, 800, 600},
        {0, 0, 40, 800, 600},      {999990, 0, 40, 800, 600}, // 999990 … 1000010
    };
    for (const Viewport& vp : views) {
        SCOPED_TRACE(std::to_string(vp.cx) + " at " + std::to_string(vp.scale));
        Frame frame = buildFrame(vp, FrameOptions{});
        for (bool columns : {false, true}) {
            std::set<std::string> texts;
            int exponents = 0, count = 0;
            for (const Label& l : frame.labels) {
                // Numbers of the y axis have the Middle baseline and those of the x axis Top,
                // which is how one pass picks its axis. Zero is left out because it reads "0" in
                // either notation.
                if (l.kind != LabelKind::Tick || l.text == "0" || (l.baseline == Baseline::Middle) != columns)
                    continue;
                EXPECT_TRUE(texts.insert(l.text).second) << "repeated: " << l.text;
                exponents += l.text.find('e') != std::string::npos;
                ++count;
            }
            // All texts of the axis have an exponent or none has.
            EXPECT_TRUE(exponents == 0 || exponents == count) << exponents << " of " << count;
        }
    }
}

// The tick is k·num/den times π in lowest terms: k = 6 with 1/12 gives 6/12, shown as π/2, and k =
// 3 with 2/1 gives 6π. A factor or denominator of 1 is not written.
TEST(FormatPiTick, ReducedMultiplesOfPi) {
    struct Case {
        long long k;
        int num, den;
        const char* text;
    } cases[] = {
        {0, 1, 2, "0"},           {1, 1, 2, "π/2"},      {2, 1, 2, "π"},           {3, 1, 2, "3π/2"},
        {4, 1, 2, "2π"},          {-1, 1, 1, "\u2212π"}, {-3, 1, 4, "\u22123π/4"}, {6, 1, 12, "π/2"},
        {-2, 1, 12, "\u2212π/6"}, {3, 2, 1, "6π"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatPiTick(c.k, c.num, c.den), c.text);
    }
}

// Coordinates keep the ASCII hyphen, unlike axis numbers. -0.0004 rounds to a negative zero, whose
// sign must be dropped.
TEST(FormatCoord, IntegersAsIsOthersToThreeDecimals) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2, "2"},           {-3, "-3"},    {0, "0"},       {1.0 / 3, "0.333"}, {2.5, "2.5"},
        {1.23456, "1.235"}, {2.0004, "2"}, {-0.0004, "0"}, {-2.75, "-2.75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatCoord(c.value), c.text);
    }
}

} // namespace
} // namespace graph
