// Parametric and polar curves: evenly spaced parameter samples, halved
// where consecutive points lie far apart on screen.
#pragma once

#include "engine/program/graphable.h"
#include "graph/viewport/frame.h"
#include "graph/viewport/viewport.h"

#include <functional>
#include <vector>

namespace graph {

using ParameterFunction = std::function<double(double t)>;

// `count` + 1 samples of t from t0 to t1, each stretch longer than 4 px
// halved up to six times; undefined or masked parameters split the curve.
std::vector<Polyline> sampleParametric(const ParameterFunction& fx, const ParameterFunction& fy, double t0,
                                       double t1, const Viewport& vp, const engine::GraphMask& mask,
                                       int count);

} // namespace graph
