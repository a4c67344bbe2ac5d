/*
 * Checks which picture a LineProgram makes of a line of text and what data that picture carries.
 * Text goes in through the Lines helper, and the tests read back graphables(), graphIssue() or
 * result() by line id. The kind-specific part of a Graphable is reached with as<...>(), and its
 * functions are then called at points whose values can be worked out by hand. Programs are built
 * inside the test that uses them, so no state passes from one test to another.
 */
#include "engine/program/graph_edges.h"
#include "engine/program/line_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Fills the third argument of a mask, the parameter, for curves that have none.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The lines L1, L2, … as one program.
class Lines {
public:
    // Ids count from 1 without gaps, which last() relies on. Lines are set in order, so
    // definitions come before the lines that use them.
    explicit Lines(std::vector<std::string> lines, SettingsPatch settings = {}) : program(settings) {
        for (size_t k = 0; k < lines.size(); ++k) program.set("L" + std::to_string(k + 1), lines[k]);
    }
    // Null means the line has no picture. The pointer refers into the program's own list, so look
    // it up again after program.set().
    const Graphable* find(const std::string& id) const {
        for (const auto& g : program.graphables())
            if (g.id == id) return &g;
        return nullptr;
    }
    // The number of ids doubles as the number of the last line. Throwing turns a line that was not
    // graphed into a clear failure instead of a null dereference in the caller.
    const Graphable& last() const {
        const Graphable* g = find("L" + std::to_string(program.ids().size()));
        if (!g) throw std::runtime_error("the last line is not graphed");
        return *g;
    }
    LineProgram program;
};

