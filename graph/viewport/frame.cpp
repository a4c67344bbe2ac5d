// The frame of every scene: cartesian, π or polar grid, axes, the arrows
// and letters of exam figures, tick marks and axis numbers.
#include "graph/viewport/frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {

// The switch has no default, so a compiler can warn when an enumerator is added without a text.
// The return after it covers values outside the enum, and here as in the four functions below it
// gives the text of the default in Label or FrameOptions.
const char* figureStyleText(FigureStyle style) {
    switch (style) {
    case FigureStyle::Screen: return "screen";
    case FigureStyle::Exam: return "exam";
    }
    return "screen";
}

const char* gridKindText(GridKind grid) {
    switch (grid) {
    case GridKind::Cartesian: return "cartesian";
    case GridKind::Polar: return "polar";
    case GridKind::None: return "none";
    }
    return "cartesian";
}

const char* labelKindText(LabelKind kind) {
    switch (kind) {
    case LabelKind::Axis: return "axis";
    case LabelKind::Origin: return "origin";
    case LabelKind::Tick: return "tick";
    case LabelKind::Guide: return "guide";
    case LabelKind::Point: return "point";
    case LabelKind::Curve: return "curve";
    }
    return "tick";
}

const char* anchorText(Anchor anchor) {
    switch (anchor) {
    case Anchor::Start: return "start";
    case Anchor::Middle: return "middle";
    case Anchor::End: return "end";
    }
    return "start";
}

const char* baselineText(Baseline baseline) {
    switch (baseline) {
    case Baseline::Top: return "top";
    case Baseline::Middle: return "middle";
    case Baseline::Bottom: return "bottom";
    }
    return "top";
}

namespace {

constexpr double kMultipleTolerance = 0.000000001;
// A grid line is at least 16 px from the next on any sane viewport; this
// only stops runaway loops on degenerate or absurdly far-off viewports.
constexpr double kMaxLines = 20000;

// Compares the quotient with the nearest whole number, since steps like 0.2 are not exact: 0.6 /
// 0.2 gives 2.9999999999999996 and must still count as 3.
bool isMultiple(double v, double step) {
    double q = v / step;
    return std::fabs(q - std::round(q)) < kMultipleTolerance;
}

// Calls f(k·step) for every multiple of step in [lo, hi], lowest first.
template <class F> void forMultiples(double lo, double hi, double step, F&& f) {
    // Written as !(step > 0) so that a NaN step is turned away along with zero and negative ones.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    double first = std::ceil(lo / step);
    double last = std::floor(hi / step);
    // The negated comparison also returns when the count is NaN.
    if (!(last - first < kMaxLines)) return;
    // Each position is k times the step rather than a running sum, so rounding errors do not add
    // up along the axis.
    for (double k = first; k <= last; ++k) f(k * step);
}

void addSegment(Segments& out, double x1, double y1, double x2, double y2) {
    out.insert(out.end(), {x1, y1, x2, y2});
}

void addVertical(Segments& out, const Viewport& vp, double x) {
    double sx = toScreenX(vp, x);
    addSegment(out, sx, 0, sx, vp.height);
}

void addHorizontal(Segments& out, const Viewport& vp, double y) {
    double sy = toScreenY(vp, y);
    addSegment(out, 0, sy, vp.width, sy);
}

// Lines at multiples of minor that are not multiples of major go to the
// minor list, the rest to the major list.
template <class Add>
void addLines(Frame& frame, double lo, double hi, double minor, double major, Add&& add) {
    // With minor 0.5 and major 2, the lines at 0.5, 1 and 1.5 go to the minor list and 2 is left
    // to the second pass. Without the test it would be drawn twice.
    forMultiples(lo, hi, minor, [&](double v) {
        if (!isMultiple(v, major)) add(frame.gridMinor, v);
    });
    forMultiples(lo, hi, major, [&](double v) { add(frame.gridMajor, v); });
}

void addCircle(Segments& out, double ox, double oy, double rho) {
    // One chord per 4 pixels of radius keeps chords near 2π·4, about 25 pixels: a radius of 400
    // gets 100 of them. The clamp keeps small circles round and limits the work for huge ones.
    int chords = static_cast<int>(std::clamp(std::round(rho / 4), 48.0, 360.0));
    double px = ox + rho, py = oy;
    for (int i = 1; i <= chords; ++i) {
        double a = 2 * std::numbers::pi * i / chords;
        // The sine is subtracted because screen y points down; angles then run counter-clockwise
        // as on the plane.
        double qx = ox + rho * std::cos(a), qy = oy - rho * std::sin(a);
        addSegment(out, px, py, qx, qy);
        px = qx;
        py = qy;
    }
}

// Draws circles about the world origin, which may lie outside the view, and rays from it. Just the
// circles whose radius falls between the view's nearest and farthest distance from the origin are
// added.
void addPolarGrid(Frame& frame, const Viewport& vp, const GridSteps& steps) {
    double ox = toScreenX(vp, 0), oy = toScreenY(vp, 0);
    if (!std::isfinite(ox) || !std::isfinite(oy) || !(steps.minor > 0)) return;
    double w = vp.width, h = vp.height;
    // The farthest point of a rectangle is a corner, so the largest of the four corner distances
    // bounds the circles and is also long enough for the rays.
    double R = std::max(
        {std::hypot(ox, oy), std::hypot(ox - w, oy), std::hypot(ox, oy - h), std::hypot(ox - w, oy - h)});
    // Distance from the origin to the view along each axis, 0 when the origin is within that side:
    // ox = -30 gives 30. With both at 0 the origin is visible and r0 is 0.
    double dx = ox < 0 ? -ox : ox > w ? ox - w : 0;
    double dy = oy < 0 ? -oy : oy > h ? oy - h : 0;
    double r0 = std::hypot(dx, dy);

    double minor = steps.minor, major = steps.major;
    double limit = R / vp.scale + minor;
    // Circles that cannot reach the area are skipped without visiting them.
    double firstK = std::max(1.0, std::floor((r0 - 1) / vp.scale / minor));
    // The same cap as for straight lines, applied to the number of circles left after the skip.
    if (!(limit / minor - firstK < kMaxLines)) return;
    for (double k = firstK; k * minor <= limit; ++k) {
        double radius = k * minor;
        double rho = radius * vp.scale;
        // One pixel of slack on both sides, so that rounding does not drop a circle that just
        // touches the view.
        if (rho < r0 - 1 || rho > R + 1) continue;
        addCircle(isMultiple(radius, major) ? frame.gridMajor : frame.gridMinor, ox, oy, rho);
    }
    // 24 rays, 15 degrees apart; every second one is a major line.
    for (int deg = 0; deg < 360; deg += 15) {
        double a = deg * std::numbers::pi / 180;
        Segments& out = deg % 30 == 0 ? frame.gridMajor : frame.gridMinor;
        addSegment(out, ox, oy, ox + R * std::cos(a), oy - R * std::sin(a));
    }
}

Label label(double x, double y, std::string text, LabelKind kind, Anchor anchor, Baseline baseline) {
    Label l;
    l.x = x;
    l.y = y;
    l.text = std::move(text);
    l.kind = kind;
    l.anchor = anchor;
    l.baseline = baseline;
    return l;
}

} // namespace

