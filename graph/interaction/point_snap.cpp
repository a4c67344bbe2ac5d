// Snapping rules shared by point drags, shape drags, the pen and the point
// tool, and the trace and readout under the hovering pointer. Rounding goes
// through decimal text so 0.1 + 0.2 lands on the number a person would type.
#include "graph/interaction/point_snap.h"

#include "graph/interaction/graph_gestures.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace graph {

namespace {

double minorStep(const Viewport& vp) { return gridSteps(vp.scale).minor; }

WorldPoint roundPoint(WorldPoint w, double step) { return {roundToStep(w.x, step), roundToStep(w.y, step)}; }

// Takes a world point and a pointer in widget pixels, so hit radii mean the same at every zoom.
double screenDistance(const Viewport& vp, double x, double y, double px, double py) {
    return std::hypot(toScreenX(vp, x) - px, toScreenY(vp, y) - py);
}

// The value of an explicit curve at x, NaN where it is undefined or its
// restriction rejects the point.
double curveValue(const engine::Graphable& g, double x) {
    const auto* curve = g.as<engine::CurveGraph>();
    // Callers test the result with isfinite, so NaN stands for other graph kinds and for curves
    // not solved for y as well.
    if (!curve || curve->dir != engine::CurveDir::Y) return std::numeric_limits<double>::quiet_NaN();
    double y = curve->fn(x);
    if (!std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
    // The restriction is asked only once y is known to be finite.
    if (g.mask && !g.mask(x, y, std::numeric_limits<double>::quiet_NaN()))
        return std::numeric_limits<double>::quiet_NaN();
    return y;
}

} // namespace

double roundSignificant(double v, int digits) {
    // NaN and infinities pass through unchanged; either zero comes back as +0.
    if (!std::isfinite(v) || v == 0) return v == 0 ? 0.0 : v;
    if (digits < 1) digits = 1;
    char buf[64];
    // Scientific form puts one digit before the point, so the precision is digits - 1: 12 digits
    // means 11 decimals.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    // Asking for more digits than the buffer holds leaves v unrounded.
    if (ec != std::errc{}) return v;
    double out = v;
    std::from_chars(buf, end, out);
    return out == 0 ? 0.0 : out;
}

double roundToStep(double v, double step) {
    // The negated test also catches a NaN step; without a usable step only the 12-digit rounding
    // applies.
    if (!(step > 0) || !std::isfinite(step)) return roundSignificant(v, 12);
    // The product can carry binary noise: 0.34 with step 0.1 gives 3 * 0.1 = 0.30000000000000004,
    // which the second rounding turns into 0.3.
    return roundSignificant(std::round(v / step) * step, 12);
}

WorldPoint snapDraggedPoint(const Viewport& vp, WorldPoint w, bool shift) {
    double step = minorStep(vp);
    return roundPoint(w, shift ? step / 10 : step);
}

WorldPoint snapHalfStep(const Viewport& vp, WorldPoint w, bool shift) {
    double step = minorStep(vp) / 2;
    return roundPoint(w, shift ? step / 10 : step);
}

WorldPoint snapPointTool(const Viewport& vp, const Scene& scene, const engine::Graphables& graphables,
                         const std::vector<PointOfInterest>& interest, const std::vector<Crossing>& crossings,
                         double px, double py, bool shift, double radius) {
    std::optional<WorldPoint> nearest;
    double best = radius;
    auto consider = [&](double x, double y) {
        double d = screenDistance(vp, x, y, px, py);
        // Starting at the radius makes the limit inclusive. On equal distances the later candidate
        // wins, so a crossing beats a point of interest.
        if (d <= best) {
            best = d;
            nearest = WorldPoint{x, y};
        }
    };
    for (const auto& p : interest) consider(p.x, p.y);
    for (const auto& c : crossings) consider(c.x, c.y);
    // Returned before any grid rounding, so the special point keeps its exact coordinates.
    if (nearest) return *nearest;

    WorldPoint w = snapHalfStep(vp, toWorld(vp, px, py), shift);
    // The hit test uses the raw pointer position, not the rounded one.
    auto hit = hitCurve(scene, px, py, radius);
    if (!hit) return w;
    for (const auto& g : graphables) {
        if (g.id != *hit) continue;
        double y = curveValue(g, w.x);
        // y is taken at the rounded x, where a steep curve may be far from the pointer. With a
        // radius of 10, a point over 20 pixels away is refused and the grid position stands.
        if (std::isfinite(y) && screenDistance(vp, w.x, y, px, py) <= 2 * radius)
            return {w.x, roundSignificant(y, 12)};
        break;
    }
    return w;
}

// x is kept as given, with no snapping, so the trace follows the pointer smoothly.
std::optional<WorldPoint> tracePoint(const engine::Graphable& curve, double x) {
    if (!std::isfinite(x)) return std::nullopt;
    double y = curveValue(curve, x);
    if (!std::isfinite(y)) return std::nullopt;
    return WorldPoint{x, y};
}

// Rounding comes first, so 1.23456 reaches formatCoord as 1.235.
std::string readoutText(WorldPoint w) {
    return "(" + formatCoord(roundSignificant(w.x, 4)) + ", " + formatCoord(roundSignificant(w.y, 4)) + ")";
}

} // namespace graph
