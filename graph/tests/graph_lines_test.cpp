// Scenes, points of interest and crossings of real lines: the path from
// text through the line program's graphables to what is drawn.
#include "engine/program/line_program.h"
#include "graph/export/svg_writer.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/scene/build_scene.h"
#include "graph/style/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace graph {
namespace {

// Holds a line program built from plain text, so a test can draw a scene and pass the same
// graphables to the point and crossing finders. Ids follow list position: the first string becomes
// "L1", the second "L2". Tests look up curves, fills and points by those ids, so inserting a line
// shifts the ids after it.
class Lines {
public:
    explicit Lines(std::vector<std::string> lines) {
        for (size_t k = 0; k < lines.size(); ++k) program.set("L" + std::to_string(k + 1), lines[k]);
    }
    Scene scene(const Viewport& vp, SceneOptions options = {}) const {
        return buildScene(program.graphables(), vp, options);
    }
    engine::LineProgram program;
};

// Centred on (0, 0) at 40 pixels per unit, 800 by 600 pixels: x runs from -10 to 10 and y from
// -7.5 to 7.5. The pole lists and point counts below depend on this range.
const Viewport kView{0, 0, 40, 800, 600};

// The pointer aims into s.curves, so the Scene must stay alive in a local variable while it is
// used. Null means that no curve was drawn for the id, which the test of whole-number functions
// expects.
const CurveRecord* curveOf(const Scene& s, const std::string& id) {
    for (const auto& c : s.curves)
        if (c.id == id) return &c;
    return nullptr;
}

// Whether some polyline has consecutive vertices on both sides of world x.
bool joinedAcross(const CurveRecord& c, double x) {
    // A polyline is a flat list x0, y0, x1, y1 in screen pixels, so the x values sit at even
    // indices. The product below is negative when two neighbours lie strictly on opposite sides,
    // whichever way the line runs; a vertex exactly at sx gives zero and does not count.
    double sx = toScreenX(kView, x);
    for (const auto& line : c.lines)
        for (size_t k = 2; k + 1 < line.size(); k += 2)
            if ((line[k - 2] - sx) * (line[k] - sx) < 0) return true;
    return false;
}

TEST(GraphLines, PolesAreNeverJoined) {
    struct Case {
        const char* line;
        std::vector<double> poles;
    };
    // Half of pi. The poles of tan(x) are its odd multiples: 5h is about 7.85 and in view, 7h is
    // about 11 and past the edge at 10.
    const double h = std::acos(-1.0) / 2;
    const Case cases[] = {{"y = 1/x", {0}},
                          {"y = tan(x)", {-5 * h, -3 * h, -h, h, 3 * h, 5 * h}},
                          {"y = 1/(x - 0.5)^2", {0.5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines({c.line});
        Scene s = lines.scene(kView);
        const CurveRecord* curve = curveOf(s, "L1");
        ASSERT_TRUE(curve);
        // Each pole cuts the curve once, so the six poles of tan(x) leave seven polylines. The
        // pole at 0.5 has to cut as well, although the curve rises on both sides of it and never
        // changes sign.
        EXPECT_EQ(curve->lines.size(), c.poles.size() + 1);
        for (double pole : c.poles) EXPECT_FALSE(joinedAcross(*curve, pole)) << pole;
    }
}

// The steps of floor(x) are finite jumps, yet the curve is expected in one piece. Poles and the
// jump of a piecewise line do split it.
TEST(GraphLines, AStaircaseStaysConnected) {
    Lines lines({"y = floor(x)"});
    Scene s = lines.scene(kView);
    const CurveRecord* c = curveOf(s, "L1");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lines.size(), 1u);
}

TEST(GraphLines, APiecewiseJumpGetsOpenAndFilledDots) {
    Lines lines({"y = {x < 1: x, x + 1}"});
    Scene s = lines.scene(kView);
    const CurveRecord* c = curveOf(s, "L1");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->lines.size(), 2u);
    double sx = toScreenX(kView, 1);
    // The first branch ends at (1, 1), the second starts at (1, 2).
    const Polyline& first = c->lines[0];
    // The last two numbers of a polyline are its final vertex, the first two its starting vertex.
    EXPECT_NEAR(first[first.size() - 2], sx, 1e-6);
    EXPECT_NEAR(first.back(), toScreenY(kView, 1), 1e-4);
    EXPECT_NEAR(c->lines[1][0], sx, 1e-6);
    EXPECT_NEAR(c->lines[1][1], toScreenY(kView, 2), 1e-4);
    ASSERT_EQ(s.points.size(), 2u);
    for (const auto& p : s.points) {
        EXPECT_NEAR(p.x, sx, 1e-6);
        EXPECT_TRUE(p.colored);
        // At x = 1 the condition x < 1 fails, so the value is 1 + 1 = 2 and that end is filled,
        // while the end at height 1 is excluded and open. Tying the flag to the height keeps the
        // check independent of the order of the dots.
        EXPECT_EQ(p.open, std::fabs(p.y - toScreenY(kView, 1)) < 1e-4);
    }
}

TEST(GraphLines, AreaBetweenCurvesStopsAtTheLowerCurve) {
    // The curves meet where x^2 + x - 6 = 0, at x = -3 and x = 2. The inequality of the third line
    // gives the upper bound, the condition in braces the lower one.
    Lines lines({"let f(x) = 4 - x^2", "let g(x) = x - 2", "y <= f(x) {y >= g(x)}"});
    Scene s = lines.scene(kView);
    auto fill =
        std::find_if(s.fills.begin(), s.fills.end(), [](const FillRecord& f) { return f.id == "L3"; });
    ASSERT_NE(fill, s.fills.end());
    EXPECT_TRUE(fill->polys.empty());
    ASSERT_FALSE(fill->rects.empty());
    // Every shaded cell lies between the two curves.
    for (size_t k = 0; k + 3 < fill->rects.size(); k += 4) {
        // A rectangle takes four numbers: x, y, width and height. The sample lies one pixel in
        // from the left edge at half height. The slack of 0.2 units, 8 pixels at this scale,
        // leaves room for cells that straddle a curve.
        WorldPoint w = toWorld(kView, fill->rects[k] + 1, fill->rects[k + 1] + fill->rects[k + 3] / 2);
        EXPECT_LE(w.y, 4 - w.x * w.x + 0.2);
        EXPECT_GE(w.y, w.x - 2 - 0.2);
    }
}

TEST(GraphLines, PointsOfInterestOfARealLine) {
    Lines lines({"let f(x) = x^2 - 4", "y = 2 - x"});
    // The points are those of L1 alone, so the y-intercept (0, 2) of L2 is absent. The
    // intersections solve x^2 - 4 = 2 - x, giving x = -3 and x = 2.
    auto points = findPointsOfInterest(lines.program.graphables(), kView, "L1");
    struct Expected {
        double x, y;
        InterestKind kind;
    };
    // The comparison goes by index, so order matters: ascending x, with one entry per kind where a
    // place has two roles, such as (2, 0).
    const Expected expected[] = {{-3, 5, InterestKind::Intersection}, {-2, 0, InterestKind::XIntercept},
                                 {0, -4, InterestKind::Min},          {0, -4, InterestKind::YIntercept},
                                 {2, 0, InterestKind::Intersection},  {2, 0, InterestKind::XIntercept}};
    ASSERT_EQ(points.size(), std::size(expected));
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(points[k].x, expected[k].x); // cleaned to whole numbers
        EXPECT_EQ(points[k].y, expected[k].y);
        EXPECT_EQ(points[k].kind, expected[k].kind);
    }
}

