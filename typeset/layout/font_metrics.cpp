// Lookups into the generated glyph table.
#include "typeset/layout/font_metrics.h"

#include <algorithm>

namespace typeset {

// A binary search, which relies on the table being sorted by code. Fallback's index equals the
// table count, so it is turned away by the first test.
std::optional<GlyphMetrics> findGlyph(TexFont font, char32_t code) {
    auto index = static_cast<std::size_t>(font);
    if (index >= metrics::kFontTableCount) return std::nullopt;
    const metrics::FontTable& table = metrics::kFontTables[index];
    const metrics::GlyphRecord* end = table.glyphs + table.count;
    const metrics::GlyphRecord* it = std::lower_bound(
        table.glyphs, end, code, [](const metrics::GlyphRecord& r, char32_t c) { return r.code < c; });
    // lower_bound gives the first code not below the wanted one, which may be a different
    // character.
    if (it == end || it->code != code) return std::nullopt;
    // Table values are thousandths of an em: an advance of 500 becomes 0.5.
    constexpr double unit = 1.0 / 1000.0;
    return GlyphMetrics{it->advance * unit, it->height * unit, it->depth * unit, it->italic * unit,
                        it->skew * unit,    it->left * unit,   it->right * unit};
}

std::string_view fontFileName(TexFont font) {
    auto index = static_cast<std::size_t>(font);
    if (index >= metrics::kFontTableCount) return {};
    return metrics::kFontTables[index].file;
}

// A size outside 0 to 2 takes the nearest set of parameters.
const MathParams& mathParams(int size) { return metrics::kMathParams[std::clamp(size, 0, 2)]; }

} // namespace typeset
