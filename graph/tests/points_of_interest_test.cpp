// Points of interest of a selected curve: intercepts, extrema and
// intersections, with poles, masks and the view's x range.
#include "graph/interest/points_of_interest.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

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

// These tests run findPointsOfInterest on small sets of graphables and compare the kinds,
// coordinates and curve ids it returns for one selected id. Most start from this shared view,
// which fixes the x range that is searched; a few pass their own view to move or empty that range.
// Curves come from formula text, and two helpers reduce the result to kind names or to a count per
// kind. Coordinates are often compared exactly, which works because results come back cleaned, and
// the last test checks that cleaning by itself.
const Viewport kView{0, 0, 40, 800, 600}; // x from −10 to 10, y from −7.5 to 7.5

// Keeps the order of the input, so comparing the result checks the sort order along with the
// kinds.
std::vector<std::string> kindsOf(const std::vector<PointOfInterest>& points) {
    std::vector<std::string> out;
    for (const PointOfInterest& p : points) out.push_back(interestKindText(p.kind));
    return out;
}

int count(const std::vector<PointOfInterest>& points, InterestKind kind) {
    int n = 0;
    for (const PointOfInterest& p : points) n += p.kind == kind;
    return n;
}

// At x = 0 the minimum and the y-intercept share the point (0, -4). Both are listed, with the
// minimum first.
TEST(PointsOfInterest, ParabolaHasWholeNumberInterceptsAndMinimumSortedByX) {
    engine::Graphables gs{curveOf("a", "x^2 - 4")};
    auto points = findPointsOfInterest(gs, kView, "a");
    // Stops the test on a wrong size, since the loop below indexes four points.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(kindsOf(points),
              (std::vector<std::string>{"x-intercept", "min", "y-intercept", "x-intercept"}));
    // Exactly equal: the coordinates are cleaned so that they print as integers.
    const double expected[4][2] = {{-2, 0}, {0, -4}, {0, -4}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i][0]);
        EXPECT_EQ(points[i].y, expected[i][1]);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own check; a negative
        // zero could print as "-0".
        EXPECT_FALSE(std::signbit(points[i].x) && points[i].x == 0);
        EXPECT_EQ(points[i].ids, std::vector<std::string>{"a"});
    }
}

TEST(PointsOfInterest, MaximumIsFoundPrecisely) {
    engine::Graphables gs{curveOf("a", "3 - (x - 1)^2"), curveOf("s", "sin(x)")};
    auto points = findPointsOfInterest(gs, kView, "a");
    ASSERT_EQ(count(points, InterestKind::Max), 1);
    for (const PointOfInterest& p : points) {
        if (p.kind != InterestKind::Max) continue;
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(p.y, 3);
    }

    // sin has flat tops where the golden section alone wanders; every
    // extremum still lands on π/2 + kπ.
    auto sine = findPointsOfInterest(gs, kView, "s");
    // The extrema in view are ±π/2, ±3π/2 and ±5π/2, the last at about ±7.85. The next pair, at
    // about ±11, lies outside -10 to 10, which leaves six.
    EXPECT_EQ(count(sine, InterestKind::Max) + count(sine, InterestKind::Min), 6);
    for (const PointOfInterest& p : sine) {
        if (p.kind != InterestKind::Max && p.kind != InterestKind::Min) continue;
        // Finds the nearest expected extremum: x = -4.712 gives k = -2, hence π/2 - 2π. A
        // tolerance is needed because these positions are irrational, while the heights of ±1 can
        // be exact.
        double k = std::round((p.x - std::numbers::pi / 2) / std::numbers::pi);
        EXPECT_NEAR(p.x, std::numbers::pi / 2 + k * std::numbers::pi, 1e-9);
        EXPECT_EQ(std::abs(p.y), 1);
        EXPECT_EQ(p.kind == InterestKind::Max, p.y > 0);
    }
}

