// A laid-out formula as SVG: one <path> per glyph and one <rect> per rule,
// so the picture does not depend on fonts installed where it is opened. The
// outlines come from whoever can read the fonts (the Qt back end).
#pragma once

#include "typeset/layout/math_box.h"

#include <string>

namespace typeset {

class GlyphOutlines {
public:
    virtual ~GlyphOutlines() = default;
    // SVG path data of the glyph in thousandths of an em, y downward, origin
    // on the glyph's baseline; empty when the glyph has no outline.
    virtual std::string pathData(TexFont font, char32_t code) const = 0;
};

struct SvgFormulaStyle {
    double fontSize = 16; // pixels (SVG user units) per em
    std::string color = "#000000";
    std::string errorColor = "#cc0000";
};

// A <g> element with the formula's baseline starting at (x, y), for
// embedding in a larger drawing.
std::string formulaSvgGroup(const MathBox& box, const GlyphOutlines& outlines, double x, double y,
                            const SvgFormulaStyle& style = {});

// A standalone SVG document the size of the box plus a margin on each side.
std::string formulaSvgDocument(const MathBox& box, const GlyphOutlines& outlines,
                               const SvgFormulaStyle& style = {}, double marginEm = 0.2);

} // namespace typeset
