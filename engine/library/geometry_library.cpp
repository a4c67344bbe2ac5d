// The geometry table of the line language: figures built from points,
// constructions on them and measurements. Degenerate inputs are refused with
// a sentence rather than turned into infinities.
#include "engine/library/geometry_library.h"

#include "engine/library/function_table.h"
#include "engine/syntax/math_error.h"
#include "engine/values/number_format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

namespace {

// Shared tolerance for rounding noise. Most tests multiply it by the size of the values compared,
// so it acts as a relative error, with an absolute floor near the origin.
constexpr double kEps = 1e-9;
// Straight steps drawn for each cubic piece. Raising it makes intersections with curves closer, at
// the cost of more pieces to test.
constexpr int kBezierSamples = 48;

// ---- vector helpers ------------------------------------------------------

Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 operator*(double s, Point2 a) { return {s * a.x, s * a.y}; }
double dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
// Signed: positive when b lies anticlockwise of a, zero when they are parallel. The size is |a||b|
// times the sine of the angle between them.
double cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
double norm(Point2 a) { return std::hypot(a.x, a.y); }
Point2 quarterTurn(Point2 a) { return {-a.y, a.x}; } // anticlockwise

// The tolerance grows with the distance from the origin: near it, points 1e-9 apart count as the
// same, while around 1e6 the limit is about 1e-3. The 1.0 keeps it from shrinking to nothing at
// the origin itself.
bool samePoint(Point2 a, Point2 b) { return norm(a - b) <= kEps * std::max({1.0, norm(a), norm(b)}); }

bool isFinite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// ---- results -------------------------------------------------------------

Value snappedNumber(double x) { return Value::number(Complex(snapGeometry(x))); }
Value snappedPoint(Point2 p) { return Value::point(snapGeometry(p.x), snapGeometry(p.y)); }
// Keeps the coordinates exactly as stored, for reading back a figure's own point rather than one
// computed here.
Value plainPoint(Point2 p) { return Value::point(p.x, p.y); }

// The two points mean different things by type: both ends of a segment, start and direction of a
// ray, or two points anywhere on a line.
Value lineLike(ShapeType type, Point2 a, Point2 b) {
    Shape s;
    s.type = type;
    s.a = a;
    s.b = b;
    return Value::shape(std::move(s));
}

// Does not check r; callers make sure it is greater than 0 first.
Value circleValue(Point2 centre, double r) {
    Shape s;
    s.type = ShapeType::Circle;
    s.c = centre;
    s.r = r;
    return Value::shape(std::move(s));
}

// ---- argument rules ------------------------------------------------------

[[noreturn]] void fail(std::string message) { throw MathError(std::move(message)); }

std::string notKind(const Value& v) { return ", not " + kindDescription(v); }

bool isLineLike(const Value& v) {
    if (!v.is(ValueKind::Shape)) return false;
    ShapeType t = v.shp().type;
    return t == ShapeType::Segment || t == ShapeType::Line || t == ShapeType::Ray;
}

bool isCircle(const Value& v) { return v.is(ValueKind::Shape) && v.shp().type == ShapeType::Circle; }

// A point with infinite or undefined coordinates shows as "(undefined, …)"
// and has no place in a figure, so it is refused like a missing point.
Point2 pointArg(const Value& v, std::string_view f) {
    // The kind is tested before the coordinates are read, and only this message names what was
    // given instead. A point that fails the finite test below is already a point, so naming its
    // kind would explain nothing.
    if (!v.is(ValueKind::Point)) fail(std::string(f) + " needs a point like (1, 2)" + notKind(v));
    Point2 p{v.pt().x, v.pt().y};
    if (!isFinite(p)) fail(std::string(f) + " needs a point like (1, 2)");
    return p;
}

// Non-real and non-finite numbers are both "not a real number" to the person
// (infinity shows as "undefined"); naming their kind would only say "a number".
double realNumberArg(const Value& v, std::string_view f) {
    if (!v.is(ValueKind::Num)) fail(std::string(f) + " needs a real number" + notKind(v));
    Complex z = v.num();
    if (!z.isReal() || !std::isfinite(z.re)) fail(std::string(f) + " needs a real number");
    return z.re;
}

const Shape& lineLikeArg(const Value& v, std::string_view f) {
    if (!isLineLike(v)) fail(std::string(f) + " needs a line, segment or ray" + notKind(v));
    return v.shp();
}

const Shape& circleArg(const Value& v, std::string_view f) {
    if (!isCircle(v)) fail(std::string(f) + " needs a circle" + notKind(v));
    return v.shp();
}

// Guards code that later divides by the distance between the points or needs a direction from one
// to the other.
void requireDifferent(Point2 a, Point2 b, std::string_view f) {
    if (samePoint(a, b)) fail(std::string(f) + " needs two different points");
}

std::vector<Point2> pointArgs(std::span<const Value> args, std::string_view f) {
    std::vector<Point2> pts;
    pts.reserve(args.size());
    for (const Value& v : args) pts.push_back(pointArg(v, f));
    return pts;
}

// ---- several answers -----------------------------------------------------

// Left to right, then bottom to top. x values that differ only by rounding
// count as equal so that mirror-image answers keep their y order. The order
// is not a strict weak ordering, hence a plain insertion sort.
bool comesBefore(Point2 p, Point2 q) {
    if (std::fabs(p.x - q.x) > kEps * std::max({1.0, std::fabs(p.x), std::fabs(q.x)})) return p.x < q.x;
    return p.y < q.y;
}

// Each point moves left until its neighbour no longer comes after it. The lists are short, so the
// quadratic cost does not matter, and the answer numbers people type depend on this order.
void sortAnswers(std::vector<Point2>& pts) {
    for (size_t i = 1; i < pts.size(); ++i) {
        for (size_t j = i; j > 0 && comesBefore(pts[j], pts[j - 1]); --j) std::swap(pts[j], pts[j - 1]);
    }
}

// The 0-based index picked by the optional last argument k (1-based).
size_t chooseAnswer(size_t count, const Value* k, std::string_view f) {
    // Callers deal with an empty result themselves, since the range in the message would otherwise
    // read 1–0.
    assert(count > 0);
    // Without a number the first answer in sorted order is taken, the leftmost or, on a tie, the
    // lowest.
    if (!k) return 0;
    if (k->isRealNumber()) {
        double n = k->num().re;
        // With two answers, 2 gives index 1, while 0, 1.5 and 3 fall through to the messages. NaN
        // fails the floor comparison and infinity the upper limit, so the cast only sees a small
        // whole number.
        if (n == std::floor(n) && n >= 1 && n <= static_cast<double>(count))
            return static_cast<size_t>(n) - 1;
    }
    if (count == 1) fail(std::string(f) + ": there is 1 answer, so the last number must be 1");
    fail(std::string(f) + ": there are " + std::to_string(count) +
         " answers, so the last number must be 1\u2013" + std::to_string(count));
}

// ---- intersections -------------------------------------------------------

struct LinePiece {
    // Points on the piece are a + t·d. For a segment t = 0 and t = 1 are its ends, so d must keep
    // its full length and not be scaled to a unit vector.
    Point2 a;
    Point2 d;
    ShapeType type; // segment, line or ray: how far the parameter may run
};
struct CirclePiece {
    Point2 c;
    double r;
};
using Piece = std::variant<LinePiece, CirclePiece>;

// The small slack at t = 0 and t = 1 lets figures that touch exactly at an endpoint still meet
// after rounding. It is a fraction of the piece's length, not a distance.
bool withinFigure(ShapeType type, double t) {
    switch (type) {
    case ShapeType::Line: return true;
    case ShapeType::Ray: return t >= -1e-9;
    default: return t >= -1e-9 && t <= 1.000000001;
    }
}

// Breaks a figure into straight pieces and circles, so that only those two kinds have to be
// intersected. A polygon with n distinct corners gives n sides.
std::vector<Piece> piecesOf(const Shape& s) {
    std::vector<Piece> pieces;
    switch (s.type) {
    case ShapeType::Segment:
    case ShapeType::Line:
    case ShapeType::Ray: pieces.push_back(LinePiece{s.a, s.b - s.a, s.type}); break;
    case ShapeType::Circle: pieces.push_back(CirclePiece{s.c, s.r}); break;
    case ShapeType::Polygon:
        // A repeated corner makes a side of no length; it has no direction to meet anything with.
        for (size_t i = 0; i < s.pts.size(); ++i) {
            Point2 p = s.pts[i];
            // The modulo joins the last corner back to the first, which closes the polygon.
            Point2 q = s.pts[(i + 1) % s.pts.size()];
            if (!samePoint(p, q)) pieces.push_back(LinePiece{p, q - p, ShapeType::Segment});
        }
        break;
    case ShapeType::Path:
        // No wrap-around here: a path is open unless its last sample already lies on its first, so
        // it has one piece fewer than it has points.
        for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
            Point2 p = s.pts[i];
            Point2 q = s.pts[i + 1];
            // Drops steps of practically no length, as when control points coincide; a zero d
            // would lead to division by zero when meeting a circle.
            if (norm(q - p) > kEps) pieces.push_back(LinePiece{p, q - p, ShapeType::Segment});
        }
        break;
    }
    return pieces;
}

