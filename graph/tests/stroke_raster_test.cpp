#include "graph/raster/stroke_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace graph {
namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlue = 0xff0000ffu;

// A target inside a larger buffer: a guard of untouched pixels on every
// side shows any write outside the target.
struct Canvas {
    int width, height;
    static constexpr int kGuard = 4;
    std::ptrdiff_t stride;
    std::vector<std::uint32_t> pixels;
    Canvas(int w, int h)
        : width(w), height(h), stride(w + 2 * kGuard),
          pixels(static_cast<std::size_t>(stride * (h + 2 * kGuard)), kWhite) {}
    PixelTarget target() { return {pixels.data() + kGuard * stride + kGuard, width, height, stride}; }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>((y + kGuard) * stride + x + kGuard)];
    }
    bool guardUntouched() const {
        for (int y = -kGuard; y < height + kGuard; ++y)
            for (int x = -kGuard; x < width + kGuard; ++x)
                if ((x < 0 || y < 0 || x >= width || y >= height) && at(x, y) != kWhite) return false;
        return true;
    }
    int inked(int x0, int x1, int y) const {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += at(x, y) != kWhite;
        return n;
    }
};

int blue(std::uint32_t p) { return static_cast<int>(p & 0xff); }
int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }

TEST(StrokeRaster, LineIsSolidAlongItsSpineAndFadesAtItsEdges) {
    Canvas canvas(40, 20);
    {
        StrokeRaster raster(canvas.target());
        raster.begin(3, kBlue);
        const double line[] = {5, 10, 35, 10};
        raster.addPolyline(line, 2, {});
    }
    // Rows 9 and 10 straddle the spine at y = 10: fully covered; rows 8 and
    // 11 reach from 8.5 to 11.5, half covered; rows 7 and 12 untouched.
    for (int y : {9, 10}) EXPECT_EQ(canvas.at(20, y), kBlue) << y;
    for (int y : {8, 11}) {
        EXPECT_NEAR(red(canvas.at(20, y)), 128, 2) << y;
        EXPECT_EQ(blue(canvas.at(20, y)), 255) << y;
    }
    for (int y : {7, 12}) EXPECT_EQ(canvas.at(20, y), kWhite) << y;
    // Round caps: ink a radius beyond each end, none further.
    EXPECT_NE(canvas.at(4, 10), kWhite);
    EXPECT_EQ(canvas.at(2, 10), kWhite);
    EXPECT_NE(canvas.at(35, 10), kWhite);
    EXPECT_EQ(canvas.at(37, 10), kWhite);
}

// Every pixel's ink follows its centre's distance d from the piece:
// coverage min(1, width / 2 + 0.5 - d), whichever way the row is scanned,
// for long and short pieces, steep and level ones, and upright ones.
TEST(StrokeRaster, CoverageFollowsTheDistanceFromThePiece) {
    struct Row {
        double width, ax, ay, bx, by;
    };
    // Targets of changing widths, some pieces running off the right edge:
    // what one target's strokes leave in the raster's working memory must
    // not show on the next.
    int canvasWidth = 44;
    for (const Row& row : {Row{1.5, 3, 4, 40, 30}, Row{3, 5, 35, 38, 6}, Row{5, 4, 6, 30, 33},
                           Row{8, 20, 3, 22, 36}, Row{5, 3, 20.3, 37, 20.3}, Row{5, 10.2, 5.5, 11.7, 14.1},
                           Row{4, 20.5, 38, 20.5, 5}, Row{6, 30.3, 9.8, 27.1, 21.4}, Row{9, 2, 40, 60, 12},
                           Row{7, 15, 2, 50, 43}, Row{5, 39.6, 22, 39.6, 22}}) {
        SCOPED_TRACE(row.width);
        canvasWidth = canvasWidth == 44 ? 41 : canvasWidth == 41 ? 37 : 44;
        Canvas canvas(canvasWidth, 44);
        {
            StrokeRaster raster(canvas.target());
            raster.begin(row.width, kBlue);
            const double line[] = {row.ax, row.ay, row.bx, row.by};
            raster.addPolyline(line, 2, {});
        }
        const double dx = row.bx - row.ax, dy = row.by - row.ay, length2 = dx * dx + dy * dy;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < canvasWidth; ++x) {
                const double px = x + 0.5 - row.ax, py = y + 0.5 - row.ay;
                const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
                const double d = std::hypot(px - t * dx, py - t * dy);
                const double cover = std::clamp(row.width / 2 + 0.5 - d, 0.0, 1.0);
                ASSERT_NEAR(255 - red(canvas.at(x, y)), cover * 255, 1.5) << x << "," << y;
            }
        EXPECT_TRUE(canvas.guardUntouched());
    }
}

