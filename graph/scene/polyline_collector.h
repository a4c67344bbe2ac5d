// Collects screen polylines while dropping non-finite vertices: a bad
// vertex ends the current polyline, and one-point pieces are discarded.
#pragma once

#include "graph/viewport/frame.h"

#include <cmath>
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
    void end();
    // The polylines so far (the collector starts over).
    std::vector<Polyline> take();

private:
    Polyline m_current;
    std::vector<Polyline> m_lines;
};

} // namespace graph
