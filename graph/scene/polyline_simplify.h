// Drops the points of a drawn polyline that lie closer to the simplified
// line than a tolerance, in one pass along it. Curves are sampled every
// pixel or so; a screen painter needs a tenth of those points for the same
// ink.
#pragma once

#include "graph/viewport/frame.h"

namespace graph {

// How far (device pixels) a dropped point may lie from the drawn line
// without changing its ink.
inline constexpr double kInkTolerance = 0.25;

// Keeps the first and last points, and every point that is not finite
// with the points either side of it; every dropped point is within
// `tolerance` of the segment that replaces it.
Polyline simplifyPolyline(const Polyline& line, double tolerance);

} // namespace graph
