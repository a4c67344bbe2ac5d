// Variable-size delimiters and radical signs from the KaTeX size faces.
#include "typeset/layout/delimiters.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace typeset {

namespace {

// The pieces a tall sign is built from, all in one face. Top, middle and bottom are placed at most
// once; the extension is repeated to fill what they leave.
struct Assembly {
    TexFont font;
    char32_t top, middle, bottom, extension; // 0: the piece is absent
};

// Floor signs have no top piece and ceiling signs no bottom piece, so there the extension runs to
// the very end; the bars consist of extension alone. A sign without an entry is magnified by
// makeDelimiter instead.
std::optional<Assembly> assemblyOf(char32_t d) {
    switch (d) {
    case '(': return Assembly{TexFont::Size4, 0x239B, 0, 0x239D, 0x239C};
    case ')': return Assembly{TexFont::Size4, 0x239E, 0, 0x23A0, 0x239F};
    case '[': return Assembly{TexFont::Size4, 0x23A1, 0, 0x23A3, 0x23A2};
    case ']': return Assembly{TexFont::Size4, 0x23A4, 0, 0x23A6, 0x23A5};
    case 0x230A: return Assembly{TexFont::Size4, 0, 0, 0x23A3, 0x23A2}; // ⌊
    case 0x230B: return Assembly{TexFont::Size4, 0, 0, 0x23A6, 0x23A5}; // ⌋
    case 0x2308: return Assembly{TexFont::Size4, 0x23A1, 0, 0, 0x23A2}; // ⌈
    case 0x2309: return Assembly{TexFont::Size4, 0x23A4, 0, 0, 0x23A5}; // ⌉
    case '{': return Assembly{TexFont::Size4, 0x23A7, 0x23A8, 0x23A9, 0x23AA};
    case '}': return Assembly{TexFont::Size4, 0x23AB, 0x23AC, 0x23AD, 0x23AA};
    case '|': return Assembly{TexFont::Size1, 0, 0, 0, 0x2223};
    case 0x2225: return Assembly{TexFont::Size1, 0, 0, 0, 0x2225};
    default: return std::nullopt;
    }
}

// Smallest first, since makeDelimiter stops at the first face whose glyph is tall enough.
constexpr TexFont kSizes[] = {TexFont::Size1, TexFont::Size2, TexFont::Size3, TexFont::Size4};

MathBox glyphBox(TexFont font, char32_t code, const GlyphMetrics& m, double scale) {
    MathBox box;
    box.width = m.advance * scale;
    box.height = m.height * scale;
    box.depth = m.depth * scale;
    box.glyphs.push_back({0, 0, scale, code, font, false});
    return box;
}

// Moves the box down so that its middle sits on the axis.
MathBox centredOnAxis(MathBox box, double axis) {
    // A box of height 1 and depth 0 has its middle at 0.5; with the axis at 0.25 it moves down by
    // 0.25, giving height 0.75 and depth 0.25. The total size stays the same.
    double shift = (box.height - box.depth) / 2 - axis;
    for (BoxGlyph& g : box.glyphs) g.y += shift;
    for (BoxRule& r : box.rules) r.y += shift;
    box.height -= shift;
    box.depth += shift;
    return box;
}

// Fills [from, to] (y upward) with copies of the extension piece, the last
// one ending exactly at `to`; neighbours overlap rather than leave a seam.
void fillExtension(MathBox& box, TexFont font, char32_t code, double from, double to) {
    auto m = findGlyph(font, code);
    if (!m || to <= from) return;
    double ink = m->height + m->depth;
    if (ink <= 0) return;
    // Counting with 98% of the ink forces an overlap. A stretch of 2 with ink 0.6 needs 4 copies,
    // 0.467 apart, the last covering 1.4 to 2.
    int count = std::max(1, static_cast<int>(std::ceil((to - from) / (ink * 0.98))));
    double step = count > 1 ? (to - from - ink) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        // A single copy is centred on the stretch, so any ink beyond it spills equally at both
        // ends.
        double inkBottom = count > 1 ? from + step * i : (from + to - ink) / 2;
        double baseline = inkBottom + m->depth;
        // The stretch is measured upward but glyph positions run downward, hence the minus sign.
        box.glyphs.push_back({0, -baseline, 1, code, font, false});
        box.width = std::max(box.width, m->advance);
    }
}

MathBox assemble(const Assembly& a, double total, double axis) {
    auto top = a.top ? findGlyph(a.font, a.top) : std::nullopt;
    auto middle = a.middle ? findGlyph(a.font, a.middle) : std::nullopt;
    auto bottom = a.bottom ? findGlyph(a.font, a.bottom) : std::nullopt;
    auto ink = [](const std::optional<GlyphMetrics>& m) { return m ? m->height + m->depth : 0.0; };
    double fixed = ink(top) + ink(middle) + ink(bottom);
    // A middle piece needs two equal runs of extension around it.
    total = std::max(total, fixed);
    // The ends lie equally far from the axis: total 3 and axis 0.25 give 1.75 above the baseline
    // and 1.25 below it.
    double topY = axis + total / 2;
    double bottomY = axis - total / 2;

    MathBox box;
    box.height = topY;
    box.depth = -bottomY;
    double low = bottomY, high = topY; // the stretch still to fill
    if (bottom) {
        // The baseline is raised by the glyph's depth so that its ink ends exactly at the bottom
        // edge; the top piece is fitted to its edge in the same way.
        box.glyphs.push_back({0, -(bottomY + bottom->depth), 1, a.bottom, a.font, false});
        box.width = std::max(box.width, bottom->advance);
        low = bottomY + ink(bottom);
    }
    if (top) {
        box.glyphs.push_back({0, -(topY - top->height), 1, a.top, a.font, false});
        box.width = std::max(box.width, top->advance);
        high = topY - ink(top);
    }
    if (middle) {
        // Puts the middle of the glyph's ink on the axis, where the point of a brace belongs; the
        // two runs of extension then start from its edges.
        double baseline = axis - (middle->height - middle->depth) / 2;
        box.glyphs.push_back({0, -baseline, 1, a.middle, a.font, false});
        box.width = std::max(box.width, middle->advance);
        fillExtension(box, a.font, a.extension, low, baseline - middle->depth);
        fillExtension(box, a.font, a.extension, baseline + middle->height, high);
    } else {
        fillExtension(box, a.font, a.extension, low, high);
    }
    return box;
}

} // namespace

