/*
 * Computes shapes from definitions in one forward pass, then finds where those shapes cross.
 * Builder has one overload per definition and looks its inputs up among the shapes made so far, so
 * a failed object leaves a gap that makes its dependents fail as well. crossings serves both
 * intersection objects and the snapping points, and the order of its results matters because an
 * intersection picks one by index. CrossingCache keeps the snapping points until the version
 * changes, since testing each pair of pieces is quadratic.
 */
#include "geometry/kernel/evaluate.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace geometry {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr int kPathSamples = 40;

// Holds a reference to the map that evaluate is still filling, so a lookup sees just the objects
// placed earlier. A missing id and an id of another shape type both come back as none.
struct Builder {
    const Shapes& shapes;

    std::optional<Vec2> point(const Id& id) const {
        if (auto* p = shapeAs<PointShape>(shapes, id)) return p->at;
        return std::nullopt;
    }
    const LineShape* line(const Id& id) const { return shapeAs<LineShape>(shapes, id); }

    std::optional<Shape> pair(const Id& a, const Id& b, Extent extent) const {
        auto pa = point(a), pb = point(b);
        // Two ends in the same place give no direction, and the projection and crossing code
        // divides by values derived from it.
        if (!pa || !pb || norm(*pb - *pa) < kTiny) return std::nullopt;
        return LineShape{*pa, *pb, extent};
    }

    std::optional<Shape> throughLine(const Id& lineId, const Id& through, bool perpendicular) const {
        const LineShape* l = line(lineId);
        auto p = point(through);
        if (!l || !p) return std::nullopt;
        Vec2 d = l->b - l->a;
        // Turning the direction a quarter to the left is the sole difference between a
        // perpendicular and a parallel. The source line's extent is ignored, so the result is
        // unbounded even for a segment.
        if (perpendicular) d = leftNormal(d);
        return LineShape{*p, *p + d, Extent::Line};
    }

