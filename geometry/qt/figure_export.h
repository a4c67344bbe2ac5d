// Exported geometry figures as bytes, behind a header free of Qt so the
// command line can call it: PNG at 2× or 4×, a one-page PDF drawn at 4×,
// and the clipboard's image and SVG pair.
#pragma once

#include "geometry/figure/display_list.h"

#include <optional>
#include <string>

namespace geometry {

// Nothing when the figure cannot be drawn as an image (no GUI application,
// or an image too large to allocate).
std::optional<std::string> figurePng(const DisplayList& list, double factor);

// The figure drawn at 4× on a page of its own size (one unit is 1 cm).
inline constexpr double kPdfFactor = 4;
std::optional<std::string> figurePdf(const DisplayList& list);

// What an export stopped at, so the person is told which step failed
// rather than one message for all of them.
enum class ExportFailure { NothingToExport, Image, File, Clipboard };
// An English sentence for each: "Nothing to export yet.", ...
const char* exportFailureText(ExportFailure failure);

// Writes a PNG and an SVG item to the clipboard; when that is refused, the
// PNG alone.
enum class CopyResult { Vector, Image, Failed };
CopyResult copyFigure(const std::string& png, const std::string& svg);

} // namespace geometry
