#include "graph/scene/pan_damage.h"

#include "graph/style/line_style.h"
#include "graph/style/record_paint.h"
#include "graph/viewport/segment_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

namespace graph {

namespace {

// Places closer than this are one place (scene pixels): a point moved by
// the pan lands within rounding of where the new scene puts it.
constexpr double kSamePlace = 1e-3;
// What a union of two boxes may cost beyond their own areas and still be
// drawn as one (a pass over the scene costs about as much as this area).
constexpr double kMergeSlack = 64 * 64;

Box grown(Box box, double by) {
    box.left -= by;
    box.top -= by;
    box.right += by;
    box.bottom += by;
    return box;
}

Box moved(Box box, double dx, double dy) {
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
    return box;
}

Box unite(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool samePlace(double ax, double ay, double bx, double by) {
    return std::abs(ax - bx) <= kSamePlace && std::abs(ay - by) <= kSamePlace;
}

bool sameCurveRecords(const std::vector<CurveRecord>& a, const std::vector<CurveRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CurveRecord& x, const CurveRecord& y) {
        return x.id == y.id && x.series == y.series && x.dashed == y.dashed && x.weight == y.weight &&
               x.ink == y.ink && x.color == y.color && x.dash == y.dash && x.width == y.width;
    });
}

bool sameFillRecords(const std::vector<FillRecord>& a, const std::vector<FillRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FillRecord& x, const FillRecord& y) {
        return x.id == y.id && x.series == y.series && x.color == y.color && x.opacity == y.opacity;
    });
}

// Where a label's ink may reach: wider than any font makes its text (a
// byte counted as a whole character at 0.75 em), two lines high, and the
// halo around it.
Box labelInkBox(const Label& label, FigureStyle style, const Theme& theme) {
    const double size = labelSize(label, style, theme);
    const Box box = anchoredBox(label.x, label.y, 0.75 * static_cast<double>(label.text.size()) * size + 4,
                                2 * size + 4, label.anchor, label.baseline);
    return grown(box, kHaloWidth + 3);
}

Box pointInkBox(const PointRecord& point, FigureStyle style) {
    const double reach = pointRadius(point, style) + ringWidth(style) + 2;
    return {point.x - reach, point.y - reach, point.x + reach, point.y + reach};
}

Box arrowInkBox(const Arrow& arrow) { return {arrow.x - 11, arrow.y - 11, arrow.x + 11, arrow.y + 11}; }

// Items placed one by one (labels, points, arrows): an item of the new scene
// that the old one had at the moved place is already in the frame; every
// other item, old or new, is redrawn where it was and where it is.
template <class Item, class Same, class InkBox>
void itemDamage(const std::vector<Item>& before, const std::vector<Item>& after, double dx, double dy,
                Same same, InkBox inkBox, std::vector<Box>& damage) {
    std::vector<bool> matched(before.size(), false);
    for (const Item& item : after) {
        bool found = false;
        for (std::size_t i = 0; i < before.size() && !found; ++i)
            if (!matched[i] && same(before[i], item) &&
                samePlace(before[i].x + dx, before[i].y + dy, item.x, item.y))
                matched[i] = found = true;
        if (!found) damage.push_back(inkBox(item));
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched[i]) damage.push_back(moved(inkBox(before[i]), dx, dy));
}

// The part of segment (x0, y0)–(x1, y1) inside `clip`; false when none.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, const Box& clip) {
    double t0 = 0, t1 = 1;
    if (!clipSegmentParams(x0, y0, x1, y1, clip.left, clip.top, clip.right, clip.bottom, t0, t1))
        return false;
    const double dx = x1 - x0, dy = y1 - y0;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}

using SegmentKey = std::array<std::int64_t, 4>;