TEST(GraphLines, ACircleAndALineCrossExactlyInEitherOrder) {
    const std::vector<std::vector<std::string>> orders = {
        {"circle((0, 0), 2)", "line((-3, 0), (3, 0))"},
        {"line((-3, 0), (3, 0))", "circle((0, 0), 2)"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        Lines lines(order);
        Scene s = lines.scene(kView);
        // Selecting neither line, the first or the second must yield the same two crossings.
        for (std::optional<std::string> selected :
             {std::optional<std::string>(), std::optional<std::string>("L1"),
              std::optional<std::string>("L2")}) {
            auto crossings = findCrossings(s, lines.program.graphables(), kView, selected);
            ASSERT_EQ(crossings.size(), 2u);
            std::vector<double> xs{crossings[0].x, crossings[1].x};
            std::sort(xs.begin(), xs.end());
            // Exact equality is intended: x^2 + 0 = 4 gives -2 and 2 without rounding. The values
            // are sorted first because the order of the crossings is not part of the check.
            EXPECT_EQ(xs[0], -2);
            EXPECT_EQ(xs[1], 2);
            EXPECT_EQ(crossings[0].y, 0);
        }
    }
}

TEST(GraphLines, AnExamFigureOfAWorksheetLine) {
    Lines lines({"y = x^2 - 2x", "let P = (3, 3)"});
    SceneOptions options;
    options.style = FigureStyle::Exam;
    Scene s = lines.scene({0, 0, 40, 600, 400}, options);
    // Guides from P to both axes, labelled with its coordinates.
    EXPECT_EQ(s.guides.size(), 8u);
    // Text and kind must match on the same label, so a tick reading "3" would not pass for the
    // guide label.
    auto has = [&](const std::string& text, LabelKind kind) {
        return std::any_of(s.labels.begin(), s.labels.end(),
                           [&](const Label& l) { return l.text == text && l.kind == kind; });
    };
    EXPECT_TRUE(has("3", LabelKind::Guide));
    EXPECT_TRUE(has("P", LabelKind::Point));
    EXPECT_TRUE(has("y = x^2 \u2212 2x", LabelKind::Curve)); // typographic minus on exam figures
    EXPECT_TRUE(has("O", LabelKind::Origin));
    std::string svg = sceneToSvg(s, examTheme());
    EXPECT_NE(svg.find("stroke-dasharray=\"3 3\""), std::string::npos);
}

} // namespace
} // namespace graph