// Solves l1.a + t·l1.d = l2.a + u·l2.d with cross products. For (0,0)–(2,2) and (0,2)–(2,0), c is
// -8 and t and u are both 0.5, giving (1, 1).
void meet(const LinePiece& l1, const LinePiece& l2, std::vector<Point2>& out) {
    double c = cross(l1.d, l2.d);
    // Dividing out both lengths makes this a test on the sine of the angle, independent of how far
    // apart the defining points are. Pieces lying on top of each other also end here and add no
    // points.
    if (std::fabs(c) < kEps * norm(l1.d) * norm(l2.d)) return; // parallel
    Point2 w = l2.a - l1.a;
    double t = cross(w, l2.d) / c;
    double u = cross(w, l1.d) / c;
    if (withinFigure(l1.type, t) && withinFigure(l2.type, u)) out.push_back(l1.a + t * l1.d);
}

// Puts l.a + t·l.d into the circle's equation and solves the quadratic a·t² + b·t + c = 0. The
// line y = 1 through (0,1) and (1,1) with the unit circle at the origin gives b = 0, c = 0 and the
// single point (0, 1).
void meet(const LinePiece& l, const CirclePiece& k, std::vector<Point2>& out) {
    Point2 f = l.a - k.c;
    double a = dot(l.d, l.d);
    double b = 2 * dot(f, l.d);
    double c = dot(f, f) - k.r * k.r;
    double disc = b * b - 4 * a * c;
    // A slightly negative discriminant may be a tangent spoiled by rounding, so only a clearly
    // negative one counts as a miss.
    if (disc < -1e-9 * b * b) return;
    auto add = [&](double t) {
        if (withinFigure(l.type, t)) out.push_back(l.a + t * l.d);
    };
    // Near zero the two roots are one touching point. Taking the middle root also keeps a small
    // negative value away from the square root below.
    if (disc <= 1e-9 * std::max(1.0, b * b)) {
        add(-b / (2 * a));
        return;
    }
    double root = std::sqrt(disc);
    // Each root is tested against the piece's extent on its own, so a segment that ends inside the
    // circle gives just one point.
    add((-b - root) / (2 * a));
    add((-b + root) / (2 * a));
}