TEST(PointsOfInterest, PolesAndInflectionsGiveNoFalsePoints) {
    struct Row {
        const char* formula;
        std::vector<std::string> kinds;
    };
    // 1/x has no value at 0 and so no y-intercept either. 1/(x - 0.01) is -100 at x = 0, and that
    // intercept is listed although it lies far below the visible y range. The pole at 0.01 must
    // not pass for a zero, even though the sign changes there.
    const Row rows[] = {
        // The sample at 0 is above its left neighbour but below its right one.
        {"x^3", {"x-intercept", "y-intercept"}},
        // The sign change across 0 is between values far beyond the view.
        {"1/x", {}},
        {"1/(x - 0.01)", {"y-intercept"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.formula);
        engine::Graphables gs{curveOf("a", row.formula)};
        EXPECT_EQ(kindsOf(findPointsOfInterest(gs, kView, "a")), row.kinds);
    }
}

// tan changes sign at its poles as well as at its zeros, so a search that trusted sign changes
// alone would also report π/2 + kπ.
TEST(PointsOfInterest, TangentHasZerosAtMultiplesOfPiOnly) {
    engine::Graphables gs{curveOf("a", "tan(x)")};
    auto points = findPointsOfInterest(gs, kView, "a");
    EXPECT_EQ(count(points, InterestKind::Max), 0);
    EXPECT_EQ(count(points, InterestKind::Min), 0);
    EXPECT_EQ(count(points, InterestKind::YIntercept), 1);
    // 3π is about 9.42 and still in view, while 4π is about 12.57 and is not.
    ASSERT_EQ(count(points, InterestKind::XIntercept), 7); // −3π … 3π
    // Starts left of the view's edge at -10, so the first zero passes the check for strictly
    // rising x, which also rules out duplicates.
    double last = -100;
    for (const PointOfInterest& p : points) {
        if (p.kind != InterestKind::XIntercept) continue;
        double k = std::round(p.x / std::numbers::pi);
        EXPECT_NEAR(p.x, k * std::numbers::pi, 1e-9);
        EXPECT_EQ(p.y, 0);
        EXPECT_GT(p.x, last);
        last = p.x;
    }
}

TEST(PointsOfInterest, IntersectionIsListedFromEitherCurve) {
    // The point p lies on curve a, and c, which is x = y^2, crosses a at (0, 0) and b at (4, -2).
    // Neither may add an intersection, so each search finds just the one at (1, 1).
    engine::Graphables gs{curveOf("a", "x"), curveOf("b", "2 - x"), pointOf("p", 5, 5),
                          curveOf("c", "y^2", engine::RelOp::Eq, engine::CurveDir::X)};
    for (auto [self, other] : {std::pair{"a", "b"}, std::pair{"b", "a"}}) {
        SCOPED_TRACE(self);
        auto points = findPointsOfInterest(gs, kView, self);
        ASSERT_EQ(count(points, InterestKind::Intersection), 1);
        for (const PointOfInterest& p : points) {
            if (p.kind != InterestKind::Intersection) continue;
            EXPECT_EQ(p.x, 1);
            EXPECT_EQ(p.y, 1);
            // The selected curve's id comes first, so the order of the ids swaps with the
            // selection.
            EXPECT_EQ(p.ids, (std::vector<std::string>{self, other}));
        }
    }
}

// A square root reaches zero where its domain ends and never goes negative, so there is no sign
// change to find. These zeros have to be detected from the end of the domain itself.
TEST(PointsOfInterest, ZerosAtTheEndOfTheDomainAndAtTheViewsEdge) {
    struct Case {
        const char* formula;
        Viewport view;
        std::vector<double> zeros;
    };
    // With 40 pixels per unit, each view reaches 10 units either side of its centre. A centre of
    // 12 therefore starts at x = 2, exactly on the zero of sqrt(4 - x^2), and a centre of 3 covers
    // -7 to 13.
    const Case cases[] = {
        {"sqrt(4 - x^2)", kView, {-2, 2}},
        {"sqrt(4 - x^2)", {0.013, 0, 40, 800, 600}, {-2, 2}}, // no sample falls on ±2
        {"sqrt(x)", {3, 0, 40, 800, 600}, {0}},               // 0 on the left edge, beside nothing
        {"sqrt(4 - x^2)", {12, 0, 40, 800, 600}, {2}},        // 2 on the left edge, nothing right of it
        {"sqrt(x) + 1", kView, {}},                           // ends above the axis
        {"ln(x)", kView, {1}},                                // ends at -inf
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " at " + std::to_string(c.view.cx));
        engine::Graphables gs{curveOf("a", c.formula)};
        std::vector<double> zeros;
        for (const PointOfInterest& p : findPointsOfInterest(gs, c.view, "a"))
            if (p.kind == InterestKind::XIntercept) zeros.push_back(p.x);
        // Compares whole vectors, so an extra, repeated or misplaced zero fails too.
        EXPECT_EQ(zeros, c.zeros);
    }
}

