// Lengths, areas and angles of shapes with their exact forms, and how a
// measure is shown under the display properties (format, decimals, unit).
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/exact_value.h"
#include "geometry/kernel/properties.h"
#include "geometry/kernel/shape.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace geometry {

enum class MeasureKind { Length, Area, Angle };
std::string_view measureKindText(MeasureKind kind); // "length", "area", "angle"

struct Measure {
    double value = 0;
    std::optional<ExactValue> exact;
    bool pi = false; // the exact value is to be multiplied by π
    MeasureKind kind = MeasureKind::Length;
    std::optional<std::string> trig; // angles: tan⁻¹2, cos⁻¹(−√3/2)
};

Measure length(Vec2 p, Vec2 q);
Measure lengthOf(double value);
Measure areaOf(double value, bool withPi);
double angleBetween(Vec2 a, Vec2 v, Vec2 c); // degrees, 0 … 180
Measure angleOf(double degrees);
Measure angle(Vec2 a, Vec2 v, Vec2 c, bool reflex = false);
double signedArea(const std::vector<Vec2>& pts); // positive when counter-clockwise

// Named measures of an object's shape, in a fixed order: "length";
// "area", "perimeter"; "radius", "diameter", "area", "circumference";
// "angle". Other shapes have none.
std::vector<std::pair<std::string, Measure>> measuresOf(const Object& object, const Shape& shape);

struct ShownMeasure {
    std::string text;
    bool approx = false; // the value has no exact form and is rounded
};
ShownMeasure show(const Measure& measure, const DisplayProps& props);

// Typed label text made readable: sqrt(2) → √2, theta → θ, x^2 → x², a_1 → a₁.
std::string labelText(std::string_view text);

} // namespace geometry
