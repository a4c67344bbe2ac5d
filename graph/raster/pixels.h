// Premultiplied 32-bit pixels as the frame holds them, the two byte
// operations every direct drawing blends with, and the same blend for eight
// pixels at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define GRAPH_PIXELS_SSE2 1
#endif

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

#if defined(GRAPH_PIXELS_SSE2)
namespace detail {
// byteMultiply on 16-bit lanes holding bytes, rounded the same way.
inline __m128i lanesMultiply(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
// Two pixels as 16-bit lanes: `colour` scaled by their coverage (one per
// pixel, spread over its four lanes), laid over `under`.
inline __m128i lanesCoverOver(__m128i colour, __m128i cover, __m128i under) {
    const __m128i source = lanesMultiply(colour, cover);
    __m128i alpha = _mm_shufflelo_epi16(source, 0xff);
    alpha = _mm_shufflehi_epi16(alpha, 0xff);
    return _mm_add_epi16(source, lanesMultiply(under, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}
} // namespace detail
#endif

// Eight pixels with `colour` laid over each as much as its coverage byte
// says (0 leaves a pixel as it is, 255 lays the colour whole): the same
// values as sourceOver(byteMultiply(colour, cover), pixel), without a
// branch per pixel.
inline void coverOver8(std::uint32_t* pixels, const std::uint8_t* covers, std::uint32_t colour) {
#if defined(GRAPH_PIXELS_SSE2)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers));
    const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes); // c0 c0 c1 c1 ... c7 c7
    const __m128i quads[2] = {_mm_unpacklo_epi16(pairs, pairs), _mm_unpackhi_epi16(pairs, pairs)};
    for (int half = 0; half < 2; ++half) {
        auto* at = reinterpret_cast<__m128i*>(pixels + 4 * half);
        const __m128i under = _mm_loadu_si128(at);
        const __m128i lo =
            detail::lanesCoverOver(c, _mm_unpacklo_epi8(quads[half], zero), _mm_unpacklo_epi8(under, zero));
        const __m128i hi =
            detail::lanesCoverOver(c, _mm_unpackhi_epi8(quads[half], zero), _mm_unpackhi_epi8(under, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#else
    for (int i = 0; i < 8; ++i) pixels[i] = sourceOver(byteMultiply(colour, covers[i]), pixels[i]);
#endif
}

} // namespace graph
