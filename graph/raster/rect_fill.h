// Pixel-aligned rectangles blended straight into memory: the grid of the
// plane is a few hundred lines a pixel wide, each layer (minor, major) given
// as the non-overlapping bands of one region so crossings are inked once.
// Rows are painted one after another, each fetched once for every layer (and
// the ground colour laid first in the same pass), since at twice the pixel
// density a pass over the whole frame costs as much as the grid itself.
#pragma once

#include "graph/parallel/work_pool.h"
#include "graph/raster/pixels.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace graph {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RectLayer {
    std::vector<PixelRect> rects; // not overlapping, in bands from the top
    std::uint32_t colour = 0;     // premultiplied
};

// Fills every row with `ground` first when given; then blends the layers in
// order.
// A large target's rows are shared with a second thread of `pool` when given.
void paintRectLayers(const PixelTarget& target, std::optional<std::uint32_t> ground,
                     const std::vector<RectLayer>& layers, WorkPool* pool = nullptr);

} // namespace graph
