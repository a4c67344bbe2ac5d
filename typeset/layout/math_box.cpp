// Composition of laid-out boxes.
#include "typeset/layout/math_box.h"

#include <algorithm>
#include <vector>

namespace typeset {

namespace {

// Every kind of placed item carries its position as x and y.
template <class Item>
void appendMoved(std::vector<Item>& to, const std::vector<Item>& from, double dx, double dy) {
    to.reserve(to.size() + from.size());
    for (Item item : from) {
        item.x += dx;
        item.y += dy;
        to.push_back(item);
    }
}

} // namespace

void MathBox::placeItems(const MathBox& inner, double dx, double dy) {
    appendMoved(glyphs, inner.glyphs, dx, dy);
    appendMoved(rules, inner.rules, dx, dy);
    appendMoved(marks, inner.marks, dx, dy);
    appendMoved(holes, inner.holes, dx, dy);
}

void MathBox::place(const MathBox& inner, double dx, double dy) {
    placeItems(inner, dx, dy);
    width = std::max(width, dx + inner.width);
    height = std::max(height, inner.height - dy);
    depth = std::max(depth, inner.depth + dy);
}

} // namespace typeset
