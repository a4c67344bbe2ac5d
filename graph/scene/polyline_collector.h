// Collects screen polylines while dropping non-finite vertices: a bad
// vertex ends the current polyline, and one-point pieces are discarded.
#pragma once

#include "graph/viewport/frame.h"

#include <cmath>
#include <utility>
#include <vector>

namespace graph {

class PolylineCollector {
public:
    void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            end();
            return;
        }
        m_current.push_back(x);
        m_current.push_back(y);
    }
    void end() {
        if (m_current.size() >= 4) m_lines.push_back(std::move(m_current));
        m_current.clear();
    }
    std::vector<Polyline> take() {
        end();
        return std::move(m_lines);
    }

private:
    Polyline m_current;
    std::vector<Polyline> m_lines;
};

} // namespace graph
