// Points with their labels, the guide lines of exam figures and the curve
// names of exam figures, each label moved until it collides with nothing.
#include "graph/plots/point_labels.h"

#include "graph/plots/label_boxes.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace graph {

namespace {

// Adds point markers, their labels and guides, and the names of curves to a scene that is filled
// step by step. Each placed label is appended to scene.labels at once, so later placements avoid
// it; the result therefore depends on the order of the graphables. Point labels turn around their
// point, while curve names slide up and down from the rightmost usable point of the curve.
// addCurveNames finds curves by id in scene.curves, so those records must be there before it runs.
// Positions are screen pixels, with y growing downwards.
constexpr double kPi = std::numbers::pi;

bool isExam(const Scene& scene) { return scene.style == FigureStyle::Exam; }

double fontSizeOf(FigureStyle style) { return style == FigureStyle::Exam ? 15 : 13; }

// Existing labels are measured at the caller's font size, and each marker counts as a 6 px square
// around its point. It scans everything placed so far, so the cost grows with the scene.
bool collides(const Box& box, const Scene& scene, double fontSize) {
    bool exam = isExam(scene);
    for (const Label& other : scene.labels)
        if (boxesOverlap(box, labelBox(other, fontSize, exam))) return true;
    for (const PointRecord& p : scene.points)
        if (boxesOverlap(box, Box{p.x - 3, p.y - 3, p.x + 3, p.y + 3})) return true;
    return false;
}

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

bool farOutside(const Viewport& vp, double sx, double sy, double margin) {
    return sx < -margin || sx > vp.width + margin || sy < -margin || sy > vp.height + margin;
}

// A guide's label text: the person's replacement, nothing at 0, else the
// coordinate.
std::string guideLabelText(const std::optional<std::string>* replacement, double value,
                           const SceneOptions& options, double scale) {
    // The double dereference needs an optional that holds a value. addGuides ensures this by
    // calling only when `shown` is true. An empty replacement keeps the guide line but drops its
    // text.
    if (replacement) return **replacement;
    if (value == 0) return {};
    return options.coordText(value, scale);
}

void addGuides(Scene& scene, const engine::Graphable& g, const engine::PointGraph& p, double sx, double sy,
               const Viewport& vp, const SceneOptions& options) {
    if (!options.axes) return;
    // Three outcomes: no entry gives a guide with the default text, an entry without a value hides
    // the guide and its label, and an entry with text replaces the coordinate.
    auto lookup = [&](const std::string& key) -> std::pair<bool, const std::optional<std::string>*> {
        auto it = options.guideText.find(key);
        if (it == options.guideText.end()) return {true, nullptr};
        return {it->second.has_value(), &it->second};
    };
    if (ymin(vp) <= 0 && 0 <= ymax(vp)) {
        double axisY = toScreenY(vp, 0);
        std::string key = g.id + ":x";
        auto [shown, replacement] = lookup(key);
        // A point within 1 px of the axis gets no guide, since the line would have no visible
        // length.
        if (std::fabs(sy - axisY) > 1 && shown) {
            scene.guides.insert(scene.guides.end(), {sx, sy, sx, axisY});
            std::string text = guideLabelText(replacement, p.x, options, vp.scale);
            if (!text.empty()) {
                // The text goes on the far side of the axis from the point, clear of the guide
                // line. For a point at y = 3 it hangs 5 px below the x axis.
                bool above = p.y >= 0;
                scene.labels.push_back(Label{sx, above ? axisY + 5 : axisY - 5, text, LabelKind::Guide,
                                             Anchor::Middle, above ? Baseline::Top : Baseline::Bottom, key});
            }
        }
    }
    if (xmin(vp) <= 0 && 0 <= xmax(vp)) {
        double axisX = toScreenX(vp, 0);
        std::string key = g.id + ":y";
        auto [shown, replacement] = lookup(key);
        if (std::fabs(sx - axisX) > 1 && shown) {
            scene.guides.insert(scene.guides.end(), {sx, sy, axisX, sy});
            std::string text = guideLabelText(replacement, p.y, options, vp.scale);
            if (!text.empty()) {
                // The same rule sideways: a point at x = 2 has its y value to the left of the y
                // axis, ending 6 px before it.
                bool right = p.x >= 0;
                scene.labels.push_back(Label{right ? axisX - 6 : axisX + 6, sy, text, LabelKind::Guide,
                                             right ? Anchor::End : Anchor::Start, Baseline::Middle, key});
            }
        }
    }
}

void addPlacedLabel(Scene& scene, double sx, double sy, double radius, std::string text,
                    std::optional<ScreenPoint> centroid, double fontSize) {
    // The place must be computed first, because the next statement moves `text` away.
    LabelPlace place = placeLabel(sx, sy, radius, text, scene, centroid, fontSize);
    scene.labels.push_back(
        Label{place.x, place.y, std::move(text), LabelKind::Point, place.anchor, place.baseline, {}});
}

// Whether an exam figure writes the graphable's name beside its curve.
bool namedKind(const engine::Graphable& g) {
    using namespace engine;
    return visitKinds(
        g.data, onKinds<CurveGraph, ImplicitGraph, ParametricGraph, PolarGraph, CobwebGraph>([](const auto&) {
            return true;
        }),
        // Points carry their own labels; the rest have no curve to name.
        onKinds<PointGraph, ShapeGraph, ScatterGraph, FieldGraph, ComplexGraph, SurfaceGraph, AngleGraph>(
            [](const auto&) { return false; }));
}

} // namespace

