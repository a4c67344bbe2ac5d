// Crossings of drawn curves and shapes on hand-built scenes: segment tests,
// analytic refinement, the per-pair and total limits, and lines drawn far
// beyond the view.
#include "graph/interest/crossings.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace graph {
namespace {

using testing::curveOf;
using testing::fnOf;
using testing::graphableOf;
using testing::pointOf;

// Centred on the origin at 40 px per unit, so x runs from -10 to 10 and y from -7.5 to 7.5. Screen
// y grows downwards.
const Viewport kView{0, 0, 40, 800, 600};

// What the scene builder draws for y = f(x): one sample per pixel, split
// where the function has no value.
CurveRecord sampled(const engine::Graphable& g, const Viewport& vp) {
    // Works for explicit curves only: std::get throws if the graphable holds a shape or a point.
    const auto& fn = std::get<engine::CurveGraph>(g.data).fn;
    CurveRecord record;
    record.id = g.id;
    Polyline line;
    // Both edges are sampled, which makes 801 samples for a width of 800.
    for (double px = 0; px <= vp.width; px += 1) {
        double y = fn(toWorldX(vp, px));
        if (!std::isfinite(y)) {
            // A polyline is a flat list of x, y pairs, so four numbers are the two points a
            // segment needs. A lone sample between two gaps is dropped.
            if (line.size() >= 4) record.lines.push_back(line);
            line.clear();
            continue;
        }
        line.push_back(px);
        // Far values are held within four heights of the view, here -2400 to 3000, so steep curves
        // keep their direction without huge coordinates.
        line.push_back(std::clamp(toScreenY(vp, y), -4 * vp.height, 5 * vp.height));
    }
    // The last run has no gap after it to store it, so it is stored here.
    if (line.size() >= 4) record.lines.push_back(line);
    return record;
}

engine::Graphable circleOf(const std::string& id, double cx, double cy, double r) {
    engine::Shape s;
    s.type = engine::ShapeType::Circle;
    s.c = {cx, cy};
    s.r = r;
    return graphableOf(id, engine::ShapeGraph{s});
}

engine::Graphable lineOf(const std::string& id, engine::Point2 a, engine::Point2 b) {
    engine::Shape s;
    s.type = engine::ShapeType::Line;
    s.a = a;
    s.b = b;
    return graphableOf(id, engine::ShapeGraph{s});
}

CurveRecord circleRecord(const std::string& id, double cx, double cy, double r, const Viewport& vp) {
    CurveRecord record;
    record.id = id;
    Polyline line;
    // The 257th point repeats the first angle, which closes the outline.
    for (int k = 0; k <= 256; ++k) {
        double a = 2 * std::numbers::pi * k / 256;
        line.push_back(toScreenX(vp, cx + r * std::cos(a)));
        line.push_back(toScreenY(vp, cy + r * std::sin(a)));
    }
    record.lines.push_back(line);
    return record;
}

// A line as shapes are drawn: a polyline running thousands of pixels past
// both edges.
CurveRecord lineRecord(const std::string& id, engine::Point2 a, engine::Point2 b, const Viewport& vp) {
    CurveRecord record;
    record.id = id;
    Polyline line;
    // t is 0 at a and 1 at b. For a = (-2, -1), b = (2, 1) in kView, t = -400 gives x = -1602,
    // which is screen x -63680.
    for (double t : {-400.0, 0.0, 1.0, 400.0}) {
        line.push_back(toScreenX(vp, a.x + t * (b.x - a.x)));
        line.push_back(toScreenY(vp, a.y + t * (b.y - a.y)));
    }
    record.lines.push_back(line);
    return record;
}

// Ignores the order of the results. The tolerance applies to x and y separately, in world units.
bool hasPoint(const std::vector<Crossing>& crossings, double x, double y, double tol = 1e-9) {
    return std::any_of(crossings.begin(), crossings.end(),
                       [&](const Crossing& c) { return std::abs(c.x - x) < tol && std::abs(c.y - y) < tol; });
}

TEST(SegmentCrossings, FindsProperCrossingsOnly) {
    struct Row {
        const char* name;
        // Each segment is four numbers in a row: x1, y1, x2, y2.
        Segments a, b;
        std::vector<ScreenPoint> expected;
    };
    const Row rows[] = {
        {"cross", {0, 0, 10, 10}, {0, 10, 10, 0}, {{5, 5}}},
        {"touching end", {0, 0, 10, 0}, {5, 0, 5, 10}, {{5, 0}}},
        {"parallel", {0, 0, 10, 0}, {0, 1, 10, 1}, {}},
        {"collinear", {0, 0, 10, 0}, {5, 0, 15, 0}, {}},
        {"apart", {0, 0, 10, 10}, {20, 0, 30, -10}, {}},
        {"would cross if longer", {0, 0, 4, 4}, {0, 10, 10, 0}, {}},
        {"far cells", {1000, 1000, 1100, 1100}, {1000, 1100, 1100, 1000}, {{1050, 1050}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto found = segmentCrossings(row.a, row.b, 30);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(found.size(), row.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].x, row.expected[i].x, 1e-9);
            EXPECT_NEAR(found[i].y, row.expected[i].y, 1e-9);
        }
    }
}

TEST(SegmentCrossings, CrossingAtASharedVertexCountsOnce) {
    // A polyline bends exactly on the other line: both of its segments touch it.
    Segments a{0, 0, 10, 10, 10, 10, 20, 0};
    // The bend at (10, 10) lies inside this segment, so the end of one segment of a and the start
    // of the next both meet it there.
    Segments b{0, 10, 30, 10};
    EXPECT_EQ(segmentCrossings(a, b, 30).size(), 1u);
}

TEST(SegmentCrossings, LongSegmentsAreFoundEitherWay) {
    Segments shortOne{100, 90, 110, 110};
    Segments longOne{-20000, 100, 20000, 101};
    // Runs along y = x and meets shortOne exactly at its end (110, 110), so this pair also covers
    // a touching end.
    Segments diagonal{-9000, -9000, 9000, 9000};
    // Each pair is tried in both orders, because the long segment may be in either list.
    for (const Segments* other : {&longOne, &diagonal}) {
        EXPECT_EQ(segmentCrossings(shortOne, *other, 30).size(), 1u);
        EXPECT_EQ(segmentCrossings(*other, shortOne, 30).size(), 1u);
    }
    EXPECT_EQ(segmentCrossings(longOne, diagonal, 30).size(), 1u);
}

TEST(SegmentCrossings, StopsAtTheLimitAndRefusesHugeLists) {
    Segments zigzag; // crosses y = 50 once every 10 px, 100 times
    for (int k = 0; k < 100; ++k) {
        double x = 10.0 * k;
        // Even segments go from y = 40 to 60 and odd ones back, so segment k meets y = 50 at x =
        // 10k + 5.
        zigzag.insert(zigzag.end(), {x, k % 2 ? 60.0 : 40.0, x + 10, k % 2 ? 40.0 : 60.0});
    }
    Segments line{-5, 50, 2000, 50};
    EXPECT_EQ(segmentCrossings(zigzag, line, 30).size(), 30u);
    EXPECT_EQ(segmentCrossings(zigzag, line, 1000).size(), 100u);
    auto first = segmentCrossings(zigzag, line, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0].x, 5, 1e-9); // in the order of the first list
    EXPECT_NEAR(first[2].x, 25, 1e-9);

