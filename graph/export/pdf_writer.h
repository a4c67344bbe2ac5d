// One-page PDF files of a figure: vector content drawn from a scene with
// the standard Type 1 fonts, or a raster page holding a drawn image.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace graph {

// The PDF file's bytes. One scene pixel is 0.75 pt.
std::string vectorPdf(const Scene& scene, const Theme& theme);

// A page of logicalWidth × logicalHeight pixels (at 96 per inch) showing
// 8-bit RGB pixels, row by row from the top, Flate-compressed. Nothing when
// the pixel data does not match its size or cannot be compressed.
std::optional<std::string> rasterPdf(std::span<const std::uint8_t> rgbPixels, int pixelWidth, int pixelHeight,
                                     double logicalWidth, double logicalHeight);

// Estimated advance of the text in thousandths of the font size, with the
// Times values on exam figures and the Helvetica values otherwise.
double estimatedTextWidth(std::u32string_view text, FigureStyle style);

} // namespace graph
