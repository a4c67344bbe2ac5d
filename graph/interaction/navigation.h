// Navigating the plane with a mouse or touchpad, decided without Qt: the
// wheel zooms about the pointer, a drag pans once it has moved past a small
// threshold, a double-click zooms in. Views forward plain pointer events.
#pragma once

#include "graph/viewport/viewport.h"

#include <optional>

namespace graph {

// A pointer must move this far from where it went down before a drag pans.
inline constexpr double kDragThreshold = 4;

// Wheel input as the platform reports it. Positive y scrolls the content
// up (the wheel turned away from the person), as Qt reports it.
struct WheelInput {
    double angleY = 0; // eighths of a degree; 120 is one notch
    double pixelY = 0; // touchpads that report pixels; 0 when not
    double linesPerNotch = 3;
};

// Zoom factor of a wheel event: exp(−Δ·k) with Δ the scroll down in lines
// (k = 0.05) or pixels (k = 0.0015). Pixels win when both are reported; a
// fraction of a notch (touchpads) gives a fraction of a line, so zooming
// stays smooth.
double wheelZoomFactor(const WheelInput& wheel);

class Navigation {
public:
    // Each returns the new viewport when the view must change, else nothing.
    std::optional<Viewport> wheel(const Viewport& vp, const WheelInput& input, double px, double py) const;
    void press(double px, double py);
    std::optional<Viewport> move(const Viewport& vp, double px, double py);
    // True when the press ended as a click (it never became a drag).
    bool release();
    std::optional<Viewport> doubleClick(const Viewport& vp, double px, double py);
    void cancel() { m_down = false; }

    bool isDown() const { return m_down; }
    bool isPanning() const { return m_down && m_moved; }

private:
    bool m_down = false;
    bool m_moved = false;
    ScreenPoint m_start;
    ScreenPoint m_last;
};

} // namespace graph
