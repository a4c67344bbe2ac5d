// Geometry figures as SVG text: the display list written as SVG elements,
// and the export of a whole construction (or a selection and what it is
// built from) on paper at 1 unit = 1 cm.
#pragma once

#include "geometry/figure/decorations.h"
#include "geometry/figure/display_list.h"
#include "geometry/figure/draw.h"

#include <optional>
#include <set>
#include <string>

namespace geometry {

// 96/2.54 pixels per unit: one unit prints as 1 cm at 96 pixels per inch.
inline constexpr double kPaperScale = 96 / 2.54;

// An XML declaration, then an <svg> root of the list's size holding its
// background and elements.
std::string displayListToSvg(const DisplayList& list);

struct ExportOptions {
    std::optional<std::set<Id>> only; // these and what they are built from; everything when absent
    double margin = 0.5;              // units
    bool exam = false;                // exam paper instead of the screen paper
};

// The figure on paper: its display list (size in pixels) with the paper
// colour as background; nothing when there is nothing to draw.
std::optional<DisplayList> exportFigure(const Construction& construction, const Shapes& shapes,
                                        const Decorations& decorations, const ExportOptions& options);

struct SvgFigure {
    std::string svg;
    double width = 0, height = 0;
};
std::optional<SvgFigure> exportSvg(const Construction& construction, const Shapes& shapes,
                                   const Decorations& decorations, const ExportOptions& options);

} // namespace geometry
