// Pen anchors to one bezier(...) line. Two decimals keep the line short
// while staying finer than any grid step a person draws at.
#include "graph/interaction/pen_path.h"

#include "graph/export/number_text.h"

namespace graph {

namespace {

WorldPoint outOf(const PenAnchor& a) { return a.out.value_or(WorldPoint{}); }

} // namespace

std::vector<WorldPoint> penBezierPoints(const std::vector<PenAnchor>& anchors, bool closed) {
    std::vector<WorldPoint> points;
    if (anchors.empty()) return points;
    points.push_back(anchors.front().at);
    auto addPair = [&](const PenAnchor& a, const PenAnchor& b) {
        WorldPoint ao = outOf(a), bo = outOf(b);
        points.push_back({a.at.x + ao.x, a.at.y + ao.y});
        points.push_back({b.at.x - bo.x, b.at.y - bo.y});
        points.push_back(b.at);
    };
    for (std::size_t i = 0; i + 1 < anchors.size(); ++i) addPair(anchors[i], anchors[i + 1]);
    if (closed && anchors.size() >= 2) addPair(anchors.back(), anchors.front());
    return points;
}

std::optional<std::string> penBezierText(const std::vector<PenAnchor>& anchors, bool closed) {
    if (anchors.size() < 2) return std::nullopt;
    std::string text = "bezier(";
    bool first = true;
    for (const auto& p : penBezierPoints(anchors, closed)) {
        if (!first) text += ", ";
        first = false;
        text += "(" + roundedText(p.x) + ", " + roundedText(p.y) + ")";
    }
    return text + ")";
}

} // namespace graph