// The visit in intersections instantiates every pairing of pieces, so this order has to exist as
// well.
void meet(const CirclePiece& k, const LinePiece& l, std::vector<Point2>& out) { meet(l, k, out); }

void meet(const CirclePiece& k1, const CirclePiece& k2, std::vector<Point2>& out) {
    double n = norm(k2.c - k1.c);
    // No points when the centres coincide, even for identical circles, when the circles are too
    // far apart, or when one lies inside the other. The first test also protects the divisions by
    // n.
    if (n < kEps || n > k1.r + k2.r + kEps || n < std::fabs(k1.r - k2.r) - kEps) return;
    // Distance from the first centre, along the line of centres, to the chord joining the two
    // answers; h is half that chord. Two circles of radius 5 with centres (0,0) and (6,0) give a =
    // 3 and h = 4, hence (3, -4) and (3, 4).
    double a = (k1.r * k1.r - k2.r * k2.r + n * n) / (2 * n);
    // Rounding can push the difference just below zero when the circles touch; the clamp keeps the
    // root from becoming NaN.
    double h = std::sqrt(std::max(0.0, k1.r * k1.r - a * a));
    Point2 u = (1 / n) * (k2.c - k1.c);
    Point2 m = k1.c + a * u;
    // Touching circles: the two answers would differ only by rounding, so one is reported.
    if (h < kEps * std::max(1.0, k1.r)) {
        out.push_back(m);
        return;
    }
    Point2 off = h * quarterTurn(u);
    out.push_back(m - off);
    out.push_back(m + off);
}

// Meets each piece of one figure with each piece of the other, then cleans up the raw hits. The
// result may be empty, and callers turn that into a message.
std::vector<Point2> intersections(const Shape& s1, const Shape& s2) {
    std::vector<Point2> found;
    for (const Piece& p : piecesOf(s1)) {
        for (const Piece& q : piecesOf(s2)) {
            std::visit([&](const auto& x, const auto& y) { meet(x, y, found); }, p, q);
        }
    }
    // The same point can be found several times: a line through a polygon's corner hits both sides
    // that share it. Left in, such copies would be numbered as separate answers.
    std::vector<Point2> distinct;
    for (Point2 p : found) {
        if (!isFinite(p)) continue;
        bool seen = std::any_of(distinct.begin(), distinct.end(), [&](Point2 q) { return samePoint(p, q); });
        if (!seen) distinct.push_back(p);
    }
    // Sorting last makes the answer number depend on where a point lies rather than on the order
    // in which pieces were tried.
    sortAnswers(distinct);
    return distinct;
}

