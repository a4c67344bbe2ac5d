// The typesetting entry point: TeX in, a laid-out box out, and a small cache
// so that views repainting the same formulas do not lay them out again.
#pragma once

#include "typeset/layout/math_box.h"
#include "typeset/layout/math_layout.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace typeset {

// Never fails; whatever cannot be read shows in red by name.
MathBox typesetTex(std::string_view tex, const LayoutOptions& options = {});

// The extent of the ink (rather than of the boxes), from the glyphs' outlines
// as recorded in the metrics table: y downward like the box's items.
struct InkBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};
InkBounds inkBounds(const MathBox& box, const GlyphMeasurer* fallback = nullptr);

// Least recently used formulas, keyed by TeX and style. Results are shared
// and immutable, so a caller may keep one while the cache moves on.
class FormulaCache {
public:
    explicit FormulaCache(std::size_t capacity = 256, const GlyphMeasurer* fallback = nullptr);

    std::shared_ptr<const MathBox> get(std::string_view tex, bool display);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const MathBox> box;
    };
    std::size_t m_capacity;
    const GlyphMeasurer* m_fallback;
    std::list<Entry> m_entries; // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace typeset
