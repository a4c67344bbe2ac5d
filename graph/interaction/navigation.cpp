// The zoom rates and the 4 px threshold match the graph panel's behaviour on
// every platform, so a drag meant as a click never nudges the view.
#include "graph/interaction/navigation.h"

#include <cmath>

namespace graph {

namespace {

constexpr double kPerLine = 0.05;
constexpr double kPerPixel = 0.0015;
constexpr double kDoubleClickZoom = 2;

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

} // namespace

double wheelZoomFactor(const WheelInput& wheel) {
    // Scrolling down (negative Qt deltas) zooms out.
    if (wheel.pixelY != 0 && std::isfinite(wheel.pixelY)) return std::exp(wheel.pixelY * kPerPixel);
    if (!std::isfinite(wheel.angleY) || !std::isfinite(wheel.linesPerNotch)) return 1;
    double lines = wheel.angleY / 120 * wheel.linesPerNotch;
    return std::exp(lines * kPerLine);
}

std::optional<Viewport> Navigation::wheel(const Viewport& vp, const WheelInput& input, double px,
                                          double py) const {
    double factor = wheelZoomFactor(input);
    if (factor == 1 || !finite(px, py)) return std::nullopt;
    Viewport out = zoomAt(vp, factor, px, py);
    if (out.scale == vp.scale && out.cx == vp.cx && out.cy == vp.cy) return std::nullopt; // at a zoom limit
    return out;
}

void Navigation::press(double px, double py) {
    if (!finite(px, py)) return;
    m_down = true;
    m_moved = false;
    m_start = m_last = {px, py};
}

std::optional<Viewport> Navigation::move(const Viewport& vp, double px, double py) {
    if (!m_down || !finite(px, py)) return std::nullopt;
    if (!m_moved && std::hypot(px - m_start.x, py - m_start.y) <= kDragThreshold) return std::nullopt;
    m_moved = true;
    double dx = px - m_last.x, dy = py - m_last.y;
    m_last = {px, py};
    if (dx == 0 && dy == 0) return std::nullopt;
    return panBy(vp, dx, dy);
}

bool Navigation::release() {
    bool click = m_down && !m_moved;
    m_down = false;
    m_moved = false;
    return click;
}

std::optional<Viewport> Navigation::doubleClick(const Viewport& vp, double px, double py) {
    m_down = false;
    if (!finite(px, py)) return std::nullopt;
    return zoomAt(vp, kDoubleClickZoom, px, py);
}

} // namespace graph
