// The geometry table called directly with evaluated values: figures,
// constructions, measurements, their refusals and the texts of shapes.
#include "engine/library/function_table.h"
#include "engine/library/geometry_library.h"
#include "engine/syntax/math_error.h"
#include "engine/values/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

const EngineSettings kRad{};
const EngineSettings kDeg{AngleUnit::Deg, false};

Value P(double x, double y) { return Value::point(x, y); }
Value N(double x) { return Value::number(Complex(x)); }

// Runs the table entry directly and does not compare the argument count with lo and hi, so callers
// here pass counts within the range. An unknown name throws logic_error and not MathError, so
// errorOf cannot mistake a misspelt name for a refusal.
Value call(std::string_view name, const std::vector<Value>& args, const EngineSettings& s = kRad) {
    const ValueFunctionEntry* e = findGeometryFunction(name);
    if (!e) throw std::logic_error("no geometry function " + std::string(name));
    return e->fn(args, s);
}

// The refusal's sentence, or "no error".
std::string errorOf(std::string_view name, const std::vector<Value>& args, const EngineSettings& s = kRad) {
    // A call that succeeds returns "no error", which matches no expected sentence, so a missing
    // refusal shows up as a failed comparison.
    try {
        call(name, args, s);
    } catch (const MathError& e) {
        return e.message;
    }
    return "no error";
}

void expectPoint(const Value& v, double x, double y, double tol = 1e-12) {
    // ASSERT leaves only this helper, before pt() is read from a value of another kind; the
    // calling test continues.
    ASSERT_TRUE(v.is(ValueKind::Point)) << formatValue(v);
    EXPECT_NEAR(v.pt().x, x, tol);
    EXPECT_NEAR(v.pt().y, y, tol);
}

// For results that must carry no rounding noise. -0.0 still equals 0 here, so the sign of zero is
// tested separately with std::signbit.
void expectExactPoint(const Value& v, double x, double y) {
    ASSERT_TRUE(v.is(ValueKind::Point)) << formatValue(v);
    EXPECT_EQ(v.pt().x, x);
    EXPECT_EQ(v.pt().y, y);
}

// ASSERT macros need a function returning void, so a wrong kind is recorded with EXPECT and NaN is
// returned, which makes the caller's comparison fail too.
double numberOf(const Value& v) {
    EXPECT_TRUE(v.isRealNumber()) << formatValue(v);
    return v.isRealNumber() ? v.num().re : std::nan("");
}

// A copy, so that it outlives the temporary value it came from.
Shape shapeOf(const Value& v) {
    // Checked before shp() is read. The logic_error says that the test expected the wrong kind,
    // which is different from an engine refusal.
    if (!v.is(ValueKind::Shape)) throw std::logic_error("not a shape: " + formatValue(v));
    return v.shp();
}

// These shorthands build figures through the table itself, so they obey the same refusals: two
// equal points throw a MathError instead of making a segment.
Value seg(double ax, double ay, double bx, double by) { return call("segment", {P(ax, ay), P(bx, by)}); }
Value lin(double ax, double ay, double bx, double by) { return call("line", {P(ax, ay), P(bx, by)}); }
Value ray(double ax, double ay, double bx, double by) { return call("ray", {P(ax, ay), P(bx, by)}); }
Value circ(double x, double y, double r) { return call("circle", {P(x, y), N(r)}); }

// Whether point p lies on the whole line through shape l.
bool onLine(Point2 p, const Shape& l) {
    // The cross product is the distance of p from the line times the length from a to b. Comparing
    // it with 1e-9 times that length therefore bounds the distance itself by 1e-9. For a line from
    // (0, 0) to (2, 1) and p = (4, 2) it is 2*2 - 1*4 = 0. If a equals b the strict comparison
    // gives false.
    double cr = (l.b.x - l.a.x) * (p.y - l.a.y) - (l.b.y - l.a.y) * (p.x - l.a.x);
    return std::fabs(cr) < 1e-9 * std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
}

// Not scaled to length 1, so dot and cross products taken with it grow with the spacing of the
// line's two points.
Point2 direction(const Shape& l) { return {l.b.x - l.a.x, l.b.y - l.a.y}; }

} // namespace

TEST(GeometryTable, ListsEveryFunctionInDocumentOrderWithItsArgumentRange) {
    struct Row {
        const char* name;
        int lo, hi;
    };
    // Order counts, because entries are compared by index. Adding, moving or renaming a function
    // means changing this list at the same place; both bounds are inclusive.
    const std::vector<Row> expected{
        {"segment", 2, 2},
        {"line", 2, 2},
        {"ray", 2, 2},
        {"circle", 2, 3},
        {"bezier", 4, kUnbounded},
        {"polygon", 3, kUnbounded},
        {"midpoint", 1, 2},
        {"foot", 2, 2},
        {"perpendicular", 2, 2},
        {"parallel", 2, 2},
        {"perpbisector", 1, 2},
        {"bisector", 3, 3},
        {"tangent", 2, 3},
        {"intersect", 2, 3},
        {"angle", 3, 3},
        {"distance", 2, 2},
        {"length", 1, 1},
        {"area", 1, 1},
        {"perimeter", 1, 1},
        {"center", 1, 1},
        {"radius", 1, 1},
        {"rotate", 3, 3},
        {"reflect", 2, 2},
    };
    auto table = geometryFunctions();
    // The sizes must agree before the loop, which indexes the table by positions of the expected
    // list.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].lo, expected[i].lo);
        EXPECT_EQ(table[i].hi, expected[i].hi);
        // Compares addresses: the lookup must return the entry in this same table, not a copy.
        EXPECT_EQ(findGeometryFunction(expected[i].name), &table[i]);
    }
    // Lookup returns null for a name that the table lacks, and it is case-sensitive, so "Circle"
    // does not find "circle".
    EXPECT_EQ(findGeometryFunction("mean"), nullptr);
    EXPECT_EQ(findGeometryFunction("Circle"), nullptr);
}

