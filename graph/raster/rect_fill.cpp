#include "graph/raster/rect_fill.h"

#include <algorithm>

namespace graph {

namespace {

// Frames of at least this many pixels have their rows laid by two cores.
constexpr long long kSharedPixels = 600'000;

// Runs of rectangles on exactly the same rows, as [first, end) in a layer.
struct Band {
    std::size_t first = 0, end = 0;
    int top = 0, bottom = 0; // rows, inclusive
};

std::vector<Band> bandsOf(const std::vector<PixelRect>& rects) {
    std::vector<Band> bands;
    std::size_t i = 0;
    while (i < rects.size()) {
        std::size_t end = i + 1;
        while (end < rects.size() && rects[end].y == rects[i].y && rects[end].height == rects[i].height)
            ++end;
        if (rects[i].height > 0) bands.push_back({i, end, rects[i].y, rects[i].y + rects[i].height - 1});
        i = end;
    }
    // Bands from a region come in order; anything else is put in order.
    std::stable_sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
    return bands;
}

// Grid lines lie over one plain ground almost everywhere: the last pixel
// blended and its result are remembered, so most pixels cost a comparison.
void blendSpan(std::uint32_t* row, int from, int to, std::uint32_t colour) {
    if ((colour >> 24) == 0xff) { // opaque: nothing shows through
        std::fill(row + from, row + std::max(from, to + 1), colour);
        return;
    }
    std::uint32_t under = row[from], over = sourceOver(colour, under);
    for (int x = from; x <= to; ++x) {
        if (row[x] != under) {
            under = row[x];
            over = sourceOver(colour, under);
        }
        row[x] = over;
    }
}

// Rows first..last of the frame.
void paintRows(const PixelTarget& target, std::optional<std::uint32_t> ground,
               const std::vector<RectLayer>& layers, const std::vector<std::vector<Band>>& bands, int first,
               int last) {
    std::vector<std::size_t> next(layers.size(), 0); // the first band of each layer not yet passed
    for (int y = first; y <= last; ++y) {
        std::uint32_t* row = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride;
        if (ground) std::fill(row, row + target.width, *ground);
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const auto& list = bands[l];
            std::size_t& b = next[l];
            while (b < list.size() && list[b].bottom < y) ++b;
            // Overlapping bands (not from a region) are each blended.
            for (std::size_t k = b; k < list.size() && list[k].top <= y; ++k) {
                if (list[k].bottom < y) continue;
                for (std::size_t r = list[k].first; r < list[k].end; ++r) {
                    const PixelRect& rect = layers[l].rects[r];
                    const int x0 = std::max(0, rect.x),
                              x1 = std::min(target.width - 1, rect.x + rect.width - 1);
                    if (x0 <= x1) blendSpan(row, x0, x1, layers[l].colour);
                }
            }
        }
    }
}

} // namespace

void paintRectLayers(const PixelTarget& target, std::optional<std::uint32_t> ground,
                     const std::vector<RectLayer>& layers, WorkPool* pool) {
    if (!target.bits || target.width <= 0 || target.height <= 0) return;
    std::vector<std::vector<Band>> bands;
    int top = ground ? 0 : target.height, bottom = ground ? target.height - 1 : -1;
    for (const RectLayer& layer : layers) {
        bands.push_back(bandsOf(layer.rects));
        if (!bands.back().empty()) {
            top = std::min(top, std::max(0, bands.back().front().top));
            bottom = std::max(bottom, bands.back().back().bottom);
        }
    }
    bottom = std::min(bottom, target.height - 1);
    if (top > bottom) return;
    // A large frame's rows are shared with the second core: laying the
    // ground alone is bound by memory, which one core cannot keep busy.
    if (pool && static_cast<long long>(target.width) * (bottom - top + 1) >= kSharedPixels) {
        const int middle = top + (bottom - top + 1) / 2;
        pool->split([&] { paintRows(target, ground, layers, bands, top, middle - 1); },
                    [&] { paintRows(target, ground, layers, bands, middle, bottom); });
    } else {
        paintRows(target, ground, layers, bands, top, bottom);
    }
}

} // namespace graph
