// What evaluating an object gives: concrete figures in board units. Objects
// that cannot be built have no shape at all.
#pragma once

#include "geometry/kernel/construction.h"

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace geometry {

enum class Extent { Segment, Ray, Line };

struct PointShape {
    Vec2 at;
    bool free = false; // true only for free `point` objects
};
struct TextShape {
    Vec2 at;
    std::string text;
};
struct ImageShape {
    Vec2 c;
    double w = 0, h = 0;
    std::string src;
    double opacity = 1;
};
struct LineShape {
    Vec2 a, b;
    Extent extent = Extent::Segment;
};
struct CircleShape {
    Vec2 c;
    double r = 0;
};
struct EllipseShape {
    Vec2 c;
    double rx = 0, ry = 0, rot = 0; // rot in degrees
};
struct PolygonShape {
    std::vector<Vec2> pts;
};
struct PathShape {
    std::vector<Vec2> pts;      // sampled
    std::vector<Vec2> controls; // the Bézier control points
    bool closed = false;
};
struct AngleShape {
    Vec2 a, v, c;
    double degrees = 0; // 0 … 180
};

using Shape = std::variant<PointShape, TextShape, ImageShape, LineShape, CircleShape, EllipseShape,
                           PolygonShape, PathShape, AngleShape>;

using Shapes = std::unordered_map<Id, Shape>;

template <class T> const T* shapeAs(const Shapes& shapes, const Id& id) {
    auto it = shapes.find(id);
    return it == shapes.end() ? nullptr : std::get_if<T>(&it->second);
}

} // namespace geometry