// Labels follow the definition: a named point shows its name, a bare point shows nothing, and a
// function or fitted model becomes an equation such as y = f(x). A trailing restriction is dropped
// from the label.
TEST(Graphables, EachLineIsDrawnAsWhatItSays) {
    struct Case {
        std::vector<std::string> lines;
        GraphableKind kind;
        std::string label;
    };
    const Case cases[] = {
        {{"y = x^2"}, GraphableKind::Curve, "y = x^2"},
        {{"x = y^2"}, GraphableKind::Curve, "x = y^2"},
        {{"y < sin(x)"}, GraphableKind::Curve, "y < sin(x)"},
        {{"y = 3"}, GraphableKind::Curve, "y = 3"},
        {{"x^2 + y^2 = 9"}, GraphableKind::Implicit, "x^2 + y^2 = 9"},
        {{"x^2 - 5x + 6 = 0"}, GraphableKind::Implicit, "x^2 - 5x + 6 = 0"},
        {{"(cos(t), sin(t)) {0 <= t <= pi}"}, GraphableKind::Parametric, "(cos(t), sin(t))"},
        {{"r = 1 + cos(theta)"}, GraphableKind::Polar, "r = 1 + cos(theta)"},
        {{"let P = (1, 2)"}, GraphableKind::Point, "P"},
        {{"(1, 2)"}, GraphableKind::Point, ""},
        {{"circle((0, 0), 2)"}, GraphableKind::Shape, "circle((0, 0), 2)"},
        {{"points([1, 2, 3], [2, 4, 7])"}, GraphableKind::Scatter, "points([1, 2, 3], [2, 4, 7])"},
        {{"let m = linreg([1, 2, 3], [2, 4, 7])"}, GraphableKind::Curve, "y = m(x)"},
        {{"let f(x) = 2.5x(1 - x)", "cobweb(f, 0.2, 30)"}, GraphableKind::Cobweb, "y = f(x)"},
        {{"slopefield(x y, (0, 1), (1, 1))"}, GraphableKind::Field, "slopefield(x y, (0, 1), (1, 1))"},
        {{"let h(z) = z^2"}, GraphableKind::Complex, "h(z)"},
        {{"let g(x, y) = x y"}, GraphableKind::Surface, "z = g(x, y)"},
        {{"z = x^2 + y^2"}, GraphableKind::Surface, "z = x^2 + y^2"},
        {{"let f(x) = x^2 {x > 0}"}, GraphableKind::Curve, "y = f(x)"},
        {{"let A = (0, 0)", "let B = (1, 0)", "let C = (0, 1)", "angle(C, A, B)"}, GraphableKind::Angle, ""},
        // A piecewise line ends in a brace that is not a restriction: it stays in the label.
        {{"y = {x < 1: x, x + 1}"}, GraphableKind::Curve, "y = {x < 1: x, x + 1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // Only the last line is checked; the ones before it supply the names it uses.
        Lines lines(c.lines);
        const Graphable& g = lines.last();
        EXPECT_EQ(graphableKindText(g.kind()), std::string(graphableKindText(c.kind)));
        EXPECT_EQ(g.label, c.label);
    }
}

// Values, blank text, constant comparisons, the unknown name k, three parameters and a syntax
// error give neither a picture nor a graph issue.
TEST(Graphables, LinesWithoutAPictureAreLeftOut) {
    Lines lines({"let a = 2", "1 + 1", "", "2 < 3", "y = k x", "let f(x, y, z) = x", "hello +"});
    EXPECT_TRUE(lines.program.graphables().empty());
    for (const auto& id : lines.program.ids()) EXPECT_FALSE(lines.program.graphIssue(id)) << id;
}

TEST(Graphables, CurvesFaceTheRightWay) {
    struct Case {
        std::string line;
        CurveDir dir;
        RelOp op;
        // The input is the free variable, so it is y when dir is X: x = y^2 - 2 at y = 2 gives 2.
        double at, value;
    };
    const Case cases[] = {
        {"y = x^2", CurveDir::Y, RelOp::Eq, 3, 9},
        {"x = y^2 - 2", CurveDir::X, RelOp::Eq, 2, 2},
        {"y < sin(x)", CurveDir::Y, RelOp::Lt, 0, 0},
        {"2x + 1 >= y", CurveDir::Y, RelOp::Le, 1, 3}, // mirrored: y <= 2x + 1
        {"x > 2y", CurveDir::X, RelOp::Gt, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines({c.line});
        const auto* curve = lines.last().as<CurveGraph>();
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->dir, c.dir);
        EXPECT_EQ(curve->op, c.op);
        EXPECT_DOUBLE_EQ(curve->fn(c.at), c.value);
    }
}

TEST(Graphables, RestrictionsBecomeMasksAndParameterRanges) {
    Lines curve({"y = x^2 {x > 0}"});
    const Graphable& g = curve.last();
    ASSERT_TRUE(g.mask);
    EXPECT_FALSE(g.mask(-1, 1, kNaN));
    // The bound is strict, so x = 0 itself is masked out.
    EXPECT_FALSE(g.mask(0, 0, kNaN));
    EXPECT_TRUE(g.mask(1, 1, kNaN));

    Lines half({"(cos(t), sin(t)) {0 <= t <= pi}"});
    const auto* p = half.last().as<ParametricGraph>();
    EXPECT_DOUBLE_EQ(p->tmin, 0);
    EXPECT_DOUBLE_EQ(p->tmax, std::numbers::pi);

    Lines whole({"(cos(t), sin(t))"});
    // Without a restriction the parameter runs over one full turn in the current angle unit, 2 pi
    // here and 360 in degrees, and no mask is made.
    EXPECT_DOUBLE_EQ(whole.last().as<ParametricGraph>()->tmax, 2 * std::numbers::pi);
    EXPECT_FALSE(whole.last().mask);

    Lines degrees({"(cos(t), sin(t))"}, {AngleUnit::Deg, std::nullopt});
    EXPECT_DOUBLE_EQ(degrees.last().as<ParametricGraph>()->tmax, 360);

    // User values bound a range; the later condition wins.
    Lines bounded({"let b = 3", "(t, t) {t > 1, t < b, t < 2}"});
    const auto* q = bounded.last().as<ParametricGraph>();
    EXPECT_DOUBLE_EQ(q->tmin, 1);
    EXPECT_DOUBLE_EQ(q->tmax, 2);

    // theta and θ are one variable, and the mask sees the parameter.
    Lines polar({"r = 1 + cos(theta) {theta < pi}"}, {AngleUnit::Deg, std::nullopt});
    const Graphable& pg = polar.last();
    const auto* pol = pg.as<PolarGraph>();
    // The factor turns an angle in the program's unit into radians, while fr takes the angle in
    // that unit: 1 + cos(180°) = 0.
    EXPECT_DOUBLE_EQ(pol->unit, std::numbers::pi / 180);
    EXPECT_DOUBLE_EQ(pol->fr(180), 0); // cos in degrees
    // The bound pi stays the plain number 3.14159... even in degrees, so theta = 1 passes and 4
    // does not.
    EXPECT_TRUE(pg.mask(0, 0, 1));
    EXPECT_FALSE(pg.mask(0, 0, 4));
}

TEST(Graphables, GraphIssuesExplainWhatIsLeftOut) {
    // An unknown name inside a restriction is reported, unlike the unknown k in the formula y = k
    // x, which stays silent.
    Lines lines({"x != 3", "slopefield(x, 2)", "y = x {x > q}"});
    EXPECT_EQ(lines.program.graphIssue("L1"), "\u2260 is every point except the curve: graph the = line "
                                              "instead, or use {x \u2260 a} to leave out a "
                                              "point");
    EXPECT_EQ(lines.program.graphIssue("L2"),
              "slopefield: after the formula, give points the solution curves pass through, like (0, 1)");
    ASSERT_TRUE(lines.program.graphIssue("L3"));
    EXPECT_TRUE(lines.program.graphables().empty());
    // The line's own result is unaffected.
    EXPECT_NE(lines.program.result("L1").status, LineStatus::Error);
}

// Dragging needs a let: the bare point L2 and the const L5 stay fixed. L4 can move through the
// variable a, but the computed constant 1 + 1 in L6 rules it out.
TEST(Graphables, PointsKnowWhetherTheyCanBeDragged) {
    Lines lines({"let P = (1, 2)", "(1, 2)", "let a = 2", "let Q = (a, a^2)", "const R = (0, 1)",
                 "let S = (1 + 1, 2)"});
    struct Case {
        std::string id;
        bool drag;
    };
    // The first entry spells out Case to fix the list's element type; the others convert to it.
    for (const auto& c : {Case{"L1", true}, {"L2", false}, {"L4", true}, {"L5", false}, {"L6", false}}) {
        SCOPED_TRACE(c.id);
        const Graphable* g = lines.find(c.id);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->as<PointGraph>()->drag, c.drag);
    }
    EXPECT_DOUBLE_EQ(lines.find("L4")->as<PointGraph>()->y, 4);
}