    std::optional<Shape> operator()(const PointDef& d) const { return PointShape{{d.x, d.y}, true}; }
    std::optional<Shape> operator()(const TextDef& d) const { return TextShape{{d.x, d.y}, d.text}; }
    std::optional<Shape> operator()(const ImageDef& d) const {
        return ImageShape{{d.x, d.y}, d.w, d.h, d.src, std::clamp(d.opacity, 0.0, 1.0)};
    }
    std::optional<Shape> operator()(const MidpointDef& d) const {
        auto a = point(d.a), b = point(d.b);
        if (!a || !b) return std::nullopt;
        return PointShape{(*a + *b) / 2};
    }
    std::optional<Shape> operator()(const IntersectionDef& d) const {
        auto p = shapes.find(d.p), q = shapes.find(d.q);
        if (p == shapes.end() || q == shapes.end()) return std::nullopt;
        auto points = crossings(p->second, q->second);
        if (points.empty()) return std::nullopt;
        // An index out of range falls back to the first crossing, so the point survives when the
        // count drops: with which = 1 and a line that has become tangent, points[0] is used. The
        // sign is tested before the cast, which would turn -1 into a huge index.
        std::size_t which = d.which >= 0 && static_cast<std::size_t>(d.which) < points.size() ? d.which : 0;
        return PointShape{points[which]};
    }
    std::optional<Shape> operator()(const ReflectDef& d) const {
        auto p = point(d.p);
        const LineShape* l = line(d.line);
        if (!p || !l) return std::nullopt;
        Vec2 dir = l->b - l->a;
        // The foot is the projection of p on the unbounded line, even for a segment or ray. For a
        // line from (0,0) to (2,0) and p = (1,3) the factor is 2/4, the foot is (1,0) and the
        // image is (1,-3).
        Vec2 foot = l->a + (dot(*p - l->a, dir) / dot(dir, dir)) * dir;
        return PointShape{2 * foot - *p};
    }
    std::optional<Shape> operator()(const RotateDef& d) const {
        auto p = point(d.p), c = point(d.center);
        if (!p || !c) return std::nullopt;
        return PointShape{*c + rotated(*p - *c, d.degrees * kDegree)};
    }
    std::optional<Shape> operator()(const SegmentDef& d) const { return pair(d.a, d.b, Extent::Segment); }
    std::optional<Shape> operator()(const LineDef& d) const { return pair(d.a, d.b, Extent::Line); }
    std::optional<Shape> operator()(const RayDef& d) const { return pair(d.a, d.b, Extent::Ray); }
    std::optional<Shape> operator()(const PerpendicularDef& d) const {
        return throughLine(d.line, d.through, true);
    }
    std::optional<Shape> operator()(const ParallelDef& d) const {
        return throughLine(d.line, d.through, false);
    }
    std::optional<Shape> operator()(const BisectorDef& d) const {
        auto a = point(d.a), b = point(d.b);
        if (!a || !b || norm(*b - *a) < kTiny) return std::nullopt;
        Vec2 m = (*a + *b) / 2;
        return LineShape{m, m + leftNormal(*b - *a), Extent::Line};
    }
    std::optional<Shape> operator()(const CircleDef& d) const {
        auto c = point(d.center), t = point(d.through);
        if (!c || !t || norm(*t - *c) < kTiny) return std::nullopt;
        return CircleShape{*c, norm(*t - *c)};
    }
    std::optional<Shape> operator()(const CompassDef& d) const {
        auto c = point(d.center), r1 = point(d.r1), r2 = point(d.r2);
        if (!c || !r1 || !r2 || norm(*r2 - *r1) < kTiny) return std::nullopt;
        return CircleShape{*c, norm(*r2 - *r1)};
    }
    std::optional<Shape> operator()(const PolygonDef& d) const {
        if (d.pts.size() < 3) return std::nullopt;
        PolygonShape s;
        for (const Id& id : d.pts) {
            auto p = point(id);
            // One missing corner drops the whole polygon; leaving it out would shift the indexes
            // of those after it.
            if (!p) return std::nullopt;
            s.pts.push_back(*p);
        }
        return s;
    }
    std::optional<Shape> operator()(const RegularDef& d) const {
        // NaN would slip through both range comparisons below and reach the cast to int, so it is
        // stopped here. Rounding comes before the range test: 2.5 becomes 3 and is accepted, 60.5
        // becomes 61 and is not.
        if (!std::isfinite(d.n)) return std::nullopt;
        double n = std::round(d.n);
        auto a = point(d.a), b = point(d.b);
        if (n < 3 || n > 60 || !a || !b || norm(*b - *a) < kTiny) return std::nullopt;
        return PolygonShape{regularCorners(*a, *b, static_cast<int>(n))};
    }
    std::optional<Shape> operator()(const VertexDef& d) const {
        auto* poly = shapeAs<PolygonShape>(shapes, d.poly);
        // Corners 0 and 1 are the polygon's own defining points, so a vertex starts at 2. For a
        // pentagon k runs from 2 to 4.
        if (!poly || d.k < 2 || static_cast<std::size_t>(d.k) >= poly->pts.size()) return std::nullopt;
        return PointShape{poly->pts[static_cast<std::size_t>(d.k)]};
    }
    std::optional<Shape> operator()(const PathDef& d) const {
        if (d.nodes.size() < 2) return std::nullopt;
        std::vector<Vec2> at;
        for (const PathNode& node : d.nodes) {
            auto p = point(node.p);
            if (!p) return std::nullopt;
            at.push_back(*p);
        }
        PathShape s;
        s.closed = d.closed;
        s.controls.push_back(at[0]);
        // Adds one cubic Bézier piece from node i to node j. The start is already the last
        // control, so a piece adds three points and neighbours share an end. A missing handle
        // counts as a zero offset, and with both missing the piece is straight.
        auto piece = [&](std::size_t i, std::size_t j) {
            s.controls.push_back(at[i] + d.nodes[i].out.value_or(Vec2{}));
            s.controls.push_back(at[j] + d.nodes[j].in.value_or(Vec2{}));
            s.controls.push_back(at[j]);
        };
        for (std::size_t i = 0; i + 1 < at.size(); ++i) piece(i, i + 1);
        if (d.closed && at.size() > 2) piece(at.size() - 1, 0);
        s.pts.push_back(at[0]);
        // Steps by three because pieces overlap in one control. Three nodes of an open path give 7
        // controls, two pieces and 1 + 2 * 40 = 81 samples. k starts at 1 so that a joint is not
        // sampled twice.
        for (std::size_t i = 0; i + 3 < s.controls.size(); i += 3) {
            const Vec2* c = &s.controls[i];
            for (int k = 1; k <= kPathSamples; ++k) {
                double t = static_cast<double>(k) / kPathSamples, u = 1 - t;
                s.pts.push_back(u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] +
                                t * t * t * c[3]);
            }
        }
        return s;
    }
    std::optional<Shape> operator()(const EllipseDef& d) const {
        auto c = point(d.center);
        // The comparisons are negated so that a NaN radius is refused too.
        if (!c || !(d.rx > kTiny) || !(d.ry > kTiny) || !std::isfinite(d.rot)) return std::nullopt;
        return EllipseShape{*c, d.rx, d.ry, d.rot};
    }
    std::optional<Shape> operator()(const AngleDef& d) const {
        auto a = point(d.a), v = point(d.vertex), c = point(d.c);
        if (!a || !v || !c || norm(*a - *v) < kTiny || norm(*c - *v) < kTiny) return std::nullopt;
        Vec2 u = *a - *v, w = *c - *v;
        // The difference of two atan2 results can lie anywhere between -360 and 360, so it is
        // brought into 0 to 360 and then folded to the smaller angle. Arms at 10° and -90° give
        // -100, then 260, then 100.
        double deg = (std::atan2(w.y, w.x) - std::atan2(u.y, u.x)) / kDegree;
        deg = std::fmod(deg, 360);
        if (deg < 0) deg += 360;
        if (deg > 180) deg = 360 - deg;
        return AngleShape{*a, *v, *c, deg};
    }
};

