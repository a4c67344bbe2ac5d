// A construction written as lines of the calculator's language, for the
// graph tool: points as definitions, shapes as calls on them.
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/shape.h"

#include <map>
#include <string>
#include <vector>

namespace geometry {

// Whether the line language reads the name as one identifier it may
// define: not P′ or P', not empty, no spaces, not x, y, pi, sin, circle...
bool isLineName(const std::string& name);

// The name each point-like object goes by in the lines: its own where the
// language can read it and no earlier object took it, else a readable
// stand-in (P′ → P_r, P″ → P_t, an empty name → P) made unique.
std::map<Id, std::string> exportNames(const Construction& construction, const Shapes& shapes);

// One line per object that has a shape and draws on the graph, in
// construction order; coordinates to 3 decimals.
std::vector<std::string> linesForGraph(const Construction& construction, const Shapes& shapes);

} // namespace geometry
