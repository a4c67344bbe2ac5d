// The KaTeX faces as Qt raw fonts, read from the application's resources
// (bundled at build time), and the system font for characters they lack.
#pragma once

#include "typeset/layout/font_metrics.h"
#include "typeset/layout/math_layout.h"

#include <QRawFont>

namespace typeset {

// Faces are parsed once per thread and size and then reused; an invalid
// QRawFont only if the resources are missing from the executable.
QRawFont mathRawFont(TexFont font, double pixelSize);

// A system face that has the character (Hangul, CJK, anything else).
QRawFont fallbackRawFont(char32_t code, double pixelSize);

// The glyph index of a character in a face, 0 when it has none.
quint32 glyphIndex(const QRawFont& font, char32_t code);

// Metrics of characters outside the math faces, from the fallback fonts.
class QtGlyphMeasurer final : public GlyphMeasurer {
public:
    GlyphMetrics measure(char32_t code) const override;
};

} // namespace typeset
