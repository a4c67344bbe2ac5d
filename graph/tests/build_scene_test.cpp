// The scene builder and its sampled kinds: inequality shading, implicit
// contours and regions, parametric and polar curves, break markers and the
// order of records.
#include "graph/scene/build_scene.h"

#include "graph/scene/parametric_sampling.h"
#include "graph/scene/region_sampling.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace graph {
namespace {

using engine::CurveDir;
using engine::RelOp;
using testing::curveOf;
using testing::fnOf;
using testing::graphableOf;

Viewport view(double cx = 0, double cy = 0, double scale = 40, double w = 800, double h = 600) {
    return {cx, cy, scale, w, h};
}

engine::Graphable implicitOf(std::string id, const std::string& formula, RelOp op) {
    return graphableOf(std::move(id), engine::ImplicitGraph{fnOf(formula, {"x", "y"}), op});
}

const CurveRecord* curveById(const Scene& s, const std::string& id) {
    for (const auto& c : s.curves)
        if (c.id == id) return &c;
    return nullptr;
}

TEST(BuildScene, ExplicitInequalitiesCloseToTheirRegionsEdge) {
    struct Case {
        const char* formula;
        RelOp op;
        CurveDir dir;
        bool dashed;
        bool closesOnX; // the closing vertices share this coordinate
        double edge;
    } cases[] = {
        {"sin(x)", RelOp::Lt, CurveDir::Y, true, false, 600},
        {"sin(x)", RelOp::Le, CurveDir::Y, false, false, 600},
        {"sin(x)", RelOp::Ge, CurveDir::Y, false, false, 0},
        {"sin(x)", RelOp::Gt, CurveDir::Y, true, false, 0},
        {"y^2 - 2", RelOp::Gt, CurveDir::X, true, true, 800},
        {"y^2 - 2", RelOp::Le, CurveDir::X, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.formula << " op " << static_cast<int>(c.op));
        Scene s = buildScene({curveOf("a", c.formula, c.op, c.dir)}, view(), {});
        ASSERT_EQ(s.curves.size(), 1u);
        EXPECT_EQ(s.curves[0].dashed, c.dashed);
        ASSERT_EQ(s.fills.size(), 1u);
        EXPECT_TRUE(s.fills[0].rects.empty());
        ASSERT_EQ(s.fills[0].polys.size(), 1u);
        const Polyline& poly = s.fills[0].polys[0];
        const Polyline& line = s.curves[0].lines[0];
        ASSERT_EQ(poly.size(), line.size() + 4);
        std::size_t n = poly.size();
        if (c.closesOnX) {
            EXPECT_EQ(poly[n - 4], c.edge);
            EXPECT_EQ(poly[n - 3], line[line.size() - 1]);
            EXPECT_EQ(poly[n - 2], c.edge);
            EXPECT_EQ(poly[n - 1], line[1]);
        } else {
            EXPECT_EQ(poly[n - 4], line[line.size() - 2]);
            EXPECT_EQ(poly[n - 3], c.edge);
            EXPECT_EQ(poly[n - 2], line[0]);
            EXPECT_EQ(poly[n - 1], c.edge);
        }
    }
}

TEST(BuildScene, ShadingCoversOnlyWhereTheCurveHasValues) {
    Scene s = buildScene({curveOf("a", "sqrt(x)", RelOp::Gt)}, view(), {});
    ASSERT_EQ(s.fills.size(), 1u);
    for (const Polyline& poly : s.fills[0].polys)
        for (std::size_t i = 0; i < poly.size(); i += 2) EXPECT_GE(poly[i], 400);
    // An equation is never shaded.
    EXPECT_TRUE(buildScene({curveOf("b", "sin(x)")}, view(), {}).fills.empty());
}

TEST(BuildScene, RestrictedInequalityShadesOnlyWhereBothHold) {
    // y <= 4 − x^2 {y >= 0}: shading stops at y = 0.
    engine::Graphable g = curveOf("a", "4 - x^2", RelOp::Le);
    g.mask = [](double, double y, double) { return y >= 0; };
    Scene s = buildScene({g}, view(), {});
    ASSERT_EQ(s.fills.size(), 1u);
    const FillRecord& fill = s.fills[0];
    EXPECT_TRUE(fill.polys.empty());
    ASSERT_FALSE(fill.rects.empty());
    for (std::size_t i = 0; i < fill.rects.size(); i += 4) {
        EXPECT_LE(fill.rects[i + 1] + fill.rects[i + 3], 300); // nothing below the x-axis
        EXPECT_GE(fill.rects[i + 1], toScreenY(view(), 4) - 4);
        EXPECT_EQ(fill.rects[i + 3], 4);
    }
}

TEST(BuildScene, BreakpointsCutTheCurveAndBecomeMarkers) {
    // y = {x < 1: x, x + 1}, with its breakpoints found by hand.
    engine::Graphable g = curveOf("a", "{x < 1: x, x + 1}");
    std::get<engine::CurveGraph>(g.data).edges = [](double a, double b) {
        engine::Edges e;
        if (a <= 1 && 1 <= b) {
            e.cuts = {1};
            e.dots = {{1, 2, false}, {1, 1, true}, {50, 0, false}}; // the last is far outside the area
        }
        return e;
    };
    SceneOptions options;
    options.series = [](const std::string& id) { return id == "a" ? 3 : 0; };
    Scene s = buildScene({g}, view(), options);
    ASSERT_EQ(s.curves.size(), 1u);
    EXPECT_EQ(s.curves[0].series, 3);
    ASSERT_EQ(s.curves[0].lines.size(), 2u);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0].x, 440);
    EXPECT_EQ(s.points[0].y, 220);
    EXPECT_FALSE(s.points[0].open);
    EXPECT_EQ(s.points[1].x, 440);
    EXPECT_EQ(s.points[1].y, 260);
    EXPECT_TRUE(s.points[1].open);
    for (const auto& p : s.points) {
        EXPECT_TRUE(p.colored);
        EXPECT_EQ(p.series, 3);
        EXPECT_EQ(p.id, "a");
    }
}

