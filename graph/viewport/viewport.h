// The plane's coordinate window: world (y up) to screen pixels (origin
// top-left, y down) and back, zoom, pan and fit, grid spacing and the texts
// of axis numbers. Pure arithmetic on plain records.
#pragma once

#include <string>

namespace graph {

// World x, y at the centre of the drawing area, pixels per world unit (the
// same on both axes) and the area's size in device-independent pixels.
struct Viewport {
    double cx = 0;
    double cy = 0;
    double scale = 40;
    double width = 0;
    double height = 0;
};

struct Range {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct WorldPoint {
    double x = 0, y = 0;
};

struct ScreenPoint {
    double x = 0, y = 0;
};

// World units between grid lines.
struct GridSteps {
    double major = 0, minor = 0;
};

// A step of num·π/den world units.
struct PiStep {
    double step = 0;
    int num = 1, den = 1;
};

inline constexpr double kMinZoomScale = 0.0001;
inline constexpr double kMinFitScale = 0.000001;
inline constexpr double kMaxScale = 10000000;

// Inline: grids and samplers call these for every cell and sample.
inline double toScreenX(const Viewport& vp, double x) { return (x - vp.cx) * vp.scale + vp.width / 2; }
inline double toScreenY(const Viewport& vp, double y) { return vp.height / 2 - (y - vp.cy) * vp.scale; }
inline double toWorldX(const Viewport& vp, double px) { return (px - vp.width / 2) / vp.scale + vp.cx; }
inline double toWorldY(const Viewport& vp, double py) { return (vp.height / 2 - py) / vp.scale + vp.cy; }
inline WorldPoint toWorld(const Viewport& vp, double px, double py) {
    return {toWorldX(vp, px), toWorldY(vp, py)};
}

double xmin(const Viewport& vp);
double xmax(const Viewport& vp);
double ymin(const Viewport& vp);
double ymax(const Viewport& vp);
Range visibleRange(const Viewport& vp);

// Zoom by `factor` keeping the world point under (px, py) where it is.
Viewport zoomAt(const Viewport& vp, double factor, double px, double py);
// Follow a pointer drag of (dx, dy) screen pixels.
Viewport panBy(const Viewport& vp, double dx, double dy);
// The same centre, scale and size, exactly.
bool sameView(const Viewport& a, const Viewport& b);
// Show at least `range`; unchanged for an empty area or an inverted range.
Viewport fitRange(const Viewport& vp, const Range& range, double margin = 0.92);

GridSteps gridSteps(double scale, double target = 80);
PiStep piStep(double major);

// The notation of one axis's numbers, chosen once for the whole axis so that
// it never mixes 800000 with 1e6: exponent form when its largest number in
// [lo, hi] reaches 1e6 or all of them lie below 1e-4.
enum class TickNotation { Plain, Exponent };
TickNotation tickNotation(double lo, double hi, double step);
// An axis number; in exponent form with as many mantissa digits as tell it
// from its neighbours a step away (1.0000000000001e15 beside 1e15).
std::string formatTick(double value, double step, TickNotation notation);
std::string formatTick(double value, double step); // in the notation its own size asks for
// text with every "-" set as the typographic minus "−" (U+2212)
std::string withMinusSign(std::string text);
std::string formatPiTick(long long k, int num, int den); // "π/2", "−π", "3π/4"
std::string formatCoord(double value);                   // "2", "0.333"
// The same with the decimals a view of `scale` pixels per unit needs to tell
// points a pixel apart, at least 3: (0.00001, 0.00002) at a million pixels
// per unit is not (0, 0).
std::string formatCoord(double value, double scale);

} // namespace graph
