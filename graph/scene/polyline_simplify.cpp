#include "graph/scene/polyline_simplify.h"

#include <cmath>

namespace graph {

namespace {

// 2D cross product: positive when b turns counter-clockwise from a.
inline double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

} // namespace

// One pass along the line. From the last kept point (the anchor), the
// directions in which a segment passes within the tolerance of every point
// so far form a cone narrower than a half turn: each point farther than the
// tolerance allows the directions within asin(tolerance / distance) of its
// own. A point whose direction lies in the cone of the points before it,
// and that lies at least as far from the anchor as each of them, can end
// the segment: every point between then lies within the tolerance of the
// line and projects inside the segment. The line runs on while points
// qualify; the first that does not makes the one before it the next anchor.
// Sampled curves keep about as many points as Douglas-Peucker would, in
// time linear in the points instead of up to quadratic near asymptotes.
Polyline simplifyPolyline(const Polyline& line, double tolerance) {
    const std::size_t n = line.size() / 2;
    if (n <= 2 || !(tolerance > 0)) return line;
    const double tolerance2 = tolerance * tolerance;
    Polyline out;
    out.reserve(line.size() / 4);
    auto keep = [&](std::size_t i) {
        out.push_back(line[2 * i]);
        out.push_back(line[2 * i + 1]);
    };
    std::size_t anchor = 0;
    bool anchored = false;   // false until a finite point starts a run
    bool cone = false;       // whether any point has narrowed the directions yet
    double lox = 0, loy = 0; // clockwise edge of the cone
    double hix = 0, hiy = 0; // counter-clockwise edge
    double farthest2 = 0;    // squared distance of the farthest point so far
    auto restartAt = [&](std::size_t i) {
        anchor = i;
        anchored = true;
        cone = false;
        farthest2 = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double x = line[2 * i], y = line[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            // A break in the line: the stray point and the run's ends stay.
            if (anchored && i - 1 != anchor) keep(i - 1);
            keep(i);
            anchored = false;
            continue;
        }
        if (!anchored) {
            keep(i);
            restartAt(i);
            continue;
        }
        const double px = x - line[2 * anchor], py = y - line[2 * anchor + 1];
        const double r2 = px * px + py * py;
        bool fits = r2 >= farthest2;
        if (fits && cone)
            fits = cross(lox, loy, px, py) >= 0 && cross(px, py, hix, hiy) >= 0 &&
                   px * (lox + hix) + py * (loy + hiy) > 0;
        if (!fits) {
            // The point before ends this segment and starts the next; this
            // point is measured again from there.
            keep(i - 1);
            restartAt(i - 1);
            --i;
            continue;
        }
        farthest2 = r2;
        if (r2 <= tolerance2) continue; // within the tolerance of the anchor itself
        // The point's own cone: its direction turned either way by
        // asin(tolerance / r), as vectors scaled by r.
        const double along = std::sqrt(r2 - tolerance2);
        const double cx = px * along + py * tolerance, cy = py * along - px * tolerance; // clockwise
        const double ccx = px * along - py * tolerance, ccy = py * along + px * tolerance;
        if (!cone) {
            lox = cx, loy = cy, hix = ccx, hiy = ccy;
            cone = true;
            continue;
        }
        // Both cones hold the point's direction: their overlap is the
        // narrower edge on each side.
        if (cross(lox, loy, cx, cy) > 0) lox = cx, loy = cy;
        if (cross(ccx, ccy, hix, hiy) > 0) hix = ccx, hiy = ccy;
    }
    if (anchored && anchor != n - 1) keep(n - 1);
    return out;
}

} // namespace graph