TEST(StrokeRaster, OverlappingPiecesOfOneSetAreInkedOnce) {
    // Half-transparent ink: where pieces meet (and a segment doubles back)
    // the colour must be the same as along one piece.
    Canvas canvas(60, 20);
    const std::uint32_t halfBlue = 0x80000080u; // premultiplied
    {
        StrokeRaster raster(canvas.target());
        raster.begin(4, halfBlue);
        const double line[] = {5, 10, 20, 10, 30, 10, 20, 10, 50, 10};
        raster.addPolyline(line, 5, {});
    }
    const std::uint32_t along = canvas.at(12, 10);
    EXPECT_NE(along, kWhite);
    for (int x : {20, 25, 30, 40}) EXPECT_EQ(canvas.at(x, 10), along) << x;
}

TEST(StrokeRaster, SetsAreDrawnInOrderOverEachOther) {
    Canvas canvas(30, 30);
    {
        StrokeRaster raster(canvas.target());
        raster.begin(4, kBlue);
        const double across[] = {2, 15, 28, 15};
        raster.addPolyline(across, 2, {});
        raster.begin(4, 0xffff0000u);
        const double down[] = {15, 2, 15, 28};
        raster.addPolyline(down, 2, {});
    }
    EXPECT_EQ(canvas.at(15, 15), 0xffff0000u);
    EXPECT_EQ(canvas.at(5, 15), kBlue);
}

TEST(StrokeRaster, TallStrokesStayWholeAcrossBandsAndMappingIsApplied) {
    // 600 rows make several bands of rows; a line given in units of half a
    // pixel and shifted must ink every row it spans, at the mapped column.
    Canvas canvas(50, 600);
    {
        StrokeRaster raster(canvas.target());
        raster.begin(2, kBlue);
        const double line[] = {10, 10, 10, 1180};
        raster.addPolyline(line, 2, PixelMapping{0.5, 0.5, 20, 0});
    }
    for (int y = 6; y <= 589; ++y) ASSERT_EQ(canvas.at(25, y), kBlue) << y;
    EXPECT_EQ(canvas.inked(0, 49, 300), 2); // columns 24 and 25
    EXPECT_EQ(canvas.at(25, 2), kWhite);
}

TEST(StrokeRaster, BrokenAndStrayInputInksNothingOutsideTheTarget) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Canvas canvas(20, 20);
    {
        StrokeRaster raster(canvas.target());
        raster.addPolyline(nullptr, 0, {}); // nothing begun: ignored
        raster.begin(3, kBlue);
        // A gap at NaN; a lone point after it still shows as a dot.
        const double line[] = {-50, -50, 70, 70, nan, 0, 10, 3};
        raster.addPolyline(line, 4, {});
        // Far-off ends: a level segment, one not finite, and the diagonal
        // again from ends whose squared length does not fit a double.
        const double far[] = {1e12, 5, -1e12, 5, inf, 2, 3, 4, -1e300, -1e300, 1e300, 1e300};
        raster.addSegments(far, 3, {});
        raster.begin(0, kBlue); // no width: nothing
        const double thin[] = {0, 15, 20, 15};
        raster.addPolyline(thin, 2, {});
        raster.begin(nan, kBlue);
        raster.addPolyline(thin, 2, {});
    }
    EXPECT_TRUE(canvas.guardUntouched());
    EXPECT_EQ(canvas.at(10, 10), kBlue); // the diagonal
    EXPECT_EQ(canvas.at(10, 3), kBlue);  // the dot
    EXPECT_EQ(canvas.at(2, 5), kBlue);   // the far segment, cut to the target
    EXPECT_EQ(canvas.at(5, 15), kWhite);
    EXPECT_EQ(canvas.at(15, 2), kWhite);
}

TEST(StrokeRaster, DashesKeepTheirPlaceAlongFarReachingPieces) {
    // A segment starting a million pixels off to the left (a whole number of
    // 20 px cycles): only its end is walked dash by dash, and the dash at
    // the target's left edge starts there.
    Canvas canvas(40, 10);
    {
        StrokeRaster raster(canvas.target());
        raster.begin(2, kBlue, {10, 10});
        const double segment[] = {-1e6, 5, 40, 5};
        raster.addSegments(segment, 1, {});
        raster.begin(2, kBlue, {-1, 4}); // no usable pattern: solid
        const double line[] = {0, 8, 40, 8};
        raster.addPolyline(line, 2, {});
    }
    for (int x : {5, 25}) EXPECT_EQ(canvas.at(x, 5), kBlue) << x;
    for (int x : {15, 35}) EXPECT_EQ(canvas.at(x, 5), kWhite) << x;
    EXPECT_EQ(canvas.inked(0, 39, 8), 40);
    EXPECT_TRUE(canvas.guardUntouched());
}

TEST(StrokeRaster, HairlinesNeverCoverAPixelFully) {
    Canvas canvas(20, 10);
    {
        StrokeRaster raster(canvas.target());
        raster.begin(0.5, 0xff000000u);
        const double line[] = {2, 5, 18, 5};
        raster.addPolyline(line, 2, {});
    }
    const std::uint32_t p = canvas.at(10, 4);
    EXPECT_NE(p, kWhite);
    EXPECT_GT(red(p), 100); // about half grey, not black
}

} // namespace
} // namespace graph