TEST(BuildScene, ImplicitCircleIsAContourAndItsInsideIsShaded) {
    Scene eq = buildScene({implicitOf("c", "x^2 + y^2 - 9", RelOp::Eq)}, view(), {});
    EXPECT_TRUE(eq.fills.empty());
    ASSERT_EQ(eq.curves.size(), 1u);
    const CurveRecord& circle = eq.curves[0];
    EXPECT_FALSE(circle.dashed);
    // The contour pieces are joined into one closed loop, so dashes follow it.
    EXPECT_TRUE(circle.segs.empty());
    ASSERT_EQ(circle.lines.size(), 1u);
    const Polyline& loop = circle.lines[0];
    ASSERT_GT(loop.size(), 2u * 100);
    EXPECT_EQ(loop[0], loop[loop.size() - 2]);
    EXPECT_EQ(loop[1], loop.back());
    for (std::size_t i = 0; i < loop.size(); i += 2)
        EXPECT_NEAR(std::hypot(loop[i] - 400, loop[i + 1] - 300), 120, 0.5);

    Scene lt = buildScene({implicitOf("c", "x^2 + y^2 - 9", RelOp::Lt)}, view(), {});
    ASSERT_EQ(lt.fills.size(), 1u);
    EXPECT_TRUE(lt.fills[0].polys.empty());
    const auto& rects = lt.fills[0].rects;
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.size() / 4, 60u); // one run per 4 px row across the 240 px disc
    for (std::size_t i = 0; i < rects.size(); i += 4) {
        EXPECT_EQ(rects[i + 3], 4);
        double cy = rects[i + 1] + 2;
        EXPECT_LT(std::hypot(rects[i] + 2 - 400, cy - 300), 120);
        EXPECT_LT(std::hypot(rects[i] + rects[i + 2] - 2 - 400, cy - 300), 120);
    }
    ASSERT_EQ(lt.curves.size(), 1u);
    EXPECT_TRUE(lt.curves[0].dashed);
}

TEST(BuildScene, ExamFiguresUseFinerCells) {
    SceneOptions exam;
    exam.style = FigureStyle::Exam;
    Scene s = buildScene({implicitOf("c", "x^2 + y^2 - 9", RelOp::Ge)}, view(), exam);
    ASSERT_EQ(s.fills.size(), 1u);
    for (std::size_t i = 3; i < s.fills[0].rects.size(); i += 4) EXPECT_EQ(s.fills[0].rects[i], 2);
}

