// A colour image as PNG bytes and as a data: address, so that text writers
// (the SVG writer) can carry a raster such as a complex function's colouring.
#pragma once

#include "graph/scene/scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace graph {

// An 8-bit RGBA PNG of the image's cells, one pixel per cell.
std::vector<std::uint8_t> pngBytes(const ColourImage& image);

// "data:image/png;base64,…" of pngBytes.
std::string pngDataUri(const ColourImage& image);

} // namespace graph
