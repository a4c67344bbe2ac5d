// Premultiplied 32-bit pixels as the frame holds them, and the two byte
// operations every direct drawing blends with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graph {

// Rows of 0xAARRGGBB premultiplied pixels (QImage's ARGB32_Premultiplied).
struct PixelTarget {
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0; // pixels from one row to the next
};

// x * a / 255 on each byte of a packed pixel, rounded.
inline std::uint32_t byteMultiply(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// A premultiplied pixel over another (source-over).
inline std::uint32_t sourceOver(std::uint32_t source, std::uint32_t under) {
    return source + byteMultiply(under, 255 - (source >> 24));
}

} // namespace graph
