// Where dropped and dragged points land: grid rounding at the minor step or
// half of it, Shift for finer steps, the point tool's pull towards special
// points and curves, and the trace and readout under the pointer.
#include "graph/interaction/point_snap.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace graph {
namespace {

using testing::curveOf;
using testing::graphableOf;

// The view is 800 by 600 px at 40 px per unit around the origin, so one minor step covers 20 px
// and a 10 px pointer radius spans 0.25 units. The pixel offsets in the tests below rest on this.
const Viewport kView{0, 0, 40, 800, 600}; // major 2, minor 0.5

TEST(PointSnap, RoundingGoesToDecimalDigits) {
    // 0.1 + 0.2 is 0.30000000000000004 in doubles. The comparison is exact, so the result must be
    // the very double that the literal 0.3 gives; a merely close value fails.
    EXPECT_EQ(roundSignificant(0.1 + 0.2, 12), 0.3);
    EXPECT_EQ(roundSignificant(123456.789, 4), 123500);
    EXPECT_EQ(roundSignificant(-0.000123456, 2), -0.00012);
    // Negative zero compares equal to zero, so only the sign bit can show that it was normalised.
    EXPECT_FALSE(std::signbit(roundSignificant(-0.0, 12)));
    EXPECT_TRUE(std::isnan(roundSignificant(NAN, 12)));
    EXPECT_EQ(roundToStep(1.23, 0.25), 1.25);
    EXPECT_EQ(roundToStep(0.7, 0.1), 0.7); // 7 × 0.1 is 0.7000000000000001 before the cleanup
    EXPECT_FALSE(std::signbit(roundToStep(-0.01, 0.5)));
    EXPECT_EQ(roundToStep(1.0000000000001, 0), 1); // no step: only the significant digits
}

TEST(PointSnap, GridStepsForDraggedAndDroppedPoints) {
    struct Row {
        const char* what;
        WorldPoint (*snap)(const Viewport&, WorldPoint, bool);
        bool shift;
        WorldPoint expected;
    };
    const WorldPoint at{1.23, 2.37};
    // Worked from (1.23, 2.37): with step 0.5 the quotients 2.46 and 4.74 round to 2 and 5, giving
    // (1, 2.5). With 0.05 they are 24.6 and 47.4, giving (1.25, 2.35); with 0.25, 4.92 and 9.48
    // give (1.25, 2.25); with 0.025, 49.2 and 94.8 give (1.225, 2.375).
    const Row rows[] = {
        {"named point: minor step 0.5", snapDraggedPoint, false, {1, 2.5}},
        {"named point with Shift: 0.05", snapDraggedPoint, true, {1.25, 2.35}},
        {"drop: half the minor step", snapHalfStep, false, {1.25, 2.25}},
        {"drop with Shift: a tenth of that", snapHalfStep, true, {1.225, 2.375}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WorldPoint w = row.snap(kView, at, row.shift);
        EXPECT_EQ(w.x, row.expected.x);
        EXPECT_EQ(w.y, row.expected.y);
    }
    // Zoomed in the step shrinks with the grid (scale 400: minor 0.05).
    WorldPoint fine = snapDraggedPoint({0, 0, 400, 800, 600}, at, false);
    // The same result as the Shift row above, reached without Shift because the zoomed minor step
    // is itself 0.05.
    EXPECT_EQ(fine.x, 1.25);
    EXPECT_EQ(fine.y, 2.35);
}

// A scene holding the drawn curve y = x^2, as the builder would record it.
Scene parabolaScene(const Viewport& vp) {
    Scene scene;
    scene.width = vp.width;
    scene.height = vp.height;
    CurveRecord rec;
    // The id ties the drawn line to its formula: the tests pass a graphable that is also called
    // "c".
    rec.id = "c";
    // A flat list of x, y pairs in screen pixels, one pair per pixel column.
    Polyline line;
    for (double px = 0; px <= vp.width; px += 1) {
        double x = toWorldX(vp, px);
        line.push_back(px);
        line.push_back(toScreenY(vp, x * x));
    }
    rec.lines.push_back(line);
    scene.curves.push_back(rec);
    return scene;
}

TEST(PointSnap, PointToolTakesSpecialPointsExactly) {
    Scene empty;
    std::vector<PointOfInterest> interest{{1.4142135623, 0, InterestKind::XIntercept, {"c"}}};
    std::vector<Crossing> crossings{{-3.3333333, 1.1111111}};
    // Six pixels off in both directions is about 8.5 px from the intercept, inside the radius of
    // 10.
    double px = toScreenX(kView, 1.4142135623) + 6, py = toScreenY(kView, 0) - 6;
    // An empty scene and no graphables leave only the special points and the grid to choose from.
    WorldPoint w = snapPointTool(kView, empty, {}, interest, crossings, px, py, false, 10);
    EXPECT_EQ(w.x, 1.4142135623);
    EXPECT_EQ(w.y, 0);
    w = snapPointTool(kView, empty, {}, interest, crossings, toScreenX(kView, -3.3333333),
                      toScreenY(kView, 1.1111111) + 9, false, 10);
    EXPECT_EQ(w.x, -3.3333333);
    // Beyond the radius the grid wins.
    w = snapPointTool(kView, empty, {}, interest, crossings, px + 6, py, false, 10);
    // Now 12 px across and 6 px up, about 13.4 px away. The pointer's y is 6 / 40 = 0.15, which
    // rounds to 0.25 on the half-step grid.
    EXPECT_EQ(w.y, 0.25);
}

TEST(PointSnap, PointToolLandsOnTheCurveUnderThePointer) {
    Scene scene = parabolaScene(kView);
    engine::Graphables graphables{curveOf("c", "x^2")};
    // The pointer sits 3 px below the curve at x = 1.23. The x rounds to 1.25 and y is then the
    // formula's value there, 1.5625, not the grid's 1.5.
    double px = toScreenX(kView, 1.23), py = toScreenY(kView, 1.23 * 1.23) + 3;
    WorldPoint w = snapPointTool(kView, scene, graphables, {}, {}, px, py, false, 10);
    EXPECT_EQ(w.x, 1.25);
    EXPECT_EQ(w.y, 1.5625);
    // Away from the curve the point stays on the half-step grid.
    w = snapPointTool(kView, scene, graphables, {}, {}, px, py + 60, false, 10);
    EXPECT_EQ(w.x, 1.25);
    // 63 px below the curve the pointer is at y = 1.5129 - 1.575, about -0.06, which rounds to 0.
    EXPECT_EQ(w.y, 0);
}

TEST(PointSnap, PointToolKeepsTheGridWhereTheCurveHasNoValueNearby) {
    Scene scene = parabolaScene(kView);
    // The pointer lies right on the drawn line, so the line is within reach in every row; what
    // differs is the formula's value at the rounded x of 1.25.
    double px = toScreenX(kView, 1.23), py = toScreenY(kView, 1.23 * 1.23);
    struct Row {
        const char* what;
        engine::Graphable curve;
    };
    engine::Graphable restricted = curveOf("c", "x^2");
    // Accepts the pointer's own x of 1.23 but not the 1.25 it rounds to.
    restricted.mask = [](double x, double, double) { return x < 1.24; };
    const Row rows[] = {
        {"the restriction rejects the rounded x", restricted},
        {"the value at the rounded x shows 40 px away", curveOf("c", "x^2 + 1")},
        {"undefined at the rounded x", curveOf("c", "x^2 + sqrt(1.24 - x)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WorldPoint w = snapPointTool(kView, scene, {row.curve}, {}, {}, px, py, false, 10);
        EXPECT_EQ(w.x, 1.25);
        // The grid's answer: 1.5129 / 0.25 is about 6.05, so 6 steps make 1.5.
        EXPECT_EQ(w.y, 1.5);
    }
}

TEST(PointSnap, TraceFollowsFiniteValuesTheRestrictionAccepts) {
    auto root = curveOf("c", "sqrt(x)");
    ASSERT_TRUE(tracePoint(root, 4));
    EXPECT_DOUBLE_EQ(tracePoint(root, 4)->y, 2);
    EXPECT_FALSE(tracePoint(root, -1));
    // An explicit curve has no parameter, so this mask also demands that tracing passes NaN for t.
    // With any other t the check at 1 below would fail.
    root.mask = [](double x, double y, double t) { return std::isnan(t) && x < 3 && y >= 0; };
    EXPECT_TRUE(tracePoint(root, 1));
    EXPECT_FALSE(tracePoint(root, 4));
    // A curve giving x in terms of y has no single y for an x, and a lone point has no curve to
    // follow, so neither can be traced.
    EXPECT_FALSE(tracePoint(curveOf("s", "y^2", engine::RelOp::Eq, engine::CurveDir::X), 1));
    EXPECT_FALSE(tracePoint(graphableOf("p", engine::PointGraph{1, 1, true}, "P"), 1));
}

TEST(PointSnap, ReadoutShowsFourSignificantDigits) {
    EXPECT_EQ(readoutText({1.23456, -5}), "(1.235, -5)");
    EXPECT_EQ(readoutText({-0.0, 0.25}), "(0, 0.25)");
    // Four digits of 12345.6 give 12350, written out without an exponent, and the trailing zeros
    // of 2.000 are dropped.
    EXPECT_EQ(readoutText({12345.6, 2.0000001}), "(12350, 2)");
}

} // namespace
} // namespace graph
