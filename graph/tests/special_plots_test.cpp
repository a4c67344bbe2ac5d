/*
 * Turns small graphs into scenes and checks the resulting screen geometry for direction fields,
 * cobwebs, shapes, angle marks and scatter points. The builders make engine graphs from expression
 * text or plain points, plot() runs them through addSpecialPlot into a fresh scene, and the tests
 * pick records out by id or position. Solution curves are also checked directly, in world units.
 * The expected pixel numbers rest on the one shared viewport, so changing it means working them
 * out again.
 */
#include "graph/plots/special_plots.h"

#include "graph/plots/fields.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {
namespace {

using testing::fnOf;
using testing::graphableOf;

constexpr double kPi = std::numbers::pi;
// World (0, 0) lands on pixel (400, 300) at 40 px per unit, with screen y growing downwards: (1,
// 0) is at (440, 300) and (0, 1) at (400, 260). The view spans x from -10 to 10 and y from -7.5 to
// 7.5.
const Viewport kView{0, 0, 40, 800, 600};

SceneOptions screenOptions() { return {}; }
SceneOptions examOptions() {
    SceneOptions options;
    options.style = FigureStyle::Exam;
    return options;
}

// Size and style are filled in from the same viewport and options that go to addSpecialPlot, so
// the scene and the call cannot disagree.
Scene plot(const engine::Graphable& g, const SceneOptions& options = screenOptions(),
           const Viewport& vp = kView) {
    Scene scene;
    scene.width = vp.width;
    scene.height = vp.height;
    scene.style = options.style;
    addSpecialPlot(scene, g, vp, options);
    return scene;
}

// Gives the first match, or null when no record has the id. The pointer leads into the scene's own
// vector, so it is valid only while that scene lives and its curves are not changed.
const CurveRecord* curveWithId(const Scene& scene, const std::string& id) {
    for (const auto& c : scene.curves)
        if (c.id == id) return &c;
    return nullptr;
}

// The vector flag goes with the components p and q; slopeField leaves it at its default and sets
// slope instead.
engine::FieldGraph vectorField(const std::string& p, const std::string& q,
                               std::vector<engine::Point2> seeds = {}) {
    engine::FieldGraph field;
    field.vector = true;
    field.p = fnOf(p, {"x", "y"});
    field.q = fnOf(q, {"x", "y"});
    field.seeds = std::move(seeds);
    return field;
}

engine::FieldGraph slopeField(const std::string& slope, std::vector<engine::Point2> seeds = {}) {
    engine::FieldGraph field;
    field.slope = fnOf(slope, {"x", "y"});
    field.seeds = std::move(seeds);
    return field;
}

// A segment takes four numbers, x and y of its start and then of its end. The stride counts
// segments, so 3 measures segments 0, 3, 6 and so on. Writing the bound as i + 3 < size avoids the
// unsigned wrap that size - 3 would have on an empty list.
std::vector<double> segmentLengths(const Segments& segs, std::size_t stride = 1) {
    std::vector<double> lengths;
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4 * stride)
        lengths.push_back(std::hypot(segs[i + 2] - segs[i], segs[i + 3] - segs[i + 1]));
    return lengths;
}

// ---- fields -----------------------------------------------------------------

TEST(VectorField, CircularOrbitClosesAfterOneTurnWithoutBackwardRun) {
    engine::FieldGraph field = vectorField("-y", "x");
    std::vector<engine::Point2> curve = solutionCurve(field, {1, 0}, kView);
    // Fatal, since front() and back() must not be called on an empty curve.
    ASSERT_GT(curve.size(), 100u);
    EXPECT_EQ(curve.front(), (engine::Point2{1, 0})); // nothing before the seed
    EXPECT_EQ(curve.back(), (engine::Point2{1, 0}));  // closed on the seed itself
    // One turn of radius 1 in 1.5 px steps at 40 px per unit: 2π/0.0375 ≈ 168.
    EXPECT_NEAR(static_cast<double>(curve.size()), 169, 2);
    // The tolerance rules out plain straight steps along the field: a step of 0.0375 at a right
    // angle to the radius would lengthen it by about 0.0007 each time.
    for (const auto& p : curve) ASSERT_NEAR(std::hypot(p.x, p.y), 1, 1e-6);
}

