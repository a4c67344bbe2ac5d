#include "graph/scene/polyline_simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace graph {
namespace {

double distanceToPolyline(double px, double py, const Polyline& line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 3 < line.size(); i += 2) {
        const double ax = line[i], ay = line[i + 1], bx = line[i + 2], by = line[i + 3];
        const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
        double t = len > 0 ? ((px - ax) * dx + (py - ay) * dy) / len : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
    }
    return best;
}

TEST(SimplifyPolyline, KeepsEverySampleWithinTheToleranceWithFarFewerPoints) {
    // A wave sampled every pixel across a wide view, as the curve sampler does.
    Polyline wave;
    for (int x = 0; x <= 860; ++x) {
        wave.push_back(x);
        wave.push_back(380 + 120 * std::sin(x / 40.0));
    }
    const Polyline simple = simplifyPolyline(wave, 0.25);
    EXPECT_LT(simple.size(), wave.size() / 4);
    EXPECT_EQ(simple[0], wave[0]);
    EXPECT_EQ(simple.back(), wave.back());
    for (std::size_t i = 0; i + 1 < wave.size(); i += 2)
        ASSERT_LE(distanceToPolyline(wave[i], wave[i + 1], simple), 0.25 + 1e-9) << "sample " << i / 2;
}

TEST(SimplifyPolyline, StraightRunsShrinkToTheirEndsAndSharpTurnsStay) {
    Polyline line;
    for (int i = 0; i <= 100; ++i) { line.push_back(i); line.push_back(2 * i); }
    EXPECT_EQ(simplifyPolyline(line, 0.25), (Polyline{0, 0, 100, 200}));

    // |x| turned at the origin: the corner survives.
    Polyline vee;
    for (int i = -50; i <= 50; ++i) { vee.push_back(i); vee.push_back(std::abs(i)); }
    EXPECT_EQ(simplifyPolyline(vee, 0.25), (Polyline{-50, 50, 0, 0, 50, 50}));

    // Nothing to drop, or no tolerance: unchanged.
    EXPECT_EQ(simplifyPolyline(Polyline{1, 2, 3, 4}, 0.25), (Polyline{1, 2, 3, 4}));
    EXPECT_EQ(simplifyPolyline(line, 0), line);
}

} // namespace
} // namespace graph
