// Composition of laid-out boxes.
#include "engine/typeset/layout/math_box.h"

#include <algorithm>

namespace engine {

// Merges one laid-out box into another, shifted by dx and dy: placeItems copies the drawn items
// and leaves the size alone, while place also grows width, height and depth to cover them.
void MathBox::placeItems(const MathBox& inner, double dx, double dy) {
    glyphs.reserve(glyphs.size() + inner.glyphs.size());
    for (BoxGlyph g : inner.glyphs) {
        g.x += dx;
        g.y += dy;
        glyphs.push_back(g);
    }
    for (BoxRule r : inner.rules) {
        r.x += dx;
        r.y += dy;
        rules.push_back(r);
    }
    for (BoxMark m : inner.marks) {
        m.x += dx;
        m.y += dy;
        marks.push_back(m);
    }
    for (BoxHole h : inner.holes) {
        h.x += dx;
        h.y += dy;
        holes.push_back(h);
    }
}

void MathBox::place(const MathBox& inner, double dx, double dy) {
    placeItems(inner, dx, dy);
    width = std::max(width, dx + inner.width);
    // A positive dy moves inner down: with height 10, depth 2 and dy 3 it reaches 7 up and 5 down.
    height = std::max(height, inner.height - dy);
    depth = std::max(depth, inner.depth + dy);
}

} // namespace engine
