// Writes one formula to a PNG or SVG file, for the command line. The header
// is free of Qt so that plain C++ callers can use it; a QGuiApplication is
// created (on the offscreen platform when none is chosen) if none exists.
#pragma once

#include <string>

namespace typeset {

struct FormulaFileRequest {
    std::string tex;
    bool display = true;
    double pixelsPerEm = 32;
    std::string path; // ending in .png or .svg
};

enum class FormulaFileResult {
    Written,
    UnknownFormat,
    CannotWrite,
    TooLarge
}; // TooLarge: past the raster limit

FormulaFileResult writeFormulaFile(const FormulaFileRequest& request);

} // namespace typeset
