// The pen: anchors clicked (and dragged for a curve) turn into one bezier(...)
// line whose control points mirror each anchor's outgoing handle.
#pragma once

#include "graph/viewport/viewport.h"

#include <optional>
#include <string>
#include <vector>

namespace graph {

struct PenAnchor {
    WorldPoint at;
    std::optional<WorldPoint> out; // the outgoing handle as an offset; the incoming one mirrors it
};

// P0, then for each consecutive pair (a, b): a + a.out, b − b.out, b; a closed
// path adds the pair (last, first).
std::vector<WorldPoint> penBezierPoints(const std::vector<PenAnchor>& anchors, bool closed);

// "bezier((0, 0), (0, 0), (1, 1), (1, 1))" with numbers rounded to 2 decimals
// without trailing zeros; nothing with fewer than two anchors.
std::optional<std::string> penBezierText(const std::vector<PenAnchor>& anchors, bool closed);

} // namespace graph
