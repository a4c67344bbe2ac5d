// Where the pointer lands when a tool wants a point: an existing point, a
// midpoint, a crossing, an alignment guide or the grid, in that order.
#pragma once

#include "geometry/board/board_view.h"
#include "geometry/kernel/construction.h"
#include "geometry/kernel/shape.h"

#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace geometry {

enum class SnapKind { None, Point, Midpoint, Intersection, Guide, Grid };
std::string_view snapKindText(SnapKind kind); // "point", … "aligned" for a guide, "" for none

struct SnapOptions {
    bool grid = true;       // `snap`
    bool snapPoints = true; // midpoints and crossings
    bool guides = true;
    double radius = 10; // pixels: 10 for a mouse, 22 for touch and pen
};

struct SnapResult {
    SnapKind kind = SnapKind::None;
    Vec2 at;                              // board units
    Id id;                                // the point, for SnapKind::Point
    std::optional<double> guideX, guideY; // board coordinates of the guides drawn
};

struct SnapInput {
    const Construction& construction;
    const Shapes& shapes;
    const std::vector<Vec2>& crossings; // snapCrossings of the construction
    const BoardMapping& mapping;
    const std::set<Id>& moving; // points being moved: never snapped to
};

SnapResult snapPointer(const SnapInput& input, Vec2 pointerPixel, const SnapOptions& options);

} // namespace geometry
