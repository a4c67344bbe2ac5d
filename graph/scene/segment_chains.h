// Contour pieces joined end to end, so a dashed boundary keeps its dash
// rhythm along the curve instead of restarting in every 4 px cell.
#pragma once

#include "graph/scene/region_sampling.h"
#include "graph/viewport/frame.h"

#include <vector>

namespace graph {

// Pieces meeting on a grid edge become one polyline; a closed loop repeats
// its first point at the end. Linear in the number of pieces.
std::vector<Polyline> joinSegments(const Contour& contour);

} // namespace graph