// ---- figures -------------------------------------------------------------

Value makeLineLike(std::span<const Value> args, ShapeType type, std::string_view f) {
    Point2 a = pointArg(args[0], f);
    Point2 b = pointArg(args[1], f);
    // Gives figures built here a nonzero direction, which footOnLine and distanceTo rely on when
    // they divide by its squared length.
    requireDifferent(a, b, f);
    return lineLike(type, a, b);
}

Value fnSegment(std::span<const Value> args, const EngineSettings&) {
    return makeLineLike(args, ShapeType::Segment, "segment");
}
Value fnLine(std::span<const Value> args, const EngineSettings&) {
    return makeLineLike(args, ShapeType::Line, "line");
}
Value fnRay(std::span<const Value> args, const EngineSettings&) {
    return makeLineLike(args, ShapeType::Ray, "ray");
}

// Centre from the usual circumcentre formula. For (0,0), (2,0) and (0,2), d is 8 and the centre
// comes out as (1, 1), with radius √2.
Value circleThrough(Point2 a, Point2 b, Point2 c) {
    double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double scale = std::max({1.0, norm(a), norm(b), norm(c)});
    // d is four times the triangle's signed area, so it grows with the square of the coordinates,
    // and the tolerance is squared to match. Repeated points give d = 0 and are refused here too.
    if (std::fabs(d) < kEps * scale * scale)
        fail("The three points are on one line, so no circle passes through them");
    double a2 = dot(a, a);
    double b2 = dot(b, b);
    double c2 = dot(c, c);
    Point2 centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                  (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    return circleValue(centre, norm(a - centre));
}

Value fnCircle(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "circle";
    if (args.size() == 3) {
        std::vector<Point2> p = pointArgs(args, f);
        return circleThrough(p[0], p[1], p[2]);
    }
    Point2 centre = pointArg(args[0], f);
    // The second argument is either the radius or a point on the circle, whose distance from the
    // centre then becomes the radius.
    double r = args[1].is(ValueKind::Point) ? norm(pointArg(args[1], f) - centre) : realNumberArg(args[1], f);
    // Written as a negation so that NaN would be refused as well. A second point equal to the
    // centre gives 0 and also ends here.
    if (!(r > 0)) fail("A circle needs a radius greater than 0");
    return circleValue(centre, r);
}

Value fnBezier(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "bezier";
    // The table can only state a minimum of 4, so the rest of the rule is checked here: 4, 7, 10
    // and so on are accepted, 5 or 6 are not.
    if (args.size() < 4 || (args.size() - 1) % 3 != 0)
        fail("bezier takes a start point, then three points per piece: two controls and the next point");
    Shape s;
    s.type = ShapeType::Path;
    // The control points are kept beside the samples: intersections use pts, while the description
    // counts pieces from controls.
    s.controls = pointArgs(args, f);
    const std::vector<Point2>& c = s.controls;
    s.pts.push_back(c[0]);
    // Advances by three because neighbouring pieces share an end point: seven controls give pieces
    // starting at index 0 and 3.
    for (size_t i = 0; i + 3 < c.size(); i += 3) {
        // Starts at 1, since t = 0 is the last sample of the previous piece, or the start point
        // pushed above. Two pieces therefore give 1 + 2·48 = 97 points.
        for (int k = 1; k <= kBezierSamples; ++k) {
            double t = static_cast<double>(k) / kBezierSamples;
            double u = 1 - t;
            s.pts.push_back(u * u * u * c[i] + 3 * u * u * t * c[i + 1] + 3 * u * t * t * c[i + 2] +
                            t * t * t * c[i + 3]);
        }
    }
    // Needs at least two pieces, so a single piece that returns to its start is not marked closed.
    s.closed = c.size() > 4 && samePoint(c.front(), c.back());
    return Value::shape(std::move(s));
}

// Repeated corners are accepted here; piecesOf skips the empty sides they make.
Value fnPolygon(std::span<const Value> args, const EngineSettings&) {
    Shape s;
    s.type = ShapeType::Polygon;
    s.pts = pointArgs(args, "polygon");
    return Value::shape(std::move(s));
}

// ---- constructions -------------------------------------------------------

Point2 footOnLine(Point2 p, const Shape& l) {
    Point2 d = l.b - l.a;
    double t = dot(p - l.a, d) / dot(d, d);
    return l.a + t * d;
}

Value fnMidpoint(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "midpoint";
    if (args.size() == 2) {
        Point2 a = pointArg(args[0], f);
        Point2 b = pointArg(args[1], f);
        return snappedPoint(0.5 * (a + b));
    }
    if (!args[0].is(ValueKind::Shape) || args[0].shp().type != ShapeType::Segment)
        fail("midpoint needs two points, or a segment");
    const Shape& s = args[0].shp();
    return snappedPoint(0.5 * (s.a + s.b));
}

Value fnFoot(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "foot";
    Point2 p = pointArg(args[0], f);
    return snappedPoint(footOnLine(p, lineLikeArg(args[1], f)));
}

Value fnPerpendicular(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "perpendicular";
    const Shape& l = lineLikeArg(args[0], f);
    Point2 p = pointArg(args[1], f);
    // The result passes through p whether or not p lies on l; the quarter turn of l's direction
    // only supplies the second point.
    return lineLike(ShapeType::Line, p, p + quarterTurn(l.b - l.a));
}

Value fnParallel(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "parallel";
    const Shape& l = lineLikeArg(args[0], f);
    Point2 p = pointArg(args[1], f);
    return lineLike(ShapeType::Line, p, p + (l.b - l.a));
}

Value fnPerpBisector(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "perpbisector";
    Point2 a, b;
    if (args.size() == 1) {
        const Shape& l = lineLikeArg(args[0], f);
        a = l.a;
        b = l.b;
    } else {
        a = pointArg(args[0], f);
        b = pointArg(args[1], f);
    }
    // Checked after both branches, so that a figure and a pair of points follow the same rule.
    requireDifferent(a, b, f);
    Point2 m = 0.5 * (a + b);
    // For (0,0) and (4,0) the line runs through (2,0) and (2,4).
    return lineLike(ShapeType::Line, m, m + quarterTurn(b - a));
}

// The angle's vertex is the middle argument, and the ray starts there.
Value fnBisector(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "bisector";
    std::vector<Point2> p = pointArgs(args, f);
    Point2 a = p[0], b = p[1], c = p[2];
    requireDifferent(a, b, f);
    requireDifferent(c, b, f);
    Point2 ba = a - b;
    Point2 bc = c - b;
    // Two unit vectors of equal weight add up to the bisecting direction, however long the arms
    // are. Arms towards (1,0) and (0,2) give (1,1).
    Point2 u = (1 / norm(ba)) * ba + (1 / norm(bc)) * bc;
    // Opposite arms cancel out and leave no direction, so the ray is set at right angles to BA.
    // Without this the division by norm(u) below would blow up.
    if (norm(u) < kEps) u = quarterTurn(ba); // a straight angle
    // The ray's second point sits as far from B as A does, a natural size on screen.
    return lineLike(ShapeType::Ray, b, b + (norm(ba) / norm(u)) * u);
}

// Finds the points where tangents from p touch the circle and returns the line from p through the
// chosen one.
Value fnTangent(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "tangent";
    const Shape& circle = circleArg(args[0], f);
    Point2 p = pointArg(args[1], f);
    const Value* k = args.size() > 2 ? &args[2] : nullptr;
    double o = norm(p - circle.c);
    double r = circle.r;
    // On the circle there is a single tangent, at right angles to the radius. The touching-point
    // method would place the touch at p itself and leave the line without a direction.
    if (std::fabs(o - r) <= 1e-9 * std::max(1.0, r)) {
        // The index is not needed; the call is there to refuse an answer number other than 1.
        chooseAnswer(1, k, f);
        return lineLike(ShapeType::Line, p, p + quarterTurn(p - circle.c));
    }
    if (o < r) fail("The point is inside the circle, so there is no tangent through it");
    double s = std::atan2(p.y - circle.c.y, p.x - circle.c.x);
    // Angle at the centre between p and a touching point. Points inside were refused above, so r /
    // o stays below 1, within the range of acos. For radius 1 and distance 2 it is 60°.
    double alpha = std::acos(r / o);
    std::vector<Point2> touches{circle.c + r * Point2{std::cos(s - alpha), std::sin(s - alpha)},
                                circle.c + r * Point2{std::cos(s + alpha), std::sin(s + alpha)}};
    // With the unit circle at the origin and p = (2,0), the touches are (0.5, -0.866) and (0.5,
    // 0.866), so the lower one is answer 1.
    sortAnswers(touches);
    return lineLike(ShapeType::Line, p, touches[chooseAnswer(touches.size(), k, f)]);
}

Value fnIntersect(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "intersect";
    for (size_t i = 0; i < 2; ++i) {
        if (!args[i].is(ValueKind::Shape))
            fail("intersect needs two figures (lines, segments, rays, circles, polygons)" + notKind(args[i]));
    }
    std::vector<Point2> pts = intersections(args[0].shp(), args[1].shp());
    // Must come before chooseAnswer, which asserts that there is at least one answer.
    if (pts.empty()) fail("These figures don't meet");
    return snappedPoint(pts[chooseAnswer(pts.size(), args.size() > 2 ? &args[2] : nullptr, f)]);
}

Value fnRotate(std::span<const Value> args, const EngineSettings& settings) {
    constexpr std::string_view f = "rotate";
    Point2 p = pointArg(args[0], f);
    Point2 o = pointArg(args[1], f);
    // The angle is read in the unit given by the settings; positive angles turn anticlockwise.
    double theta = toRadians(realNumberArg(args[2], f), settings);
    double c = std::cos(theta);
    double s = std::sin(theta);
    Point2 v = p - o;
    // Snapping clears the trigonometric residue: turning (1,0) a quarter about the origin gives an
    // x near 6e-17, which becomes 0.
    return snappedPoint(o + Point2{c * v.x - s * v.y, s * v.x + c * v.y});
}

Value fnReflect(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "reflect";
    Point2 p = pointArg(args[0], f);
    const Value& mirror = args[1];
    if (mirror.is(ValueKind::Point)) return snappedPoint(2 * pointArg(mirror, f) - p);
    if (!isLineLike(mirror)) fail("reflect needs a point or a line, segment or ray" + notKind(mirror));
    // The foot is the midpoint between p and its image. For (1,3) and the x-axis the foot is (1,0)
    // and the image (1, -3). A segment or ray mirrors as its whole line.
    return snappedPoint(2 * footOnLine(p, mirror.shp()) - p);
}

// ---- measurements --------------------------------------------------------

Value fnAngle(std::span<const Value> args, const EngineSettings& settings) {
    constexpr std::string_view f = "angle";
    std::vector<Point2> p = pointArgs(args, f);
    requireDifferent(p[0], p[1], f);
    requireDifferent(p[2], p[1], f);
    Point2 u = p[0] - p[1];
    Point2 v = p[2] - p[1];
    // The absolute value makes the order of the outer points irrelevant and keeps the result
    // between 0 and a straight angle. atan2 needs no unit vectors and stays accurate near 0 and
    // 180°, where acos loses digits.
    return snappedNumber(fromRadians(std::atan2(std::fabs(cross(u, v)), dot(u, v)), settings));
}

double distanceTo(Point2 p, const Value& target, std::string_view f) {
    if (target.is(ValueKind::Point)) return norm(pointArg(target, f) - p);
    // Measured to the circumference, not the disc, so a point at the centre is one radius away.
    if (isCircle(target)) return std::fabs(norm(p - target.shp().c) - target.shp().r);
    if (isLineLike(target)) {
        const Shape& l = target.shp();
        Point2 d = l.b - l.a;
        double t = dot(p - l.a, d) / dot(d, d);
        // Clamping moves the nearest point to an end when the foot falls outside. For (5,4) and
        // the segment (0,0)–(2,0), t drops from 2.5 to 1 and the distance is 5; to the full line
        // it would be 4.
        if (l.type == ShapeType::Segment) t = std::clamp(t, 0.0, 1.0);
        if (l.type == ShapeType::Ray) t = std::max(t, 0.0);
        return norm(p - (l.a + t * d));
    }
    fail("distance needs a point, a circle or a line, segment or ray" + notKind(target));
}

Value fnDistance(std::span<const Value> args, const EngineSettings&) {
    constexpr std::string_view f = "distance";
    // Distance is symmetric, so a figure may come first.
    bool swapped = !args[0].is(ValueKind::Point) && args[1].is(ValueKind::Point);
    // When neither argument is a point nothing is swapped, and pointArg below refuses the first
    // one.
    const Value& from = swapped ? args[1] : args[0];
    const Value& to = swapped ? args[0] : args[1];
    return snappedNumber(distanceTo(pointArg(from, f), to, f));
}

Value fnLength(std::span<const Value> args, const EngineSettings&) {
    if (!args[0].is(ValueKind::Shape) || args[0].shp().type != ShapeType::Segment)
        fail("length needs a segment; use perimeter for polygons and circles");
    const Shape& s = args[0].shp();
    return snappedNumber(norm(s.b - s.a));
}

// Shoelace formula: the sum is twice the signed area, and its sign only tells which way the
// corners run. For (0,0), (4,0), (0,3) the sum is 12 and the area 6.
double polygonArea(const std::vector<Point2>& pts) {
    double sum = 0;
    for (size_t i = 0; i < pts.size(); ++i) sum += cross(pts[i], pts[(i + 1) % pts.size()]);
    return std::fabs(sum) / 2;
}

double polygonPerimeter(const std::vector<Point2>& pts) {
    double sum = 0;
    // The modulo includes the side from the last corner back to the first.
    for (size_t i = 0; i < pts.size(); ++i) sum += norm(pts[(i + 1) % pts.size()] - pts[i]);
    return sum;
}

Value fnArea(std::span<const Value> args, const EngineSettings&) {
    const Value& v = args[0];
    if (v.is(ValueKind::Shape) && v.shp().type == ShapeType::Polygon)
        return snappedNumber(polygonArea(v.shp().pts));
    if (isCircle(v)) return Value::number(Complex(kPi * v.shp().r * v.shp().r));
    fail("area needs a polygon or a circle");
}

Value fnPerimeter(std::span<const Value> args, const EngineSettings&) {
    const Value& v = args[0];
    if (v.is(ValueKind::Shape) && v.shp().type == ShapeType::Polygon)
        return snappedNumber(polygonPerimeter(v.shp().pts));
    if (isCircle(v)) return Value::number(Complex(2 * kPi * v.shp().r));
    fail("perimeter needs a polygon or a circle");
}

Value fnCenter(std::span<const Value> args, const EngineSettings&) {
    return plainPoint(circleArg(args[0], "center").c);
}

Value fnRadius(std::span<const Value> args, const EngineSettings&) {
    return Value::number(Complex(circleArg(args[0], "radius").r));
}

// The functions index args without checking its size, so lo must cover each argument they read
// unconditionally; those with optional arguments look at args.size() themselves. Table order is
// visible to callers through geometryFunctions.
constexpr std::array kGeometryTable{
    ValueFunctionEntry{"segment", 2, 2, fnSegment},
    ValueFunctionEntry{"line", 2, 2, fnLine},
    ValueFunctionEntry{"ray", 2, 2, fnRay},
    ValueFunctionEntry{"circle", 2, 3, fnCircle},
    ValueFunctionEntry{"bezier", 4, kUnbounded, fnBezier},
    ValueFunctionEntry{"polygon", 3, kUnbounded, fnPolygon},
    ValueFunctionEntry{"midpoint", 1, 2, fnMidpoint},
    ValueFunctionEntry{"foot", 2, 2, fnFoot},
    ValueFunctionEntry{"perpendicular", 2, 2, fnPerpendicular},
    ValueFunctionEntry{"parallel", 2, 2, fnParallel},
    ValueFunctionEntry{"perpbisector", 1, 2, fnPerpBisector},
    ValueFunctionEntry{"bisector", 3, 3, fnBisector},
    ValueFunctionEntry{"tangent", 2, 3, fnTangent},
    ValueFunctionEntry{"intersect", 2, 3, fnIntersect},
    ValueFunctionEntry{"angle", 3, 3, fnAngle},
    ValueFunctionEntry{"distance", 2, 2, fnDistance},
    ValueFunctionEntry{"length", 1, 1, fnLength},
    ValueFunctionEntry{"area", 1, 1, fnArea},
    ValueFunctionEntry{"perimeter", 1, 1, fnPerimeter},
    ValueFunctionEntry{"center", 1, 1, fnCenter},
    ValueFunctionEntry{"radius", 1, 1, fnRadius},
    ValueFunctionEntry{"rotate", 3, 3, fnRotate},
    ValueFunctionEntry{"reflect", 2, 2, fnReflect},
};

// ---- description under a line --------------------------------------------

struct DescriptionWords {
    const char* segment;   // "Segment, length "
    const char* rayFrom;   // "Ray from "
    const char* line;      // "Line "
    const char* centre;    // "Circle, centre "
    const char* radius;    // ", radius "
    const char* triangle;  // "Triangle"
    const char* quad;      // "Quadrilateral"
    const char* gonSuffix; // "-gon"
    const char* area;      // ", area "
    const char* curveHead; // "Curve through "
    const char* curveTail; // " points"
    const char* closed;    // ", closed"
};

constexpr DescriptionWords kEnglish{"Segment, length ", "Ray from ",      "Line ",         "Circle, centre ",
                                    ", radius ",        "Triangle",       "Quadrilateral", "-gon",
                                    ", area ",          "Curve through ", " points",       ", closed"};
constexpr DescriptionWords kKorean{"선분, 길이 ",      "반직선, 시작점 ", "직선 ", "원, 중심 ", ", 반지름 ",
                                   "삼각형",           "사각형",          "각형",  ", 넓이 ",   "점 ",
                                   "개를 지나는 곡선", ", 닫힘"};

// A number with 6 significant digits whose sign is a typographic minus.
std::string shown(double x) {
    std::string text = formatReal(x, 6);
    // Only the sign: an exponent's minus ("1.5e-7") stays as written.
    if (!text.empty() && text.front() == '-') text.replace(0, 1, "\u2212");
    return text;
}

std::string shownPoint(Point2 p) { return "(" + shown(p.x) + ", " + shown(p.y) + ")"; }

// Gives y = mx + c, or x = c for a vertical line. The points (0,1) and (1,-1) give slope -2 and
// intercept 1, shown as "y = −2x + 1".
std::string lineEquation(const Shape& s) {
    double dx = s.b.x - s.a.x;
    // Handled first, because the slope below divides by dx.
    if (std::fabs(dx) < 1e-12) return "x = " + shown(s.a.x);
    double slope = (s.b.y - s.a.y) / dx;
    double intercept = s.a.y - slope * s.a.x;
    // What is left of a cancellation is rounding, not an intercept.
    if (std::fabs(intercept) <= 1e-12 * std::max({1.0, std::fabs(s.a.y), std::fabs(slope * s.a.x)}))
        intercept = 0;
    std::string slopePart;
    if (std::fabs(slope) >= 1e-12) {
        std::string m = shown(slope);
        // Compares the rounded text, not the number, so a slope that merely displays as 1 also
        // loses its coefficient.
        if (m == "1") m.clear();
        if (m == "\u22121") m = "\u2212";
        slopePart = m + "x";
    }
    std::string interceptPart;
    if (std::fabs(intercept) >= 1e-12) {
        // Standing alone the intercept carries its own sign; after a slope the sign becomes a
        // spaced operator and the absolute value follows.
        if (slopePart.empty()) interceptPart = shown(intercept);
        else interceptPart = (intercept < 0 ? " \u2212 " : " + ") + shown(std::fabs(intercept));
    } else if (slopePart.empty()) {
        // Slope and intercept both vanish on the x-axis, and the right-hand side must not be left
        // empty: "y = 0".
        interceptPart = "0";
    }
    return "y = " + slopePart + interceptPart;
}

} // namespace

