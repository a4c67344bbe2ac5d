// TeX -> box, ink extents and the layout cache.
#include "typeset/layout/formula_layout.h"

#include "typeset/layout/tex_parser.h"

#include <algorithm>

namespace typeset {

MathBox typesetTex(std::string_view tex, const LayoutOptions& options) {
    return layoutMathList(texToMathList(tex, options.fieldCommands), options);
}

InkBounds inkBounds(const MathBox& box, const GlyphMeasurer* fallback) {
    InkBounds ink;
    auto add = [&ink](double left, double top, double right, double bottom) {
        // Items without area, such as a rule of zero width, do not widen the bounds.
        if (right <= left || bottom <= top) return;
        // The first item replaces the zero bounds; merging with them would wrongly draw the origin
        // into the extent.
        if (ink.empty) {
            ink = {left, top, right, bottom, false};
            return;
        }
        ink.left = std::min(ink.left, left);
        ink.top = std::min(ink.top, top);
        ink.right = std::max(ink.right, right);
        ink.bottom = std::max(ink.bottom, bottom);
    };
    for (const BoxGlyph& g : box.glyphs) {
        std::optional<GlyphMetrics> m;
        if (g.font == TexFont::Fallback) {
            // Fallback characters have no table entry, so without a measurer they add nothing to
            // the extent.
            if (fallback) m = fallback->measure(g.code);
        } else {
            m = findGlyph(g.font, g.code);
        }
        if (!m) continue;
        add(g.x + m->inkLeft * g.size, g.y - m->height * g.size, g.x + m->inkRight * g.size,
            g.y + m->depth * g.size);
    }
    for (const BoxRule& r : box.rules) add(r.x, r.y, r.x + r.width, r.y + r.height);
    return ink;
}

FormulaCache::FormulaCache(std::size_t capacity, const GlyphMeasurer* fallback)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_fallback(fallback) {}

std::shared_ptr<const MathBox> FormulaCache::get(std::string_view tex, bool display) {
    // The prefix keeps the two styles of one formula apart, as "Dx" and "Tx".
    std::string key(display ? "D" : "T");
    key += tex;
    if (auto it = m_index.find(key); it != m_index.end()) {
        // Moving the node within the list leaves the iterator stored in the index valid.
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return it->second->box;
    }
    LayoutOptions options;
    options.display = display;
    options.fallback = m_fallback;
    auto box = std::make_shared<const MathBox>(typesetTex(tex, options));
    // The entry goes in first because the index stores an iterator to it; the key is copied here
    // and moved afterwards.
    m_entries.push_front({key, box});
    m_index.emplace(std::move(key), m_entries.begin());
    if (m_entries.size() > m_capacity) {
        // The index entry goes first, since its key is read from the list entry about to be
        // removed. Callers holding the box keep it alive.
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
    return box;
}

} // namespace typeset
