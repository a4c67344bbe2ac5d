// When a painter draws into an image's memory with nothing between (no
// clip, rotation, opacity or other blend mode), the busiest parts of a frame
// are written there directly; PDF, printers and clipped exports go through
// Qt's own drawing.
#pragma once

#include "graph/raster/stroke_raster.h"

#include <QColor>

#include <cstdint>
#include <optional>

class QPainter;

namespace graph {

struct DirectPixels {
    PixelTarget target;
    PixelMapping map; // drawing units to device pixels
    double scale = 1; // device pixels per drawing unit
};

std::optional<DirectPixels> directPixels(QPainter& painter);

// Device pixels per drawing unit when the painter draws on a raster device
// (an image or a window) at a plain scale, for drawing cached bitmaps there.
std::optional<double> rasterScale(QPainter& painter);

inline std::uint32_t premultiplied(const QColor& colour) { return qPremultiply(colour.rgba()); }

} // namespace graph