// Works out the steps and the axis positions first, because grid, ticks and numbers all rely on
// them. Then come the grid (screen only), the axes with the arrows and letters of exam figures,
// and last the numbers, which are skipped with an early return when not wanted.
Frame buildFrame(const Viewport& vp, const FrameOptions& options) {
    Frame frame;
    const bool exam = options.style == FigureStyle::Exam;
    // Exam figures aim for a major step of 60 pixels, screen figures for 80.
    const GridSteps steps = gridSteps(vp.scale, exam ? 60 : 80);
    const double x0 = xmin(vp), x1 = xmax(vp), y0 = ymin(vp), y1 = ymax(vp);

    // An axis exists only while zero is in the visible range, edges included. The 0 that axisX and
    // axisY hold otherwise is a filler, so a use of them needs the matching flag.
    const bool hasXAxis = options.axes && y0 <= 0 && 0 <= y1;
    const bool hasYAxis = options.axes && x0 <= 0 && 0 <= x1;
    const double axisY = hasXAxis ? toScreenY(vp, 0) : 0;
    const double axisX = hasYAxis ? toScreenX(vp, 0) : 0;

    const bool pi = options.piTicks;
    const PiStep piSteps = pi ? piStep(steps.major) : PiStep{};

    if (!exam) {
        auto vertical = [&](Segments& out, double x) { addVertical(out, vp, x); };
        auto horizontal = [&](Segments& out, double y) { addHorizontal(out, vp, y); };
        switch (options.grid) {
        case GridKind::Cartesian:
            // π steps apply to x alone; y keeps decimal steps. A π step has a single minor line at
            // its half.
            if (pi) addLines(frame, x0, x1, piSteps.step / 2, piSteps.step, vertical);
            else addLines(frame, x0, x1, steps.minor, steps.major, vertical);
            addLines(frame, y0, y1, steps.minor, steps.major, horizontal);
            break;
        case GridKind::Polar: addPolarGrid(frame, vp, steps); break;
        case GridKind::None: break;
        }
    }

    if (hasXAxis) {
        // The exam axis stops 2 pixels short of the edge, exactly at the arrow's tip.
        addSegment(frame.axes, 0, axisY, exam ? vp.width - 2 : vp.width, axisY);
        if (exam) {
            frame.arrows.push_back({vp.width - 2, axisY, ArrowDir::Right});
            frame.labels.push_back(
                label(vp.width - 6, axisY + 8, "x", LabelKind::Axis, Anchor::End, Baseline::Top));
        }
    }
    if (hasYAxis) {
        addSegment(frame.axes, axisX, vp.height, axisX, exam ? 2 : 0);
        if (exam) {
            frame.arrows.push_back({axisX, 2, ArrowDir::Up});
            frame.labels.push_back(label(axisX + 8, 6, "y", LabelKind::Axis, Anchor::Start, Baseline::Top));
        }
    }
    if (exam && hasXAxis && hasYAxis)
        frame.labels.push_back(
            label(axisX - 5, axisY + 5, "O", LabelKind::Origin, Anchor::End, Baseline::Top));

    const bool numbers = options.axes && (!exam || options.examTicks == ExamTicks::Integers);
    if (!numbers) return frame;

    // Exam numbers must be whole, so a major of 0.2 is raised to 1; majors from 1 upwards are
    // whole already.
    const double step = exam ? std::max(1.0, steps.major) : steps.major;
    const double xStep = pi ? piSteps.step : step;

    // The row sits 4 pixels below the axis but stays within the view. Without a visible axis it
    // goes to the side where zero lies: the top when the whole view is below zero, else the
    // bottom.
    double rowY = hasXAxis ? std::min(vp.height - 18, std::max(0.0, axisY + 4)) : y1 < 0 ? 4 : vp.height - 18;
    // One notation is chosen for the whole axis. The range is inset by 8 pixels like the loop
    // below, so a number too close to the edge to be shown has no say in it.
    const TickNotation xNotation = tickNotation(toWorldX(vp, 8), toWorldX(vp, vp.width - 8), xStep);
    forMultiples(x0, x1, xStep, [&](double v) {
        // Zero is left to the origin label, because it would be printed once for each axis.
        if (std::fabs(v) < xStep * kMultipleTolerance) return;
        double sx = toScreenX(vp, v);
        if (sx < 8 || sx > vp.width - 8) return;
        // v was made as k times the step, so rounding the quotient gives back the exact k for the
        // fraction.
        std::string text = pi ? formatPiTick(std::llround(v / xStep), piSteps.num, piSteps.den)
                              : formatTick(v, xStep, xNotation);
        frame.labels.push_back(
            label(sx, rowY, std::move(text), LabelKind::Tick, Anchor::Middle, Baseline::Top));
        if (exam && hasXAxis) addSegment(frame.ticks, sx, axisY - 4, sx, axisY + 4);
    });

    double columnX;
    Anchor columnAnchor = Anchor::End;
    // Numbers stand left of the axis, right-aligned. When the axis is out of sight they move to
    // the edge nearer to zero: the right edge for a view of negative x, else the left edge with
    // the text starting there.
    if (hasYAxis) columnX = std::max(4.0, std::min(vp.width - 4, axisX - 6));
    else if (x1 < 0) columnX = vp.width - 4;
    else {
        columnX = 4;
        columnAnchor = Anchor::Start;
    }
    // Screen y points down, so the pixel near the bottom gives the lower world bound and has to
    // come first.
    const TickNotation yNotation = tickNotation(toWorldY(vp, vp.height - 8), toWorldY(vp, 8), step);
    forMultiples(y0, y1, step, [&](double v) {
        if (std::fabs(v) < step * kMultipleTolerance) return;
        double sy = toScreenY(vp, v);
        if (sy < 8 || sy > vp.height - 8) return;
        frame.labels.push_back(label(columnX, sy, formatTick(v, step, yNotation), LabelKind::Tick,
                                     columnAnchor, Baseline::Middle));
        if (exam && hasYAxis) addSegment(frame.ticks, axisX - 4, sy, axisX + 4, sy);
    });

    // A single 0 at the crossing stands for both axes; exam figures have their O there instead.
    if (!exam && hasXAxis && hasYAxis)
        frame.labels.push_back(label(axisX - 6, axisY + 4, "0", LabelKind::Tick, Anchor::End, Baseline::Top));
    return frame;
}

} // namespace graph