// Starts in the direction leading away from the centroid and tries eight directions 45° apart,
// taking the first whose box lies 2 px inside the scene and hits nothing. If all fail it returns
// the first one, so a label may overlap but is never lost.
LabelPlace placeLabel(double px, double py, double radius, const std::string& text, const Scene& scene,
                      std::optional<ScreenPoint> centroid, double fontSize) {
    // With no usable centroid the label starts up and to the right, as negative dy is upwards on
    // screen.
    double dx = 1, dy = -1;
    if (centroid && std::hypot(px - centroid->x, py - centroid->y) > 1) {
        dx = px - centroid->x;
        dy = py - centroid->y;
    }
    double theta = std::atan2(dy, dx);
    double width = static_cast<double>(textLength(text)) * fontSize * 0.55;

    // Turns in multiples of 45°, alternating sides so that the smallest departures from the
    // preferred direction come first and the opposite side comes last.
    constexpr std::array<int, 8> kOrder{0, 1, -1, 2, -2, 3, -3, 4};
    std::optional<LabelPlace> first;
    for (int k : kOrder) {
        double phi = theta + k * kPi / 4;
        double c = std::cos(phi), s = std::sin(phi);
        // 0.38 is close to sin 22.5°, so each 45° sector gets its own anchor and baseline, and the
        // text grows away from the point. At phi = -45° c is 0.71 and s is -0.71, giving Start and
        // Bottom: text above and to the right.
        LabelPlace place{px + radius * c, py + radius * s,
                         c > 0.38    ? Anchor::Start
                         : c < -0.38 ? Anchor::End
                                     : Anchor::Middle,
                         s > 0.38    ? Baseline::Top
                         : s < -0.38 ? Baseline::Bottom
                                     : Baseline::Middle};
        if (!first) first = place;
        Box box = anchoredBox(place.x, place.y, width, fontSize, place.anchor, place.baseline);
        if (boxInside(box, scene.width, scene.height, 2) && !collides(box, scene, fontSize)) return place;
    }
    return *first;
}

