#include "graph/raster/rect_fill.h"

#include <gtest/gtest.h>

#include <vector>

namespace graph {
namespace {

bool inside(const PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Ground, then each layer over it wherever one of its rectangles lies:
// the grid as a frame must show it, on small frames drawn by one core and
// on large ones whose rows are shared between two.
TEST(RectFill, LayersLieOverTheGroundOnEveryRow) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{64, 40}, Case{1100, 700}}) {
        SCOPED_TRACE(c.width);
        const std::ptrdiff_t stride = c.width + 3;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride * c.height), 0x12345678u);
        const PixelTarget target{pixels.data(), c.width, c.height, stride};
        const int middle = c.height / 2;
        // Minor: upright lines in one band of the full height, a line
        // partly off the left edge; major: level lines, one on each side of
        // the middle row and one across it.
        RectLayer minor{{{-2, 0, 3, c.height}, {7, 0, 1, c.height}, {c.width - 5, 0, 2, c.height}},
                        0x40102030u};
        RectLayer major{{{0, 3, c.width, 2}, {0, middle - 1, c.width, 3}, {0, c.height - 2, c.width + 9, 4}},
                        0xff405060u};
        const std::uint32_t ground = 0xfffafafau;
        paintRectLayers(target, ground, {minor, major});
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                std::uint32_t expected = ground;
                for (const RectLayer* layer : {&minor, &major})
                    for (const PixelRect& r : layer->rects)
                        if (inside(r, x, y)) expected = sourceOver(layer->colour, expected);
                ASSERT_EQ(pixels[static_cast<std::size_t>(y * stride + x)], expected) << x << "," << y;
            }
        // The row padding beyond the width is left alone.
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * stride + c.width)], 0x12345678u) << y;
    }
}

// Without a ground only the rows the layers reach are touched.
TEST(RectFill, WithoutGroundOnlyTheRectanglesAreInked) {
    const int width = 900, height = 800;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xff000000u);
    paintRectLayers({pixels.data(), width, height, width}, std::nullopt,
                    {RectLayer{{{10, 100, 5, 600}}, 0xffffffffu}});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool in = x >= 10 && x < 15 && y >= 100 && y < 700;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], in ? 0xffffffffu : 0xff000000u)
                << x << "," << y;
        }
}

} // namespace
} // namespace graph