namespace graph {
namespace {

TEST(GraphLines, CurvesThatCoincideOrLieOnTheAxisListNoPointsAlongThem) {
    Lines lines({"let f(x) = x^3 - 3x", "y = f(x)", "y = x^3 - 3x", "y = {x < 0: x, 0}"});
    // L1, L2 and L3 are the same cubic, so an intersection listed for L2 may name L4 alone as its
    // partner. L4 really does meet the cubic, for instance at x = -2, where both are -2.
    for (const auto& p : findPointsOfInterest(lines.program.graphables(), kView, "L2"))
        EXPECT_TRUE(p.kind != InterestKind::Intersection || p.ids[1] == "L4") << p.x;
    auto onAxis = findPointsOfInterest(lines.program.graphables(), kView, "L4");
    // At most where it reaches the axis, not at every sample along it.
    for (const auto& p : onAxis)
        if (p.kind != InterestKind::Intersection) {
            // L4 is zero for every x from 0 on, so the whole right half lies on the axis. Points
            // other than intersections must stay within 0.1 units, or 4 pixels, of where it
            // arrives.
            EXPECT_LT(std::fabs(p.x), 0.1) << interestKindText(p.kind);
        }
}

TEST(GraphLines, CurvesThatCoincideHaveNoCrossingsAlongThem) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<double> xs; // the crossings that are real, by x
    };
    // In the second case L1 and L2 are one curve and both cross y = x, where x^3 = 4x. Each of -2,
    // 0 and 2 is still expected once, not once per line.
    const Case cases[] = {
        {{"let f(x) = x^3 - 3x", "y = f(x)"}, {}},
        {{"let f(x) = x^3 - 3x", "y = f(x)", "y = x"}, {-2, 0, 2}},
        {{"circle((0, 0), 2)", "circle((0, 0), 2)", "y = 0"}, {-2, 2}},
        // no exact forms: what is drawn twice coincides on screen
        {{"x^2 + y^2 = 4", "x^2 + y^2 = 4"}, {}},
        // one stretch in common; where the lines part they cross once
        {{"y = {x < 1: x, 2 - x}", "y = x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Lines lines(c.lines);
        Scene s = lines.scene(kView);
        auto crossings = findCrossings(s, lines.program.graphables(), kView, std::nullopt);
        std::vector<double> xs;
        for (const auto& p : crossings) xs.push_back(p.x);
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], c.xs[k], 1e-9);
    }
}

