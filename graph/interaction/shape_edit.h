// Dragging a shape rewrites its line: coordinate literals "(x, y)" in the
// text move by the drag's offset, named points it uses move through the
// program. Knobs mark every literal and used point of a selected shape.
#pragma once

#include "engine/program/graphable.h"
#include "graph/viewport/viewport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

// "(" number "," number ")" with optional spaces; a number is an optional
// "-" or "−", digits with an optional decimal point, an optional exponent.
struct CoordinateLiteral {
    std::size_t begin = 0, end = 0; // byte range in the text, brackets included
    double x = 0, y = 0;
};
std::vector<CoordinateLiteral> coordinateLiterals(std::string_view source);

// An integer when within 1e-9 of one, else rounded to 4 decimals without
// trailing zeros; −0 is 0.
std::string movedNumber(double v);

// Every literal moved by (dx, dy), each written "(x, y)".
std::string moveLiterals(std::string_view source, double dx, double dy);
// The literal at `index` set to (x, y); the text unchanged when there is none.
std::string setLiteral(std::string_view source, std::size_t index, double x, double y);

// Capital letters, optionally "_" and a subscript, standing alone (not part
// of a longer word, not followed by "("), other than the name the line defines.
std::vector<std::string> namesUsed(std::string_view source);

struct ShapeKnob {
    WorldPoint at;
    double radius = 5.5;                // 4 for bezier control points
    std::optional<std::size_t> literal; // which literal it sets
    std::optional<std::string> name;    // or which named point it moves
    std::optional<WorldPoint> armTo;    // control points: the anchor their arm runs to
};
// Knobs of a shape line: one per literal and per used named draggable point
// (positions of the points from `graphables`); bezier calls with at least 4
// literals mark positions not divisible by 3 as control points.
std::vector<ShapeKnob> shapeKnobs(std::string_view source, const engine::Graphables& graphables);

// True when a selected shape can be dragged: its text has a literal or uses a
// named draggable point.
bool isDraggableShape(std::string_view source, const engine::Graphables& graphables);

} // namespace graph
