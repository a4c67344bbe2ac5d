#include "graph/scene/segment_chains.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

namespace graph {

namespace {

struct Key {
    std::uint64_t x, y;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>{}(k.x * 0x9e3779b97f4a7c15ULL ^ k.y); }
};

Key keyOf(double x, double y) { return {std::bit_cast<std::uint64_t>(x + 0.0), std::bit_cast<std::uint64_t>(y + 0.0)}; }

} // namespace

std::vector<Polyline> joinSegments(const Segments& segs) {
    const std::size_t n = segs.size() / 4;
    // End point → the segments touching it (ends 2k and 2k + 1 of segment k).
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> ends;
    ends.reserve(n * 2);
    for (std::size_t e = 0; e < 2 * n; ++e) ends[keyOf(segs[2 * e], segs[2 * e + 1])].push_back(e);
    std::vector<bool> used(n, false);
    // A contour through a grid corner leaves pieces of no length there.
    for (std::size_t k = 0; k < n; ++k)
        used[k] = segs[4 * k] == segs[4 * k + 2] && segs[4 * k + 1] == segs[4 * k + 3];

    // From end `e` of a used segment, the unused segment continuing there
    // and its far end, or nothing.
    auto next = [&](std::size_t e) -> std::optional<std::size_t> {
        auto it = ends.find(keyOf(segs[2 * e], segs[2 * e + 1]));
        for (std::size_t other : it->second) {
            std::size_t k = other / 2;
            if (used[k]) continue;
            used[k] = true;
            return other ^ 1;
        }
        return std::nullopt;
    };

    std::vector<Polyline> out;
    for (std::size_t k = 0; k < n; ++k) {
        if (used[k]) continue;
        used[k] = true;
        std::deque<double> line{segs[4 * k], segs[4 * k + 1], segs[4 * k + 2], segs[4 * k + 3]};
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