MathBox makeDelimiter(char32_t delimiter, double total, double axis, double scale) {
    if (delimiter == 0) {
        MathBox empty;
        empty.width = kNullDelimiterSpace;
        return empty;
    }
    // Remembers the largest glyph found so far, with its face and scale, in case no size is tall
    // enough and the sign has no pieces.
    std::optional<GlyphMetrics> last;
    TexFont lastFont = TexFont::MainRegular;
    if (auto m = findGlyph(TexFont::MainRegular, delimiter)) {
        // Only the main face is measured at the style's scale; the faces in the loop below are
        // compared and drawn at scale 1.
        if ((m->height + m->depth) * scale >= total)
            return centredOnAxis(glyphBox(TexFont::MainRegular, delimiter, *m, scale), axis);
        last = m;
    }
    double lastScale = scale;
    for (TexFont font : kSizes) {
        auto m = findGlyph(font, delimiter);
        if (!m) continue;
        if (m->height + m->depth >= total) return centredOnAxis(glyphBox(font, delimiter, *m, 1), axis);
        last = m;
        lastFont = font;
        lastScale = 1;
    }
    if (auto a = assemblyOf(delimiter)) return assemble(*a, total, axis);
    // No face has the sign, so it becomes the empty delimiter; the nested call returns at its
    // first test.
    if (!last) return makeDelimiter(0, total, axis, scale);
    // No pieces for this sign (⟨, /): the largest size, magnified.
    double ink = last->height + last->depth;
    // The sign is never drawn smaller than the size already tried: ink 3 for a total of 4.5 gives
    // a scale of 1.5.
    double grown = ink > 0 ? std::max(lastScale, total / ink) : lastScale;
    return centredOnAxis(glyphBox(lastFont, delimiter, *last, grown), axis);
}

Surd makeSurd(double total, double scale) {
    constexpr char32_t kSurd = 0x221A;
    constexpr double kStroke = 0.04; // the top stroke of every KaTeX radical sign
    struct Variant {
        TexFont font;
        double scale;
    };
    const Variant variants[] = {{TexFont::MainRegular, scale},
                                {TexFont::Size1, 1},
                                {TexFont::Size2, 1},
                                {TexFont::Size3, 1},
                                {TexFont::Size4, 1}};
    for (const Variant& v : variants) {
        auto m = findGlyph(v.font, kSurd);
        if (!m || (m->height + m->depth) * v.scale < total) continue;
        Surd s;
        s.box.width = m->advance * v.scale;
        s.box.depth = (m->height + m->depth) * v.scale;
        // Lowering the baseline by the glyph's height puts its top edge at y = 0, from which
        // radical() hangs the sign.
        s.box.glyphs.push_back({0, m->height * v.scale, v.scale, kSurd, v.font, false});
        s.ruleStart = m->advance * v.scale;
        s.stroke = kStroke * v.scale;
        return s;
    }
    // Taller than the largest sign: the hook, a vertical run and the corner.
    constexpr char32_t kBottom = 0x23B7, kExtension = 0xE000, kTop = 0xE001;
    auto bottom = findGlyph(TexFont::Size4, kBottom);
    auto top = findGlyph(TexFont::Size4, kTop);
    Surd s;
    // Without both end pieces the result is an empty sign whose rule starts at 0 with no
    // thickness.
    if (!bottom || !top) return s;
    // Leaves at least room for the hook and the corner, so that they cannot overlap.
    total = std::max(total, bottom->height + bottom->depth + top->height + top->depth);
    s.box.width = std::max(bottom->advance, top->advance);
    s.box.depth = total;
    s.box.glyphs.push_back({0, top->height, 1, kTop, TexFont::Size4, false});
    s.box.glyphs.push_back({0, total - bottom->depth, 1, kBottom, TexFont::Size4, false});
    // fillExtension works upward from the baseline; here y grows downward.
    MathBox run;
    // Negating turns the downward positions into upward ones. For a total of 5, a hook of 2 and a
    // corner of 1, the run goes from −3 to −1.
    fillExtension(run, TexFont::Size4, kExtension, -(total - bottom->height - bottom->depth),
                  -(top->height + top->depth));
    // Adds the glyphs only; the width and depth of the sign were settled above.
    s.box.placeItems(run, 0, 0);
    s.ruleStart = top->advance;
    s.stroke = kStroke;
    return s;
}

} // namespace typeset
