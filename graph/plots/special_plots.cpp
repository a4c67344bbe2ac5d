// Records for point lists, shapes, angle marks and cobweb diagrams; fields
// live in fields.cpp. Everything is converted to screen pixels here.
#include "graph/plots/special_plots.h"

#include "graph/plots/fields.h"
#include "graph/scene/curve_sampling.h"
#include "graph/scene/polyline_collector.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {

namespace {

// Turns each special kind of graphable into scene records in screen pixels. addSpecialPlot looks
// up the series and dispatches on the kind; the helpers then compute world or screen points,
// usually pass them through a PolylineCollector, and append curves, fills, points or labels.
// Helpers skip a curve record when no line comes back. A cobweb yields up to three curve records,
// told apart by id suffixes.
constexpr double kPi = std::numbers::pi;
constexpr int kCircleSteps = 256;
constexpr int kArcSteps = 32;
constexpr int kMaxCobwebSteps = 2000;
constexpr double kCobwebLimit = 1000000;

bool isExam(const SceneOptions& options) { return options.style == FigureStyle::Exam; }

CurveRecord curveRecord(const std::string& id, int series) {
    CurveRecord record;
    record.id = id;
    record.series = series;
    return record;
}

void addScatter(Scene& scene, const engine::Graphable& g, const engine::ScatterGraph& scatter,
                const Viewport& vp, int series) {
    for (const auto& p : scatter.pts) {
        double sx = toScreenX(vp, p.x), sy = toScreenY(vp, p.y);
        if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
        // The 10 px margin keeps markers whose centre is just outside the view but whose edge may
        // still show.
        if (sx < -10 || sx > vp.width + 10 || sy < -10 || sy > vp.height + 10) continue;
        scene.points.push_back(PointRecord{g.id, sx, sy, series, true, false, {}});
    }
}

// The world vertices of a shape's outline; a line or ray reaches far enough
// beyond the visible area that its ends are never seen.
std::vector<engine::Point2> shapeOutline(const engine::Shape& shape, const Viewport& vp) {
    using engine::ShapeType;
    switch (shape.type) {
    case ShapeType::Segment: return {shape.a, shape.b};
    case ShapeType::Line:
    case ShapeType::Ray: {
        double dx = shape.b.x - shape.a.x, dy = shape.b.y - shape.a.y;
        double length = std::hypot(dx, dy);
        // Two equal points define no direction. The negated test also rejects NaN, so no division
        // by zero follows.
        if (!(length > 0) || !std::isfinite(length)) return {};
        double ux = dx / length, uy = dy / length;
        // The first term is twice the view's width plus height in world units, and the second
        // makes up for a defining point far from (cx, cy). For an 800 × 600 view at scale 50 and a
        // distance of 5, reach is 56 + 5 = 61.
        double reach =
            2 * (vp.width + vp.height) / vp.scale + std::hypot(shape.a.x - vp.cx, shape.a.y - vp.cy);
        engine::Point2 far{shape.a.x + ux * reach, shape.a.y + uy * reach};
        engine::Point2 near = shape.type == ShapeType::Ray
                                  ? shape.a
                                  : engine::Point2{shape.a.x - ux * reach, shape.a.y - uy * reach};
        return {near, far};
    }
    case ShapeType::Circle: {
        std::vector<engine::Point2> pts;
        pts.reserve(kCircleSteps + 1);
        // The inclusive bound repeats the starting angle, so 257 points close the circle.
        for (int k = 0; k <= kCircleSteps; ++k) {
            double angle = 2 * kPi * k / kCircleSteps;
            pts.push_back({shape.c.x + shape.r * std::cos(angle), shape.c.y + shape.r * std::sin(angle)});
        }
        return pts;
    }
    case ShapeType::Polygon: {
        std::vector<engine::Point2> pts = shape.pts;
        // Repeating the first vertex draws the closing side; the check is needed because front()
        // on an empty vector is undefined.
        if (!pts.empty()) pts.push_back(pts.front());
        return pts;
    }
    case ShapeType::Path: return shape.pts;
    }
    return {};
}

std::vector<Polyline> toScreen(const std::vector<engine::Point2>& pts, const Viewport& vp) {
    PolylineCollector collector;
    for (const auto& p : pts) collector.add(toScreenX(vp, p.x), toScreenY(vp, p.y));
    return collector.take();
}

void addShape(Scene& scene, const engine::Graphable& g, const engine::Shape& shape, const Viewport& vp,
              const SceneOptions& options, int series) {
    bool filled =
        shape.type == engine::ShapeType::Polygon || (shape.type == engine::ShapeType::Path && shape.closed);
    // Exam figures show outlines only. Requiring three vertices also makes the front() call below
    // valid.
    if (filled && !isExam(options) && shape.pts.size() >= 3) {
        std::vector<engine::Point2> ring = shape.pts;
        ring.push_back(ring.front());
        std::vector<Polyline> polys = toScreen(ring, vp);
        if (polys.size() == 1) { // a ring broken by a bad vertex is no region
            FillRecord fill;
            fill.id = g.id;
            fill.series = series;
            fill.polys = std::move(polys);
            scene.fills.push_back(std::move(fill));
        }
    }
    std::vector<Polyline> lines = toScreen(shapeOutline(shape, vp), vp);
    if (lines.empty()) return;
    CurveRecord record = curveRecord(g.id, series);
    record.lines = std::move(lines);
    scene.curves.push_back(std::move(record));
}

void addAngle(Scene& scene, const engine::Graphable& g, const engine::AngleGraph& angle, const Viewport& vp,
              const SceneOptions& options, int series) {
    double radius = isExam(options) ? 14 : 18;
    double vx = toScreenX(vp, angle.b.x), vy = toScreenY(vp, angle.b.y);
    // Directions are taken between screen positions, so the downward y axis is already accounted
    // for in the arc and the label.
    auto unitTowards = [&](engine::Point2 p) {
        double dx = toScreenX(vp, p.x) - vx, dy = toScreenY(vp, p.y) - vy;
        double length = std::hypot(dx, dy);
        // An arm point lying on the vertex gives the direction (0, 0) instead of a division by
        // zero.
        if (length == 0) length = 1;
        return std::pair{dx / length, dy / length};
    };
    auto [u1x, u1y] = unitTowards(angle.a);
    auto [u2x, u2y] = unitTowards(angle.c);
    // The sum of two unit vectors points along the bisector, which is where the label goes.
    // Opposite arms can cancel to zero, and dividing by 1 then keeps the result finite.
    double wx = u1x + u2x, wy = u1y + u2y;
    double wLength = std::hypot(wx, wy);
    if (wLength == 0) wLength = 1;
    wx /= wLength;
    wy /= wLength;

    PolylineCollector collector;
    if (angle.right) {
        // A right angle is drawn as two sides of a small square, 12.6 px long, or 9.8 px on exam
        // figures. The middle point is its outer corner.
        double side = 0.7 * radius;
        collector.add(vx + u1x * side, vy + u1y * side);
        collector.add(vx + (u1x + u2x) * side, vy + (u1y + u2y) * side);
        collector.add(vx + u2x * side, vy + u2y * side);
    } else {
        double start = std::atan2(u1y, u1x);
        // remainder brings the difference into -π to π, so the arc takes the shorter way round.
        // From 170° to -170° the raw difference is -340° and the sweep becomes +20°.
        double sweep = std::remainder(std::atan2(u2y, u2x) - start, 2 * kPi);
        for (int k = 0; k <= kArcSteps; ++k) {
            double a = start + sweep * k / kArcSteps;
            collector.add(vx + radius * std::cos(a), vy + radius * std::sin(a));
        }
    }
    std::vector<Polyline> lines = collector.take();
    if (lines.empty()) return;
    CurveRecord record = curveRecord(g.id, series);
    record.lines = std::move(lines);
    scene.curves.push_back(std::move(record));

    if (!g.label.empty()) {
        // The label's centre sits 11 px beyond the arc radius: 29 px from the vertex normally, 25
        // px on exam figures.
        double lx = vx + wx * (radius + 11), ly = vy + wy * (radius + 11);
        if (std::isfinite(lx) && std::isfinite(ly))
            scene.labels.push_back(
                Label{lx, ly, g.label, LabelKind::Curve, Anchor::Middle, Baseline::Middle, {}});
    }
}

void addCobweb(Scene& scene, const engine::Graphable& g, const engine::CobwebGraph& cobweb,
               const Viewport& vp, const SceneOptions& options, int series) {
    // The line y = x must span both axes. With x from -10 to 10 and y from -6 to 6 it runs from
    // -10 to 10.
    double lo = std::min(xmin(vp), ymin(vp)), hi = std::max(xmax(vp), ymax(vp));
    Segments diagonal{toScreenX(vp, lo), toScreenY(vp, lo), toScreenX(vp, hi), toScreenY(vp, hi)};
    if (std::all_of(diagonal.begin(), diagonal.end(), [](double v) { return std::isfinite(v); })) {
        CurveRecord record = curveRecord(g.id + ":diagonal", series);
        record.segs = std::move(diagonal);
        record.ink = true;
        record.weight = 0.7;
        scene.curves.push_back(std::move(record));
    }

    std::vector<Polyline> graph =
        sampleCurve(cobweb.fn, engine::CurveDir::Y, vp, options.sampleStep, {}, {}, {});
    if (!graph.empty()) {
        CurveRecord record = curveRecord(g.id, series);
        record.lines = std::move(graph);
        scene.curves.push_back(std::move(record));
    }

    PolylineCollector path;
    double a = cobweb.x0;
    // Only the path needs the start value, so the diagonal and the graph added above remain.
    if (!std::isfinite(a)) return;
    path.add(toScreenX(vp, a), toScreenY(vp, 0));
    // A step count that is not finite becomes 0, and the cap bounds the number of function calls.
    double steps = std::isfinite(cobweb.steps) ? std::min(cobweb.steps, double(kMaxCobwebSteps)) : 0;
    // `steps` stays a double, so a fractional count rounds up: 2.5 gives three passes.
    for (int i = 0; i < steps; ++i) {
        double b = cobweb.fn(a);
        // Stops an iteration that diverges or leaves the domain; the path collected so far is
        // still drawn.
        if (!std::isfinite(b) || std::fabs(b) > kCobwebLimit) break;
        // Each pass goes vertically to the graph, then horizontally to the diagonal. For fn(x) = x
        // / 2 and x0 = 4 the path is (4, 0), (4, 2), (2, 2), (2, 1), (1, 1).
        path.add(toScreenX(vp, a), toScreenY(vp, b));
        path.add(toScreenX(vp, b), toScreenY(vp, b));
        a = b;
    }
    std::vector<Polyline> lines = path.take();
    if (lines.empty()) return;
    CurveRecord record = curveRecord(g.id + ":path", series);
    record.lines = std::move(lines);
    record.weight = 0.8;
    scene.curves.push_back(std::move(record));
}

} // namespace

// Appends to the scene and replaces nothing, so calling it twice for one graphable duplicates its
// records. Kinds drawn elsewhere are listed with an empty handler and leave the scene unchanged.
void addSpecialPlot(Scene& scene, const engine::Graphable& g, const Viewport& vp,
                    const SceneOptions& options) {
    int series = options.seriesOf(g.id);
    engine::visitKinds(
        g.data, [&](const engine::ScatterGraph& scatter) { addScatter(scene, g, scatter, vp, series); },
        [&](const engine::ShapeGraph& shape) { addShape(scene, g, shape.shape, vp, options, series); },
        [&](const engine::AngleGraph& angle) { addAngle(scene, g, angle, vp, options, series); },
        [&](const engine::FieldGraph& field) { addField(scene, g.id, field, vp, options); },
        [&](const engine::CobwebGraph& cobweb) { addCobweb(scene, g, cobweb, vp, options, series); },
        // Sampled formulas, points, the complex image and surfaces are drawn elsewhere.
        engine::onKinds<engine::CurveGraph, engine::ImplicitGraph, engine::ParametricGraph,
                        engine::PolarGraph, engine::PointGraph, engine::ComplexGraph, engine::SurfaceGraph>(
            [](const auto&) {}));
}

} // namespace graph