// Options whose lookups read a list the interface thread owns are answered
// once for the lines, so a scene can be built elsewhere: it comes out as
// the live lookups give it, and later changes to the list do not reach it.
TEST(BuildScene, OptionsWithLookupsAnsweredBuildTheSameScene) {
    const engine::Graphables lines{curveOf("L1", "x"), curveOf("L2", "x^2"), curveOf("L3", "-x")};
    std::map<std::string, int> slots{{"L1", 2}, {"L2", 5}};
    std::map<std::string, Look> looks{{"L2", Look{"#112233", std::nullopt, Dash::Dashed, 4.0, std::nullopt}}};
    std::set<std::string> hidden{"L3"};
    SceneOptions live;
    live.series = [&](const std::string& id) { return slots.count(id) ? slots.at(id) : 0; };
    live.look = [&](const std::string& id) -> std::optional<Look> {
        if (looks.count(id)) return looks.at(id);
        return std::nullopt;
    };
    live.hidden = [&](const std::string& id) { return hidden.count(id) > 0; };
    const SceneOptions answered = withLookupsAnswered(live, lines);
    slots.clear(); // the list changes after the answers were taken
    looks.clear();
    hidden.clear();
    const Scene s = buildScene(lines, view(), answered);
    ASSERT_EQ(s.curves.size(), 2u);
    const CurveRecord* l1 = curveById(s, "L1");
    const CurveRecord* l2 = curveById(s, "L2");
    ASSERT_TRUE(l1 && l2);
    EXPECT_EQ(l1->series, 2);
    EXPECT_FALSE(l1->color);
    EXPECT_EQ(l2->series, 5);
    EXPECT_EQ(l2->color, "#112233");
    EXPECT_EQ(l2->dash, Dash::Dashed);
    EXPECT_EQ(l2->width, 4.0);
    EXPECT_EQ(curveById(s, "L3"), nullptr);
    // Lines it was not answered for: slot 0, no look, shown.
    EXPECT_EQ(answered.seriesOf("L9"), 0);
    EXPECT_FALSE(answered.look("L9"));
    EXPECT_FALSE(answered.isHidden("L9"));
}

TEST(ContourSegments, PolesAreNotCrossings) {
    // 1/(x y) = 1 changes sign across both axes without a zero there. With
    // the axes on grid lines the corners are infinite; with the axes through
    // cell centres the centre value is; with the axes just off grid lines
    // the corner beside them is huge and the centre alone cannot tell.
    for (Viewport vp : {view(), view(0.05, -0.05), view(0.013, 0.017), view(-0.031, 0.0071)}) {
        SCOPED_TRACE(::testing::Message() << vp.cx << ", " << vp.cy);
        Segments segs = contourSegments(fnOf("1/(x y) - 1", {"x", "y"}), vp, 4, {});
        ASSERT_FALSE(segs.empty());
        for (std::size_t i = 0; i < segs.size(); i += 2) {
            double x = toWorldX(vp, segs[i]), y = toWorldY(vp, segs[i + 1]);
            EXPECT_NEAR(x * y, 1, 0.5) << "a segment away from the hyperbola at " << x << ", " << y;
        }
    }
    // tan(y) = x: the curve crosses every pole line; those lines stay empty.
    Viewport vp = view(0.013, 0.017);
    Segments segs = contourSegments(fnOf("tan(y) - x", {"x", "y"}), vp, 4, {});
    for (std::size_t i = 0; i < segs.size(); i += 2) {
        double x = toWorldX(vp, segs[i]), y = toWorldY(vp, segs[i + 1]);
        EXPECT_NEAR(std::atan(x), std::remainder(y, std::numbers::pi), 0.1);
    }
}

TEST(ContourSegments, CirclesHaveNoGaps) {
    // Near the top, bottom and sides the circle runs almost along cell
    // edges, where linear interpolation is at its worst.
    struct Case {
        const char* formula;
        double radius; // px
        Viewport vp;
    } cases[] = {
        {"x^2 + y^2 - 9", 120, view()},
        {"x^2 + y^2 - 9", 120, view(0.013, 0.017)},
        {"x^2 + y^2 - 0.01", 4, view(0.013, 0.017)},
        {"x^2 + y^2 - 0.0049", 2.8, view(-0.021, 0.0033)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Segments segs = contourSegments(fnOf(c.formula, {"x", "y"}), c.vp, 4, {});
        const double ox = toScreenX(c.vp, 0), oy = toScreenY(c.vp, 0);
        // Every ray from the centre meets some segment.
        for (int k = 0; k < 90; ++k) {
            double a = 2 * std::numbers::pi * k / 90;
            double dx = std::cos(a), dy = std::sin(a);
            bool hit = false;
            for (std::size_t i = 0; i < segs.size() && !hit; i += 4) {
                double ax = segs[i] - ox, ay = segs[i + 1] - oy, bx = segs[i + 2] - ox, by = segs[i + 3] - oy;
                double ca = ax * dy - ay * dx, cb = bx * dy - by * dx;
                hit = ((ca <= 0 && cb >= 0) || (ca >= 0 && cb <= 0)) &&
                      ax * dx + ay * dy + bx * dx + by * dy > 0;
            }
            EXPECT_TRUE(hit) << "gap at " << k * 4 << " degrees";
        }
    }
}

TEST(ImplicitCells, SharedCentresGiveTheSameRecordsAsSeparateGrids) {
    engine::GraphMask upper = [](double, double y, double) { return y > -1; };
    struct Case {
        const char* formula;
        RelOp op;
        engine::GraphMask mask;
    } cases[] = {
        {"sin(x y) - 0.5", RelOp::Lt, {}},
        {"1/(x y) - 1", RelOp::Ge, {}},
        {"x^2 + y^2 - 9", RelOp::Le, upper},
        {"x^2 + y^2 - 9", RelOp::Eq, {}},
    };
    Viewport vp = view(0.013, 0.017, 40, 802, 598);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        auto fn = fnOf(c.formula, {"x", "y"});
        ImplicitCells both = implicitCells(fn, c.op, vp, 4, c.mask);
        EXPECT_EQ(both.rects, regionCells(fn, c.op, vp, 4, c.mask));
        EXPECT_EQ(both.contour.segs, contourSegments(fn, vp, 4, c.mask));
        EXPECT_FALSE(both.contour.segs.empty());
    }
}