TEST(GeometryFigures, LineLikeFiguresKeepTheirTwoPoints) {
    for (const char* name : {"segment", "line", "ray"}) {
        SCOPED_TRACE(name);
        // Binding the returned copy to a const reference keeps it alive to the end of the block. A
        // reference into the temporary Value would dangle after this line.
        const Shape& s = shapeOf(call(name, {P(1, 2), P(3, -4)}));
        EXPECT_EQ(shapeTypeText(s.type), std::string(name));
        // The order of the points is kept, which matters most for a ray: a is its start and b
        // gives its direction.
        EXPECT_EQ(s.a, (Point2{1, 2}));
        EXPECT_EQ(s.b, (Point2{3, -4}));
    }
}

TEST(GeometryFigures, RefuseBadPointsWithTheFunctionsName) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        std::vector<Value> args;
        const char* message;
    };
    // The line's two points differ by 1e-6 at 1e6, a ratio of 1e-12, and must still count as the
    // same point. The infinite point gets a message without "not a ..." because its kind is right
    // and only its coordinate is unusable.
    const std::vector<Row> rows{
        {"segment", {P(1, 1), P(1, 1)}, "segment needs two different points"},
        {"line", {P(1e6, 0), P(1e6 + 1e-6, 0)}, "line needs two different points"},
        {"ray", {P(0, 0), N(3)}, "ray needs a point like (1, 2), not a number"},
        {"segment", {circ(0, 0, 1), P(0, 0)}, "segment needs a point like (1, 2), not a circle"},
        {"segment", {P(inf, 0), P(0, 0)}, "segment needs a point like (1, 2)"},
        {"polygon",
         {P(0, 0), P(1, 0), Value::boolean(true)},
         "polygon needs a point like (1, 2), not true/false"},
        {"bezier",
         {P(0, 0), P(1, 0), P(2, 0), Value::list({1, 2})},
         "bezier needs a point like (1, 2), not a list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(errorOf(row.name, row.args), row.message);
    }
}

TEST(GeometryFigures, CircleFromCentreAndRadiusOrPoint) {
    const Shape& byRadius = shapeOf(circ(1, 2, 3));
    EXPECT_EQ(byRadius.c, (Point2{1, 2}));
    EXPECT_EQ(byRadius.r, 3);
    // The kind of the second argument chooses its meaning: a number is the radius, a point lies on
    // the circle. Here the radius is the distance from (0, 0) to (3, 4), which is 5.
    EXPECT_EQ(shapeOf(call("circle", {P(0, 0), P(3, 4)})).r, 5);
}

TEST(GeometryFigures, CircleThroughThreePoints) {
    // The angle at (0, 0) is right, so the centre is the middle of the opposite side from (4, 0)
    // to (0, 2), namely (2, 1), and the radius is sqrt(2^2 + 1^2).
    const Shape& s = shapeOf(call("circle", {P(0, 0), P(4, 0), P(0, 2)}));
    EXPECT_NEAR(s.c.x, 2, 1e-12);
    EXPECT_NEAR(s.c.y, 1, 1e-12);
    EXPECT_NEAR(s.r, std::sqrt(5.0), 1e-12);

    // A small circle far from the origin: squared coordinates are near 1e6 while the radius is 1,
    // so a formula working on raw squares loses digits. The tolerance is looser than above for
    // this reason.
    const Shape& far = shapeOf(call("circle", {P(1001, 1000), P(1000, 1001), P(999, 1000)}));
    EXPECT_NEAR(far.c.x, 1000, 1e-9);
    EXPECT_NEAR(far.c.y, 1000, 1e-9);
    EXPECT_NEAR(far.r, 1, 1e-9);
}

