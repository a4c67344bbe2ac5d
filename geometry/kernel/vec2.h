// Plane vectors in board units (y up), the one coordinate type of the
// geometry kernel and its figures.
#pragma once

#include <cmath>

namespace geometry {

struct Vec2 {
    double x = 0;
    double y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
inline Vec2 operator*(Vec2 a, double k) { return {k * a.x, k * a.y}; }
inline Vec2 operator/(Vec2 a, double k) { return {a.x / k, a.y / k}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double norm(Vec2 a) { return std::hypot(a.x, a.y); }
// Turned +90° (counter-clockwise).
inline Vec2 leftNormal(Vec2 a) { return {-a.y, a.x}; }
// The unit vector along a, or (0, 0) for a vanishing one.
inline Vec2 unit(Vec2 a) {
    double n = norm(a);
    return n > 0 ? a / n : Vec2{};
}
inline Vec2 rotated(Vec2 a, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c * a.x - s * a.y, s * a.x + c * a.y};
}
inline bool isFinite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// Distances below this count as zero throughout the kernel.
inline constexpr double kTiny = 1e-12;

} // namespace geometry
