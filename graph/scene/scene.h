// Everything to draw for one viewport, in screen pixels: the frame, fills,
// curves, points, labels and an optional colour image. Renderers draw only
// from this record and know no mathematics.
#pragma once

#include "graph/style/look.h"
#include "graph/viewport/frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace graph {

struct FillRecord {
    std::string id; // the graphable's id
    int series = 0;
    std::vector<Polyline> polys; // closed polygons
    std::vector<double> rects;   // x, y, w, h per axis-aligned rectangle
    std::optional<std::string> color;
    std::optional<double> opacity;
};

struct CurveRecord {
    // The graphable's id, or the id, ":" and a suffix for an auxiliary curve
    // ("marks", "diagonal", "path"); the part before ":" names the owner.
    std::string id;
    int series = 0;
    bool dashed = false; // the boundary of a strict inequality
    std::vector<Polyline> lines;
    Segments segs;
    std::optional<double> weight; // times the theme's curve width
    bool ink = false;             // always in the ink colour
    std::optional<std::string> color;
    std::optional<Dash> dash;
    std::optional<double> width; // pixels
};

struct PointRecord {
    std::string id;
    double x = 0, y = 0;
    int series = 0;
    bool colored = false; // palette colour of its series instead of ink
    bool open = false;    // a hollow ring
    std::optional<std::string> color;
};

// A complex function's colouring: width × height cells of `step` pixels,
// RGBA bytes row by row from the top.
struct ColourImage {
    int width = 0, height = 0;
    double step = 2;
    std::vector<std::uint8_t> data;
};

struct Scene {
    double width = 0, height = 0;
    FigureStyle style = FigureStyle::Screen;
    Segments gridMinor, gridMajor, axes, ticks;
    std::vector<Arrow> arrows;
    std::vector<Label> labels;
    Segments guides; // dashed guide lines of exam figures
    std::vector<FillRecord> fills;
    std::vector<CurveRecord> curves;
    std::vector<PointRecord> points;
    std::optional<ColourImage> image;
};

// The owning graphable of a record id: everything before the first ":".
std::string ownerId(const std::string& recordId);

} // namespace graph
