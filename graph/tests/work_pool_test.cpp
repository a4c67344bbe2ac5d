/*
 * Checks that a WorkPool runs each band exactly once and that sharing out work does not alter
 * results. The first tests count runs, with and without helper threads, with several callers at
 * once, with bands that call the pool again and with a split in two. The later ones compute grids,
 * a coloured complex plane and a raster frame without a pool and then with one, and demand equal
 * data without a tolerance.
 */
#include "graph/parallel/usable_cores.h"
#include "graph/parallel/work_pool.h"
#include "graph/plots/complex_colouring.h"
#include "graph/raster/rect_fill.h"
#include "graph/raster/stroke_raster.h"
#include "graph/scene/region_sampling.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace graph {
namespace {

using engine::RelOp;
using testing::fnOf;

TEST(WorkPool, EveryBandRunsOnceWhateverTheHelpers) {
    for (unsigned helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(helpers);
        WorkPool pool(helpers);
        // The calling thread counts towards the width, so a pool without helpers still has a width
        // of 1 and must do the work.
        EXPECT_EQ(pool.width(), helpers + 1);
        for (std::size_t bands : {0u, 1u, 2u, 7u, 64u}) {
            // The counters are atomic because bands may run on different threads; a band that ran
            // twice or not at all shows up as 2 or 0.
            std::vector<std::atomic<int>> runs(bands);
            pool.run(bands, [&](std::size_t b) { ++runs[b]; });
            for (std::size_t b = 0; b < bands; ++b)
                EXPECT_EQ(runs[b].load(), 1) << "band " << b << " of " << bands;
        }
    }
}

// The frame thread and the interface thread build scenes at once, and a
// band may itself share out work: no caller waits on a band nobody runs.
TEST(WorkPool, CallersAtOnceAndBandsThatShareOutWorkAllFinish) {
    // Four callers compete for two helpers, so there are more callers than helpers and nested
    // calls come from threads that are already busy.
    WorkPool pool(2);
    std::atomic<long> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                pool.run(5, [&](std::size_t) { pool.run(3, [&](std::size_t) { ++total; }); });
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(total.load(), 4L * 200 * 5 * 3);
}

TEST(WorkPool, SplitRunsBothHalves) {
    WorkPool pool(1);
    // Plain ints suffice: each half writes its own variable, and both are read after split
    // returns, which has to be after both halves are done.
    int mine = 0, theirs = 0;
    pool.split([&] { ++mine; }, [&] { ++theirs; });
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(theirs, 1);
    EXPECT_GE(usableCores(), 1u);
    EXPECT_EQ(WorkPool::helpersForThisProcess(), usableCores() - 1);
}

// Bands change where the work is done, never what comes out.
TEST(WorkPool, GridsAndColouringAreTheSameWithAndWithoutThePool) {
    WorkPool pool(3);
    const Viewport vp{0.013, 0.017, 40, 802, 598};
    // Lt and Eq cover an inequality and an equation over the same function.
    for (RelOp op : {RelOp::Lt, RelOp::Eq}) {
        const auto fn = fnOf("sin(x y) - 0.5", {"x", "y"});
        const ImplicitCells alone = implicitCells(fn, op, vp, 4, {});
        const ImplicitCells shared = implicitCells(fn, op, vp, 4, {}, &pool);
        EXPECT_EQ(alone.rects, shared.rects);
        EXPECT_EQ(alone.contour.segs, shared.contour.segs);
        EXPECT_EQ(alone.contour.edges, shared.contour.edges);
        EXPECT_EQ(regionCells(fn, op, vp, 4, {}), regionCells(fn, op, vp, 4, {}, &pool));
        // Guards against two empty contours passing as equal.
        EXPECT_FALSE(alone.contour.segs.empty());
    }
    const auto complex = testing::complexFnOf("(z^3 - 1)/(z^2 + i)");
    EXPECT_EQ(complexImage(complex, vp, 2).data, complexImage(complex, vp, 2, &pool).data);
}

// A frame large enough that its rows and bands go to a second thread.
TEST(WorkPool, RasterFramesAreTheSameWithAndWithoutThePool) {
    constexpr int kWidth = 1200, kHeight = 800;
    auto draw = [&](WorkPool* pool) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
        const PixelTarget target{pixels.data(), kWidth, kHeight, kWidth};
        RectLayer grid;
        grid.colour = 0xff808080u;
        for (int y = 20; y < kHeight; y += 40) grid.rects.push_back(PixelRect{0, y, kWidth, 1});
        paintRectLayers(target, 0xffffffffu, {grid}, pool);
        {
            // The inner block has to close before pixels is returned, or the wave would be missing
            // from the copy.
            StrokeRaster raster(target, pool); // draws as it goes out of scope
            raster.begin(2.5, 0xff0000ffu);
            std::vector<double> wave;
            for (int i = 0; i <= 4000; ++i) {
                const double x = i * kWidth / 4000.0;
                // 4001 points, stored as x, y pairs, swing 300 pixels about the middle row;
                // addPolyline takes the number of points, hence size / 2.
                wave.insert(wave.end(), {x, kHeight / 2 + 300 * std::sin(x / 7)});
            }
            raster.addPolyline(wave.data(), wave.size() / 2, {});
        }
        return pixels;
    };
    WorkPool pool(1);
    const auto alone = draw(nullptr);
    EXPECT_EQ(alone, draw(&pool));
    // Some pixel must differ from the white background, so that equal frames are not just two
    // blank ones.
    EXPECT_NE(std::count(alone.begin(), alone.end(), 0xffffffffu), static_cast<long>(alone.size()));
}

} // namespace
} // namespace graph
