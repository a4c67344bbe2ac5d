// Coverage of a run of cells along one row by one straight piece of a
// stroke, eight cells at a time and without a branch per cell: each cell's
// centre is placed by its distance across the piece's line and how far it
// lies beyond an end along it, and covered as much as it lies within reach.
#pragma once

#include "graph/raster/pixels.h" // GRAPH_PIXELS_SSE2

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace graph {

// The piece as seen from the first cell's centre of the run, in device
// pixels: `across` its signed distance from the piece's line; `along` how
// far along the piece it lies from the start; `beyond` the same from the
// end (along - length). Each grows by its step per cell to the right.
struct RowPlace {
    float across = 0, acrossStep = 0;
    float along = 0, beyond = 0, alongStep = 0;
};

// Raises cells[0..n) to the coverage the piece gives them where that is
// more: min(peak, reach - distance) in 255ths, none beyond reach. Up to 7
// bytes after the run are read and written back unchanged: the buffer
// needs that room after its last cell.
inline void coverRow(std::uint8_t* cells, int n, const RowPlace& place, float reach, float peak) {
#if defined(GRAPH_PIXELS_SSE2)
    const __m128 zero = _mm_setzero_ps();
    const __m128 across = _mm_set1_ps(place.across), acrossStep = _mm_set1_ps(place.acrossStep);
    const __m128 along = _mm_set1_ps(place.along), beyond = _mm_set1_ps(place.beyond),
                 alongStep = _mm_set1_ps(place.alongStep);
    const __m128 reachV = _mm_set1_ps(reach), peakV = _mm_set1_ps(peak);
    const __m128 scale = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    const __m128 count = _mm_set1_ps(static_cast<float>(n));
    const __m128 lanes[2] = {_mm_setr_ps(0, 1, 2, 3), _mm_setr_ps(4, 5, 6, 7)};
    for (int i = 0; i < n; i += 8) {
        const __m128 first = _mm_set1_ps(static_cast<float>(i));
        __m128i bytes[2];
        for (int h = 0; h < 2; ++h) {
            const __m128 x = _mm_add_ps(first, lanes[h]);
            const __m128 a = _mm_add_ps(across, _mm_mul_ps(x, acrossStep));
            const __m128 s = _mm_mul_ps(x, alongStep);
            const __m128 past =
                _mm_max_ps(_mm_max_ps(zero, _mm_sub_ps(zero, _mm_add_ps(along, s))), _mm_add_ps(beyond, s));
            const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(a, a), _mm_mul_ps(past, past)));
            const __m128 cover =
                _mm_and_ps(_mm_cmplt_ps(x, count), // none past the run
                           _mm_min_ps(peakV, _mm_max_ps(zero, _mm_sub_ps(reachV, distance))));
            bytes[h] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cover, scale), half));
        }
        __m128i packed = _mm_packs_epi32(bytes[0], bytes[1]);
        packed = _mm_packus_epi16(packed, packed);
        auto* at = reinterpret_cast<__m128i*>(cells + i);
        _mm_storel_epi64(at, _mm_max_epu8(_mm_loadl_epi64(at), packed));
    }
#else
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i);
        const float a = place.across + x * place.acrossStep;
        const float s = x * place.alongStep;
        const float past = std::max({0.0f, -(place.along + s), place.beyond + s});
        const float cover = std::min(peak, std::max(0.0f, reach - std::sqrt(a * a + past * past)));
        cells[i] = std::max(cells[i], static_cast<std::uint8_t>(cover * 255.0f + 0.5f));
    }
#endif
}

} // namespace graph
