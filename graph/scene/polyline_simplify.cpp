#include "graph/scene/polyline_simplify.h"

#include <cmath>
#include <utility>
#include <vector>

namespace graph {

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
        const double dx = line[2 * last] - ax, dy = line[2 * last + 1] - ay;
        const double length = dx * dx + dy * dy;
        const double inverse = length > 0 ? 1 / length : 0;
        // The squared distance of each point between from the segment, its
        // terms worked out once per span: this loop is most of a frame's
        // simplifying.
        double worst = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double px = line[2 * i] - ax, py = line[2 * i + 1] - ay;
            double t = (px * dx + py * dy) * inverse;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const double ex = t * dx - px, ey = t * dy - py;
            const double d = ex * ex + ey * ey;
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
