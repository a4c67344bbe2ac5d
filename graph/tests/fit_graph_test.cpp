// "Fit to the graph": sampled curves trimmed of their extreme 2%, fixed
// points kept whole, flat ranges widened and a tenth added on each side.
#include "graph/interaction/graph_gestures.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace graph {
namespace {

using testing::curveOf;
using testing::fnOf;
using testing::graphableOf;
using testing::pointOf;

const Viewport kView{0, 0, 40, 800, 600};

void expectFits(const std::optional<Viewport>& got, const Range& range) {
    ASSERT_TRUE(got);
    Viewport want = fitRange(kView, range, 1);
    EXPECT_NEAR(got->cx, want.cx, 1e-9);
    EXPECT_NEAR(got->cy, want.cy, 1e-9);
    EXPECT_NEAR(got->scale, want.scale, 1e-9);
    EXPECT_EQ(got->width, 800);
}

TEST(FitGraph, ParabolaDropsTwoPercentOfItsSamplesAtEachEnd) {
    // 401 samples across x −10 … 10: the 8 lowest and highest of each axis go,
    // leaving x −9.6 … 9.6 and y 0.04 … 96.04, then 10% on each side.
    expectFits(fitGraph({curveOf("c", "x^2")}, kView), Range{-11.52, 11.52, 0.04 - 9.6, 96.04 + 9.6});
}

TEST(FitGraph, PointsAreFixedAndAFlatRangeIsWidened) {
    expectFits(fitGraph({pointOf("p", 1, 2, "P"), pointOf("q", 3, 5)}, kView), Range{0.8, 3.2, 1.7, 5.3});
    // One point: both ranges are a single value, widened by 1 on each side.
    expectFits(fitGraph({pointOf("p", 1, 2)}, kView), Range{-0.2, 2.2, 0.8, 3.2});
    // A point beyond a curve's samples is never trimmed away.
    expectFits(fitGraph({curveOf("c", "0"), pointOf("p", 50, 20)}, kView),
               Range{-9.6 - 5.96, 50 + 5.96, -2, 22});
    engine::ScatterGraph scatter;
    scatter.pts = {{0, 0}, {4, 1}, {NAN, 7}};
    expectFits(fitGraph({graphableOf("s", scatter)}, kView), Range{-0.4, 4.4, -0.1, 1.1});
}

TEST(FitGraph, ParametricAndPolarCurvesUseTheirParameterRange) {
    engine::PolarGraph half;
    half.fr = fnOf("1", {"θ"});
    half.tmin = 0;
    half.tmax = 180;
    half.unit = std::numbers::pi / 180; // degrees: the upper half of the unit circle
    std::optional<Viewport> polar = fitGraph({graphableOf("h", half)}, kView);
    ASSERT_TRUE(polar);
    EXPECT_NEAR(polar->cx, 0, 1e-9);
    EXPECT_NEAR(polar->cy, 0.5, 0.02);

    engine::ParametricGraph ellipse;
    ellipse.fx = fnOf("3 + 4cos(t)", {"t"});
    ellipse.fy = fnOf("sin(t)", {"t"});
    ellipse.tmax = 2 * std::numbers::pi;
    std::optional<Viewport> param = fitGraph({graphableOf("e", ellipse)}, kView);
    ASSERT_TRUE(param);
    EXPECT_NEAR(param->cx, 3, 1e-6);
    EXPECT_NEAR(param->cy, 0, 1e-6);
    EXPECT_NEAR(param->scale, 800 / (8 * 0.99 * 1.2),
                800 / (8 * 1.2) * 0.02); // x decides: about 4.8 each side
}

TEST(FitGraph, SideWaysCurvesSampleAlongYAndRestrictionsCount) {
    // x = y^2 over the visible y −7.5 … 7.5.
    std::optional<Viewport> sideways =
        fitGraph({curveOf("c", "y^2", engine::RelOp::Eq, engine::CurveDir::X)}, kView);
    ASSERT_TRUE(sideways);
    EXPECT_NEAR(sideways->cy, 0, 1e-9);
    EXPECT_GT(sideways->cx, 20); // x reaches about 54

    engine::Graphable right = curveOf("c", "x");
    right.mask = [](double x, double, double) { return x > 0; };
    std::optional<Viewport> restricted = fitGraph({right}, kView);
    ASSERT_TRUE(restricted);
    EXPECT_NEAR(restricted->cx, 5, 0.3);
}

TEST(FitGraph, NothingToFitGivesNothing) {
    engine::ImplicitGraph circle;
    circle.fn = fnOf("x^2 + y^2 - 9", {"x", "y"});
    EXPECT_FALSE(fitGraph({}, kView));
    EXPECT_FALSE(fitGraph({graphableOf("i", circle)}, kView));
    EXPECT_FALSE(fitGraph({curveOf("c", "sqrt(-1 - x^2)")}, kView)); // never defined
}

} // namespace
} // namespace graph
