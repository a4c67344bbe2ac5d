#include "graph/raster/pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace graph {
namespace {

// The eight-at-a-time blend must give exactly the pixel-by-pixel values:
// the stroke raster uses both for the same stroke, and a one-step
// difference would show as seams along it.
TEST(Pixels, EightAtATimeBlendMatchesThePixelByPixelOneForEveryCoverage) {
    const std::uint32_t colours[] = {0xff1f68bcu, 0x80402010u, 0xffffffffu, 0x00000000u, 0x33333333u};
    const std::uint32_t unders[] = {0xffffffffu, 0xff000000u, 0x80123456u, 0x00000000u, 0xfff7f3e9u};
    for (std::uint32_t colour : colours)
        for (std::uint32_t under : unders)
            for (int start = 0; start < 256; start += 8) {
                std::array<std::uint8_t, 8> covers{};
                std::array<std::uint32_t, 8> pixels{};
                for (int i = 0; i < 8; ++i) {
                    covers[i] = static_cast<std::uint8_t>(start + i);
                    pixels[i] = under ^ (static_cast<std::uint32_t>(i) * 0x00010101u & 0x00ffffffu & under);
                }
                std::array<std::uint32_t, 8> expected = pixels;
                for (int i = 0; i < 8; ++i)
                    expected[i] = sourceOver(byteMultiply(colour, covers[i]), expected[i]);
                coverOver8(pixels.data(), covers.data(), colour);
                ASSERT_EQ(pixels, expected) << std::hex << "colour " << colour << " under " << under
                                            << " covers from " << std::dec << start;
            }
}

} // namespace
} // namespace graph