TEST(GeometryFigures, CircleRefusals) {
    struct Row {
        std::vector<Value> args;
        const char* message;
    };
    // A repeated point among three counts as being on one line, while a repeated point among two
    // gives radius 0. With three arguments the last must be a point, so a trailing number is
    // refused as a bad point and not as a bad radius.
    const std::vector<Row> rows{
        {{P(0, 0), N(-1)}, "A circle needs a radius greater than 0"},
        {{P(0, 0), N(0)}, "A circle needs a radius greater than 0"},
        {{P(2, 3), P(2, 3)}, "A circle needs a radius greater than 0"},
        {{P(0, 0), Value::number(Complex(1, 1))}, "circle needs a real number"},
        {{P(0, 0), N(std::numeric_limits<double>::infinity())}, "circle needs a real number"},
        {{P(0, 0), Value::list({1})}, "circle needs a real number, not a list"},
        {{N(1), N(1)}, "circle needs a point like (1, 2), not a number"},
        {{P(0, 0), P(1, 1), P(2, 2)}, "The three points are on one line, so no circle passes through them"},
        {{P(0, 0), P(0, 0), P(2, 5)}, "The three points are on one line, so no circle passes through them"},
        {{P(0, 0), P(1, 1), N(2)}, "circle needs a point like (1, 2), not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(errorOf("circle", row.args), row.message);
    }
}

TEST(GeometryFigures, BezierSamplesFortyEightPointsPerPiece) {
    const Shape& one = shapeOf(call("bezier", {P(0, 0), P(0, 3), P(3, 3), P(3, 0)}));
    EXPECT_EQ(one.type, ShapeType::Path);
    // One piece gives its start plus 48 steps, 49 points in all, so index 24 is t = 24/48.
    ASSERT_EQ(one.pts.size(), 49u);
    EXPECT_EQ(one.controls.size(), 4u);
    // The ends must equal the given points exactly, without a tolerance, so that curves which
    // share an end really join.
    EXPECT_EQ(one.pts.front(), (Point2{0, 0}));
    EXPECT_EQ(one.pts.back(), (Point2{3, 0}));
    // At t = 1/2 the weights are 1, 3, 3, 1 over 8: x = (0 + 0 + 9 + 3) / 8 = 1.5 and y = (0 + 9 +
    // 9 + 0) / 8 = 2.25.
    EXPECT_NEAR(one.pts[24].x, 1.5, 1e-12); // t = 1/2
    EXPECT_NEAR(one.pts[24].y, 2.25, 1e-12);
    EXPECT_FALSE(one.closed);

    const Shape& loop =
        shapeOf(call("bezier", {P(0, 0), P(1, 2), P(2, 2), P(3, 0), P(2, -2), P(1, -2), P(0, 0)}));
    // Seven points make two pieces, and their shared joint is stored once: 1 + 2 * 48 = 97.
    EXPECT_EQ(loop.pts.size(), 97u);
    EXPECT_TRUE(loop.closed);

    // A single piece that ends where it starts is a teardrop, not a closed curve.
    EXPECT_FALSE(shapeOf(call("bezier", {P(0, 0), P(1, 2), P(2, 2), P(0, 0)})).closed);
}

TEST(GeometryFigures, BezierNeedsWholePieces) {
    const std::string message =
        "bezier takes a start point, then three points per piece: two controls and the next point";
    // Valid counts are 1 + 3n, so 4, 7, 10 and so on. Five and six points leave one or two over
    // after the first piece.
    EXPECT_EQ(errorOf("bezier", {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 4)}), message);
    EXPECT_EQ(errorOf("bezier", {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 4), P(5, 5)}), message);
}

TEST(GeometryConstructions, MidpointOfTwoPointsOrASegment) {
    expectExactPoint(call("midpoint", {P(-1, 4), P(3, 2)}), 1, 3);
    expectExactPoint(call("midpoint", {seg(0, 0, 2, 2)}), 1, 1);
    // A whole line has no ends and so no middle, and a single point is not enough. Both get the
    // general sentence, while a wrong second argument gets the one about points.
    EXPECT_EQ(errorOf("midpoint", {lin(0, 0, 2, 2)}), "midpoint needs two points, or a segment");
    EXPECT_EQ(errorOf("midpoint", {P(0, 0)}), "midpoint needs two points, or a segment");
    EXPECT_EQ(errorOf("midpoint", {P(0, 0), N(1)}), "midpoint needs a point like (1, 2), not a number");
}

TEST(GeometryConstructions, FootFallsOnTheWholeLineEvenPastASegment) {
    // The foot is a projection onto the extended line, so (5, 0) is right although the segment
    // stops at x = 1.
    expectExactPoint(call("foot", {P(5, 3), seg(0, 0, 1, 0)}), 5, 0);
    expectPoint(call("foot", {P(0, 2), ray(0, 0, 1, 1)}), 1, 1);
    // Projecting (-3, 0) on direction (1, 1) gives the factor -3 / 2, which puts the foot at
    // (-1.5, -1.5), behind the ray's start.
    expectPoint(call("foot", {P(-3, 0), ray(0, 0, 1, 1)}), -1.5, -1.5);
    EXPECT_EQ(errorOf("foot", {P(0, 0), circ(0, 0, 1)}), "foot needs a line, segment or ray, not a circle");
    // The point comes first here. Swapped arguments are not sorted out by kind but refused, with
    // the first one named.
    EXPECT_EQ(errorOf("foot", {seg(0, 0, 1, 0), P(0, 0)}), "foot needs a point like (1, 2), not a segment");
}

TEST(GeometryConstructions, PerpendicularAndParallelPassThroughThePoint) {
    const Shape& base = shapeOf(seg(0, 0, 2, 1));
    const Shape& perp = shapeOf(call("perpendicular", {seg(0, 0, 2, 1), P(3, 3)}));
    const Shape& par = shapeOf(call("parallel", {seg(0, 0, 2, 1), P(3, 3)}));
    Point2 d = direction(base);
    for (const Shape* s : {&perp, &par}) {
        // The result is a whole line even though the base is a segment.
        EXPECT_EQ(s->type, ShapeType::Line);
        EXPECT_TRUE(onLine({3, 3}, *s));
    }
    Point2 dp = direction(perp);
    Point2 dq = direction(par);
    // A zero dot product means a right angle and a zero cross product means the same direction or
    // the opposite one, so neither check depends on which way the result runs.
    EXPECT_NEAR(d.x * dp.x + d.y * dp.y, 0, 1e-12);
    EXPECT_NEAR(d.x * dq.y - d.y * dq.x, 0, 1e-12);
    // Unlike foot, these two take the line first and the point second.
    EXPECT_EQ(errorOf("perpendicular", {P(3, 3), seg(0, 0, 2, 1)}),
              "perpendicular needs a line, segment or ray, not a point");
    EXPECT_EQ(errorOf("parallel", {circ(0, 0, 1), P(3, 3)}),
              "parallel needs a line, segment or ray, not a circle");
}