// The middle argument is the vertex. From A, the arms (0, 1) and (1, 0) have a zero dot product;
// with C at (1, 1) the angle is 45 degrees.
TEST(Graphables, AngleMarksKnowARightAngle) {
    Lines right({"let A = (0, 0)", "let B = (1, 0)", "let C = (0, 1)", "angle(C, A, B)"});
    const auto* a = right.last().as<AngleGraph>();
    EXPECT_TRUE(a->right);
    EXPECT_EQ(a->b, (Point2{0, 0}));
    Lines sharp({"let A = (0, 0)", "let B = (1, 0)", "let C = (1, 1)", "let t = angle(C, A, B)"},
                {AngleUnit::Deg, std::nullopt});
    EXPECT_FALSE(sharp.last().as<AngleGraph>()->right);
    EXPECT_EQ(sharp.last().label, "t");
}

TEST(Graphables, FieldsAndCobwebsCarryTheirArguments) {
    Lines field({"vectorfield(-y, x, (1, 0))"});
    const auto* f = field.last().as<FieldGraph>();
    EXPECT_TRUE(f->vector);
    // The first component is -y, so the point (1, 2) gives -2.
    EXPECT_DOUBLE_EQ(f->p(std::vector<double>{1, 2}), -2);
    ASSERT_EQ(f->seeds.size(), 1u);
    Lines cobweb({"let f(x) = 2.5x(1 - x)", "cobweb(f, 0.2, 30)"});
    const auto* c = cobweb.last().as<CobwebGraph>();
    EXPECT_DOUBLE_EQ(c->x0, 0.2);
    EXPECT_DOUBLE_EQ(c->steps, 30);
    // One step of the map: 2.5 * 0.2 * 0.8 = 0.4.
    EXPECT_DOUBLE_EQ(c->fn(0.2), 0.4);
}

TEST(Graphables, FittedModelsDrawTheirPrediction) {
    Lines lines({"let m = linreg([1, 2, 3], [2, 4, 6])", "y = m(x) + 1"});
    // The data lie on y = 2x, so the prediction at 10 is 20, up to rounding in the fit. With no
    // mask, the line continues beyond the data range 1 to 3.
    EXPECT_NEAR(lines.find("L1")->as<CurveGraph>()->fn(10), 20, 1e-9);
    EXPECT_FALSE(lines.find("L1")->mask);
    EXPECT_NEAR(lines.find("L2")->as<CurveGraph>()->fn(10), 21, 1e-9);
}

