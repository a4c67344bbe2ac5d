// Contour pieces joined end to end, so a dashed boundary keeps its dash
// rhythm along the curve instead of restarting in every 4 px cell.
#pragma once

#include "graph/viewport/frame.h"

#include <vector>

namespace graph {

// Segments sharing an end point exactly (as neighbouring contour cells do)
// become one polyline; a closed loop repeats its first point at the end.
std::vector<Polyline> joinSegments(const Segments& segs);

} // namespace graph
