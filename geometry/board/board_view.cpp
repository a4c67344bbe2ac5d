/*
 * Converts between board units and widget pixels and derives new views from gestures. The gesture
 * functions take the current mapping and return a changed copy of its view, so nothing moves until
 * the caller stores the result. Zooming and pinching set the scale first and then solve for the
 * centre, because the centre depends on the final, clamped scale.
 */
#include "geometry/board/board_view.h"

#include <algorithm>
#include <cmath>

namespace geometry {

Vec2 BoardMapping::toScreen(Vec2 p) const {
    // With an 800 by 600 widget, centre (0, 0) and s = 50, board point (2, 1) lands on pixel (500,
    // 250).
    return {width / 2 + (p.x - view.cx) * view.s, height / 2 - (p.y - view.cy) * view.s};
}

Vec2 BoardMapping::toBoard(Vec2 pixel) const {
    return {view.cx + (pixel.x - width / 2) / view.s, view.cy - (pixel.y - height / 2) / view.s};
}

double clampScale(double s) {
    // std::clamp would pass NaN straight through.
    if (std::isnan(s)) return 50;
    return std::clamp(s, kMinScale, kMaxScale);
}

double gridStep(double s) {
    double raw = 60 / clampScale(s);
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    double n = raw / p;
    // At s = 50, raw is 1.2 and the step 1; at s = 2, raw is 30, n is 3 and the step 20.
    double m = n < 1.5 ? 1 : n < 3.5 ? 2 : n < 7.5 ? 5 : 10;
    return p * m;
}

double wheelNotchToPixels(int angleDelta) { return angleDelta / 120.0 * 100.0; }

BoardView wheelZoom(const BoardMapping& mapping, Vec2 pointer, double dy) {
    double k = std::abs(dy) < 40 ? 0.01 : 0.0015;
    Vec2 under = mapping.toBoard(pointer);
    BoardView v = mapping.view;
    v.s = clampScale(v.s * std::exp(-dy * k));
    // Keep `under` at `pointer`: pointer = W/2 + (under - cx)·s.
    v.cx = under.x - (pointer.x - mapping.width / 2) / v.s;
    v.cy = under.y + (pointer.y - mapping.height / 2) / v.s;
    return v;
}

BoardView wheelPan(const BoardMapping& mapping, WheelDelta delta) {
    BoardView v = mapping.view;
    v.cx += delta.dx / v.s;
    v.cy -= delta.dy / v.s;
    return v;
}

BoardView panBy(const BoardMapping& mapping, Vec2 pixelOffset) {
    BoardView v = mapping.view;
    v.cx -= pixelOffset.x / v.s;
    v.cy += pixelOffset.y / v.s;
    return v;
}

BoardView pinch(const BoardMapping& mapping, Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1) {
    double d0 = norm(b0 - a0), d1 = norm(b1 - a1);
    Vec2 m0 = 0.5 * (a0 + b0), m1 = 0.5 * (a1 + b1);
    Vec2 under = mapping.toBoard(m0);
    BoardView v = mapping.view;
    // Fingers that nearly coincide give no usable ratio, so the scale stays and only the midpoint
    // moves the view.
    if (d0 > kTiny && d1 > kTiny) v.s = clampScale(v.s * d1 / d0);
    v.cx = under.x - (m1.x - mapping.width / 2) / v.s;
    v.cy = under.y + (m1.y - mapping.height / 2) / v.s;
    return v;
}

BoardView showEverything(const BoardMapping& mapping, const std::optional<Bounds>& bounds) {
    if (!bounds) return BoardView{};
    double w = bounds->x1 - bounds->x0, h = bounds->y1 - bounds->y0;
    BoardView v;
    v.cx = (bounds->x0 + bounds->x1) / 2;
    v.cy = (bounds->y0 + bounds->y1) / 2;
    // The floor of 1 unit keeps a single point from dividing by zero.
    double s = std::min(mapping.width / std::max(1.0, w), mapping.height / std::max(1.0, h)) * 0.75;
    v.s = std::clamp(s, 4.0, 400.0);
    return v;
}

} // namespace geometry