TEST(VectorField, SolutionCurveRunsBothWaysUntilItLeavesTheView) {
    // Straight flow to the right through (0, 1): the backward run ends past
    // the left edge and the forward run past the right edge (40 px margin).
    std::vector<engine::Point2> curve = solutionCurve(vectorField("1", "0"), {0, 1}, kView);
    ASSERT_GE(curve.size(), 2u);
    // The 40 px margin is one world unit, so each end must lie between 10 and 11 units from the
    // middle.
    EXPECT_LT(curve.front().x, -10);
    EXPECT_GE(curve.front().x, -11);
    EXPECT_GT(curve.back().x, 10);
    EXPECT_LE(curve.back().x, 11);
    // The backward run is walked away from the seed, so it has to be reversed before the forward
    // run is joined on; otherwise x would fall first and then rise.
    EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end(), [](auto a, auto b) { return a.x < b.x; }));
}

// The seed with a NaN coordinate yields neither a point nor a curve, which leaves two of each from
// three seeds. Both curves share the record that carries the graph's plain id, while the marks
// have their own.
TEST(VectorField, SeedsBecomeColouredPointsAndCurvesOneRecord) {
    Scene scene = plot(graphableOf("f", vectorField("-y", "x", {{1, 0}, {2, 0}, {NAN, 0}})));
    const CurveRecord* curves = curveWithId(scene, "f");
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->lines.size(), 2u);
    ASSERT_EQ(scene.points.size(), 2u);
    EXPECT_TRUE(scene.points[0].colored);
    EXPECT_DOUBLE_EQ(scene.points[0].x, 440);
    EXPECT_DOUBLE_EQ(scene.points[0].y, 300);
}