double snapGeometry(double x) {
    double whole = std::round(x);
    // For 2.9999999999 the tolerance is about 3e-10, so it becomes 3. Infinity and NaN fail the
    // comparison and pass through unchanged.
    if (std::fabs(x - whole) <= 1e-10 * std::max(1.0, std::fabs(x))) x = whole;
    // -0 compares equal to 0, so this replaces it with a positive zero; rounding -1e-12 would
    // otherwise leave a minus sign to be printed.
    return x == 0 ? 0.0 : x;
}

// A linear search with exact, case-sensitive matching. The pointer refers to the static table, so
// it stays valid and must not be freed.
const ValueFunctionEntry* findGeometryFunction(std::string_view name) {
    for (const ValueFunctionEntry& e : kGeometryTable) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

std::span<const ValueFunctionEntry> geometryFunctions() { return kGeometryTable; }

std::string figureDescription(const Shape& s, std::string_view language) {
    const DescriptionWords& w = language == "ko" ? kKorean : kEnglish;
    switch (s.type) {
    case ShapeType::Segment: return w.segment + shown(snapGeometry(norm(s.b - s.a)));
    case ShapeType::Ray: return w.rayFrom + shownPoint(s.a);
    case ShapeType::Line: return w.line + lineEquation(s);
    case ShapeType::Circle: return w.centre + shownPoint(s.c) + w.radius + shown(s.r);
    case ShapeType::Polygon: {
        size_t n = s.pts.size();
        // Triangles and quadrilaterals have their own words; five corners give "5-gon" in English.
        std::string name = n == 3 ? w.triangle : n == 4 ? w.quad : std::to_string(n) + w.gonSuffix;
        return name + w.area + shown(snapGeometry(polygonArea(s.pts)));
    }
    case ShapeType::Path: {
        // Counts the points the curve passes through, not its controls: seven controls are two
        // pieces and so 3 points.
        long n =
            s.controls.size() <= 1 ? 1 : std::lround((static_cast<double>(s.controls.size()) - 1) / 3) + 1;
        return w.curveHead + std::to_string(n) + w.curveTail + (s.closed ? w.closed : "");
    }
    }
    return {};
}

} // namespace engine
