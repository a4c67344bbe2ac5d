/*
 * Classifies a stroke by testing the strictest reading first: a straight segment, then a closed
 * outline as a polygon, then a circle, and otherwise unread. Most thresholds scale with the drawn
 * length, with pixel minimums so that small strokes tolerate hand jitter. Corners come from
 * simplifying the stroke after closing it, while roundness comes from the spread of distances to
 * the mean point.
 */
#include "geometry/board/freehand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

double distanceToLine(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    double n = norm(d);
    // Closed strokes start and end on the same point, so the first split needs this fallback: it
    // picks the point farthest from the start.
    if (n < kTiny) return norm(p - a);
    return std::abs(cross(d, p - a)) / n;
}

void rdp(const std::vector<Vec2>& line, std::size_t first, std::size_t last, double tolerance,
         std::vector<bool>& keep) {
    // An explicit stack: a long stroke must not recurse once per point.
    std::vector<std::pair<std::size_t, std::size_t>> todo{{first, last}};
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        if (j <= i + 1) continue;
        double worst = -1;
        std::size_t at = i;
        for (std::size_t k = i + 1; k < j; ++k) {
            double d = distanceToLine(line[k], line[i], line[j]);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (worst > tolerance) {
            // The split point ends one span and starts the next; the outermost ends must already
            // be marked by the caller.
            keep[at] = true;
            todo.push_back({i, at});
            todo.push_back({at, j});
        }
    }
}

double length(const std::vector<Vec2>& pts, bool closed) {
    double t = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) t += norm(pts[i] - pts[i - 1]);
    if (closed && pts.size() > 1) t += norm(pts.front() - pts.back());
    return t;
}

} // namespace

std::vector<Vec2> simplifyPolyline(const std::vector<Vec2>& line, double tolerance) {
    if (line.size() < 3) return line;
    std::vector<bool> keep(line.size(), false);
    keep.front() = keep.back() = true;
    rdp(line, 0, line.size() - 1, tolerance, keep);
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (keep[i]) out.push_back(line[i]);
    return out;
}

StrokeShape recogniseStroke(const std::vector<Vec2>& input) {
    std::vector<Vec2> stroke;
    for (Vec2 p : input)
        if (isFinite(p)) stroke.push_back(p);
    if (stroke.size() < 2) return StrokeUnread{};
    const double total = length(stroke, false);
    if (total < 12) return StrokeUnread{};

    const Vec2 first = stroke.front(), last = stroke.back();
    const double chord = norm(last - first);
    double deviation = 0;
    for (Vec2 p : stroke) deviation = std::max(deviation, distanceToLine(p, first, last));
    // For a length of 100 and a chord of 90, the stroke may stray less than 5.4 px from the chord.
    if (chord > 0.85 * total && deviation < std::max(4.0, 0.06 * chord)) return StrokeSegment{first, last};

    // Past this line the ends nearly meet: for a length of 100, the gap is under 18 px.
    if (chord >= std::max(16.0, 0.18 * total)) return StrokeUnread{};

    std::vector<Vec2> closed = stroke;
    closed.push_back(first);
    std::vector<Vec2> corners = simplifyPolyline(closed, std::max(6.0, 0.04 * total));
    // Simplifying keeps both ends, which are the same point here, so the repeat is dropped.
    corners.pop_back();

    Vec2 m{};
    for (Vec2 p : stroke) m = m + p;
    m = m / static_cast<double>(stroke.size());
    double r = 0;
    for (Vec2 p : stroke) r += norm(p - m);
    r /= static_cast<double>(stroke.size());
    double var = 0;
    for (Vec2 p : stroke) var += (norm(p - m) - r) * (norm(p - m) - r);
    // Relative spread of the radius, 0 for a perfect circle. The fallback of 1 rules out a circle
    // when the radius vanishes.
    const double q = r > kTiny ? std::sqrt(var / static_cast<double>(stroke.size())) / r : 1;

    const std::size_t n = corners.size();
    // A round stroke of radius 100 has a tolerance of about 25 px and simplifies to 8 corners, so
    // with more than four corners the outline must also be visibly uneven.
    if (n >= 3 && n <= 8 && (q > 0.1 || n <= 4)) {
        std::vector<Vec2> kept;
        for (std::size_t i = 0; i < n; ++i)
            if (norm(corners[(i + 1) % n] - corners[i]) > 0.08 * total) kept.push_back(corners[i]);
        if (kept.size() >= 3 && length(kept, true) > 0.8 * total) return StrokePolygon{kept};
    }
    const double ratio = 2 * std::numbers::pi * r / total;
    // Compares the fitted circumference with the drawn length; a circle traced twice gives 0.5 and
    // fails.
    if (q < 0.16 && ratio > 0.75 && ratio < 1.3) return StrokeCircle{m, r};
    return StrokeUnread{};
}

} // namespace geometry
