// QPainterPath -> SVG path data in thousandths of an em.
#include "typeset/qt/qt_glyph_outlines.h"

#include "typeset/qt/math_fonts.h"

#include <QPainterPath>

#include <charconv>
#include <cmath>

namespace typeset {

namespace {

// Converts glyph outlines to SVG path strings for the SVG document writer. pathData() draws a
// glyph at 1000 px per em, pathToSvg() walks its elements and this function formats each number.
// Results are kept per face and character, so a repeated glyph is converted once.
void appendCoordinate(std::string& out, double value) {
    // The faces are drawn at 1000 px, so one decimal is a ten-thousandth of an em.
    double rounded = std::round(value * 10.0) / 10.0;
    // -0.04 rounds to -0.0, which compares equal to 0 and is replaced by plain 0.
    if (rounded == 0) rounded = 0; // no "-0"
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 8);
    if (ec == std::errc()) out.append(buffer, end);
}

std::string pathToSvg(const QPainterPath& path) {
    std::string d;
    for (int i = 0; i < path.elementCount(); ++i) {
        QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // QPainterPath has no close element, so a contour is closed when the next begins, and
            // the last one after the loop.
            if (!d.empty()) d += 'Z';
            d += 'M';
            break;
        case QPainterPath::LineToElement: d += 'L'; break;
        case QPainterPath::CurveToElement: d += 'C'; break;
        // Qt stores a cubic as one CurveTo element and two data elements; the space carries on the
        // C command's list of six numbers.
        case QPainterPath::CurveToDataElement: d += ' '; break;
        }
        appendCoordinate(d, e.x);
        d += ' ';
        appendCoordinate(d, e.y);
    }
    if (!d.empty()) d += 'Z';
    return d;
}

} // namespace

std::string QtGlyphOutlines::pathData(TexFont font, char32_t code) const {
    auto key = std::pair{font, code};
    if (auto it = m_paths.find(key); it != m_paths.end()) return it->second;
    constexpr double kSize = 1000;
    QRawFont raw = font == TexFont::Fallback ? fallbackRawFont(code, kSize) : mathRawFont(font, kSize);
    std::string d;
    if (quint32 index = glyphIndex(raw, code)) d = pathToSvg(raw.pathForGlyph(index));
    // A missing glyph is stored too, as an empty string, so it isn't looked up again.
    m_paths.emplace(key, d);
    return d;
}

std::string formulaSvg(const MathBox& box, const SvgFormulaStyle& style, double marginEm) {
    QtGlyphOutlines outlines;
    return formulaSvgDocument(box, outlines, style, marginEm);
}

} // namespace typeset
