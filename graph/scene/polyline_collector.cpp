/*
 * Finished pieces move from the open polyline into a list, which take() empties after closing the
 * last one.
 */
#include "graph/scene/polyline_collector.h"

#include <utility>

namespace graph {

void PolylineCollector::end() {
    if (m_current.size() >= 4) m_lines.push_back(std::move(m_current));
    m_current.clear();
}

std::vector<Polyline> PolylineCollector::take() {
    end();
    std::vector<Polyline> out;
    out.swap(m_lines);
    return out;
}

} // namespace graph