TEST(Graphables, FunctionsOfTwoVariablesAndOfZ) {
    Lines lines({"let g(u, v) = u - 2v", "let h(z) = z^2"});
    // Arguments go in declaration order, whatever their names: u = 5 and v = 1 give 5 - 2 = 3.
    EXPECT_DOUBLE_EQ(lines.find("L1")->as<SurfaceGraph>()->fn(std::vector<double>{5, 1}), 3);
    Complex w = lines.find("L2")->as<ComplexGraph>()->fn(Complex{0, 1});
    EXPECT_DOUBLE_EQ(w.re, -1);
}

// A cut marks where the two sides differ; dots mark the value taken (filled) and a limit not taken
// (open), filled first. In the third case both sides approach 2 while the value at 2 is 5, so
// there are dots but no cut.
TEST(Graphables, PiecewiseCurvesReportTheirJumps) {
    struct Dot {
        double t, v;
        bool open;
    };
    struct Case {
        std::vector<std::string> lines;
        double a, b;
        std::vector<double> cuts;
        std::vector<Dot> dots;
    };
    const Case cases[] = {
        {{"let f(x) = {x < 0: -1, x >= 0: 1}"}, -1, 1, {0}, {{0, 1, false}, {0, -1, true}}},
        {{"y = {x < 1: x, x + 1}"}, -3, 3, {1}, {{1, 2, false}, {1, 1, true}}},
        {{"y = {x < 2: x, x > 2: x, 5}"}, 0, 5, {}, {{2, 5, false}, {2, 2, true}}},
        // The cases of a user function are found through the call.
        {{"let s(x) = {x < 1/3: 0, 1}", "y = s(x) + x"},
         -1,
         1,
         {1.0 / 3},
         {{1.0 / 3, 4.0 / 3, false}, {1.0 / 3, 1.0 / 3, true}}},
        // A continuous piecewise function has no breaks.
        {{"y = {x < 0: -x, x}"}, -2, 2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Lines lines(c.lines);
        const auto* curve = lines.last().as<CurveGraph>();
        // A continuous piecewise curve still has an edges function, which returns empty lists; y =
        // x^2 has none at all.
        ASSERT_TRUE(curve && curve->edges);
        Edges e = curve->edges(c.a, c.b);
        // Equal sizes must hold before the loop indexes both lists.
        ASSERT_EQ(e.cuts.size(), c.cuts.size());
        for (size_t k = 0; k < c.cuts.size(); ++k) EXPECT_NEAR(e.cuts[k], c.cuts[k], 1e-12);
        ASSERT_EQ(e.dots.size(), c.dots.size());
        for (size_t k = 0; k < c.dots.size(); ++k) {
            EXPECT_NEAR(e.dots[k].t, c.dots[k].t, 1e-12);
            EXPECT_NEAR(e.dots[k].v, c.dots[k].v, 1e-6);
            EXPECT_EQ(e.dots[k].open, c.dots[k].open);
        }
    }
    Lines smooth({"y = x^2"});
    EXPECT_FALSE(smooth.last().as<CurveGraph>()->edges);
}

// Snapping must absorb rounding noise only: 22/7 is about 0.0013 away from pi, and pi has to come
// back unchanged.
TEST(Graphables, BreakpointsSnapToSmallFractions) {
    EXPECT_DOUBLE_EQ(snapSmallFraction(0.33333333333333), 1.0 / 3);
    EXPECT_DOUBLE_EQ(snapSmallFraction(2.5000000000001), 2.5);
    EXPECT_DOUBLE_EQ(snapSmallFraction(std::numbers::pi), std::numbers::pi);
}

TEST(Graphables, CachedUntilTheNextChange) {
    Lines lines({"let a = 1", "y = a x"});
    const Graphables* first = &lines.program.graphables();
    // Equal addresses show that a repeated call hands back the same object.
    EXPECT_EQ(first, &lines.program.graphables());
    EXPECT_DOUBLE_EQ(lines.last().as<CurveGraph>()->fn(2), 2);
    lines.program.set("L1", "let a = 3");
    // L2 was not edited but depends on a, so changing L1 must refresh it too: 3 * 2 = 6.
    EXPECT_DOUBLE_EQ(lines.last().as<CurveGraph>()->fn(2), 6);
}

} // namespace
} // namespace engine
