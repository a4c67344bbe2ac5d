// TeX's math typesetting rules (The TeXbook, appendix G) over a parsed math
// list: styles and cramping, inter-atom spacing, scripts, fractions,
// radicals, accents, big operators and limits, delimiters, arrays.
#pragma once

#include "typeset/layout/math_box.h"
#include "typeset/layout/math_list.h"

namespace typeset {

// Measures characters none of the math faces has (Hangul in \text, say),
// in ems; the back end that draws them supplies it.
class GlyphMeasurer {
public:
    virtual ~GlyphMeasurer() = default;
    virtual GlyphMetrics measure(char32_t code) const = 0;
};

struct LayoutOptions {
    bool display = false;                             // display style (limits below sums, larger fractions)
    const GlyphMeasurer* fallback = nullptr;          // without one, unknown characters get an estimated box
    FieldCommands fieldCommands = FieldCommands::Off; // read by typesetTex
};

MathBox layoutMathList(const MathList& list, const LayoutOptions& options = {});

} // namespace typeset
