// Regions and implicit curves on a grid of screen cells: the shading of
// explicit inequalities, cell rows inside a region and marching-squares
// contours of f(x, y) = 0.
#pragma once

#include "engine/program/graphable.h"
#include "graph/parallel/work_pool.h"
#include "graph/viewport/frame.h"
#include "graph/viewport/viewport.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace graph {

// A function of the plane, as tested by the region and contour grids. Large
// grids call it from the pool's threads at once; masks are called from one.
// Without a pool (null), every grid is worked out on the calling thread.
using PlaneFunction = std::function<double(double x, double y)>;

// Each polyline of an explicit inequality closed to the edge on its region
// side; nothing for "=".
std::vector<Polyline> inequalityPolygons(const std::vector<Polyline>& polylines, engine::CurveDir dir,
                                         engine::RelOp op, const Viewport& vp);

// Rows of cells of `cell` px whose centres satisfy `fn op 0` and the mask,
// merged into runs: x, y, w, h per rectangle. A run reaching the right edge
// closes on the first cell start at or beyond the width.
std::vector<double> regionCells(const PlaneFunction& fn, engine::RelOp op, const Viewport& vp, double cell,
                                const engine::GraphMask& mask, WorkPool* pool = nullptr);
std::vector<double> regionCells(const engine::CompiledFunction& fn, engine::RelOp op, const Viewport& vp,
                                double cell, const engine::GraphMask& mask, WorkPool* pool = nullptr);

// Unjoined segments of fn = 0 on a grid of `cell` px. Sign changes across a
// pole are told apart from crossings by the value at the cell's centre.
Segments contourSegments(const PlaneFunction& fn, const Viewport& vp, double cell,
                         const engine::GraphMask& mask, WorkPool* pool = nullptr);
Segments contourSegments(const engine::CompiledFunction& fn, const Viewport& vp, double cell,
                         const engine::GraphMask& mask, WorkPool* pool = nullptr);

// An implicit relation's shading (empty for "=") and boundary, the same as
// regionCells and contourSegments but sharing the cell-centre values.
// A contour's segments with, for each end, the number of the grid edge it
// lies on (ends on the same edge meet), for joining them into polylines.
struct Contour {
    Segments segs;
    std::vector<std::uint32_t> edges; // two per segment
    std::size_t edgeCount = 0;
};

struct ImplicitCells {
    std::vector<double> rects;
    Contour contour;
};
ImplicitCells implicitCells(const engine::CompiledFunction& fn, engine::RelOp op, const Viewport& vp,
                            double cell, const engine::GraphMask& mask, WorkPool* pool = nullptr);

} // namespace graph
