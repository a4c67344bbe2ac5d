// Explicit curve sampling: poles and jumps split the curve, steps and
// steep stretches stay joined, cuts and isolated values are honoured,
// masks and screen clamps apply.
#include "graph/scene/curve_sampling.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace graph {
namespace {

using testing::fnOf;

Viewport view(double cx = 0, double cy = 0, double scale = 40, double w = 800, double h = 600) {
    return {cx, cy, scale, w, h};
}

std::vector<Polyline> sample(const std::string& formula, const Viewport& vp, engine::GraphMask mask = {},
                             std::vector<double> cuts = {}, std::vector<double> dots = {},
                             engine::CurveDir dir = engine::CurveDir::Y) {
    return sampleCurve(fnOf(formula, {dir == engine::CurveDir::Y ? "x" : "y"}), dir, vp, 1, mask, cuts, dots);
}

void expectDrawable(const std::vector<Polyline>& lines, const Viewport& vp) {
    for (const Polyline& line : lines) {
        ASSERT_GE(line.size(), 4u);
        ASSERT_EQ(line.size() % 2, 0u);
        for (std::size_t i = 0; i < line.size(); i += 2) {
            ASSERT_TRUE(std::isfinite(line[i]) && std::isfinite(line[i + 1]));
            EXPECT_GE(line[i + 1], -4 * vp.height);
            EXPECT_LE(line[i + 1], 5 * vp.height);
        }
    }
}

// No polyline has vertices strictly on both sides of screen x `sx`.
void expectNotJoinedAcross(const std::vector<Polyline>& lines, double sx) {
    for (const Polyline& line : lines) {
        bool left = false, right = false;
        for (std::size_t i = 0; i < line.size(); i += 2) {
            left = left || line[i] < sx - 1e-9;
            right = right || line[i] > sx + 1e-9;
        }
        EXPECT_FALSE(left && right) << "a polyline crosses x = " << sx;
    }
}

TEST(SampleCurve, PolesAreNeverJoined) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* formula;
        double cx;
        std::vector<double> poles;
    } cases[] = {
        {"1/x", 0, {0}},      // a sample falls on the pole
        {"1/x", 0.0123, {0}}, // none does: the jump test splits
        {"tan(x)", 0, {-2.5 * pi, -1.5 * pi, -0.5 * pi, 0.5 * pi, 1.5 * pi, 2.5 * pi}},
        {"tan(x)", 0.37, {-2.5 * pi, -1.5 * pi, -0.5 * pi, 0.5 * pi, 1.5 * pi, 2.5 * pi}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.formula << " cx " << c.cx);
        Viewport vp = view(c.cx);
        auto lines = sample(c.formula, vp);
        expectDrawable(lines, vp);
        EXPECT_EQ(lines.size(), c.poles.size() + 1);
        for (double pole : c.poles) expectNotJoinedAcross(lines, toScreenX(vp, pole));
    }
}

TEST(SampleCurve, StepsAndSteepStretchesStayConnected) {
    struct Case {
        const char* formula;
        std::size_t lines;
    } cases[] = {
        {"floor(x)", 1}, // 40 px risers, less than half the height
        {"x^3", 1},      // leaves the clamp range on both sides without breaking
        {"sqrt(x)", 1},  // undefined left of 0
        {"sqrt(-x^2)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Viewport vp = view();
        auto lines = sample(c.formula, vp);
        expectDrawable(lines, vp);
        EXPECT_EQ(lines.size(), c.lines);
    }
    // The staircase has vertical risers of one step each.
    auto stairs = sample("floor(x)", view());
    int risers = 0;
    for (std::size_t i = 3; i < stairs[0].size(); i += 2)
        if (std::fabs(stairs[0][i] - stairs[0][i - 2]) > 39) ++risers;
    EXPECT_EQ(risers, 20);
}

TEST(SampleCurve, FarValuesAreClampedAndKeepTheirDirection) {
    Viewport vp = view();
    auto lines = sample("1000000 x", vp);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0][1], 5 * 600);      // far below at the left
    EXPECT_DOUBLE_EQ(lines[0].back(), -4 * 600); // far above at the right
    EXPECT_DOUBLE_EQ(clampScreenX(vp, -1e9), -3200);
    EXPECT_DOUBLE_EQ(clampScreenX(vp, 1e9), 4000);
    EXPECT_DOUBLE_EQ(clampScreenY(vp, 17), 17);
}

TEST(SampleCurve, CutSplitsTheCurveAtTheBreakpoint) {
    // y = {x < 1: x, x + 1}, jumping at x = 1 (screen x 440).
    Viewport vp = view();
    auto lines = sample("{x < 1: x, x + 1}", vp, {}, {1}, {1});
    ASSERT_EQ(lines.size(), 2u);
    const Polyline& left = lines[0];
    const Polyline& right = lines[1];
    EXPECT_DOUBLE_EQ(left[left.size() - 2], 440);
    EXPECT_NEAR(left.back(), toScreenY(vp, 1), 1e-4); // ends at (1, 1)
    EXPECT_DOUBLE_EQ(right[0], 440);
    EXPECT_NEAR(right[1], toScreenY(vp, 2), 1e-4); // starts at (1, 2)
    // The regular sample on the cut is not taken again.
    EXPECT_NE(right[2], 440);
}

