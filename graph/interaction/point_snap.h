// Where dragged and dropped points land: grid rounding (half the minor step,
// a tenth of it with Shift), the point tool's snapping to special points and
// curves, and the trace and readout of the hovering pointer.
#pragma once

#include "engine/program/graphable.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/scene/scene.h"
#include "graph/viewport/viewport.h"

#include <optional>
#include <string>
#include <vector>

namespace graph {

double roundSignificant(double v, int digits); // −0 becomes 0
// v rounded to a multiple of step, then to 12 significant digits.
double roundToStep(double v, double step);

// Dragging a named point: the minor grid step (a tenth of it with Shift).
WorldPoint snapDraggedPoint(const Viewport& vp, WorldPoint w, bool shift);
// Shapes, knobs, pen anchors and the point tool: half the minor step (a tenth of that with Shift).
WorldPoint snapHalfStep(const Viewport& vp, WorldPoint w, bool shift);

// The point tool at pointer (px, py): a point of interest or crossing within
// `radius` exactly; else the half-step rounded position, moved onto an
// explicit curve under the pointer when its value there is finite and shows
// within twice the radius.
WorldPoint snapPointTool(const Viewport& vp, const Scene& scene, const engine::Graphables& graphables,
                         const std::vector<PointOfInterest>& interest, const std::vector<Crossing>& crossings,
                         double px, double py, bool shift, double radius);

// (x, f(x)) of an explicit curve when finite and its restriction accepts it.
std::optional<WorldPoint> tracePoint(const engine::Graphable& curve, double x);

// "(1.234, −5)": each number to 4 significant digits written by formatCoord.
std::string readoutText(WorldPoint w);

} // namespace graph
