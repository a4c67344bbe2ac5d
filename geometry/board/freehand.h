// Reading a freehand stroke (screen pixels) as a segment, a polygon or a
// circle, so that a sketched shape becomes a construction.
#pragma once

#include "geometry/kernel/vec2.h"

#include <variant>
#include <vector>

namespace geometry {

struct StrokeSegment {
    Vec2 a, b;
};
struct StrokePolygon {
    std::vector<Vec2> corners;
};
struct StrokeCircle {
    Vec2 center;
    double radius = 0;
};
struct StrokeUnread {};

using StrokeShape = std::variant<StrokeUnread, StrokeSegment, StrokePolygon, StrokeCircle>;

StrokeShape recogniseStroke(const std::vector<Vec2>& stroke);

// Ramer–Douglas–Peucker: the points of `line` kept within `tolerance`.
std::vector<Vec2> simplifyPolyline(const std::vector<Vec2>& line, double tolerance);

} // namespace geometry