TEST(SampleCurve, CutsWalkDownTheScreenForCurvesInY) {
    // x = {y < 1: -1, 1}: the upper branch (world y > 1) is reached first.
    Viewport vp = view();
    auto lines = sample("{y < 1: -1, 1}", vp, {}, {1}, {}, engine::CurveDir::X);
    ASSERT_EQ(lines.size(), 2u);
    const Polyline& upper = lines[0];
    const Polyline& lower = lines[1];
    EXPECT_DOUBLE_EQ(upper[0], 440);
    EXPECT_DOUBLE_EQ(upper[1], 0);
    EXPECT_DOUBLE_EQ(upper[upper.size() - 2], 440);
    EXPECT_DOUBLE_EQ(upper.back(), 260);
    EXPECT_DOUBLE_EQ(lower[0], 360);
    EXPECT_DOUBLE_EQ(lower[1], 260);
}

TEST(SampleCurve, IsolatedValueIsSteppedOver) {
    // y = {x < 2: x, x > 2: x, 5}: no cut; the sample at x = 2 takes the
    // line's value, so (2, 5) is left to its marker.
    Viewport vp = view();
    auto lines = sample("{x < 2: x, x > 2: x, 5}", vp, {}, {}, {2, 2});
    ASSERT_EQ(lines.size(), 1u);
    bool found = false;
    for (std::size_t i = 0; i < lines[0].size(); i += 2) {
        if (lines[0][i] != 480) continue;
        found = true;
        EXPECT_NEAR(lines[0][i + 1], toScreenY(vp, 2), 1e-4);
    }
    EXPECT_TRUE(found);
    // Without the dot parameter the spike is drawn.
    auto spiky = sample("{x < 2: x, x > 2: x, 5}", vp);
    ASSERT_EQ(spiky.size(), 1u);
    EXPECT_EQ(spiky[0][2 * 480], 480);
    EXPECT_NEAR(spiky[0][2 * 480 + 1], toScreenY(vp, 5), 1e-9);
}

TEST(SampleCurve, MaskRemovesRejectedStretches) {
    Viewport vp = view();
    engine::GraphMask outsideBand = [](double x, double, double t) {
        EXPECT_TRUE(std::isnan(t));
        return x <= -2 || x >= 3;
    };
    auto lines = sample("x", vp, outsideBand);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0][lines[0].size() - 2], toScreenX(vp, -2));
    EXPECT_GE(lines[1][0], toScreenX(vp, 3));
    // For x = g(y) the mask sees (value, parameter).
    engine::GraphMask upperHalf = [](double, double y, double) { return y > 0; };
    auto upper = sample("y^2", vp, upperHalf, {}, {}, engine::CurveDir::X);
    ASSERT_EQ(upper.size(), 1u);
    for (std::size_t i = 1; i < upper[0].size(); i += 2) EXPECT_LT(upper[0][i], 300);
}

TEST(SampleCurve, CurvesInYRunDownTheScreen) {
    Viewport vp = view();
    auto lines = sample("y^2 - 2", vp, {}, {}, {}, engine::CurveDir::X);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2u * 601);
    for (std::size_t i = 0; i < lines[0].size(); i += 2) {
        double y = toWorldY(vp, lines[0][i + 1]);
        EXPECT_NEAR(lines[0][i], clampScreenX(vp, toScreenX(vp, y * y - 2)), 1e-9);
    }
}

TEST(SampleCurve, StepSetsTheSampleCount) {
    Viewport vp = view();
    auto fine = sampleCurve(fnOf("x"), engine::CurveDir::Y, vp, 0.5, {}, {}, {});
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_EQ(fine[0].size(), 2u * 1601);
    EXPECT_DOUBLE_EQ(fine[0][fine[0].size() - 2], 800);
}

// Past the edges in whole steps, on the same lattice, in both directions.
TEST(SampleCurve, SamplesBeyondTheEdgesWhenAsked) {
    Viewport vp = view();
    auto wide = sampleCurve(fnOf("x"), engine::CurveDir::Y, vp, 0.5, {}, {}, {}, 1.2);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].size(), 2u * (1601 + 6));
    EXPECT_DOUBLE_EQ(wide[0][0], -1.5);
    EXPECT_DOUBLE_EQ(wide[0][2], -1.0);
    EXPECT_DOUBLE_EQ(wide[0][wide[0].size() - 2], 801.5);
    auto tall = sampleCurve(fnOf("y", {"y"}), engine::CurveDir::X, vp, 1, {}, {}, {}, 4);
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_DOUBLE_EQ(tall[0][1], -4);
    EXPECT_DOUBLE_EQ(tall[0][tall[0].size() - 1], 604);
    // Nonsense reaches sample the area alone.
    for (double reach : {-3.0, std::nan(""), static_cast<double>(INFINITY)})
        EXPECT_EQ(sampleCurve(fnOf("x"), engine::CurveDir::Y, vp, 1, {}, {}, {}, reach)[0].size(), 2u * 801);
}

} // namespace
} // namespace graph