TEST(ContourSegments, SaddleCellsFollowTheCentreValue) {
    // One 4 px cell centred on the origin; x y + a has corners −, +, −, +
    // (index 5) and the centre value a.
    Viewport vp{0, 0, 40, 4, 4};
    struct Case {
        const char* formula;
        Segments expected;
    } cases[] = {
        // Positive centre: the negative corners TL and BR are cut off.
        {"x y + 0.001", {0, 1.2, 1.2, 0, 2.8, 4, 4, 2.8}},
        // Negative centre: the positive corners BL and TR are cut off.
        {"x y - 0.001", {0, 2.8, 1.2, 4, 2.8, 0, 4, 1.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Segments segs = contourSegments(fnOf(c.formula, {"x", "y"}), vp, 4, {});
        ASSERT_EQ(segs.size(), c.expected.size());
        for (std::size_t i = 0; i < segs.size(); ++i) EXPECT_NEAR(segs[i], c.expected[i], 1e-9);
    }
}

TEST(ContourSegments, MaskDropsCellsByTheirCentre) {
    engine::GraphMask right = [](double x, double, double) { return x > 0; };
    Segments segs = contourSegments(fnOf("x^2 + y^2 - 9", {"x", "y"}), view(), 4, right);
    ASSERT_FALSE(segs.empty());
    for (std::size_t i = 0; i < segs.size(); i += 2) EXPECT_GE(segs[i], 400);
}

TEST(RegionCells, RunsReachingTheRightEdgeCloseThere) {
    // 802 px is not a multiple of 4: the last cell starts at 800.
    Viewport vp = view(0, 0, 40, 802, 600);
    auto rects = regionCells(fnOf("x", {"x", "y"}), RelOp::Gt, vp, 4, {});
    ASSERT_EQ(rects.size() / 4, 150u);
    for (std::size_t i = 0; i < rects.size(); i += 4) {
        EXPECT_EQ(rects[i], 400); // the first cell whose centre has x > 0
        EXPECT_GE(rects[i] + rects[i + 2], 802);
    }
    // NaN fails every test; "=" shades nothing.
    EXPECT_TRUE(regionCells(fnOf("sqrt(-1 - x^2)", {"x", "y"}), RelOp::Le, vp, 4, {}).empty());
    EXPECT_TRUE(regionCells(fnOf("x", {"x", "y"}), RelOp::Eq, vp, 4, {}).empty());
}

TEST(RegionCells, OperatorsDecideTheBoundaryCells) {
    // Two cells whose centres are x = 0 and x = 0.1: the boundary cell
    // counts for <= and >= only.
    Viewport vp = view(0.05, 0, 40, 8, 4);
    struct Case {
        RelOp op;
        std::size_t cells;
    } cases[] = {{RelOp::Lt, 0}, {RelOp::Le, 1}, {RelOp::Gt, 1}, {RelOp::Ge, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        auto rects = regionCells(fnOf("x", {"x", "y"}), c.op, vp, 4, {});
        double covered = 0;
        for (std::size_t i = 2; i < rects.size(); i += 4) covered += rects[i];
        EXPECT_EQ(covered, 4.0 * c.cells);
    }
}

TEST(SampleParametric, LissajousIsOneClosedLookingPolyline) {
    auto lines = sampleParametric(fnOf("cos(3t)", {"t"}), fnOf("sin(2t)", {"t"}), 0, 2 * std::numbers::pi,
                                  view(), {}, 1500);
    ASSERT_EQ(lines.size(), 1u);
    const Polyline& line = lines[0];
    EXPECT_NEAR(line[0], line[line.size() - 2], 1e-9);
    EXPECT_NEAR(line[1], line.back(), 1e-9);
    for (std::size_t i = 2; i < line.size(); i += 2)
        EXPECT_LE(std::hypot(line[i] - line[i - 2], line[i + 1] - line[i - 1]), 4.0 + 1e-9);
}

TEST(SampleParametric, UndefinedOrMaskedParametersSplitTheCurve) {
    // fx is 0/0 at t = 1 (a sample), t elsewhere.
    auto split = sampleParametric(fnOf("t (t - 1)/(t - 1)", {"t"}), fnOf("t", {"t"}), 0, 2, view(), {}, 1500);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_LT(split[0][split[0].size() - 2], toScreenX(view(), 1));
    EXPECT_GT(split[1][0], toScreenX(view(), 1));

    engine::GraphMask firstHalf = [](double, double, double t) { return t <= std::numbers::pi; };
    auto half = sampleParametric(fnOf("cos(t)", {"t"}), fnOf("sin(t)", {"t"}), 0, 2 * std::numbers::pi,
                                 view(), firstHalf, 1500);
    ASSERT_EQ(half.size(), 1u);
    for (std::size_t i = 1; i < half[0].size(); i += 2) EXPECT_LE(half[0][i], 300 + 1e-9);
}

TEST(SampleParametric, LongJumpsAfterSixHalvingsBreakTheLine) {
    // tan(t) runs off to infinity and back in from the other side.
    auto lines = sampleParametric(fnOf("t", {"t"}), fnOf("tan(t)", {"t"}), 1, 2, view(), {}, 100);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(BuildScene, PolarCurvesUseTheAngleUnit) {
    struct Case {
        double unit, tmax;
    } cases[] = {{1, 2 * std::numbers::pi}, {std::numbers::pi / 180, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        engine::PolarGraph polar{fnOf("2 + 0 t", {"t"}), 0, c.tmax, c.unit};
        Scene s = buildScene({graphableOf("p", polar)}, view(), {});
        ASSERT_EQ(s.curves.size(), 1u);
        ASSERT_EQ(s.curves[0].lines.size(), 1u);
        const Polyline& line = s.curves[0].lines[0];
        for (std::size_t i = 0; i < line.size(); i += 2)
            EXPECT_NEAR(std::hypot(line[i] - 400, line[i + 1] - 300), 80, 1e-9);
        EXPECT_NEAR(line[0], line[line.size() - 2], 1e-9); // a full turn
    }
}

TEST(BuildScene, RecordsFollowTheListOrderAndSkipUnsampledKinds) {
    engine::Graphables list{
        curveOf("a", "x"),
        testing::pointOf("p", 1, 1),
        graphableOf("z", engine::ComplexGraph{testing::complexFnOf("z^2")}),
        graphableOf("s", engine::SurfaceGraph{fnOf("x y", {"x", "y"})}),
        implicitOf("b", "x^2 + y^2 - 4", RelOp::Eq),
        curveOf("n", "sqrt(-1 - x^2)", RelOp::Lt), // nowhere defined: no records
    };
    Scene s = buildScene(list, view(), {});
    ASSERT_EQ(s.curves.size(), 2u);
    EXPECT_EQ(s.curves[0].id, "a");
    EXPECT_EQ(s.curves[1].id, "b");
    EXPECT_TRUE(s.fills.empty());
    EXPECT_EQ(curveById(s, "n"), nullptr);
    EXPECT_TRUE(s.image.has_value());
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_FALSE(s.axes.empty());

    SceneOptions exam;
    exam.style = FigureStyle::Exam;
    Scene e = buildScene(list, view(), exam);
    EXPECT_FALSE(e.image.has_value());
    EXPECT_EQ(e.style, FigureStyle::Exam);
    EXPECT_EQ(e.arrows.size(), 2u);
}

} // namespace
} // namespace graph

namespace graph {
namespace {

// Lines hidden by their look or folder draw nothing; the others are untouched.
TEST(BuildScene, HiddenLinesDrawNothing) {
    engine::Graphables gs{testing::curveOf("a", "x"), testing::curveOf("b", "-x"),
                          testing::pointOf("p", 1, 1)};
    SceneOptions options;
    options.hidden = [](const std::string& id) { return id == "b" || id == "p"; };
    Scene s = buildScene(gs, Viewport{0, 0, 40, 800, 600}, options);
    ASSERT_EQ(s.curves.size(), 1u);
    EXPECT_EQ(s.curves[0].id, "a");
    EXPECT_TRUE(s.points.empty());
}

} // namespace
} // namespace graph
