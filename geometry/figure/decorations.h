// The marks textbook figures carry, computed from a construction and its
// shapes: measured labels, point names, equal-length ticks, parallel
// arrows, dimension lines, angle arcs and right-angle squares, with a
// simple rule that keeps labels from overlapping.
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/properties.h"
#include "geometry/kernel/shape.h"

#include <string>
#include <vector>

namespace geometry {

struct DecoText {
    std::string key; // "{id}:name", "{id}:len", "{id}:side{i}", "{id}:corner{i}", "{id}:area", ...
    Id owner;
    Vec2 at; // board units
    std::string text;
    double size = 0.36; // font size, board units
    bool math = true;   // letters set in italic runs
    bool italic = true;
    bool approx = false;
    Vec2 push;          // where a collision moves it
    bool moved = false; // dragged by the person: never moved by collisions
};

struct DecoLine {
    Id owner;
    std::vector<Vec2> pts;
    bool fill = false; // a filled closed triangle (arrowheads)
    bool closed = false;
};

struct DecoDot {
    Id owner;
    Vec2 at;
};

struct Decorations {
    std::vector<DecoText> texts;
    std::vector<DecoLine> lines;
    std::vector<DecoDot> dots;
};

Decorations decorate(const Construction& construction, const Shapes& shapes, const DisplayProps& document);

// A label's box for collisions: max(1, characters) × size × 0.55 by size.
double labelWidth(const DecoText& text);

} // namespace geometry
