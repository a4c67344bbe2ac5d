#include "graph/scene/polyline_simplify.h"

#include <cmath>
#include <utility>
#include <vector>

namespace graph {

namespace {

// Squared distance of point p from the segment a-b.
double distanceSquared(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

} // namespace

Polyline simplifyPolyline(const Polyline& line, double tolerance) {
    const std::size_t n = line.size() / 2;
    if (n <= 2 || !(tolerance > 0)) return line;
    const double limit = tolerance * tolerance;
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    // An explicit stack: long curves would recurse thousands deep.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        auto [first, last] = spans.back();
        spans.pop_back();
        if (last <= first + 1) continue;
        const double ax = line[2 * first], ay = line[2 * first + 1];
        const double bx = line[2 * last], by = line[2 * last + 1];
        double worst = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = distanceSquared(line[2 * i], line[2 * i + 1], ax, ay, bx, by);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // NaN distances (a stray non-finite point) keep the point.
        if (!(worst <= limit)) {
            keep[at] = 1;
            spans.push_back({first, at});
            spans.push_back({at, last});
        }
    }
    Polyline out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) {
            out.push_back(line[2 * i]);
            out.push_back(line[2 * i + 1]);
        }
    return out;
}

} // namespace graph
