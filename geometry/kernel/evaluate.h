// Turning a construction into shapes, in list order: an object whose inputs
// are missing, of the wrong kind or degenerate gets no shape, and neither
// does anything built on it.
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/shape.h"

#include <cstdint>
#include <vector>

namespace geometry {

Shapes evaluate(const Construction& construction);

// Where two shapes cross: 0, 1 or 2 points (lines and circles only); a
// line crossing a circle gives its points in the line's direction from a.
std::vector<Vec2> crossings(const Shape& p, const Shape& q);

// The corners of a regular n-gon on a→b, to the left of that side.
std::vector<Vec2> regularCorners(Vec2 a, Vec2 b, int n);

// The crossings snapping offers: every pair among lines, circles and
// polygon sides, in construction order, no new pair once `cap` points are
// collected.
inline constexpr std::size_t kSnapCrossingCap = 400;
std::vector<Vec2> snapCrossings(const Construction& construction, const Shapes& shapes,
                                std::size_t cap = kSnapCrossingCap);

// The snapping crossings kept for one version of a construction, so that
// pointer moves between edits reuse them. The caller bumps the version on
// every change of the construction.
class CrossingCache {
public:
    const std::vector<Vec2>& get(std::uint64_t version, const Construction& construction,
                                 const Shapes& shapes);

private:
    bool m_valid = false;
    std::uint64_t m_version = 0;
    std::vector<Vec2> m_points;
};

} // namespace geometry