// t is 0 at a and 1 at b. The small slack keeps a crossing that falls exactly on an end from being
// lost to rounding.
bool onExtent(double t, Extent extent) {
    switch (extent) {
    case Extent::Line: return true;
    case Extent::Ray: return t >= -1e-9;
    case Extent::Segment: return t >= -1e-9 && t <= 1 + 1e-9;
    }
    return false;
}

// Solves p.a + t·d1 = q.a + u·d2 with cross products. From (0,0)-(2,0) and (1,-1)-(1,1), k is 4, t
// and u are both 0.5, and the point is (1,0). Parallel lines give nothing, and neither do
// coinciding ones.
std::vector<Vec2> lineLine(const LineShape& p, const LineShape& q) {
    Vec2 d1 = p.b - p.a, d2 = q.b - q.a;
    double k = cross(d1, d2);
    if (std::fabs(k) < kTiny) return {};
    Vec2 w = q.a - p.a;
    double t = cross(w, d2) / k, u = cross(w, d1) / k;
    if (!onExtent(t, p.extent) || !onExtent(u, q.extent)) return {};
    return {p.a + t * d1};
}

std::vector<Vec2> circleCircle(const CircleShape& p, const CircleShape& q) {
    Vec2 delta = q.c - p.c;
    double d = norm(delta);
    // No crossing when the centres coincide, the circles lie too far apart, or one lies inside the
    // other. The slack lets touching circles through.
    if (d < kTiny || d > p.r + q.r + kTiny || d < std::fabs(p.r - q.r) - kTiny) return {};
    // m is the distance from p's centre to the common chord and h is half that chord. Radii of 5
    // with centres (0,0) and (6,0) give m = 3 and h = 4, so the points are (3,-4) and (3,4).
    // Swapping the circles swaps the points. The max guards the root against a slightly negative
    // value at a touch.
    double m = (p.r * p.r - q.r * q.r + d * d) / (2 * d);
    double h = std::sqrt(std::max(0.0, p.r * p.r - m * m));
    Vec2 base = p.c + (m / d) * delta;
    if (h < kTiny) return {base};
    Vec2 off = (h / d) * Vec2{delta.y, -delta.x};
    return {base + off, base - off};
}

