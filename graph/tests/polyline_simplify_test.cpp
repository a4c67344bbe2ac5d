#include "graph/scene/polyline_simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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
    for (int i = 0; i <= 100; ++i) {
        line.push_back(i);
        line.push_back(2 * i);
    }
    EXPECT_EQ(simplifyPolyline(line, 0.25), (Polyline{0, 0, 100, 200}));

    // |x| turned at the origin: the corner survives.
    Polyline vee;
    for (int i = -50; i <= 50; ++i) {
        vee.push_back(i);
        vee.push_back(std::abs(i));
    }
    EXPECT_EQ(simplifyPolyline(vee, 0.25), (Polyline{-50, 50, 0, 0, 50, 50}));

    // Nothing to drop, or no tolerance: unchanged.
    EXPECT_EQ(simplifyPolyline(Polyline{1, 2, 3, 4}, 0.25), (Polyline{1, 2, 3, 4}));
    EXPECT_EQ(simplifyPolyline(line, 0), line);
}

// Runs of finite points, split where a point is not finite.
std::vector<Polyline> runsOf(const Polyline& line, std::size_t& breaks) {
    std::vector<Polyline> runs(1);
    breaks = 0;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
        if (!std::isfinite(line[i]) || !std::isfinite(line[i + 1])) {
            ++breaks;
            runs.emplace_back();
            continue;
        }
        runs.back().insert(runs.back().end(), {line[i], line[i + 1]});
    }
    return runs;
}

TEST(SimplifyPolyline, EverySampleStaysNearItsOwnRunAndBreaksStay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Polyline line;
    };
    std::vector<Case> cases;
    {
        // 1/x sampled every pixel: the samples race off towards the
        // asymptote, where a far point must not pull the line off the rest.
        Polyline steep;
        for (int x = -400; x <= 400; ++x) {
            steep.push_back(x);
            steep.push_back(x == 0 ? nan : 300 - 40000.0 / x);
        }
        cases.push_back({"asymptote with a break", steep});
    }
    {
        // Out and back along nearly the same line: the turn must stay,
        // although the way back lies within the tolerance of the way out.
        Polyline hairpin;
        for (int x = 0; x <= 200; ++x) hairpin.insert(hairpin.end(), {double(x), 100 + x * 0.001});
        for (int x = 199; x >= 50; --x) hairpin.insert(hairpin.end(), {double(x), 100.1 + x * 0.001});
        cases.push_back({"hairpin", hairpin});
    }
    {
        // A spiral winding in: directions from one point turn all the way round.
        Polyline spiral;
        for (int i = 0; i <= 2000; ++i) {
            const double a = i / 60.0, r = 300 - i * 0.14;
            spiral.insert(spiral.end(), {400 + r * std::cos(a), 400 + r * std::sin(a)});
        }
        cases.push_back({"spiral", spiral});
    }
    // Lone finite points between breaks, and a break first and last.
    cases.push_back({"lone points", Polyline{nan, nan, 1, 1, nan, 0, 5, 5, 6, 6, 7, 7.01, 8, 8, nan, nan}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Polyline simple = simplifyPolyline(c.line, 0.25);
        std::size_t breaks = 0, simpleBreaks = 0;
        const auto runs = runsOf(c.line, breaks);
        const auto simpleRuns = runsOf(simple, simpleBreaks);
        ASSERT_EQ(simpleBreaks, breaks);
        ASSERT_EQ(simpleRuns.size(), runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].empty()) {
                EXPECT_TRUE(simpleRuns[r].empty());
                continue;
            }
            if (runs[r].size() == 2) {
                EXPECT_EQ(simpleRuns[r], runs[r]);
                continue;
            }
            EXPECT_EQ(simpleRuns[r][0], runs[r][0]);
            EXPECT_EQ(simpleRuns[r].back(), runs[r].back());
            for (std::size_t i = 0; i + 1 < runs[r].size(); i += 2)
                ASSERT_LE(distanceToPolyline(runs[r][i], runs[r][i + 1], simpleRuns[r]), 0.25 + 1e-9)
                    << "run " << r << " sample " << i / 2;
        }
    }
}

} // namespace
} // namespace graph
