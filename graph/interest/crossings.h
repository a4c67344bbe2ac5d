// Where drawn curves and shapes cross each other: found on the scene's
// screen segments with a grid index, then refined analytically where both
// sides are a function, a line or a circle.
#pragma once

#include "engine/program/graphable.h"
#include "graph/scene/scene.h"
#include "graph/viewport/viewport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace graph {

struct Crossing {
    double x = 0, y = 0; // world
};

// y = fn(x), NaN where the restriction (if any) rejects the point.
struct FunctionShape {
    engine::CompiledFunction fn;
    engine::GraphMask mask;
    double operator()(double x) const;
};
// The full line through a and b.
struct LineShape {
    WorldPoint a, b;
};
struct CircleShape {
    WorldPoint c;
    double r = 0;
};
using AnalyticShape = std::variant<FunctionShape, LineShape, CircleShape>;

inline constexpr std::size_t kMaxCrossings = 80;
inline constexpr std::size_t kCrossingsPerPair = 30;

// The exact form of a graphable near the world point w: a curve with dir Y
// is its function, a circle its circle, a segment, ray or line the full line
// through its points, a polygon the line through its edge nearest to w.
std::optional<AnalyticShape> analyticShapeAt(const engine::Graphable& graphable, WorldPoint w);

// The intersection of the two shapes nearest to `near` (functions are
// searched within `reach` of near.x), or nothing.
std::optional<WorldPoint> exactCrossing(const AnalyticShape& s1, const AnalyticShape& s2, WorldPoint near,
                                        double reach);

// Screen points where a segment of `a` crosses a segment of `b` (segment
// lists x1, y1, x2, y2, ...), at most `limit`, none within 6 px of another.
std::vector<ScreenPoint> segmentCrossings(const Segments& a, const Segments& b, std::size_t limit);

// The crossings between drawn curves and shapes: of the selected line with
// every other one, or of every pair when nothing is selected; at most 80.
std::vector<Crossing> findCrossings(const Scene& scene, const engine::Graphables& graphables,
                                    const Viewport& vp, const std::optional<std::string>& selected);

} // namespace graph
