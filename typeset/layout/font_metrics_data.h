// Layout of the generated glyph table (font_metrics_data.cpp): boxes of the
// KaTeX fonts' glyphs and TeX's math font parameters, in font units.
#pragma once

#include <cstddef>
#include <cstdint>

namespace typeset::metrics {

// Thousandths of an em. Height and depth are the ink's top and bottom (depth
// positive below the baseline); left and right its horizontal extent.
struct GlyphRecord {
    char32_t code;
    std::int16_t advance, height, depth, italic, skew, left, right;
};

struct FontTable {
    const char* file;          // the TrueType file the glyphs come from
    const GlyphRecord* glyphs; // sorted by code
    std::size_t count;
};

// TeX's sigma and xi parameters of one size, in ems of that size's font.
struct MathParams {
    double xHeight, quad;
    double num1, num2, num3, denom1, denom2;
    double sup1, sup2, sup3, sub1, sub2, supDrop, subDrop;
    double delim1, delim2, axisHeight, ruleThickness;
    double bigOpSpacing1, bigOpSpacing2, bigOpSpacing3, bigOpSpacing4, bigOpSpacing5;
};

inline constexpr std::size_t kFontTableCount = 10;
extern const FontTable kFontTables[kFontTableCount];
extern const MathParams kMathParams[3];

} // namespace typeset::metrics
