#include "graph/scene/segment_chains.h"

#include <deque>
#include <optional>

namespace graph {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

} // namespace

std::vector<Polyline> joinSegments(const Contour& contour) {
    const Segments& segs = contour.segs;
    const std::size_t n = std::min(segs.size() / 4, contour.edges.size() / 2);
    // End e of segment e / 2 sits at segs[2e], segs[2e + 1], on grid edge
    // contour.edges[e]. Two cells share each edge, so ends pair up by edge.
    std::vector<bool> used(n, false);
    std::vector<std::size_t> firstOnEdge(contour.edgeCount, kNone);
    std::vector<std::size_t> partner(2 * n, kNone);
    for (std::size_t k = 0; k < n; ++k) {
        // A contour through a grid corner leaves pieces of no length there.
        used[k] = segs[4 * k] == segs[4 * k + 2] && segs[4 * k + 1] == segs[4 * k + 3];
        if (used[k]) continue;
        for (std::size_t e : {2 * k, 2 * k + 1}) {
            std::size_t edge = contour.edges[e];
            if (edge >= firstOnEdge.size()) continue;
            std::size_t& first = firstOnEdge[edge];
            if (first == kNone) {
                first = e;
            } else if (partner[first] == kNone && first / 2 != k) {
                partner[first] = e;
                partner[e] = first;
            }
        }
    }
    // From end e of a placed segment: the far end of the unused segment
    // continuing there, or nothing.
    auto next = [&](std::size_t e) -> std::optional<std::size_t> {
        std::size_t other = partner[e];
        if (other == kNone || used[other / 2]) return std::nullopt;
        used[other / 2] = true;
        return other ^ 1;
    };

    std::vector<Polyline> out;
    std::deque<double> line;
    for (std::size_t k = 0; k < n; ++k) {
        if (used[k]) continue;
        used[k] = true;
        line.assign({segs[4 * k], segs[4 * k + 1], segs[4 * k + 2], segs[4 * k + 3]});
        for (auto e = next(2 * k + 1); e; e = next(*e)) {
            line.push_back(segs[2 * *e]);
            line.push_back(segs[2 * *e + 1]);
        }
        for (auto e = next(2 * k); e; e = next(*e)) {
            line.push_front(segs[2 * *e + 1]);
            line.push_front(segs[2 * *e]);
        }
        out.emplace_back(line.begin(), line.end());
    }
    return out;
}

} // namespace graph
