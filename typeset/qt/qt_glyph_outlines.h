// Glyph outlines for the SVG writer, read with QRawFont::pathForGlyph from
// the bundled faces, so exported SVG needs no font where it is opened.
#pragma once

#include "typeset/layout/svg_formula.h"

#include <map>
#include <string>
#include <utility>

namespace typeset {

class QtGlyphOutlines final : public GlyphOutlines {
public:
    std::string pathData(TexFont font, char32_t code) const override;

private:
    mutable std::map<std::pair<TexFont, char32_t>, std::string> m_paths;
};

// A whole standalone SVG document of the formula, outlines from the faces.
std::string formulaSvg(const MathBox& box, const SvgFormulaStyle& style = {}, double marginEm = 0.2);

} // namespace typeset
