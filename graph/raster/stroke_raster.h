// Antialiased strokes drawn straight into 32-bit premultiplied pixels: the
// live plane strokes thousands of one-pixel pieces per frame, and a general
// path stroker spends most of its time on joins and on scanning whole boxes.
// Coverage comes from each pixel centre's distance to the stroke's spine
// (round joins and caps for free); a stroke set is inked once where its
// pieces overlap, like a single filled outline. Sets are drawn band by band
// of rows, all of them per band in their order, so that the pixels being
// blended stay in the cache instead of being fetched once per set and row.
#pragma once

#include "graph/parallel/work_pool.h"
#include "graph/raster/pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graph {

// Device position of a point given in drawing units: p * scale + offset.
struct PixelMapping {
    double sx = 1, sy = 1, dx = 0, dy = 0;
};

class StrokeRaster {
public:
    // A large target's bands are shared with a second thread of `pool` when given.
    explicit StrokeRaster(PixelTarget target, WorkPool* pool = nullptr);
    ~StrokeRaster(); // draws what is pending
    StrokeRaster(const StrokeRaster&) = delete;
    StrokeRaster& operator=(const StrokeRaster&) = delete;

    // Starts a stroke set of the given width (device pixels) and colour;
    // dashed when given lengths (device pixels) on and off in turn, the
    // pattern starting afresh with every polyline and segment.
    void begin(double width, std::uint32_t premultiplied, std::vector<double> dashes = {});
    // Pieces of the current set, in drawing units mapped by `map`: a
    // polyline of n points as x, y pairs, or loose segments as x0, y0, x1, y1
    // quadruples. Non-finite points break the polyline.
    void addPolyline(const double* xy, std::size_t points, const PixelMapping& map);
    void addSegments(const double* xyxy, std::size_t segments, const PixelMapping& map);
    // Draws every set begun so far, in order; needed before anything else
    // draws on the same pixels.
    void flush();

private:
    struct Set {
        double half = 0; // half the width
        std::uint32_t colour = 0;
        std::size_t first = 0, count = 0; // its pieces in m_pieces (4 numbers each)
    };
    struct DashWalk {
        std::size_t index = 0;
        double left = 0; // of the current dash or gap
    };
    void addPiece(double ax, double ay, double bx, double by);
    void addDashed(double ax, double ay, double bx, double by, DashWalk& walk);
    void advance(DashWalk& walk, double distance) const;
    void restart(DashWalk& walk) const;
    void drawBand(const Set& set, const std::uint32_t* order, std::size_t count, int top, int bottom);

    PixelTarget m_target;
    WorkPool* m_pool = nullptr;
    std::vector<Set> m_sets;
    std::vector<double> m_dashes; // of the current set; empty when solid
    double m_dashCycle = 0;
    std::vector<double> m_pieces; // device pixels, clipped to reach the target
};

} // namespace graph
