// Caret places grouped by branch, from the marks the layout recorded.
#include "input/mathfield/field_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace input {

namespace {

// Turns the mark and hole ids of a laid-out box back into field positions. The constructor groups
// the carets into rows, one per branch path, and sorts each row by index. Lookups then only read
// those rows: by path for a caret or a band, by coordinates for a click. Rows are keyed by the
// path flattened to ints, atom then branch for each step, so the main row has the empty key.
std::vector<int> keyOf(const std::vector<PathStep>& path) {
    std::vector<int> key;
    key.reserve(path.size() * 2);
    for (const PathStep& s : path) {
        key.push_back(s.atom);
        key.push_back(s.branch);
    }
    return key;
}

// How far a click may fall beside a row's ends and still belong to it.
constexpr double kRowSlack = 0.15;

} // namespace

FieldGeometry::FieldGeometry(const typeset::MathBox& box, const ScreenTex& screen) {
    std::vector<bool> seen(screen.marks.size(), false);
    for (const typeset::BoxMark& m : box.marks) {
        // An id with no entry in screen.marks is skipped, and of marks sharing an id the first
        // wins, so no mark entry adds two carets.
        if (m.id < 0 || m.id >= static_cast<int>(screen.marks.size()) || seen[static_cast<std::size_t>(m.id)])
            continue;
        seen[static_cast<std::size_t>(m.id)] = true;
        const FieldPosition& place = screen.marks[static_cast<std::size_t>(m.id)];
        const CaretPlace c{m.x, m.y, m.ascent, m.descent, m.size};
        auto [it, added] = m_rows.try_emplace(keyOf(place.path));
        Row& r = it->second;
        // The bounds start from the row's first caret; starting from the zeros in Row would
        // stretch them to the origin.
        if (added) {
            r.path = place.path;
            r.left = r.right = c.x;
            r.top = c.y - c.ascent;
            r.bottom = c.y + c.descent;
        }
        r.left = std::min(r.left, c.x);
        r.right = std::max(r.right, c.x);
        r.top = std::min(r.top, c.y - c.ascent);
        r.bottom = std::max(r.bottom, c.y + c.descent);
        r.places.emplace_back(place.index, c);
    }
    // caret() searches by bisection, so each row must be in index order, whatever order the marks
    // came in.
    for (auto& [key, r] : m_rows)
        std::sort(r.places.begin(), r.places.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const typeset::BoxHole& h : box.holes) {
        if (h.id < 0 || h.id >= static_cast<int>(screen.holes.size())) continue;
        m_holes.push_back({screen.holes[static_cast<std::size_t>(h.id)],
                           {h.x, h.y - h.height, h.x + h.width, h.y + h.depth}});
    }
}

const FieldGeometry::Row* FieldGeometry::row(const std::vector<PathStep>& path) const {
    const auto it = m_rows.find(keyOf(path));
    return it == m_rows.end() ? nullptr : &it->second;
}

std::optional<CaretPlace> FieldGeometry::caret(const FieldPosition& place) const {
    const Row* r = row(place.path);
    if (!r) return std::nullopt;
    // The search stops at the first index not below the wanted one, so equality is checked after
    // it: with places 0, 1, 3, asking for 2 lands on 3 and gives nullopt.
    const auto it = std::lower_bound(r->places.begin(), r->places.end(), place.index,
                                     [](const auto& p, int index) { return p.first < index; });
    if (it == r->places.end() || it->first != place.index) return std::nullopt;
    return it->second;
}

std::optional<FieldPosition> FieldGeometry::hit(double x, double y) const {
    const Row* best = nullptr;
    for (const auto& [key, r] : m_rows) {
        const bool under = x >= r.left - kRowSlack && x <= r.right + kRowSlack && y >= r.top && y <= r.bottom;
        // A longer path is a deeper branch. At equal depth the earlier row in key order stays.
        if (under && (!best || r.path.size() > best->path.size())) best = &r;
    }
    if (best) {
        // A row is created together with its first caret, so the minimum exists. Only x counts
        // here, and a tie goes to the lower index.
        const auto nearest =
            std::min_element(best->places.begin(), best->places.end(), [x](const auto& a, const auto& b) {
                return std::abs(a.second.x - x) < std::abs(b.second.x - x);
            });
        return FieldPosition{best->path, nearest->first};
    }
    // Outside every row: the nearest caret by distance to its stroke.
    std::optional<FieldPosition> out;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& [key, r] : m_rows) {
        for (const auto& [index, c] : r.places) {
            // Zero beside the stroke, else the gap above or below it: a stroke from -0.7 to 0.2
            // and y = 0.5 give 0.3.
            const double dy = y < c.y - c.ascent    ? c.y - c.ascent - y
                              : y > c.y + c.descent ? y - c.y - c.descent
                                                    : 0;
            const double d = std::hypot(x - c.x, dy);
            if (d < bestDistance) {
                bestDistance = d;
                out = FieldPosition{r.path, index};
            }
        }
    }
    return out;
}

std::optional<EmRect> FieldGeometry::span(const std::vector<PathStep>& path, int from, int to) const {
    const Row* r = row(path);
    if (!r || from > to) return std::nullopt;
    std::optional<EmRect> out;
    for (const auto& [index, c] : r->places) {
        // Both ends count, because carets bound atoms: atoms 2 and 3 lie between carets 2 and 4.
        // With from == to the band has no width.
        if (index < from || index > to) continue;
        if (!out) out = EmRect{c.x, c.y - c.ascent, c.x, c.y + c.descent};
        out->left = std::min(out->left, c.x);
        out->right = std::max(out->right, c.x);
        out->top = std::min(out->top, c.y - c.ascent);
        out->bottom = std::max(out->bottom, c.y + c.descent);
    }
    return out;
}

} // namespace input