TEST(GeometryConstructions, PerpBisectorOfASegmentOrTwoPoints) {
    // Both forms describe the same points and must give the same line: through the middle (2, 1)
    // and at right angles to (4, 2).
    for (const Value& v :
         {call("perpbisector", {seg(0, 0, 4, 2)}), call("perpbisector", {P(0, 0), P(4, 2)})}) {
        const Shape& s = shapeOf(v);
        EXPECT_EQ(s.type, ShapeType::Line);
        EXPECT_TRUE(onLine({2, 1}, s));
        Point2 d = direction(s);
        EXPECT_NEAR(4 * d.x + 2 * d.y, 0, 1e-12);
    }
    EXPECT_EQ(errorOf("perpbisector", {P(1, 1), P(1, 1)}), "perpbisector needs two different points");
    EXPECT_EQ(errorOf("perpbisector", {circ(0, 0, 1)}),
              "perpbisector needs a line, segment or ray, not a circle");
}

TEST(GeometryConstructions, BisectorHalvesTheAngleAndTurnsAtAStraightAngle) {
    // The vertex is the middle argument. The arms have lengths 3 and 5 on purpose: adding them as
    // they are would give the direction (3, 5), so they must be brought to equal length before the
    // sum points along the diagonal.
    const Shape& right = shapeOf(call("bisector", {P(3, 0), P(0, 0), P(0, 5)}));
    EXPECT_EQ(right.type, ShapeType::Ray);
    EXPECT_EQ(right.a, (Point2{0, 0}));
    EXPECT_NEAR(right.b.x, right.b.y, 1e-12);
    // Equal coordinates also hold for the opposite ray; the positive sign confirms that this one
    // runs inside the angle.
    EXPECT_GT(right.b.x, 0);

    // The arms from (2, 1) are opposite, so their unit vectors (-1, 0) and (1, 0) add up to zero
    // and give no direction. Turning (-1, 0) by a quarter gives (0, -1), and the ray runs
    // downwards.
    const Shape& straight = shapeOf(call("bisector", {P(1, 1), P(2, 1), P(5, 1)}));
    EXPECT_EQ(straight.a, (Point2{2, 1}));
    EXPECT_NEAR(straight.b.x, 2, 1e-12); // a quarter turn anticlockwise from BA = (-1, 0)
    EXPECT_LT(straight.b.y, 1);

    // Either arm may have length zero, so both coincidences with the vertex are tried.
    EXPECT_EQ(errorOf("bisector", {P(0, 0), P(0, 0), P(1, 1)}), "bisector needs two different points");
    EXPECT_EQ(errorOf("bisector", {P(1, 0), P(0, 0), P(0, 0)}), "bisector needs two different points");
}

TEST(GeometryConstructions, TangentsFromAnOutsidePointAreSortedByTouchPoint) {
    const Value c = circ(0, 0, 1);
    // With radius 1 and distance 2 the touch points have x = 1/2 and y = ±sqrt(1 - 1/4). Their x
    // is equal, so y decides and the lower one is first. The line is stored from the given point
    // to the touch point.
    const Shape& lower = shapeOf(call("tangent", {c, P(2, 0)}));
    EXPECT_EQ(lower.type, ShapeType::Line);
    EXPECT_EQ(lower.a, (Point2{2, 0}));
    EXPECT_NEAR(lower.b.x, 0.5, 1e-12);
    EXPECT_NEAR(lower.b.y, -std::sqrt(3.0) / 2, 1e-12);
    // Leaving the number out must mean answer 1, down to an equal shape.
    EXPECT_EQ(shapeOf(call("tangent", {c, P(2, 0), N(1)})), lower);

    const Shape& upper = shapeOf(call("tangent", {c, P(2, 0), N(2)}));
    EXPECT_NEAR(upper.b.x, 0.5, 1e-12);
    EXPECT_NEAR(upper.b.y, std::sqrt(3.0) / 2, 1e-12);

    // Too large, zero, fractional and not a number at all: these share one sentence, which tells
    // the user the valid range.
    EXPECT_EQ(errorOf("tangent", {c, P(2, 0), N(3)}),
              "tangent: there are 2 answers, so the last number must be 1–2");
    EXPECT_EQ(errorOf("tangent", {c, P(2, 0), N(0)}),
              "tangent: there are 2 answers, so the last number must be 1–2");
    EXPECT_EQ(errorOf("tangent", {c, P(2, 0), N(1.5)}),
              "tangent: there are 2 answers, so the last number must be 1–2");
    EXPECT_EQ(errorOf("tangent", {c, P(2, 0), P(1, 1)}),
              "tangent: there are 2 answers, so the last number must be 1–2");
}