TEST(SlopeField, MarksAreEqualSegmentsCentredOnTheLattice) {
    Scene scene = plot(graphableOf("s", slopeField("x*y")));
    const CurveRecord* marks = curveWithId(scene, "s:marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->lines.empty());
    EXPECT_EQ(marks->weight, 0.7);
    // 28 columns × 21 rows on 800×600
    ASSERT_EQ(marks->segs.size(), 28u * 21u * 4u);
    // The slope x*y differs from place to place, yet each mark is 17.92 px long: its direction is
    // scaled to a fixed half-length of 0.32 of the 28 px spacing on the screen.
    for (double length : segmentLengths(marks->segs)) ASSERT_NEAR(length, 2 * 0.32 * 28, 1e-9);
    // The lattice is centred: first column at (800 − 27·28)/2, first row at (600 − 20·28)/2.
    EXPECT_NEAR((marks->segs[0] + marks->segs[2]) / 2, 22, 1e-9);
    EXPECT_NEAR((marks->segs[1] + marks->segs[3]) / 2, 20, 1e-9);

    // The temporary scene lives until the end of this full expression, so the weight is read in
    // time. Keeping the pointer for a later statement would leave it dangling.
    EXPECT_EQ(curveWithId(plot(graphableOf("s", slopeField("x*y")), examOptions()), "s:marks")->weight, 0.6);
}

TEST(SlopeField, UndefinedDirectionsLeaveGaps) {
    // sqrt(x) has no real value left of the y-axis.
    Scene scene = plot(graphableOf("s", slopeField("sqrt(x)")));
    const CurveRecord* marks = curveWithId(scene, "s:marks");
    ASSERT_NE(marks, nullptr);
    // Columns stand at 22 + 28k px. Column 13 is at 386, left of the axis at 400, and column 14 at
    // 414, so exactly half of the 28 remain and none falls on the axis.
    EXPECT_EQ(marks->segs.size(), 14u * 21u * 4u);
    for (std::size_t i = 0; i < marks->segs.size(); i += 4)
        ASSERT_GT((marks->segs[i] + marks->segs[i + 2]) / 2, 400);
}

// Shaft length grows with the field's strength relative to the strongest arrow. Here that is a
// corner, 9.45 across and 7 up, about 11.8, against 0.35 for the weakest, beside the origin.
TEST(VectorField, ArrowShaftsRunFromSevenToAboutSeventeenPixels) {
    Scene scene = plot(graphableOf("v", vectorField("x", "y")));
    const CurveRecord* marks = curveWithId(scene, "v:marks");
    ASSERT_NE(marks, nullptr);
    // Three segments per arrow: the shaft, then two head strokes.
    std::vector<double> shafts = segmentLengths(marks->segs, 3);
    ASSERT_EQ(shafts.size(), 28u * 21u);
    auto [shortest, longest] = std::minmax_element(shafts.begin(), shafts.end());
    EXPECT_NEAR(*longest, 0.62 * 28, 1e-9);
    EXPECT_GT(*shortest, 7);
    EXPECT_LT(*shortest, 7.5); // the lattice point nearest the origin is weakest
    // An arrow takes 12 numbers, so starting at 4 lands on the first head stroke of each one. Its
    // length is about 4.66 px, the same as 4 px one way and 2.4 px across, and does not vary with
    // the shaft.
    for (std::size_t i = 4; i < marks->segs.size(); i += 12) {
        ASSERT_NEAR(std::hypot(marks->segs[i + 2] - marks->segs[i], marks->segs[i + 3] - marks->segs[i + 1]),
                    4 * std::sqrt(1.36), 1e-9);
    }
    // Arrows point up on screen where the field points up in the world.
    std::vector<double> segs = marks->segs;
    for (std::size_t i = 0; i < segs.size(); i += 12) {
        double midY = (segs[i + 1] + segs[i + 3]) / 2;
        // Above the middle of the screen y is positive in the world and the field points up, so
        // the shaft must end at a smaller screen y. The lattice row at exactly 300 has level
        // arrows and is left out by the strict comparison.
        if (midY < 300) {
            ASSERT_LT(segs[i + 3], segs[i + 1]);
        }
    }
}

// A zero vector has no direction to draw, and with no marks at all the record itself is missing,
// not just empty.
TEST(VectorField, ZeroFieldDrawsNoMarks) {
    Scene scene = plot(graphableOf("v", vectorField("0", "0")));
    EXPECT_EQ(curveWithId(scene, "v:marks"), nullptr);
}

// ---- cobweb -----------------------------------------------------------------

engine::CobwebGraph cobweb(const std::string& f, double x0, double steps) {
    return engine::CobwebGraph{fnOf(f), x0, steps};
}

// The path starts on the x-axis at x0, and each step adds two vertices: vertically to the
// function's value, then level to the diagonal. So n steps give 2n + 1 vertices, the last one on
// the diagonal.
TEST(Cobweb, PathStaircaseStopsAtStepsLimitOrDivergence) {
    struct Row {
        const char* name;
        engine::CobwebGraph web;
        std::size_t vertices;
        double lastX, lastY; // world
    };
    // In the first row 4 goes to 2, 1 and 0.5, making 7 vertices. In the second, six steps reach
    // 1000000 and the next value, ten times that, is not drawn. The third is a fixed point, so
    // only the step limit of 2000 ends it, at 4001 vertices.
    const Row rows[] = {
        {"converging, three steps", cobweb("0.5x", 4, 3), 7, 0.5, 0.5},
        {"diverging stops past a million", cobweb("10x", 1, 100), 13, 1000000, 1000000},
        {"at most 2000 steps", cobweb("x", 2, 1e9), 4001, 2, 2},
        {"undefined at once leaves no path", cobweb("ln(x)", -1, 5), 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = plot(graphableOf("c", row.web));
        const CurveRecord* path = curveWithId(scene, "c:path");
        if (row.vertices == 0) {
            EXPECT_EQ(path, nullptr);
            continue;
        }
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->weight, 0.8);
        ASSERT_EQ(path->lines.size(), 1u);
        const Polyline& line = path->lines[0];
        // A polyline stores x and y in turn, two numbers per vertex.
        ASSERT_EQ(line.size(), row.vertices * 2);
        EXPECT_DOUBLE_EQ(line[0], toScreenX(kView, row.web.x0));
        EXPECT_DOUBLE_EQ(line[1], toScreenY(kView, 0));
        EXPECT_DOUBLE_EQ(line[line.size() - 2], toScreenX(kView, row.lastX));
        EXPECT_DOUBLE_EQ(line[line.size() - 1], toScreenY(kView, row.lastY));
    }
}

// The ends at y = 700 and y = -100 lie outside the 600 px height: the diagonal is handed over
// without being cut to the view.
TEST(Cobweb, DiagonalSpansTheViewInInk) {
    Scene scene = plot(graphableOf("c", cobweb("cos(x)", 1, 10)));
    const CurveRecord* diagonal = curveWithId(scene, "c:diagonal");
    ASSERT_NE(diagonal, nullptr);
    EXPECT_TRUE(diagonal->ink);
    EXPECT_EQ(diagonal->weight, 0.7);
    EXPECT_TRUE(diagonal->lines.empty());
    // From (−10, −10) to (10, 10): the wider of the two visible ranges.
    EXPECT_EQ(diagonal->segs, (Segments{0, 700, 800, -100}));
}

// ---- shapes -----------------------------------------------------------------

engine::Graphable shapeOf(engine::Shape shape) {
    return graphableOf("sh", engine::ShapeGraph{std::move(shape)});
}

// Adding the distance of a from the centre keeps the far ends outside the view even when a is off
// to one side: (3, 4) is 5 units away, hence 75 instead of 70. The ray towards (0, 2) is still 70
// units long, so the spacing of the two points sets only the direction. A segment keeps its own
// ends.
TEST(Shape, LinesAndRaysReachFarBeyondTheView) {
    using engine::ShapeType;
    struct Row {
        const char* name;
        ShapeType type;
        engine::Point2 a, b;
        Polyline expected;
    };
    // reach = 2·(800 + 600)/40 + |a − centre| world units
    const Row rows[] = {
        {"line through the origin",
         ShapeType::Line,
         {0, 0},
         {1, 0},
         {400 - 70 * 40, 300, 400 + 70 * 40, 300}},
        {"ray from the origin", ShapeType::Ray, {0, 0}, {0, 2}, {400, 300, 400, 300 - 70 * 40}},
        {"ray from an offset point", ShapeType::Ray, {3, 4}, {3, 5}, {520, 140, 520, 140 - 75 * 40}},
        {"segment", ShapeType::Segment, {1, 1}, {2, -1}, {440, 260, 480, 340}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Shape shape;
        shape.type = row.type;
        shape.a = row.a;
        shape.b = row.b;
        Scene scene = plot(shapeOf(shape));
        ASSERT_EQ(scene.curves.size(), 1u);
        ASSERT_EQ(scene.curves[0].lines.size(), 1u);
        const Polyline& line = scene.curves[0].lines[0];
        ASSERT_EQ(line.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(line[i], row.expected[i], 1e-9);
        EXPECT_FALSE(scene.curves[0].dashed);
    }
}

// Two equal points give no direction, and scaling a zero-length one would put NaN into the scene.
TEST(Shape, LineThroughOnePointDrawsNothing) {
    engine::Shape shape;
    shape.type = engine::ShapeType::Line;
    shape.a = shape.b = {1, 1};
    Scene scene = plot(shapeOf(shape));
    EXPECT_TRUE(scene.curves.empty());
    EXPECT_TRUE(scene.fills.empty());
}

// The ring has 256 pieces, and its last vertex, at indices 512 and 513, repeats the first. Radius
// 2 becomes 80 px around (440, 300).
TEST(Shape, CircleIsAClosedRingOf257Points) {
    engine::Shape shape;
    shape.type = engine::ShapeType::Circle;
    shape.c = {1, 0};
    shape.r = 2;
    Scene scene = plot(shapeOf(shape));
    ASSERT_EQ(scene.curves.size(), 1u);
    const Polyline& ring = scene.curves[0].lines.at(0);
    ASSERT_EQ(ring.size(), 257u * 2);
    EXPECT_NEAR(ring[0], ring[512], 1e-9);
    EXPECT_NEAR(ring[1], ring[513], 1e-9);
    for (std::size_t i = 0; i < ring.size(); i += 2)
        ASSERT_NEAR(std::hypot(ring[i] - 440, ring[i + 1] - 300), 80, 1e-9);
    EXPECT_TRUE(scene.fills.empty());
}

TEST(Shape, PolygonsAndClosedPathsAreFilledOnlyOnScreenFigures) {
    engine::Shape triangle;
    triangle.type = engine::ShapeType::Polygon;
    triangle.pts = {{0, 0}, {1, 0}, {0, 1}};
    engine::Shape closedPath = triangle;
    closedPath.type = engine::ShapeType::Path;
    closedPath.closed = true;
    engine::Shape openPath = closedPath;
    openPath.closed = false;

    struct Row {
        const char* name;
        engine::Shape shape;
        SceneOptions options;
        std::size_t outlineVertices;
        bool filled;
    };
    // A polygon's outline repeats its first vertex, giving 4, while a closed path's outline keeps
    // its 3 points. The fill is the same closed ring of 4 in both cases.
    const Row rows[] = {
        {"polygon on screen", triangle, screenOptions(), 4, true},
        {"polygon on an exam figure", triangle, examOptions(), 4, false},
        {"closed path on screen", closedPath, screenOptions(), 3, true},
        {"open path on screen", openPath, screenOptions(), 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = plot(shapeOf(row.shape), row.options);
        ASSERT_EQ(scene.curves.size(), 1u);
        EXPECT_EQ(scene.curves[0].lines.at(0).size(), row.outlineVertices * 2);
        // Fatal, because the block below indexes the first fill.
        ASSERT_EQ(scene.fills.size(), row.filled ? 1u : 0u);
        if (row.filled) {
            EXPECT_EQ(scene.fills[0].id, "sh");
            EXPECT_EQ(scene.fills[0].polys.at(0), (Polyline{400, 300, 440, 300, 400, 260, 400, 300}));
        }
    }
}

// NaN and infinity both end the current piece and are dropped themselves. The lone point (4, 4)
// after the second gap makes no line, so two polylines remain in one record.
TEST(Shape, UndefinedVertexSplitsTheOutline) {
    engine::Shape path;
    path.type = engine::ShapeType::Path;
    path.pts = {{0, 0}, {1, 0}, {NAN, 0}, {2, 0}, {3, 0}, {INFINITY, 1}, {4, 4}};
    Scene scene = plot(shapeOf(path));
    ASSERT_EQ(scene.curves.size(), 1u);
    EXPECT_EQ(scene.curves[0].lines, (std::vector<Polyline>{{400, 300, 440, 300}, {480, 300, 520, 300}}));
}

// ---- angle marks and scatter ------------------------------------------------

TEST(AngleMark, RightAngleDrawsTheSquaresFarSides) {
    engine::AngleGraph angle{{1, 0}, {0, 0}, {0, 1}, true};
    Scene scene = plot(graphableOf("a", angle, "90°"));
    ASSERT_EQ(scene.curves.size(), 1u);
    // The square's side is 12.6 px. Only the two sides away from the vertex are drawn, since the
    // other two would lie on the arms. The label sits on the bisector, 29 px from the vertex.
    const double s = 0.7 * 18;
    EXPECT_EQ(scene.curves[0].lines.at(0), (Polyline{400 + s, 300, 400 + s, 300 - s, 400, 300 - s}));
    ASSERT_EQ(scene.labels.size(), 1u);
    const Label& label = scene.labels[0];
    EXPECT_EQ(label.kind, LabelKind::Curve);
    EXPECT_EQ(label.text, "90°");
    EXPECT_EQ(label.anchor, Anchor::Middle);
    EXPECT_EQ(label.baseline, Baseline::Middle);
    EXPECT_NEAR(label.x, 400 + 29 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(label.y, 300 - 29 / std::sqrt(2.0), 1e-9);
}

// Screen angles are mirrored because y grows downwards, so 45 degrees in the world is -π/4 here.
// In the last row the arms are at -3π/4 and 3π/4; their plain difference of 3π/2 has to be wrapped
// to -π/2 to go the short way.
TEST(AngleMark, ArcSweepsTheShortWayBetweenTheArms) {
    struct Row {
        const char* name;
        engine::Point2 a, c;
        SceneOptions options;
        double radius, endAngle; // screen angle of the last arc point
    };
    const Row rows[] = {
        {"45 degrees anticlockwise in the world", {1, 0}, {1, 1}, screenOptions(), 18, -kPi / 4},
        {"exam figures use a smaller arc", {1, 0}, {1, 1}, examOptions(), 14, -kPi / 4},
        {"clockwise sweep across the negative x-axis", {-1, 1}, {-1, -1}, screenOptions(), 18, 3 * kPi / 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = plot(graphableOf("a", engine::AngleGraph{row.a, {0, 0}, row.c, false}), row.options);
        ASSERT_EQ(scene.curves.size(), 1u);
        const Polyline& arc = scene.curves[0].lines.at(0);
        ASSERT_EQ(arc.size(), 33u * 2);
        for (std::size_t i = 0; i < arc.size(); i += 2)
            ASSERT_NEAR(std::hypot(arc[i] - 400, arc[i + 1] - 300), row.radius, 1e-9);
        // Indices 64 and 65 hold the last of the 33 points. Comparing the point instead of the
        // angle lets -5π/4 and 3π/4 count as the same end.
        EXPECT_NEAR(arc[64], 400 + row.radius * std::cos(row.endAngle), 1e-9);
        EXPECT_NEAR(arc[65], 300 + row.radius * std::sin(row.endAngle), 1e-9);
        EXPECT_TRUE(scene.labels.empty()); // no name, no label
    }
}

// Ten pixels are 0.25 units, so x may reach 10.25 and y may go down to -7.75. The NaN entry is
// dropped too, which leaves the first two points in their given order.
TEST(Scatter, PointsWithinTenPixelsOutsideAreKept) {
    // x = 10 is the right edge; 10.2 is 8 px beyond it, 10.3 and y = −7.8 are 12 px.
    engine::ScatterGraph scatter{{{0, 0}, {10.2, 0}, {10.3, 0}, {0, -7.8}, {NAN, 1}}};
    Scene scene = plot(graphableOf("sc", scatter));
    ASSERT_EQ(scene.points.size(), 2u);
    EXPECT_DOUBLE_EQ(scene.points[1].x, 808);
    for (const auto& p : scene.points) {
        EXPECT_TRUE(p.colored);
        EXPECT_EQ(p.id, "sc");
    }
}

TEST(SpecialPlot, UsesTheGraphablesPaletteSlot) {
    SceneOptions options;
    // Slot 4 comes back only for the id "sc", so the check fails if the lookup is skipped or asked
    // with another id.
    options.series = [](const std::string& id) { return id == "sc" ? 4 : 0; };
    Scene scene = plot(graphableOf("sc", engine::ScatterGraph{{{0, 0}}}), options);
    ASSERT_EQ(scene.points.size(), 1u);
    EXPECT_EQ(scene.points[0].series, 4);
}

} // namespace
} // namespace graph
