// The special points of a selected curve y = f(x) within the visible x range:
// intercepts, local extrema and intersections with the other explicit curves,
// found numerically and cleaned so that near-integers print exactly.
#pragma once

#include "engine/program/graphable.h"
#include "graph/viewport/viewport.h"

#include <string>
#include <vector>

namespace graph {

enum class InterestKind { XIntercept, YIntercept, Max, Min, Intersection };

const char* interestKindText(InterestKind kind); // "x-intercept", "y-intercept", "max", "min", "intersection"

struct PointOfInterest {
    double x = 0, y = 0; // world
    InterestKind kind = InterestKind::XIntercept;
    // The curve's id; for an intersection also the other curve's id.
    std::vector<std::string> ids;
};

// Within 1e-9 (relative) of an integer: that integer; otherwise v rounded to
// 12 significant digits. −0 becomes 0.
double cleanCoordinate(double v);

// The points of interest of graphable `id`, sorted by x and then by kind
// text; empty unless it is a curve with dir Y.
std::vector<PointOfInterest> findPointsOfInterest(const engine::Graphables& graphables, const Viewport& vp,
                                                  const std::string& id);

} // namespace graph