TEST(GeometryConstructions, TangentAtAPointOnTheCircleIsPerpendicularToTheRadius) {
    // (4, 5) is on the circle, since its offset from (1, 1) is (3, 4) with length 5. The given
    // point and the touch point coincide, so the direction has to come from the radius, at right
    // angles to (3, 4).
    const Value c = circ(1, 1, 5);
    const Shape& t = shapeOf(call("tangent", {c, P(4, 5)}));
    EXPECT_EQ(t.a, (Point2{4, 5}));
    Point2 d = direction(t);
    EXPECT_NEAR(3 * d.x + 4 * d.y, 0, 1e-12);
    // With one tangent only the number 1 is valid, and the sentence changes to the singular.
    EXPECT_EQ(errorOf("tangent", {c, P(4, 5), N(2)}),
              "tangent: there is 1 answer, so the last number must be 1");
    // (2, 2) is sqrt(2) from the centre, well inside the radius 5.
    EXPECT_EQ(errorOf("tangent", {c, P(2, 2)}),
              "The point is inside the circle, so there is no tangent through it");
    EXPECT_EQ(errorOf("tangent", {seg(0, 0, 1, 1), P(2, 2)}), "tangent needs a circle, not a segment");
}

TEST(GeometryIntersect, LineAndCircleGiveAnswersLeftToRight) {
    const Value l = lin(0, 0, 1, 1);
    const Value c = circ(0, 0, 1);
    const double h = std::sqrt(2.0) / 2;
    expectPoint(call("intersect", {l, c}), -h, -h);
    expectPoint(call("intersect", {l, c, N(2)}), h, h);
    // Numbering follows the position of the answers and not the order of the arguments, so
    // swapping the figures must leave answer 2 the same.
    expectPoint(call("intersect", {c, l, N(2)}), h, h);
    EXPECT_EQ(errorOf("intersect", {l, c, N(3)}),
              "intersect: there are 2 answers, so the last number must be 1–2");
}

