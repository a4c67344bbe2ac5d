// The board's mapping between board units (y up) and widget pixels (y down),
// its grid step and the wheel, pinch and "Show everything" changes of view.
#pragma once

#include "geometry/figure/draw.h"
#include "geometry/kernel/board_record.h"
#include "geometry/kernel/vec2.h"

#include <optional>

namespace geometry {

inline constexpr double kMinScale = 2;
inline constexpr double kMaxScale = 5000;

struct BoardMapping {
    BoardView view;
    double width = 800, height = 600; // pixels

    Vec2 toScreen(Vec2 p) const;
    Vec2 toBoard(Vec2 pixel) const;
};

// The "nice" step (1, 2, 5 × 10^k) nearest 60 px at scale s.
double gridStep(double s);

// A wheel step in pixels as the browser reports it: Qt's angleDelta gives
// 120 per notch, which the widget maps to 100 px (one line of 100/3 px
// times three), and a touchpad's pixelDelta is used as it is.
struct WheelDelta {
    double dx = 0, dy = 0;
};
double wheelNotchToPixels(int angleDelta);

// With Ctrl: zoom about the pointer, the board point under it staying put;
// without: pan by the delta.
BoardView wheelZoom(const BoardMapping& mapping, Vec2 pointer, double dy);
BoardView wheelPan(const BoardMapping& mapping, WheelDelta delta);
// Dragging the board by a pixel offset (middle button, Space-drag).
BoardView panBy(const BoardMapping& mapping, Vec2 pixelOffset);
// Two fingers: the scale times the ratio of their distances, about their
// midpoint, which follows the fingers.
BoardView pinch(const BoardMapping& mapping, Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1);

// "Show everything": the default view when there is nothing to show.
BoardView showEverything(const BoardMapping& mapping, const std::optional<Bounds>& bounds);

double clampScale(double s);

} // namespace geometry