// -abs(floor(x)) is the hardest case: it is 0 on [0, 1) and -1 on both neighbouring steps, yet
// this raised plateau must not count as a maximum.
TEST(PointsOfInterest, FlatRunsAreNoExtrema) {
    for (const char* formula : {"floor(x)", "ceil(x)", "-floor(x)", "round(x/2)", "-abs(floor(x))", "3"}) {
        SCOPED_TRACE(formula);
        engine::Graphables gs{curveOf("a", formula)};
        auto points = findPointsOfInterest(gs, kView, "a");
        EXPECT_EQ(count(points, InterestKind::Max) + count(points, InterestKind::Min), 0);
    }
    // A peak whose two middle samples tie is still one.
    engine::Graphables peak{curveOf("a", "1 - (x - 0.025)^2")};
    auto points = findPointsOfInterest(peak, kView, "a");
    ASSERT_EQ(count(points, InterestKind::Max), 1);
}

TEST(PointsOfInterest, RestrictionHidesPointsOutsideIt) {
    engine::Graphable g = curveOf("a", "x^2 - 4");
    // The test is strict, so x = 0 is hidden as well. That removes the minimum, the y-intercept
    // and one intersection; x = -2 and x = -3 fail it too, which leaves only the zero at 2.
    g.mask = [](double x, double, double) { return x > 0; };
    engine::Graphables gs{g, curveOf("b", "-3x - 4")}; // meets the parabola at x = −3 and x = 0
    auto points = findPointsOfInterest(gs, kView, "a");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].kind, InterestKind::XIntercept);
    EXPECT_EQ(points[0].x, 2);
}

TEST(PointsOfInterest, OnlyExplicitCurvesInXAreSearchedInTheVisibleRange) {
    engine::Graphables gs{
        curveOf("a", "x^2 - 4"), curveOf("x", "y^2", engine::RelOp::Eq, engine::CurveDir::X),
        pointOf("p", 1, 1),
        graphableOf("i", engine::ImplicitGraph{fnOf("x^2 + y^2 - 9", {"x", "y"}), engine::RelOp::Eq})};
    // Covers a curve giving x in terms of y, a point, an implicit circle and an id that is not in
    // the list. Each gives an empty result.
    for (const char* id : {"x", "p", "i", "missing"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(findPointsOfInterest(gs, kView, id).empty());
    }
    // A view without width or height has no range to search, even for a curve that otherwise has
    // points.
    EXPECT_TRUE(findPointsOfInterest(gs, Viewport{0, 0, 40, 0, 0}, "a").empty());

    // Moved right so that x runs from 1 to 21: no y-intercept, one zero.
    auto shifted = findPointsOfInterest(gs, Viewport{11, 0, 40, 800, 600}, "a");
    EXPECT_EQ(kindsOf(shifted), std::vector<std::string>{"x-intercept"});
}

TEST(PointsOfInterest, CoordinatesAreCleaned) {
    // Two rules show here. -3.9999999999 fits in 12 significant digits, so only snapping to a near
    // integer turns it into -4. The other values keep 12 significant digits rather than a fixed
    // number of decimals: 1/3 keeps twelve decimals, but 123456.789123 keeps six.
    const double rows[][2] = {
        {2.0000000000001, 2},
        {-3.9999999999, -4},
        {0.1 + 0.2, 0.3},
        {1.0 / 3, 0.333333333333},
        {1e-12, 0},
        {-1e-12, 0},
        {123456.7891234567, 123456.789123},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(cleanCoordinate(row[0]), row[1]);
    }
    // The table's equality check cannot tell -0.0 from 0.0, so the sign is checked here.
    EXPECT_FALSE(std::signbit(cleanCoordinate(-0.0)));
    EXPECT_FALSE(std::signbit(cleanCoordinate(-1e-12)));
}

} // namespace
} // namespace graph
