// Figures of the line language beyond the table entries themselves: the
// localised description shown under a line that holds a shape, and the
// snapping rule shared by geometric results.
#pragma once

#include "engine/values/shape.h"

#include <string>
#include <string_view>

namespace engine {

// The shape as the person reads it under its line, numbers with 6
// significant digits and a typographic minus: "Circle, centre (0, 0),
// radius 2", "Line y = −2x + 1", "Triangle, area 6". `language` is "en" or
// "ko"; anything else reads as English.
std::string figureDescription(const Shape& shape, std::string_view language = "en");

// A coordinate or measure within 1e-10·max(1, |x|) of an integer becomes that
// integer, and −0 becomes 0, so constructions print as the person expects.
double snapGeometry(double x);

} // namespace engine
