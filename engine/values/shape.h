// Figures made by the geometry functions of the line language.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct Point2 {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point2&, const Point2&) = default;
};

enum class ShapeType { Segment, Line, Ray, Circle, Polygon, Path };

struct Shape {
    ShapeType type = ShapeType::Segment;
    Point2 a, b;                  // segment, line, ray
    Point2 c;                     // circle centre
    double r = 0;                 // circle radius
    std::vector<Point2> pts;      // polygon corners, or a path's sampled polyline
    std::vector<Point2> controls; // a path's given points
    bool closed = false;          // path

    friend bool operator==(const Shape&, const Shape&) = default;
};

const char* shapeTypeText(ShapeType type); // "segment", "line", "ray", "circle", "polygon", "path"

// The text of a shape value ("circle, centre (0, 0), radius 2", ...), numbers
// with the given significant digits.
std::string shapeText(const Shape& shape, int digits = 6);

} // namespace engine