TEST(GeometryIntersect, FiguresMeetOnlyWithinTheirExtent) {
    struct Row {
        const char* what;
        Value a, b;
        std::vector<Point2> answers;
    };
    // Answers are listed in the order the engine must number them: by x, then by y. The crossing
    // circles have centres 6 apart, so they meet at x = 3 and y = ±sqrt(25 - 9) = ±4. The line
    // through a corner touches two edges at (0, 0), which must count once. Equal circles share all
    // their points but give no single answer, so they are expected to be refused like figures that
    // never meet.
    const std::vector<Row> rows{
        {"crossing lines", lin(0, 0, 1, 1), lin(0, 2, 1, 1), {{1, 1}}},
        {"segments touching at an end", seg(0, 0, 2, 2), seg(2, 2, 4, 0), {{2, 2}}},
        {"segment ends short of the other", seg(0, 0, 1, 1), seg(3, 0, 3, 5), {}},
        {"line reaches past a segment's end", lin(0, 0, 1, 1), seg(3, 0, 3, 5), {{3, 3}}},
        {"ray behind its start", ray(0, 0, 1, 0), lin(-1, -1, -1, 1), {}},
        {"ray in front", ray(0, 0, 1, 0), lin(5, -1, 5, 1), {{5, 0}}},
        {"ray from the centre", ray(0, 0, 1, 0), circ(0, 0, 2), {{2, 0}}},
        {"segment inside a circle", seg(-0.5, 0, 0.5, 0), circ(0, 0, 2), {}},
        {"tangent line touches once", lin(-1, 1, 1, 1), circ(0, 0, 1), {{0, 1}}},
        {"crossing circles", circ(0, 0, 5), circ(6, 0, 5), {{3, -4}, {3, 4}}},
        {"touching circles", circ(0, 0, 1), circ(2, 0, 1), {{1, 0}}},
        {"nested circles", circ(0, 0, 1), circ(0.2, 0, 3), {}},
        {"equal circles", circ(0, 0, 1), circ(0, 0, 1), {}},
        {"parallel lines", lin(0, 0, 1, 1), lin(0, 1, 1, 2), {}},
        {"line through a corner",
         call("polygon", {P(0, 0), P(2, 0), P(0, 2)}),
         lin(-1, -1, 1, 1),
         {{0, 0}, {1, 1}}},
        {"polygon and circle",
         call("polygon", {P(-2, -2), P(2, -2), P(2, 2), P(-2, 2)}),
         circ(2, 2, 1),
         {{1, 2}, {2, 1}}},
        {"line through a bezier arch",
         call("bezier", {P(0, 0), P(0, 4), P(4, 4), P(4, 0)}),
         lin(2, -1, 2, 5),
         {{2, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty list of answers stands for a refusal, not for an empty result.
        if (row.answers.empty()) {
            EXPECT_EQ(errorOf("intersect", {row.a, row.b}), "These figures don't meet");
            continue;
        }
        for (size_t k = 0; k < row.answers.size(); ++k) {
            // Answer numbers start at 1, hence k + 1.
            expectPoint(call("intersect", {row.a, row.b, N(static_cast<double>(k + 1))}), row.answers[k].x,
                        row.answers[k].y, 1e-9);
        }
        std::string count = std::to_string(row.answers.size());
        // Asking for one more than the last answer makes the engine state its total, which proves
        // that it found no extra or duplicate points.
        EXPECT_EQ(errorOf("intersect", {row.a, row.b, N(static_cast<double>(row.answers.size() + 1))}),
                  row.answers.size() == 1
                      ? "intersect: there is 1 answer, so the last number must be 1"
                      : "intersect: there are " + count + " answers, so the last number must be 1–" + count);
    }
}

// The lines are y = x and x + y = 2. Without snapping, the exact comparison below would depend on
// how the decimal steps happen to round.
TEST(GeometryIntersect, AnswersAreSnappedToWholeNumbers) {
    // 0.1-steps leave rounding noise in the crossing; the answer is exactly (1, 1).
    expectExactPoint(call("intersect", {lin(0.1, 0.1, 0.3, 0.3), lin(0.7, 1.3, 1.3, 0.7)}), 1, 1);
}

TEST(GeometryIntersect, NeedsTwoFigures) {
    EXPECT_EQ(errorOf("intersect", {P(0, 0), circ(0, 0, 1)}),
              "intersect needs two figures (lines, segments, rays, circles, polygons), not a point");
    // A number in second place is taken as a figure and refused; it is an answer number only as
    // the third argument.
    EXPECT_EQ(errorOf("intersect", {circ(0, 0, 1), N(2)}),
              "intersect needs two figures (lines, segments, rays, circles, polygons), not a number");
}

TEST(GeometryTransforms, RotateTurnsAnticlockwiseInTheCurrentUnit) {
    // The point lies (1, 0) from the centre (1, 1), and a quarter turn makes that (0, 1), so the
    // result is (1, 2). The degree and radian forms must both be exact, although std::cos(kPi / 2)
    // is about 6e-17 and not 0.
    expectExactPoint(call("rotate", {P(2, 1), P(1, 1), N(90)}, kDeg), 1, 2);
    expectExactPoint(call("rotate", {P(2, 1), P(1, 1), N(kPi / 2)}, kRad), 1, 2);
    expectExactPoint(call("rotate", {P(1, 0), P(0, 0), N(180)}, kDeg), -1, 0);
    // 30 degrees has an irrational cosine, so only closeness can be asked.
    expectPoint(call("rotate", {P(1, 0), P(0, 0), N(30)}, kDeg), std::sqrt(3.0) / 2, 0.5);
    EXPECT_EQ(errorOf("rotate", {P(1, 0), P(0, 0), Value::number(Complex(0, 1))}),
              "rotate needs a real number");
    EXPECT_EQ(errorOf("rotate", {P(1, 0), P(0, 0), P(1, 1)}), "rotate needs a real number, not a point");
}

TEST(GeometryTransforms, ReflectInAPointOrTheWholeLine) {
    // Reflection in a point is twice the centre minus the point: (6 - 1, 6 - 2) = (5, 4).
    expectExactPoint(call("reflect", {P(1, 2), P(3, 3)}), 5, 4);
    // Mirroring in y = x swaps the coordinates. The foot (1.5, 1.5) lies past the end of this
    // segment, and behind the start of the ray below, so both must be treated as whole lines.
    expectExactPoint(call("reflect", {P(3, 0), seg(0, 0, 1, 1)}), 0, 3); // the line's extension
    expectExactPoint(call("reflect", {P(3, 0), ray(0, 0, -1, -1)}), 0, 3);
    EXPECT_EQ(errorOf("reflect", {P(1, 2), circ(0, 0, 1)}),
              "reflect needs a point or a line, segment or ray, not a circle");
}

TEST(GeometryMeasures, AngleAtTheMiddlePointInTheCurrentUnit) {
    EXPECT_DOUBLE_EQ(numberOf(call("angle", {P(1, 0), P(0, 0), P(0, 1)})), kPi / 2);
    // Degrees are compared exactly while the radian value gets a few ulps, so the conversion must
    // not leave something like 89.99999999999999.
    EXPECT_EQ(numberOf(call("angle", {P(1, 0), P(0, 0), P(0, 1)}, kDeg)), 90);
    EXPECT_EQ(numberOf(call("angle", {P(0, 1), P(0, 0), P(1, 0)}, kDeg)), 90); // never negative
    EXPECT_EQ(numberOf(call("angle", {P(1, 0), P(0, 0), P(-1, 0)}, kDeg)), 180);
    EXPECT_EQ(numberOf(call("angle", {P(2, 0), P(0, 0), P(5, 0)}, kDeg)), 0);
    // std::sqrt(3.0) is itself rounded, yet the answer must be exactly 60.
    EXPECT_EQ(numberOf(call("angle", {P(1, 0), P(0, 0), P(1, std::sqrt(3.0))}, kDeg)), 60);
    EXPECT_EQ(errorOf("angle", {P(0, 0), P(0, 0), P(1, 0)}), "angle needs two different points");
}

TEST(GeometryMeasures, DistanceToPointsCirclesAndTheNearestPartOfALine) {
    struct Row {
        const char* what;
        Value from, to;
        double expected;
    };
    // Segments and rays count only where they exist: from (-3, 4) the ray's nearest point is its
    // start, 5 away, while the whole line is 4 away. For a circle the distance is to its edge, so
    // a point 0.5 from the centre of radius 2 gives 1.5. The last row swaps the arguments, which
    // must not matter.
    const std::vector<Row> rows{
        {"point", P(0, 0), P(3, 4), 5},
        {"segment's end is nearest", P(0, 0), seg(1, 1, 2, 1), std::sqrt(2.0)},
        {"segment's inside is nearest", P(1.5, 3), seg(1, 1, 2, 1), 2},
        {"ray's start is nearest", P(-3, 4), ray(0, 0, 1, 0), 5},
        {"ray ahead", P(7, 4), ray(0, 0, 1, 0), 4},
        {"whole line", P(-3, 4), lin(0, 0, 1, 0), 4},
        {"outside a circle", P(5, 0), circ(0, 0, 2), 3},
        {"inside a circle", P(0.5, 0), circ(0, 0, 2), 1.5},
        {"figure first", seg(1, 1, 2, 1), P(0, 0), std::sqrt(2.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(numberOf(call("distance", {row.from, row.to})), row.expected);
    }
    // With a point first, the refusal concerns the figure and lists what is accepted; with no
    // point at all, the sentence asks for one.
    EXPECT_EQ(errorOf("distance", {P(0, 0), call("polygon", {P(0, 0), P(1, 0), P(0, 1)})}),
              "distance needs a point, a circle or a line, segment or ray, not a polygon");
    EXPECT_EQ(errorOf("distance", {N(1), N(2)}), "distance needs a point like (1, 2), not a number");
}

TEST(GeometryMeasures, LengthAreaPerimeterOfTheRightFigures) {
    const Value triangle = call("polygon", {P(0, 0), P(2, 0), P(0, 2)});
    const Value square = call("polygon", {P(0, 0), P(0, 3), P(3, 3), P(3, 0)}); // clockwise
    EXPECT_EQ(numberOf(call("length", {seg(1, 1, 4, 5)})), 5);
    EXPECT_EQ(numberOf(call("area", {triangle})), 2);
    // The corners run clockwise, for which a signed area formula gives -9. The result must not
    // depend on the direction in which a polygon is drawn.
    EXPECT_EQ(numberOf(call("area", {square})), 9);
    // Two sides of length 2 and a slanted one of sqrt(8) = 2 * sqrt(2); the closing side from the
    // last corner to the first counts too.
    EXPECT_DOUBLE_EQ(numberOf(call("perimeter", {triangle})), 4 + 2 * std::sqrt(2.0));
    EXPECT_EQ(numberOf(call("perimeter", {square})), 12);
    EXPECT_DOUBLE_EQ(numberOf(call("area", {circ(0, 0, 1)})), kPi);
    EXPECT_DOUBLE_EQ(numberOf(call("perimeter", {circ(0, 0, 2)})), 4 * kPi);
    // Snapping makes 0.1-step corners give a whole area.
    EXPECT_EQ(numberOf(call("area", {call("polygon", {P(0.1, 0.1), P(2.1, 0.1), P(0.1, 1.1)})})), 1);

    // Polygons are sent on to perimeter. A whole line gets the same sentence, since it has no
    // finite length.
    EXPECT_EQ(errorOf("length", {triangle}),
              "length needs a segment; use perimeter for polygons and circles");
    EXPECT_EQ(errorOf("length", {lin(0, 0, 1, 1)}),
              "length needs a segment; use perimeter for polygons and circles");
    EXPECT_EQ(errorOf("area", {seg(0, 0, 1, 1)}), "area needs a polygon or a circle");
    EXPECT_EQ(errorOf("perimeter", {N(3)}), "perimeter needs a polygon or a circle");
}

TEST(GeometryMeasures, CentreAndRadiusAreReadBackUnsnapped) {
    const Value c = call("circle", {P(0, 0), P(1, 0), P(0, 1)});
    expectPoint(call("center", {c}), 0.5, 0.5);
    EXPECT_DOUBLE_EQ(numberOf(call("radius", {c})), std::sqrt(0.5));
    // 1 + 1e-12 is close enough to 1 for snapGeometry to round it, so this exact match shows that
    // radius returns the stored number and does not pass it through the snap.
    EXPECT_EQ(numberOf(call("radius", {circ(0, 0, 1 + 1e-12)})), 1 + 1e-12);
    EXPECT_EQ(errorOf("center", {P(0, 0)}), "center needs a circle, not a point");
    EXPECT_EQ(errorOf("radius", {seg(0, 0, 1, 1)}), "radius needs a circle, not a segment");
}

TEST(GeometrySnapping, NearWholeNumbersAndNegativeZero) {
    // 1e-11 away from a whole number is snapped and 1e-4 is not, so the snap distance lies between
    // these two.
    EXPECT_EQ(snapGeometry(2.00000000001), 2);
    EXPECT_EQ(snapGeometry(-7 + 1e-12), -7);
    EXPECT_EQ(snapGeometry(1e-11), 0);
    EXPECT_EQ(snapGeometry(2.0001), 2.0001);
    EXPECT_EQ(snapGeometry(0.5), 0.5);
    // -0.0 == 0 is true, so only the sign bit can show that negative zero was removed. The next
    // line covers a small negative number that snaps to zero.
    EXPECT_FALSE(std::signbit(snapGeometry(-0.0)));
    EXPECT_FALSE(std::signbit(snapGeometry(-1e-13)));
    // NaN must pass through, so an undefined coordinate is not hidden as a number.
    EXPECT_TRUE(std::isnan(snapGeometry(std::nan(""))));
    // A negative zero must not leak into a point's text.
    const Value v = call("reflect", {P(0, 0), P(-0.0, 0)});
    // The reflection computes 2 * -0.0 - 0, which is -0.0 in floating point and would otherwise be
    // printed with a minus sign.
    EXPECT_EQ(formatValue(v), "(0, 0)");
    EXPECT_FALSE(std::signbit(v.pt().x));
}

TEST(ShapeText, CanonicalTextOfEachFigure) {
    struct Row {
        Value shape;
        const char* text;
    };
    // This text keeps a fixed pattern: the slope and constant are written even when they are 1 and
    // 0, as in "1x + 0". The line through (0, 1) and (1, 3) has slope 2 and constant 1. A vertical
    // line has no slope and is written with x. Curves count the points they pass through and not
    // the controls: 4 arguments give 2, and 7 give 3, with start and end counted separately even
    // if equal.
    const std::vector<Row> rows{
        {seg(0, 0, 3, 4), "segment, length 5"},
        {ray(-1.5, 2, 0, 0), "ray from (-1.5, 2)"},
        {lin(0, 1, 1, 3), "line y = 2x + 1"},
        {lin(0, -1, 2, 0), "line y = 0.5x - 1"},
        {lin(0.1, 0.1, 0.3, 0.3), "line y = 1x + 0"},
        {lin(3, 0, 3, 1), "line x = 3"},
        {circ(1, -2, 1.0 / 3), "circle, centre (1, -2), radius 0.333333"},
        {call("polygon", {P(0, 0), P(4, 0), P(0, 3)}), "polygon, area 6"},
        {call("bezier", {P(0, 0), P(1, 1), P(2, 1), P(3, 0)}), "curve through 2 points"},
        {call("bezier", {P(0, 0), P(1, 2), P(2, 2), P(3, 0), P(2, -2), P(1, -2), P(0, 0)}),
         "curve through 3 points, closed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Six digits requested here must give the same text as formatValue with its default, so
        // the two routes cannot drift apart.
        EXPECT_EQ(shapeText(shapeOf(row.shape), 6), row.text);
        EXPECT_EQ(formatValue(row.shape), row.text);
    }
}

TEST(FigureDescription, ReadsEachFigureWithTypographicMinus) {
    struct Row {
        Value shape;
        const char* text;
    };
    // Unlike the canonical text, this one drops a slope of 1, a zero constant and a zero slope: y
    // = x, y = 0. Signs of numbers use U+2212, but the minus inside an exponent stays a plain
    // hyphen, as in 1.5e-7. Polygons have names for three and four corners and a number from five
    // on; the five corners here make a 2 by 2 square plus a triangle of area 1.
    const std::vector<Row> rows{
        {seg(0, 0, 3, 4), "Segment, length 5"},
        {ray(-1.5, 2, 0, 0), "Ray from (\u22121.5, 2)"},
        {lin(-2, 0, -2, 5), "Line x = \u22122"},
        {lin(0, 1, 1, -1), "Line y = \u22122x + 1"},
        {lin(0, 0, 1, 1), "Line y = x"},
        {lin(0.1, 0.1, 0.3, 0.3), "Line y = x"},
        {lin(0, -3, 1, -4), "Line y = \u2212x \u2212 3"},
        {lin(0, 2, 1, 2.5), "Line y = 0.5x + 2"},
        {lin(0, 0, 1, 0), "Line y = 0"},
        {lin(0, -4, 1, -4), "Line y = \u22124"},
        {lin(0, 1.5e-7, 1, 1.5e-7), "Line y = 1.5e-7"},
        {lin(0, -1.5e-7, 1, -1.5e-7), "Line y = \u22121.5e-7"},
        {circ(-1, 0, 2), "Circle, centre (\u22121, 0), radius 2"},
        {call("polygon", {P(0, 0), P(4, 0), P(0, 3)}), "Triangle, area 6"},
        {call("polygon", {P(0, 0), P(2, 0), P(2, 2), P(0, 2)}), "Quadrilateral, area 4"},
        {call("polygon", {P(0, 0), P(2, 0), P(3, 1), P(2, 2), P(0, 2)}), "5-gon, area 5"},
        {call("bezier", {P(0, 0), P(1, 2), P(2, 2), P(3, 0), P(2, -2), P(1, -2), P(0, 0)}),
         "Curve through 3 points, closed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(figureDescription(shapeOf(row.shape)), row.text);
    }
}

TEST(FigureDescription, KoreanWordsWithTheSameNumbers) {
    // Only the words change with the language: the typographic minus and the digits stay as in
    // English, and an equation such as y = x is left alone.
    EXPECT_EQ(figureDescription(shapeOf(circ(-1, 0, 2)), "ko"), "원, 중심 (\u22121, 0), 반지름 2");
    EXPECT_EQ(
        figureDescription(shapeOf(call("polygon", {P(0, 0), P(2, 0), P(3, 1), P(2, 2), P(0, 2)})), "ko"),
        "5각형, 넓이 5");
    EXPECT_EQ(figureDescription(shapeOf(lin(0, 0, 1, 1)), "ko"), "직선 y = x");
    // A language code without its own words falls back to English and is not refused.
    EXPECT_EQ(figureDescription(shapeOf(seg(0, 0, 3, 4)), "fr"), "Segment, length 5");
}