// Segments as sorted keys on a 1/64 pixel lattice, each remembering its
// ink box; with `clip`, only their parts inside it count (solid lines,
// which look the same however far they run past it).
std::vector<std::pair<SegmentKey, Box>> segmentKeys(const Segments& segs, double dx, double dy,
                                                    const Box* clip, double pad) {
    std::vector<std::pair<SegmentKey, Box>> keys;
    keys.reserve(segs.size() / 4);
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
        double x0 = segs[i] + dx, y0 = segs[i + 1] + dy, x1 = segs[i + 2] + dx, y1 = segs[i + 3] + dy;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
        const Box ink = grown({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, pad);
        if (clip && !clipSegment(x0, y0, x1, y1, *clip)) continue;
        auto lattice = [](double v) { return static_cast<std::int64_t>(std::llround(v * 64)); };
        SegmentKey key{lattice(x0), lattice(y0), lattice(x1), lattice(y1)};
        if (std::tie(key[2], key[3]) < std::tie(key[0], key[1])) // either direction draws the same
            key = {key[2], key[3], key[0], key[1]};
        keys.emplace_back(key, ink);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return keys;
}

// Segments of one kind: those found in only one of the scenes are redrawn.
void segmentDamage(const Segments& before, const Segments& after, double dx, double dy, const Box* clip,
                   double pad, std::vector<Box>& damage) {
    const auto old = segmentKeys(before, dx, dy, clip, pad);
    const auto now = segmentKeys(after, 0, 0, clip, pad);
    std::size_t i = 0, j = 0;
    while (i < old.size() || j < now.size()) {
        if (j == now.size() || (i < old.size() && old[i].first < now[j].first)) {
            damage.push_back(old[i++].second);
        } else if (i == old.size() || now[j].first < old[i].first) {
            damage.push_back(now[j++].second);
        } else {
            ++i;
            ++j;
        }
    }
}

bool touches(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The segments of `segs` within `reach` of the box.
Segments segmentsNear(const Segments& segs, const Box& box, double reach) {
    const Box near = grown(box, reach);
    Segments out;
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
        const double x0 = segs[i], y0 = segs[i + 1], x1 = segs[i + 2], y1 = segs[i + 3];
        if (touches({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, near))
            out.insert(out.end(), {x0, y0, x1, y1});
    }
    return out;
}

// Runs of a polyline whose pieces come within `reach` of the box, each with
// the points at both ends of its pieces; a lone point is kept when near.
void runsNear(const Polyline& line, const Box& box, double reach, std::vector<Polyline>& out) {
    const Box near = grown(box, reach);
    const std::size_t n = line.size() / 2;
    if (n == 1) {
        if (touches({line[0], line[1], line[0], line[1]}, near)) out.push_back(line);
        return;
    }
    Polyline run;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x0 = line[2 * i], y0 = line[2 * i + 1], x1 = line[2 * i + 2], y1 = line[2 * i + 3];
        // A piece with a non-finite end breaks the line; bounds of NaN never touch.
        if (touches({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, near)) {
            if (run.empty()) run.insert(run.end(), {x0, y0});
            run.insert(run.end(), {x1, y1});
        } else if (!run.empty()) {
            out.push_back(std::move(run));
            run.clear();
        }
    }
    if (!run.empty()) out.push_back(std::move(run));
}

bool polylineNear(const Polyline& line, const Box& box, double reach) {
    const Box near = grown(box, reach);
    for (std::size_t i = 0; i + 1 < line.size(); i += 2)
        if (touches({line[i], line[i + 1], line[i], line[i + 1]}, near)) return true;
    // A piece may cross the box with both ends outside it.
    std::vector<Polyline> runs;
    runsNear(line, box, reach, runs);
    return !runs.empty();
}

} // namespace

Scene sceneWithin(const Scene& scene, const Box& box, const Theme& theme) {
    Scene out;
    out.width = scene.width;
    out.height = scene.height;
    out.style = scene.style;
    constexpr double kRim = 2; // antialiased edges
    out.gridMinor = segmentsNear(scene.gridMinor, box, kGridWidth + kRim);
    out.gridMajor = segmentsNear(scene.gridMajor, box, kGridWidth + kRim);
    out.axes = segmentsNear(scene.axes, box, theme.axisWidth + kRim);
    out.ticks = segmentsNear(scene.ticks, box, theme.axisWidth + kRim);
    // Guides are dashed from each segment's start: kept whole.
    out.guides = segmentsNear(scene.guides, box, kGuideWidth + kRim);
    for (const Arrow& arrow : scene.arrows)
        if (touches(arrowInkBox(arrow), box)) out.arrows.push_back(arrow);
    for (const Label& label : scene.labels)
        if (touches(labelInkBox(label, scene.style, theme), box)) out.labels.push_back(label);
    for (const PointRecord& point : scene.points)
        if (touches(pointInkBox(point, scene.style), box)) out.points.push_back(point);
    for (const FillRecord& fill : scene.fills) {
        FillRecord kept = fill;
        kept.polys.clear();
        kept.rects.clear();
        for (const Polyline& poly : fill.polys)
            if (polylineNear(poly, box, kRim)) kept.polys.push_back(poly);
        for (std::size_t i = 0; i + 3 < fill.rects.size(); i += 4) {
            const double* r = fill.rects.data() + i;
            if (touches({r[0], r[1], r[0] + r[2], r[1] + r[3]}, grown(box, kRim)))
                kept.rects.insert(kept.rects.end(), r, r + 4);
        }
        out.fills.push_back(std::move(kept));
    }
    for (const CurveRecord& curve : scene.curves) {
        CurveRecord kept = curve;
        kept.lines.clear();
        const double reach = curveWidth(curve, theme) / 2 + kRim;
        if (dashPattern(curve, scene.style, curveWidth(curve, theme)).empty()) {
            for (const Polyline& line : curve.lines) runsNear(line, box, reach, kept.lines);
        } else {
            for (const Polyline& line : curve.lines)
                if (polylineNear(line, box, reach)) kept.lines.push_back(line);
        }
        kept.segs = segmentsNear(curve.segs, box, reach);
        out.curves.push_back(std::move(kept));
    }
    out.image = scene.image;
    return out;
}

double boxArea(const Box& box) {
    return std::max(0.0, box.right - box.left) * std::max(0.0, box.bottom - box.top);
}

std::optional<std::vector<Box>> panDamage(const Scene& before, const Scene& after, double dx, double dy,
                                          const Theme& theme) {
    const double w = after.width, h = after.height;
    if (!std::isfinite(dx) || !std::isfinite(dy) || before.width != w || before.height != h ||
        before.style != after.style || before.image || after.image ||
        !sameCurveRecords(before.curves, after.curves) || !sameFillRecords(before.fills, after.fills))
        return std::nullopt;
    // What of the new rectangle the moved frame covers.
    const Box overlap{std::max(0.0, dx), std::max(0.0, dy), std::min(w, w + dx), std::min(h, h + dy)};
    if (overlap.right <= overlap.left || overlap.bottom <= overlap.top) return std::nullopt;

    // Within this much of an old edge that now lies inside the rectangle,
    // strokes lacked their pieces beyond the edge: the widest curve (a
    // selected one is drawn 2 px wider) with its antialiased rim.
    double widest = theme.curveWidth;
    for (const auto& curve : after.curves) widest = std::max(widest, curveWidth(curve, theme));
    const double seam = widest / 2 + 1 + 2;
    const Box kept{dx > 0 ? overlap.left + seam : overlap.left, dy > 0 ? overlap.top + seam : overlap.top,
                   dx < 0 ? overlap.right - seam : overlap.right,
                   dy < 0 ? overlap.bottom - seam : overlap.bottom};
    if (kept.right <= kept.left || kept.bottom <= kept.top) return std::nullopt;

    std::vector<Box> damage;
    // The rectangle less the kept part: columns left and right of it, and
    // above and below it between them.
    damage.push_back({0, 0, kept.left, h});
    damage.push_back({kept.right, 0, w, h});
    damage.push_back({kept.left, 0, kept.right, kept.top});
    damage.push_back({kept.left, kept.bottom, kept.right, h});

    const FigureStyle style = after.style;
    segmentDamage(before.gridMinor, after.gridMinor, dx, dy, &overlap, kGridWidth + 2, damage);
    segmentDamage(before.gridMajor, after.gridMajor, dx, dy, &overlap, kGridWidth + 2, damage);
    segmentDamage(before.axes, after.axes, dx, dy, &overlap, theme.axisWidth + 2, damage);
    segmentDamage(before.ticks, after.ticks, dx, dy, &overlap, theme.axisWidth + 2, damage);
    // Guides are dashed from their start: one that starts elsewhere differs all along.
    segmentDamage(before.guides, after.guides, dx, dy, nullptr, kGuideWidth + 2, damage);

    itemDamage(
        before.labels, after.labels, dx, dy,
        [](const Label& a, const Label& b) {
            return a.text == b.text && a.kind == b.kind && a.anchor == b.anchor && a.baseline == b.baseline &&
                   a.ref == b.ref;
        },
        [&](const Label& label) { return labelInkBox(label, style, theme); }, damage);
    itemDamage(
        before.points, after.points, dx, dy,
        [](const PointRecord& a, const PointRecord& b) {
            return a.id == b.id && a.series == b.series && a.colored == b.colored && a.open == b.open &&
                   a.color == b.color;
        },
        [&](const PointRecord& point) { return pointInkBox(point, style); }, damage);
    itemDamage(
        before.arrows, after.arrows, dx, dy, [](const Arrow& a, const Arrow& b) { return a.dir == b.dir; },
        arrowInkBox, damage);

    const Box whole{0, 0, w, h};
    std::vector<Box> inside;
    for (const Box& box : damage) {
        const Box cut{std::max(box.left, whole.left), std::max(box.top, whole.top),
                      std::min(box.right, whole.right), std::min(box.bottom, whole.bottom)};
        if (cut.right > cut.left && cut.bottom > cut.top) inside.push_back(cut);
    }
    return inside;
}

std::vector<Box> mergeBoxes(std::vector<Box> boxes, std::size_t most) {
    std::erase_if(boxes, [](const Box& b) { return !(b.right > b.left && b.bottom > b.top); });
    auto cost = [&](std::size_t i, std::size_t j) {
        return boxArea(unite(boxes[i], boxes[j])) - boxArea(boxes[i]) - boxArea(boxes[j]);
    };
    auto mergeInto = [&](std::size_t i, std::size_t j) {
        boxes[i] = unite(boxes[i], boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (cost(i, j) <= kMergeSlack) {
                    mergeInto(i, j);
                    merged = true;
                }
    }
    while (boxes.size() > std::max<std::size_t>(most, 1)) {
        std::size_t bi = 0, bj = 1;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (const double c = cost(i, j); c < best) best = c, bi = i, bj = j;
        mergeInto(bi, bj);
    }
    return boxes;
}

} // namespace graph
