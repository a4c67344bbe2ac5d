// The style a person sets on one line (colour, dash, width, fill, hidden,
// exact), its cleaning when read back, its resolution into a Look for the
// current light or dark mode, and the dash lengths of a curve record.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/look.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

struct LineStyle {
    std::optional<std::string> color; // "#rrggbb" or a palette reference "c1" … "c9"
    std::optional<Dash> dash;
    std::optional<double> width; // 0.5 … 12 px
    std::optional<double> fill;  // 0 … 1
    bool hidden = false;         // not graphed
    bool exact = false;          // keep a custom colour unchanged in dark mode

    bool empty() const { return !color && !dash && !width && !fill && !hidden && !exact; }
    bool operator==(const LineStyle&) const = default;
};

inline constexpr double kMinLineWidth = 0.5;
inline constexpr double kMaxLineWidth = 12;

std::optional<Dash> dashFromText(std::string_view text); // "solid", "dashed", "dotted"

// Drops every value out of its range; custom colours come back lower case.
LineStyle cleanLineStyle(const LineStyle& stored);

// The palette slot of a reference "c1" … "c9" (0 … 8), else nothing.
std::optional<int> paletteReference(std::string_view color);

// The look handed to the scene builder. In dark mode a custom colour darker
// than lightness 0.72 is lightened (hue kept, chroma at most 0.16) unless
// the style is exact.
Look lookFor(const LineStyle& style, bool dark);

// The colour of the line's swatch: its custom colour as drawn, else the
// palette colour of its chosen slot, else of the line's own slot.
std::string swatchColor(const LineStyle& style, int slot, bool dark);

// Dash lengths (on, off) for a curve drawn `width` pixels wide; empty for
// a solid line.
std::vector<double> dashPattern(const CurveRecord& curve, FigureStyle style, double width);

} // namespace graph
