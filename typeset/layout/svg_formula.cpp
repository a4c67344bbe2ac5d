// SVG text for a laid-out formula.
#include "typeset/layout/svg_formula.h"

#include <charconv>
#include <cmath>

namespace typeset {

namespace {

// Numbers in a fixed, locale-free form with at most three decimals.
void appendNumber(std::string& out, double value) {
    // Anything that would round to zero becomes a plain 0 first; otherwise -0.0003 would print as
    // -0.000 and be trimmed to "-0".
    if (std::abs(value) < 0.0005) value = 0;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    // Fixed notation writes out every integer digit, so a huge value can overflow the buffer; it
    // is then written as 0 to keep the markup well formed.
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    // A finite value has a decimal point here, which stops the trimming before the integer digits:
    // 12.500 becomes 12.5, and 100.000 becomes "100.", then 100.
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    while (text.size() > 1 && text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    out += text;
}

// Results must go inside double quotes, since apostrophes pass through unescaped.
std::string escapeAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

// x and y place the box's origin, on the baseline, in output units; box coordinates are in ems and
// are multiplied by the font size.
std::string formulaSvgGroup(const MathBox& box, const GlyphOutlines& outlines, double x, double y,
                            const SvgFormulaStyle& style) {
    const double em = style.fontSize;
    std::string out = "<g fill=\"" + escapeAttribute(style.color) + "\">";
    for (const BoxGlyph& g : box.glyphs) {
        std::string d = outlines.pathData(g.font, g.code);
        // Positions are absolute, so skipping a glyph without an outline moves none of the others.
        if (d.empty()) continue;
        out += "<path transform=\"translate(";
        appendNumber(out, x + g.x * em);
        out += ' ';
        appendNumber(out, y + g.y * em);
        out += ") scale(";
        // Outlines have 1000 units per em: size 0.7 at font size 20 gives 0.014. Scaling comes
        // after translate in the list, so it leaves the offset alone.
        appendNumber(out, g.size * em / 1000.0);
        out += ")\"";
        // Overrides the fill inherited from the group, which the rules below keep.
        if (g.error) out += " fill=\"" + escapeAttribute(style.errorColor) + "\"";
        out += " d=\"" + escapeAttribute(d) + "\"/>";
    }
    for (const BoxRule& r : box.rules) {
        out += "<rect x=\"";
        appendNumber(out, x + r.x * em);
        out += "\" y=\"";
        appendNumber(out, y + r.y * em);
        out += "\" width=\"";
        appendNumber(out, r.width * em);
        out += "\" height=\"";
        appendNumber(out, r.height * em);
        out += "\"/>";
    }
    out += "</g>";
    return out;
}

std::string formulaSvgDocument(const MathBox& box, const GlyphOutlines& outlines,
                               const SvgFormulaStyle& style, double marginEm) {
    const double em = style.fontSize;
    double width = (box.width + 2 * marginEm) * em;
    double height = (box.height + box.depth + 2 * marginEm) * em;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    appendNumber(out, width);
    out += "\" height=\"";
    appendNumber(out, height);
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, width);
    out += ' ';
    appendNumber(out, height);
    out += "\">\n";
    // The baseline lies one margin plus the box height below the top: with height 0.8, depth 0.2,
    // margin 0.1 and font size 20, at 18 of 24.
    out += formulaSvgGroup(box, outlines, marginEm * em, (marginEm + box.height) * em, style);
    out += "\n</svg>\n";
    return out;
}

} // namespace typeset