    Segments many;
    // Segment k passes x = 0.5 at y = k + 0.25, so ten of them, k = 0 to 9, do cross the vertical
    // line below. The empty result therefore comes from the length of the first list, not from the
    // geometry; with the lists exchanged, crossings are found.
    for (int k = 0; k < 6001; ++k) many.insert(many.end(), {0.0, 0.0 + k, 1.0, 0.5 + k});
    EXPECT_TRUE(segmentCrossings(many, Segments{0.5, -1, 0.5, 10}, 30).empty());
    EXPECT_FALSE(segmentCrossings(Segments{0.5, -1, 0.5, 10}, many, 30).empty());
}

TEST(ExactCrossing, IntersectsLinesCirclesAndFunctions) {
    const LineShape diagonal{{0, 0}, {1, 1}};
    const LineShape flat{{-3, 1}, {5, 1}};
    const LineShape vertical{{2, -1}, {2, 4}};
    const CircleShape unit{{0, 0}, 1};
    const CircleShape shifted{{1, 0}, 1};
    const FunctionShape square{fnOf("x^2"), {}};
    const FunctionShape line2x{fnOf("2x - 1"), {}};
    const double s = std::sqrt(0.5);
    struct Row {
        const char* name;
        AnalyticShape a, b;
        // The estimate to start from. It also picks between two solutions: the same line and
        // circle give (s, s) or (-s, -s) depending on it.
        WorldPoint near;
        std::optional<WorldPoint> expected;
    };
    // An empty result has several causes here. x^2 and 2x - 1 differ by (x - 1)^2, which touches
    // zero without changing sign. In the out of reach row the root at x = 1 is 0.5 from the
    // estimate, beyond the 0.1 passed below. A circle with a function gives nothing even though
    // they cross near (0.79, 0.62).
    const Row rows[] = {
        {"two lines", diagonal, flat, {0.9, 1.1}, WorldPoint{1, 1}},
        {"parallel lines", diagonal, LineShape{{0, 1}, {1, 2}}, {0, 0}, std::nullopt},
        {"line and circle, near side", unit, diagonal, {0.6, 0.8}, WorldPoint{s, s}},
        {"line and circle, far side", diagonal, unit, {-0.6, -0.8}, WorldPoint{-s, -s}},
        {"line misses circle", LineShape{{0, 2}, {1, 2}}, unit, {0, 1}, std::nullopt},
        {"zero-length line", LineShape{{0, 0}, {0, 0}}, unit, {0, 1}, std::nullopt},
        {"two circles", unit, shifted, {0.5, -0.9}, WorldPoint{0.5, -std::sqrt(0.75)}},
        {"same centre", unit, CircleShape{{0, 0}, 2}, {1, 0}, std::nullopt},
        {"function and line", square, flat, {0.98, 1.02}, WorldPoint{1, 1}},
        {"line and function", flat, square, {-1.03, 1}, WorldPoint{-1, 1}},
        {"function and vertical line", square, vertical, {2, 4}, WorldPoint{2, 4}},
        {"two functions (tangent at 1)", square, line2x, {1.0, 1.0}, std::nullopt},
        {"two functions", square, FunctionShape{fnOf("x + 2"), {}}, {2.05, 4}, WorldPoint{2, 4}},
        {"out of reach", square, flat, {1.5, 1}, std::nullopt},
        {"circle and function", unit, square, {0.8, 0.6}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The answer must not depend on which shape comes first.
        for (bool swap : {false, true}) {
            SCOPED_TRACE(swap ? "swapped" : "as given");
            // The 0.1 is no strict bound for a line and a circle: the near side estimate (0.6,
            // 0.8) is about 0.14 from its expected answer.
            auto got = swap ? exactCrossing(row.b, row.a, row.near, 0.1)
                            : exactCrossing(row.a, row.b, row.near, 0.1);
            ASSERT_EQ(got.has_value(), row.expected.has_value());
            if (!got) continue;
            EXPECT_NEAR(got->x, row.expected->x, 1e-12);
            EXPECT_NEAR(got->y, row.expected->y, 1e-12);
        }
    }
}

TEST(ExactCrossing, PolygonUsesTheEdgeNearestThePoint) {
    engine::Shape square;
    square.type = engine::ShapeType::Polygon;
    square.pts = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    auto g = graphableOf("q", engine::ShapeGraph{square});
    struct Row {
        WorldPoint near;
        WorldPoint a, b;
    };
    // The third row expects the closing edge from the last vertex back to the first, which the
    // vertex list only implies.
    const Row rows[] = {{{1, 0.1}, {0, 0}, {2, 0}}, {{1.9, 1}, {2, 0}, {2, 2}}, {{0.1, 1.2}, {0, 2}, {0, 0}}};
    for (const Row& row : rows) {
        auto shape = analyticShapeAt(g, row.near);
        ASSERT_TRUE(shape && std::holds_alternative<LineShape>(*shape));
        const auto& line = std::get<LineShape>(*shape);
        // Compared exactly, since the edge should carry the polygon's own vertices, in their
        // stored order.
        EXPECT_EQ(line.a.x, row.a.x);
        EXPECT_EQ(line.a.y, row.a.y);
        EXPECT_EQ(line.b.x, row.b.x);
        EXPECT_EQ(line.b.y, row.b.y);
    }
    // Curves of the form x = g(y) and points have no analytic shape.
    EXPECT_FALSE(analyticShapeAt(curveOf("x", "y^2", engine::RelOp::Eq, engine::CurveDir::X), {0, 0}));
    EXPECT_FALSE(analyticShapeAt(pointOf("p", 1, 1), {1, 1}));
}

// A circle and a line through it, the line drawn far beyond the view as
// shape lines are: in either order, with either one selected or none.
TEST(FindCrossings, CircleAndLineCrossAtTheExactPoints) {
    const engine::Point2 a{-2, -1}, b{2, 1}; // y = x/2
    engine::Graphables gs{circleOf("c", 1, 0.5, 3), lineOf("l", a, b)};
    // The records hold what is drawn and gs the exact shapes, matched by id. The 256-sided outline
    // lies up to about 0.0002 inside the true circle, so the 1e-9 tolerance of hasPoint is met
    // only if crossings are refined on the exact shapes.
    const CurveRecord circle = circleRecord("c", 1, 0.5, 3, kView);
    const CurveRecord line = lineRecord("l", a, b, kView);
    // (x − 1)² + (x/2 − 1/2)² = 9, so x = 1 ± 6/√5.
    const double d = 6 / std::sqrt(5.0);
    for (bool circleFirst : {true, false}) {
        Scene scene;
        scene.curves =
            circleFirst ? std::vector<CurveRecord>{circle, line} : std::vector<CurveRecord>{line, circle};
        // Selecting either shape keeps both crossings, unlike selecting a function curve in the
        // next test.
        for (std::optional<std::string> selected :
             {std::optional<std::string>{}, std::optional<std::string>{"c"},
              std::optional<std::string>{"l"}}) {
            SCOPED_TRACE(std::string(circleFirst ? "circle first" : "line first") + ", selected " +
                         selected.value_or("nothing"));
            auto found = findCrossings(scene, gs, kView, selected);
            ASSERT_EQ(found.size(), 2u);
            EXPECT_TRUE(hasPoint(found, 1 + d, (1 + d) / 2));
            EXPECT_TRUE(hasPoint(found, 1 - d, (1 - d) / 2));
        }
    }
}

TEST(FindCrossings, CurvesCrossingAreRefinedAndSnapped) {
    // w stays in this list but loses its drawn record below, which makes it the selection without
    // a curve at the end.
    engine::Graphables gs{curveOf("a", "x"), curveOf("b", "2 - x"), curveOf("w", "sin(x) + 0.3")};
    Scene scene;
    for (const auto& g : gs) scene.curves.push_back(sampled(g, kView));
    // Only a and b: their crossing is exactly (1, 1) after refinement.
    scene.curves.pop_back();
    auto found = findCrossings(scene, gs, kView, std::nullopt);
    ASSERT_EQ(found.size(), 1u);
    // Exact equality on purpose: a refined value that is merely close to 1 would fail.
    EXPECT_EQ(found[0].x, 1);
    EXPECT_EQ(found[0].y, 1);

    // Selected, the crossing is already one of a's points of interest.
    EXPECT_TRUE(findCrossings(scene, gs, kView, std::string("a")).empty());
    // A drawn point on it hides it as well.
    engine::Graphables withPoint = gs;
    // 0.05 units are 2 px at this scale, so the point need not sit exactly on the crossing to hide
    // it. It goes into a copy, which leaves gs without a point for the last check.
    withPoint.push_back(pointOf("p", 1.05, 1));
    EXPECT_TRUE(findCrossings(scene, withPoint, kView, std::nullopt).empty());
    // Nothing is drawn for a selection that has no curve.
    EXPECT_TRUE(findCrossings(scene, gs, kView, std::string("w")).empty());
}

TEST(FindCrossings, AuxiliaryRecordsBelongToTheirOwner) {
    engine::Graphables gs{curveOf("a", "x"), curveOf("b", "2 - x")};
    Scene scene;
    scene.curves.push_back(sampled(gs[0], kView));
    CurveRecord marks = sampled(gs[1], kView);
    // No graphable has this id. The part before the colon names the owner, and the exact x = 1
    // below depends on finding b's function through it.
    marks.id = "b:marks";
    scene.curves.push_back(marks);
    auto found = findCrossings(scene, gs, kView, std::nullopt);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].x, 1);
}

