// Approximate boxes of labels, measured from character counts so that label
// placement needs no font engine, and the overlap test used to keep labels
// apart.
#pragma once

#include "graph/viewport/frame.h"

#include <cstddef>
#include <string>

namespace graph {

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Characters (code points) of a UTF-8 text.
std::size_t textLength(const std::string& text);

// The box of a text of the given size placed at (x, y) by anchor and baseline.
Box anchoredBox(double x, double y, double width, double height, Anchor anchor, Baseline baseline);

// A label measured at font size F: characters × F × 0.55 wide, F high; on
// exam figures a guide label written as a fraction is measured stacked.
Box labelBox(const Label& label, double fontSize, bool exam);

// Interiors intersect; touching edges do not count.
bool boxesOverlap(const Box& a, const Box& b);

// Inside the rectangle (0, 0, width, height) shrunk by `inset` on every side.
bool boxInside(const Box& box, double width, double height, double inset);

} // namespace graph