std::vector<Vec2> lineCircle(const LineShape& l, const CircleShape& c) {
    Vec2 d = l.b - l.a, f = l.a - c.c;
    double A = dot(d, d), B = 2 * dot(f, d), C = dot(f, f) - c.r * c.r;
    double D = B * B - 4 * A * C;
    if (D < -kTiny || A < kTiny) return {};
    std::vector<double> roots;
    // A discriminant near zero on either side counts as a tangent with one root. Otherwise the
    // smaller root comes first, as A is positive. The extent filter below may drop the first,
    // which makes the second crossing number 0.
    if (D < kTiny) roots = {-B / (2 * A)};
    else roots = {(-B - std::sqrt(D)) / (2 * A), (-B + std::sqrt(D)) / (2 * A)};
    std::vector<Vec2> out;
    for (double t : roots)
        if (onExtent(t, l.extent)) out.push_back(l.a + t * d);
    return out;
}

} // namespace

std::vector<Vec2> regularCorners(Vec2 a, Vec2 b, int n) {
    std::vector<Vec2> pts{a, b};
    Vec2 side = b - a;
    double turn = 2 * std::numbers::pi / n;
    // Each side is the previous one turned by the outer angle. For n = 4 on (0,0) and (1,0) the
    // added corners are (1,1) and (0,1).
    for (int i = 2; i < n; ++i) {
        side = rotated(side, turn);
        pts.push_back(pts.back() + side);
    }
    return pts;
}

std::vector<Vec2> crossings(const Shape& p, const Shape& q) {
    if (auto* l1 = std::get_if<LineShape>(&p)) {
        if (auto* l2 = std::get_if<LineShape>(&q)) return lineLine(*l1, *l2);
        if (auto* c2 = std::get_if<CircleShape>(&q)) return lineCircle(*l1, *c2);
    } else if (auto* c1 = std::get_if<CircleShape>(&p)) {
        // The line is passed first here as well, so the order of the two points does not depend on
        // which operand was the circle.
        if (auto* l2 = std::get_if<LineShape>(&q)) return lineCircle(*l2, *c1);
        if (auto* c2 = std::get_if<CircleShape>(&q)) return circleCircle(*c1, *c2);
    }
    return {};
}

Shapes evaluate(const Construction& construction) {
    Shapes shapes;
    shapes.reserve(construction.size());
    Builder builder{shapes};
    for (const Object& o : construction) {
        if (shapes.count(o.id)) continue; // a repeated id keeps its first object
        // The shape is stored before the next object is built, which is what lets that object
        // refer to it.
        std::optional<Shape> s = engine::visitKinds(o.def, builder);
        if (s) shapes.emplace(o.id, std::move(*s));
    }
    return shapes;
}

std::vector<Vec2> snapCrossings(const Construction& construction, const Shapes& shapes, std::size_t cap) {
    std::vector<Shape> pieces;
    for (const Object& o : construction) {
        auto it = shapes.find(o.id);
        if (it == shapes.end()) continue;
        engine::visitKinds(
            it->second, [&](const LineShape& l) { pieces.push_back(l); },
            [&](const CircleShape& c) { pieces.push_back(c); },
            [&](const PolygonShape& poly) {
                // The modulo closes the outline with a side from the last corner to the first.
                // Neighbouring sides meet at their corner, so a triangle alone already yields its
                // three corners. Repeated points are not removed.
                for (std::size_t i = 0; i < poly.pts.size(); ++i)
                    pieces.push_back(
                        LineShape{poly.pts[i], poly.pts[(i + 1) % poly.pts.size()], Extent::Segment});
            },
            engine::onKinds<PointShape, TextShape, ImageShape, EllipseShape, PathShape, AngleShape>(
                [](const auto&) {}));
    }
    std::vector<Vec2> out;
    // The cap is tested before a pair, not within it, so a pair that starts at cap - 1 with two
    // crossings ends at cap + 1.
    for (std::size_t i = 0; i < pieces.size() && out.size() < cap; ++i)
        for (std::size_t j = i + 1; j < pieces.size() && out.size() < cap; ++j)
            for (Vec2 p : crossings(pieces[i], pieces[j])) out.push_back(p);
    return out;
}

const std::vector<Vec2>& CrossingCache::get(std::uint64_t version, const Construction& construction,
                                            const Shapes& shapes) {
    // m_valid forces the first build even for version 0. The returned reference is to the member,
    // so its contents change at the next rebuild.
    if (!m_valid || version != m_version) {
        m_points = snapCrossings(construction, shapes);
        m_version = version;
        m_valid = true;
    }
    return m_points;
}

} // namespace geometry