TEST(FindCrossings, LimitsPerPairAndInTotal) {
    // 2·sin(8x) meets each horizontal line about 50 times in view.
    engine::Graphables gs{curveOf("w", "2 sin(8x)"), curveOf("h0", "0")};
    Scene scene;
    for (const auto& g : gs) scene.curves.push_back(sampled(g, kView));
    auto pair = findCrossings(scene, gs, kView, std::nullopt);
    // Zeros of the sine are π/8 apart, about 51 across the view, so the limit and not the curve
    // sets this count.
    ASSERT_EQ(pair.size(), kCrossingsPerPair);
    for (const Crossing& c : pair) {
        // Index of the nearest zero: x near 0.785 gives k = 2, so the crossing must be at 2π/8.
        double k = std::round(c.x * 8 / std::numbers::pi);
        EXPECT_NEAR(c.x, k * std::numbers::pi / 8, 1e-9);
        EXPECT_EQ(c.y, 0);
    }

    // Horizontal lines never meet each other, so each one adds a single pair, with w. Together the
    // four pairs must fill the total limit.
    for (const char* level : {"1.5", "-1.5", "0.9"}) {
        gs.push_back(curveOf(std::string("h") + level, level));
        scene.curves.push_back(sampled(gs.back(), kView));
    }
    auto all = findCrossings(scene, gs, kView, std::nullopt);
    EXPECT_EQ(all.size(), kMaxCrossings);
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Multiplying by the scale turns world distance into pixels: crossings that are kept
            // lie at least 6 px apart, also across pairs.
            double apart = std::hypot(all[i].x - all[j].x, all[i].y - all[j].y) * kView.scale;
            EXPECT_GE(apart, 6) << i << " " << j;
        }
    }
}

TEST(FindCrossings, OnlyTheFirstSixteenLinesAreSearched) {
    engine::Graphables gs;
    Scene scene;
    for (int k = 0; k < 16; ++k) { // parallel lines: no crossings among them
        gs.push_back(curveOf("p" + std::to_string(k), std::to_string(k * 0.3 - 6) + " + 0.1x"));
        scene.curves.push_back(sampled(gs.back(), kView));
    }
    // The 17th record. It crosses all sixteen lines inside the view, the first at x = 16 / 3.1,
    // about 5.16, so the empty results come from the limit alone.
    gs.push_back(curveOf("v", "10 - 3x"));
    scene.curves.push_back(sampled(gs.back(), kView));
    EXPECT_TRUE(findCrossings(scene, gs, kView, std::nullopt).empty());
    // Selecting the curve does not move it into the searched sixteen.
    EXPECT_TRUE(findCrossings(scene, gs, kView, std::string("v")).empty());
}

} // namespace
} // namespace graph
