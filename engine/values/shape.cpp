// Names and texts of the figures made by the geometry functions.
#include "engine/values/shape.h"

namespace engine {

// The return after the switch serves a value outside the enum, which a cast could produce.
const char* shapeTypeText(ShapeType type) {
    switch (type) {
    case ShapeType::Segment: return "segment";
    case ShapeType::Line: return "line";
    case ShapeType::Ray: return "ray";
    case ShapeType::Circle: return "circle";
    case ShapeType::Polygon: return "polygon";
    case ShapeType::Path: return "path";
    }
    return "segment";
}

} // namespace engine

// The canonical text of a shape value, as formatValue shows it.
#include "engine/values/number_format.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kShapeEps = 1e-9;

std::string pointText(Point2 p, int digits) {
    return "(" + formatReal(p.x, digits) + ", " + formatReal(p.y, digits) + ")";
}

// Through (0, 1) and (2, 5) the slope is 4 / 2 = 2 and the intercept 1 - 2 * 0 = 1, giving "line y
// = 2x + 1". Points whose x differ by less than kShapeEps count as vertical, which also keeps the
// division away from zero.
std::string lineText(const Shape& s, int digits) {
    double dx = s.b.x - s.a.x;
    if (std::fabs(dx) < kShapeEps) return "line x = " + formatReal(s.a.x, digits);
    double slope = (s.b.y - s.a.y) / dx;
    double intercept = s.a.y - slope * s.a.x;
    // What is left of a cancellation is rounding, not an intercept.
    if (std::fabs(intercept) <= 1e-12 * std::max({1.0, std::fabs(s.a.y), std::fabs(slope * s.a.x)}))
        intercept = 0;
    // The sign is written as the operator, so the intercept itself is printed without one.
    return "line y = " + formatReal(slope, digits) + "x" + (intercept < 0 ? " - " : " + ") +
           formatReal(std::fabs(intercept), digits);
}

// Sums the cross products of neighbouring corners; the modulo joins the last corner to the first.
// (0, 0), (4, 0), (0, 3) sum to 12, so the area is 6. The absolute value makes the direction of
// the corners irrelevant, and an empty list gives 0 without reaching the modulo.
double shoelaceArea(const std::vector<Point2>& pts) {
    double sum = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point2& p = pts[i];
        const Point2& q = pts[(i + 1) % pts.size()];
        sum += p.x * q.y - p.y * q.x;
    }
    return std::fabs(sum) / 2;
}

} // namespace

std::string shapeText(const Shape& s, int digits) {
    switch (s.type) {
    case ShapeType::Segment:
        return "segment, length " + formatReal(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), digits);
    case ShapeType::Ray: return "ray from " + pointText(s.a, digits);
    case ShapeType::Line: return lineText(s, digits);
    case ShapeType::Circle:
        return "circle, centre " + pointText(s.c, digits) + ", radius " + formatReal(s.r, digits);
    case ShapeType::Polygon: return "polygon, area " + formatReal(shoelaceArea(s.pts), digits);
    case ShapeType::Path: {
        // After the first point, three controls count for each further one: 7 controls give 6 / 3
        // + 1 = 3 points.
        long n =
            s.controls.size() <= 1 ? 1 : std::lround((static_cast<double>(s.controls.size()) - 1) / 3) + 1;
        return "curve through " + std::to_string(n) + " points" + (s.closed ? ", closed" : "");
    }
    }
    return {};
}

} // namespace engine
