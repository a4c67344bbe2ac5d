// The frame every scene starts with: grid lines, axes, arrows, tick marks
// and axis numbers for one viewport.
#pragma once

#include "graph/viewport/viewport.h"

#include <string>
#include <vector>

namespace graph {

// x1, y1, x2, y2 per straight segment, screen pixels.
using Segments = std::vector<double>;
// x, y per vertex, screen pixels; at least two vertices when drawn.
using Polyline = std::vector<double>;

enum class FigureStyle { Screen, Exam };
enum class GridKind { Cartesian, Polar, None };
enum class ExamTicks { None, Integers };

enum class LabelKind { Axis, Origin, Tick, Guide, Point, Curve };
enum class Anchor { Start, Middle, End };    // which end of the text sits at x
enum class Baseline { Top, Middle, Bottom }; // which edge of the text sits at y

const char* figureStyleText(FigureStyle style); // "screen", "exam"
const char* gridKindText(GridKind grid);        // "cartesian", "polar", "none"
const char* labelKindText(LabelKind kind);      // "axis", "origin", "tick", "guide", "point", "curve"
const char* anchorText(Anchor anchor);          // "start", "middle", "end"
const char* baselineText(Baseline baseline);    // "top", "middle", "bottom"

struct Label {
    double x = 0, y = 0;
    std::string text;
    LabelKind kind = LabelKind::Tick;
    Anchor anchor = Anchor::Start;
    Baseline baseline = Baseline::Top;
    std::string ref; // guide labels: the guide's key
};

enum class ArrowDir { Right, Up };

struct Arrow {
    double x = 0, y = 0; // the tip
    ArrowDir dir = ArrowDir::Right;
};

struct FrameOptions {
    FigureStyle style = FigureStyle::Screen;
    bool axes = true;
    GridKind grid = GridKind::Cartesian;
    bool piTicks = false;
    ExamTicks examTicks = ExamTicks::None;
};

struct Frame {
    Segments gridMinor, gridMajor, axes, ticks;
    std::vector<Arrow> arrows;
    std::vector<Label> labels;
};

Frame buildFrame(const Viewport& vp, const FrameOptions& options);

} // namespace graph
