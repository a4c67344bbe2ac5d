// Explicit curves y = f(x) (or x = f(y)) sampled along the screen, one
// value per `step` pixels, split at poles, jumps, cuts and masked stretches.
#pragma once

#include "engine/program/graphable.h"
#include "graph/viewport/frame.h"
#include "graph/viewport/viewport.h"

#include <vector>

namespace graph {

// Far-off values are clamped to at most four times the area's size beyond
// either edge, so they stay drawable and keep their direction.
double clampScreenX(const Viewport& vp, double px);
double clampScreenY(const Viewport& vp, double py);

// `cuts` are parameter values where the curve jumps; near a parameter of
// `dotParams` the isolated value is stepped over (it is drawn as a marker).
// Samples run from one edge of the area to the other, and `beyond` pixels
// past each (in whole steps), so that a stroke leaving through an edge is
// drawn whole up to it.
std::vector<Polyline> sampleCurve(const engine::CompiledFunction& fn, engine::CurveDir dir,
                                  const Viewport& vp, double step, const engine::GraphMask& mask,
                                  const std::vector<double>& cuts, const std::vector<double>& dotParams,
                                  double beyond = 0);

} // namespace graph