TEST(GraphLines, CrossingsWithAnImplicitCurveAreRefinedOnItsFormula) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::pair<double, double>> points; // closed forms, by x
    };
    // With u = x^2 the equation becomes u^2 - u - 3 = 0. Its other root is negative, so x is plus
    // or minus the root of u, about 1.518, and y = u - 1, about 1.303.
    const double u = (1 + std::sqrt(13.0)) / 2; // x^2 of x^2 + (x^2 - 1)^2 = 4
    // Putting y = 1/x into the circle gives t^2 - 4t + 1 = 0 for t = x^2, so t is 2 minus or plus
    // the root of 3. Since a times b is 1, the point at a has height b and the reverse.
    const double a = std::sqrt(2 - std::sqrt(3.0)), b = std::sqrt(2 + std::sqrt(3.0)); // x^2 + 1/x^2 = 4
    const Case cases[] = {
        {{"x^2 + y^2 = 4", "y = x^2 - 1"}, {{-std::sqrt(u), u - 1}, {std::sqrt(u), u - 1}}},
        {{"x^2 + y^2 = 4", "line((-3, 1), (3, 1))"}, {{-std::sqrt(3.0), 1}, {std::sqrt(3.0), 1}}},
        {{"x^2 + y^2 = 4", "x y = 1"}, {{-b, -1 / b}, {-a, -1 / a}, {a, 1 / a}, {b, 1 / b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Lines lines(c.lines);
        Scene s = lines.scene(kView);
        auto crossings = findCrossings(s, lines.program.graphables(), kView, std::nullopt);
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        ASSERT_EQ(crossings.size(), c.points.size());
        for (size_t k = 0; k < crossings.size(); ++k) {
            // The tolerance is in world units, where one pixel is 0.025, so an intersection of the
            // drawn segments would hardly be close enough.
            EXPECT_NEAR(crossings[k].x, c.points[k].first, 1e-9);
            EXPECT_NEAR(crossings[k].y, c.points[k].second, 1e-9);
        }
    }
}

TEST(GraphLines, FunctionsOfWholeNumbersAreDrawnAsPoints) {
    // Probabilities, 0 outside the support: every whole number in view
    // (x from -10 to 10) has a value.
    auto binomial = [](int k) {
        // The gamma function of k + 1 is k factorial, so k = 2 gives 24 / (2 * 2) / 16 = 0.375.
        // The guard keeps arguments above zero, since the gamma function has poles at 0 and the
        // negative whole numbers.
        return k < 0 || k > 4 ? 0 : std::tgamma(5) / (std::tgamma(k + 1) * std::tgamma(5 - k)) / 16;
    };
    auto poisson = [](int k) { return k < 0 ? 0 : std::exp(-2.0) * std::pow(2.0, k) / std::tgamma(k + 1); };
    struct Case {
        const char* line;
        int first, last;
        std::function<double(int)> value;
    };
    const Case cases[] = {
        {"y = binompdf(4, 0.5, x)", -10, 10, binomial},
        {"y = poissonpdf(2, x)", -10, 10, poisson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines({c.line});
        Scene s = lines.scene(kView);
        EXPECT_EQ(curveOf(s, "L1"), nullptr) << "no line to draw";
        ASSERT_EQ(s.points.size(), static_cast<size_t>(c.last - c.first + 1));
        for (int k = c.first; k <= c.last; ++k) {
            // Points are expected in ascending x without gaps, so k = -10 is at index 0 and k = 10
            // at index 20.
            const PointRecord& p = s.points[static_cast<size_t>(k - c.first)];
            EXPECT_EQ(p.id, "L1");
            EXPECT_TRUE(p.colored);
            EXPECT_NEAR(toWorldX(kView, p.x), k, 1e-9);
            EXPECT_NEAR(toWorldY(kView, p.y), c.value(k), 1e-9);
        }
    }
    // A curve with gaps, or one whose whole numbers lie closer than a pixel,
    // is not a set of points.
    Lines gaps({"y = sqrt(x - 3)", "y = {x > 100: 1}"});
    EXPECT_TRUE(gaps.scene(kView).points.empty());
    EXPECT_TRUE(Lines({"y = binompdf(4, 0.5, x)"}).scene({0, 0, 0.5, 800, 600}).points.empty());
}

TEST(GraphLines, ExamCurveNamesLeaveOutCaseByCaseLines) {
    Lines lines({"y = {x < -2: -3, x < 1: x, 2}", "y = x^2 - 4", "y = {x < 0: x^2, x} {x > -4}"});
    SceneOptions options;
    options.style = FigureStyle::Exam;
    Scene s = lines.scene({0, 0, 40, 600, 400}, options);
    std::vector<std::string> names;
    for (const auto& l : s.labels)
        if (l.kind == LabelKind::Curve) names.push_back(l.text);
    // Comparing the whole list also proves that neither piecewise line, with or without a trailing
    // restriction, added a curve label.
    EXPECT_EQ(names, std::vector<std::string>{"y = x^2 \u2212 4"});
}

TEST(GraphLines, PointLabelsFollowTheNumberForm) {
    Lines lines({"let P = (0.5, 3)"});
    SceneOptions exact;
    exact.coord = coordinateFormatter(engine::NumberForm::Exact);
    SceneOptions decimal;
    decimal.coord = coordinateFormatter(engine::NumberForm::Decimal);
    // The number form travels in the options, so one program serves both calls. The text is
    // returned by value because the scene ends with the call, and the fallback must be a
    // std::string for the lambda's return type to agree.
    auto pointLabel = [&](const SceneOptions& options) {
        Scene s = lines.scene(kView, options);
        for (const auto& l : s.labels)
            if (l.kind == LabelKind::Point) return l.text;
        return std::string();
    };
    EXPECT_EQ(pointLabel(exact), "P (1/2, 3)");
    EXPECT_EQ(pointLabel(decimal), "P (0.5, 3)");
}

TEST(GraphLines, PointLabelsUseTheDigitsOfTheZoomAndShortDecimals) {
    struct Case {
        const char* line;
        Viewport view;
        const char* exact;
        const char* decimal;
    };
    // The exact form keeps 9.9 as a decimal but turns 0.25 into 1/4, while the decimal form cuts
    // 1/3 to 0.333 and pads nothing. The first two views put the point 10 pixels right of the
    // centre, where small or large coordinates must keep their digits.
    const Case cases[] = {
        {"(0.00001, 0.00002)", {0, 0, 1e6, 800, 600}, "(0.00001, 0.00002)", "(0.00001, 0.00002)"},
        {"(1000000.25, 3)", {1000000, 3, 40, 800, 600}, "(1000000.25, 3)", "(1000000.25, 3)"},
        {"(9.9, 7.4)", {9, 7, 40, 800, 600}, "(9.9, 7.4)", "(9.9, 7.4)"},
        {"(1/3, 0.25)", kView, "(1/3, 1/4)", "(0.333, 0.25)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines({c.line});
        for (auto [form, text] : {std::pair{engine::NumberForm::Exact, c.exact},
                                  std::pair{engine::NumberForm::Decimal, c.decimal}}) {
            SceneOptions options;
            options.coord = coordinateFormatter(form);
            Scene s = lines.scene(c.view, options);
            auto label = std::find_if(s.labels.begin(), s.labels.end(),
                                      [](const Label& l) { return l.kind == LabelKind::Point; });
            ASSERT_NE(label, s.labels.end());
            EXPECT_EQ(label->text, text);
        }
    }
}

} // namespace
} // namespace graph