void addPoints(Scene& scene, const engine::Graphables& graphables, const Viewport& vp,
               const SceneOptions& options) {
    bool exam = options.style == FigureStyle::Exam;
    double fontSize = fontSizeOf(options.style);

    std::optional<ScreenPoint> centroid;
    {
        int count = 0;
        double sumX = 0, sumY = 0;
        for (const auto& g : graphables)
            if (const auto* p = g.as<engine::PointGraph>()) {
                double sx = toScreenX(vp, p->x), sy = toScreenY(vp, p->y);
                if (!finite(sx, sy)) continue;
                sumX += sx;
                sumY += sy;
                ++count;
            }
        // A single point would be its own centroid and give no direction. Points outside the view
        // still count here, as long as their screen position is finite.
        if (count >= 2) centroid = ScreenPoint{sumX / count, sumY / count};
    }

    for (const auto& g : graphables) {
        const auto* p = g.as<engine::PointGraph>();
        if (!p) continue;
        double sx = toScreenX(vp, p->x), sy = toScreenY(vp, p->y);
        if (!finite(sx, sy) || farOutside(vp, sx, sy, 20)) continue;
        // The marker goes in before its label, so the label search also keeps clear of the point
        // it belongs to.
        scene.points.push_back(PointRecord{g.id, sx, sy, 0, false, false, std::nullopt});
        if (exam) {
            addGuides(scene, g, *p, sx, sy, vp, options);
            if (!g.label.empty()) addPlacedLabel(scene, sx, sy, 8, g.label, centroid, fontSize);
        } else if (options.pointLabels) {
            std::string text = g.label.empty() ? std::string() : g.label + " ";
            text += withMinusSign("(" + options.coordText(p->x, vp.scale) + ", " +
                                  options.coordText(p->y, vp.scale) + ")");
            addPlacedLabel(scene, sx, sy, 10, std::move(text), centroid, fontSize);
        }
    }
}

void addCurveNames(Scene& scene, const engine::Graphables& graphables, const SceneOptions& options) {
    if (options.style != FigureStyle::Exam || !options.curveLabels) return;
    constexpr double kInset = 24, kFont = 15, kStep = 18;
    auto inside = [&](double x, double y) {
        return x >= kInset && x <= scene.width - kInset && y >= kInset && y <= scene.height - kInset;
    };
    auto boxAt = [&](const Label& label) {
        // Names and the labels already present are measured by this one rule, at 0.5 of the font
        // size per character and one line high, rather than by labelBox.
        return anchoredBox(label.x, label.y, static_cast<double>(textLength(label.text)) * kFont * 0.5, kFont,
                           label.anchor, label.baseline);
    };
    auto overlapsAny = [&](const Label& label) {
        Box box = boxAt(label);
        for (const Label& other : scene.labels)
            if (boxesOverlap(box, boxAt(other))) return true;
        return false;
    };

    for (const auto& g : graphables) {
        if (!namedKind(g) || g.label.empty()) continue;
        // A case-by-case definition ({x < 1: x, 2}) has no one-line name:
        // its source would be set across the curves, so it gets none.
        if (g.label.find('{') != std::string::npos) continue;
        const CurveRecord* record = nullptr;
        // The id must match exactly. A cobweb's ":diagonal" and ":path" records are passed over,
        // and its name goes to the function graph.
        for (const auto& c : scene.curves)
            if (c.id == g.id) {
                record = &c;
                break;
            }
        if (!record) continue;

        std::optional<ScreenPoint> best;
        auto consider = [&](double x, double y) {
            // Keeps the rightmost vertex at least 24 px from each edge. On equal x the first one
            // found stays.
            if (inside(x, y) && (!best || x > best->x)) best = ScreenPoint{x, y};
        };
        for (const auto& line : record->lines)
            for (std::size_t i = 0; i + 1 < line.size(); i += 2) consider(line[i], line[i + 1]);
        for (std::size_t i = 0; i + 3 < record->segs.size(); i += 4) {
            consider(record->segs[i], record->segs[i + 1]);
            consider(record->segs[i + 2], record->segs[i + 3]);
        }
        if (!best) continue;

        // End and Bottom put the text up and to the left of the chosen vertex, ending 4 px before
        // it and 6 px above it.
        Label label{best->x - 4, best->y - 6, g.label, LabelKind::Curve, Anchor::End, Baseline::Bottom, {}};
        double y0 = label.y;
        // Tries offsets of +18, -18, +36, -36 and so on up to 72 px, each from the original height
        // y0. A candidate outside the scene is skipped and the label keeps its last position. If
        // none is free, the last candidate that fitted stands.
        for (int k = 1; k <= 8 && overlapsAny(label); ++k) {
            double d = std::ceil(k / 2.0) * kStep * (k % 2 == 1 ? 1 : -1);
            double y = y0 + d;
            if (y - kFont >= 2 && y <= scene.height - 2) label.y = y;
        }
        if (label.y - kFont < 2 || label.y > scene.height - 2)
            label.y = std::clamp(label.y, 17.0, std::max(17.0, scene.height - 2));
        scene.labels.push_back(std::move(label));
    }
}

} // namespace graph
