// The boxes of the math fonts' glyphs and TeX's font parameters, in ems of
// the font size; read from the committed table, never from a font file.
#pragma once

#include "typeset/layout/font_metrics_data.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace typeset {

// The KaTeX faces the layout draws from. Fallback is whatever font the back
// end uses for a character none of them has (Hangul in \text, say).
enum class TexFont : std::uint8_t {
    MainRegular,
    MainBold,
    MainItalic,
    MathItalic,
    AmsRegular,
    Caligraphic,
    Size1,
    Size2,
    Size3,
    Size4,
    Fallback,
};

inline constexpr int kTexFontCount = 10; // faces with a table; Fallback has none

struct GlyphMetrics {
    double advance = 0, height = 0, depth = 0;
    double italic = 0; // italic correction: how far the top leans past the advance
    double skew = 0;   // shift of an accent's centre over a slanted letter
    double inkLeft = 0, inkRight = 0;
};

std::optional<GlyphMetrics> findGlyph(TexFont font, char32_t code);

// "KaTeX_Main-Regular.ttf"; empty for Fallback.
std::string_view fontFileName(TexFont font);

using MathParams = metrics::MathParams;

// size: 0 text, 1 script, 2 scriptscript. In ems of that size's font.
const MathParams& mathParams(int size);

} // namespace typeset
