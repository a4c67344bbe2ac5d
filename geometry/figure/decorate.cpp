/*
 * Turns a construction and its computed shapes into textbook marks in board units: labels, ticks,
 * arrows, arcs, dimension lines and centre dots. decorate first settles what depends on the figure
 * as a whole, namely which equal lengths share a tick count and which way polygon corners face. It
 * then visits the objects in construction order, and a short-lived Decorator per object appends
 * its marks to the shared result. Label collisions are resolved last, over the finished list, so
 * the order in which texts were added decides which of them give way.
 */
#include "geometry/figure/decorations.h"

#include "engine/support/visit.h"
#include "engine/syntax/utf8.h"
#include "geometry/kernel/dependencies.h"
#include "geometry/kernel/measures.h"

#include <cmath>
#include <map>
#include <numbers>

namespace geometry {

namespace {

constexpr double kRoot2 = std::numbers::sqrt2;

// Counts code points, not bytes, so a Greek letter is as wide as a Latin one although it takes two
// bytes in UTF-8.
std::size_t characters(const std::string& text) { return engine::decodeUtf8(text).size(); }

// Tick counts given automatically, by (object id, side index; −1 for a segment).
using AutoTicks = std::map<std::pair<Id, int>, int>;

// Groups equal lengths across the whole construction and numbers the groups in order of first
// appearance. With lengths 5, 3, 5, 3, 4 the fives get one tick and the threes two, while the 4
// gets no entry, so ticksFor falls through to the document's count.
AutoTicks automaticTicks(const Construction& construction, const Shapes& shapes,
                         const DisplayProps& document) {
    std::vector<std::pair<std::pair<Id, int>, double>> members;
    for (const Object& o : construction) {
        DisplayProps p = merge(document, o.props);
        // An object with its own tick count neither receives an automatic one nor counts towards a
        // group: a single other segment of the same length then stays unmarked by this function.
        if (!p.autoTicks || o.props.ticks) continue;
        auto found = shapes.find(o.id);
        if (found == shapes.end()) continue;
        // Rays and full lines are also LineShapes, but the distance between their two points is
        // not a length to compare, hence the check on the kind.
        if (auto* l = std::get_if<LineShape>(&found->second); l && o.kind() == Kind::Segment)
            members.push_back({{o.id, -1}, norm(l->b - l->a)});
        if (auto* poly = std::get_if<PolygonShape>(&found->second)) {
            const auto& sides = o.deco.sides;
            for (std::size_t i = 0; i < poly->pts.size(); ++i) {
                if (i < sides.size() && sides[i].ticks) continue;
                // The index wraps, so the last side runs from the last corner back to the first.
                members.push_back({{o.id, static_cast<int>(i)},
                                   norm(poly->pts[(i + 1) % poly->pts.size()] - poly->pts[i])});
            }
        }
    }
    std::vector<double> groups; // rounded lengths, in order of first appearance
    std::map<double, int> sizes;
    for (auto& [key, len] : members) {
        // Rounding to six decimals lets lengths that differ only by floating-point error meet in
        // one map key. It is written back into members because the last loop looks up the same
        // rounded value.
        len = std::round(len * 1e6) / 1e6;
        if (sizes[len]++ == 0) groups.push_back(len);
    }
    std::map<double, int> count;
    int next = 1;
    // Only three marks are handed out. A fourth group of equal lengths is stored with 0, which
    // ticksFor finds and returns, so those sides stay bare instead of taking the document's count.
    // Lengths that occur once use up no number.
    for (double g : groups)
        if (sizes[g] >= 2) count[g] = next <= 3 ? next++ : 0;
    AutoTicks out;
    for (const auto& [key, len] : members)
        if (auto it = count.find(len); it != count.end()) out[key] = it->second;
    return out;
}

// What one side is to carry once object, entry and document settings are resolved. held is a
// length stated for the side, shown only while the drawn side agrees with it.
struct SideMarks {
    LabelMode mode = LabelMode::Hidden;
    std::optional<std::string> text;
    int ticks = 0, arrows = 0;
    std::optional<double> held;
};

// The same for one corner; reflex picks the angle above 180 degrees, and held is in degrees.
struct CornerMarks {
    LabelMode mode = LabelMode::Hidden;
    std::optional<std::string> text;
    int arcs = 1;
    bool reflex = false;
    std::optional<double> held;
};

// Appends the marks of one object. It keeps references to the output, the object and the merged
// properties, so all three must outlive it.
class Decorator {
public:
    Decorator(Decorations& out, const Object& o, const DisplayProps& p) : m_out(out), m_o(o), m_p(p) {}

    // The key joins the object id and a part name, and a dragged label is looked up by it, so
    // changing a key loses the stored offset. The offset is added to the computed place, which
    // lets a dragged label keep following the figure.
    void text(std::string key, Vec2 at, std::string text, Vec2 push, bool approx = false) {
        DecoText t{m_o.id + ":" + key,
                   m_o.id,
                   at,
                   std::move(text),
                   m_p.fontSize,
                   true,
                   m_p.italic,
                   approx,
                   push,
                   false};
        if (auto it = m_o.deco.moved.find(t.key); it != m_o.deco.moved.end()) {
            t.at = t.at + it->second;
            t.moved = true;
        }
        m_out.texts.push_back(std::move(t));
    }
    void line(std::vector<Vec2> pts, bool fill = false) {
        // A filled line is also a closed one, so arrowheads need no repeated first point.
        m_out.lines.push_back({m_o.id, std::move(pts), fill, fill});
    }
    void dot(Vec2 at) { m_out.dots.push_back({m_o.id, at}); }

    // N is the unit normal on the side where the label goes, and m points along the side from p to
    // q. Offsets are in board units, so the marks scale with the figure.
    void side(const std::string& key, Vec2 p, Vec2 q, Vec2 N, const SideMarks& s) {
        Vec2 m = unit(q - p), h = (p + q) / 2;
        for (int j = 0; j < s.ticks; ++j) {
            // Centres the row on the midpoint: three ticks sit at −0.1, 0 and 0.1, two at −0.05
            // and 0.05.
            Vec2 c = h + m * ((j - (s.ticks - 1) / 2.0) * 0.1);
            line({c + 0.15 * N, c - 0.15 * N});
        }
        for (int j = 0; j < s.arrows; ++j) {
            // c is the tip and the wings end 0.16 behind it, so the extra 0.08 centres the arrow:
            // a single one spans −0.08 to 0.08 around the midpoint.
            Vec2 c = h + m * ((j - (s.arrows - 1) / 2.0) * 0.16 + 0.08);
            line({c - 0.16 * m + 0.12 * N, c, c - 0.16 * m - 0.12 * N});
        }
        if (s.mode == LabelMode::Hidden) return;
        std::string label;
        bool approx = false;
        if (s.mode == LabelMode::Custom) {
            label = labelText(s.text.value_or(""));
        } else {
            double real = norm(q - p);
            // Solved coordinates can miss a stated length by a tiny error, so within 1e-6 the
            // label is made from the stated value itself. Once the side differs by more, the
            // measured length is shown.
            Measure len = s.held && std::fabs(*s.held - real) < 1e-6 ? lengthOf(*s.held) : length(p, q);
            auto shown = show(len, m_p);
            label = shown.text;
            approx = shown.approx;
        }
        // Extension lines start 0.08 off the figure and pass the dimension line by 0.12. The label
        // moves out beyond the dimension line, still along N.
        if (m_p.sideStyle == SideStyle::Dimension) {
            Vec2 off = m_p.dimOffset * N;
            line({p + 0.08 * N, p + off + 0.12 * N});
            line({q + 0.08 * N, q + off + 0.12 * N});
            Vec2 a = p + off, b = q + off;
            line({a, b});
            Vec2 w = 0.07 * N;
            line({a, a + 0.2 * m + w, a + 0.2 * m - w}, true);
            line({b, b - 0.2 * m + w, b - 0.2 * m - w}, true);
            text(key, (a + b) / 2 + (0.75 * m_p.fontSize) * N, label, N, approx);
        } else {
            text(key, h + (0.85 * m_p.fontSize + 0.05) * N, label, N, approx);
        }
    }

    // Marks the angle at v between the directions to a and c: a square, one or two arcs or
    // nothing, then perhaps a label on the bisector.
    void corner(const std::string& key, Vec2 a, Vec2 v, Vec2 c, const CornerMarks& k) {
        double between = angleBetween(a, v, c);
        double m = k.reflex ? 360 - between : between;
        // As for sides, a stated angle wins while the figure matches it, here within 1e-4 degrees.
        // The test for a right angle uses h, so a held 90 counts even when the drawn corner is
        // slightly off.
        bool heldOn = k.held && std::fabs(*k.held - m) < 1e-4;
        double h = heldOn ? *k.held : m;
        bool right = std::fabs(h - 90) < 1e-6;
        Vec2 u1 = unit(a - v), u2 = unit(c - v);
        // At a straight angle the two unit vectors cancel and give no bisector, so a normal to the
        // first arm stands in. For a reflex corner the direction is flipped into the larger
        // opening.
        Vec2 b = norm(u1 + u2) < 1e-9 ? leftNormal(u1) : unit(u1 + u2);
        if (k.reflex) b = -b;
        double x = m_p.arcSize;
        // RightMark::Always draws the square mark at non-reflex corners of whatever size, even
        // with the label hidden; off 90 degrees it comes out as a slanted rhombus. Otherwise it
        // takes a right angle and a visible label mode.
        bool hidden = k.mode == LabelMode::Hidden;
        if ((!hidden || m_p.rightMark == RightMark::Always) && m_p.rightMark != RightMark::Off &&
            (right || m_p.rightMark == RightMark::Always) && !k.reflex) {
            // The mark grows with the arc size up to a limit: 0.5 gives 0.3, while 1 is capped at
            // 0.35.
            double t = std::min(0.6 * x, 0.35);
            line({v + t * u1, v + t * u1 + t * u2, v + t * u2});
        } else if (!hidden) {
            double from = std::atan2(u1.y, u1.x), to = std::atan2(u2.y, u2.x);
            // Raw atan2 differences can go the long way round: from 170 to −170 degrees is −340,
            // which the remainder turns into 20. A reflex corner then takes the other way, here
            // −340.
            double sweep = std::remainder(to - from, 2 * std::numbers::pi); // the short way
            if (k.reflex) sweep = sweep > 0 ? sweep - 2 * std::numbers::pi : sweep + 2 * std::numbers::pi;
            for (int arc = 0; arc < std::clamp(k.arcs, 1, 2); ++arc) {
                double r = x + 0.1 * arc;
                std::vector<Vec2> pts;
                // 25 points make 24 equal steps, with both ends exactly on the arms.
                for (int i = 0; i < 25; ++i) {
                    double t = from + sweep * i / 24;
                    pts.push_back(v + r * Vec2{std::cos(t), std::sin(t)});
                }
                line(std::move(pts));
            }
        }
        // The square already says 90 degrees, so the value is dropped beside it. Custom text is
        // still written, and so is the value when right marks are off.
        if (hidden || (right && k.mode == LabelMode::Value && m_p.rightMark != RightMark::Off)) return;
        std::string label;
        bool approx = false;
        if (k.mode == LabelMode::Custom) {
            label = labelText(k.text.value_or(""));
        } else {
            Measure shownAngle = heldOn && *k.held != m ? angleOf(h) : angle(a, v, c, k.reflex);
            auto shown = show(shownAngle, m_p);
            label = shown.text;
            approx = shown.approx;
        }
        text(key, v + (x + 0.9 * m_p.fontSize) * b, label, b, approx);
    }

private:
    Decorations& m_out;
    const Object& m_o;
    const DisplayProps& m_p;
};

// Points upward: y positive, or x positive when y is 0.
Vec2 upward(Vec2 n) { return n.y < 0 || (n.y == 0 && n.x < 0) ? -n : n; }

// Goes through the labels in order and tests each against the earlier ones only, so earlier labels
// keep their place. A label gets at most three pushes of 0.8 of its size and may still overlap
// after them. Dragged labels are not pushed, but later ones do move away from them.
void separate(std::vector<DecoText>& texts) {
    auto overlap = [](const DecoText& a, const DecoText& b) {
        return std::fabs(a.at.x - b.at.x) < (labelWidth(a) + labelWidth(b)) / 2 &&
               std::fabs(a.at.y - b.at.y) < (a.size + b.size) / 2;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].moved) continue;
        for (int moves = 0; moves < 3; ++moves) {
            bool hit = false;
            for (std::size_t j = 0; j < i && !hit; ++j) hit = overlap(texts[i], texts[j]);
            if (!hit) break;
            texts[i].at = texts[i].at + (0.8 * texts[i].size) * unit(texts[i].push);
        }
    }
}

} // namespace

// Empty text still counts as one character. Five characters at size 0.36 give 0.99 board units.
double labelWidth(const DecoText& text) {
    return static_cast<double>(std::max<std::size_t>(1, characters(text.text))) * text.size * 0.55;
}

Decorations decorate(const Construction& construction, const Shapes& shapes, const DisplayProps& document) {
    Decorations out;
    AutoTicks autoTicks = automaticTicks(construction, shapes, document);
    // Directions for point names away from the polygon, filled in a pass of its own because a
    // corner point can come before its polygon in the construction. A point shared by several
    // polygons keeps the direction from the last one.
    std::map<Id, Vec2> outward;
    for (const Object& o : construction) {
        auto* poly = shapeAs<PolygonShape>(shapes, o.id);
        if (!poly) continue;
        Vec2 centroid;
        for (Vec2 p : poly->pts) centroid = centroid + p;
        centroid = centroid / static_cast<double>(poly->pts.size());
        std::vector<Id> corners = cornerIds(o, construction);
        for (std::size_t i = 0; i < corners.size() && i < poly->pts.size(); ++i)
            outward[corners[i]] = unit(poly->pts[i] - centroid);
    }
    for (const Object& o : construction) {
        auto found = shapes.find(o.id);
        if (found == shapes.end()) continue;
        // p must be declared before the Decorator, which holds a reference to it.
        const DisplayProps p = merge(document, o.props);
        Decorator d(out, o, p);
        // The most specific setting wins: the side's own entry, the object's count, the automatic
        // one, then the document's. An explicit 0 at any level ends the search.
        auto ticksFor = [&](int side, std::optional<int> entry) {
            if (entry) return *entry;
            if (o.props.ticks) return *o.props.ticks;
            if (auto it = autoTicks.find({o.id, side}); it != autoTicks.end()) return it->second;
            return document.ticks;
        };
        engine::visitKinds(
            found->second,
            [&](const PointShape& s) {
                auto* free = o.as<PointDef>();
                if (!p.pointLabel || (free && free->anchor) || o.name.empty()) return;
                // Without a usable direction from a polygon, the name goes up and to the right.
                Vec2 dir = outward.count(o.id) && norm(outward[o.id]) > 0 ? outward[o.id]
                                                                          : Vec2{1 / kRoot2, 1 / kRoot2};
                d.text("name", s.at + (0.95 * p.fontSize) * dir, o.name, dir);
            },
            [&](const LineShape& s) {
                // Swapping the two ends of a segment does not move its label: the normal is turned
                // to the upper side, or to the right for a vertical one.
                Vec2 N = upward(unit(leftNormal(s.b - s.a)));
                if (o.kind() == Kind::Segment) {
                    d.side("len", s.a, s.b, N,
                           {p.segLabel, o.deco.text, ticksFor(-1, std::nullopt), p.arrows, {}});
                } else if (p.arrows != 0 || p.ticks != 0) {
                    // Rays and lines have no length to print, so only their ticks and arrows are
                    // drawn.
                    d.side("len", s.a, s.b, N, {LabelMode::Hidden, {}, p.ticks, p.arrows, {}});
                }
            },
            [&](const PolygonShape& s) {
                std::size_t n = s.pts.size();
                bool ccw = signedArea(s.pts) > 0;
                for (std::size_t i = 0; i < n; ++i) {
                    Vec2 a = s.pts[i], b = s.pts[(i + 1) % n];
                    Vec2 turn = leftNormal(b - a);
                    // The interior lies to the left of each side in a counter-clockwise polygon,
                    // so the outward normal is the right one; clockwise it is the left.
                    Vec2 N = unit(ccw ? -turn : turn);
                    SideEntry e = i < o.deco.sides.size() ? o.deco.sides[i] : SideEntry{};
                    d.side("side" + std::to_string(i), a, b, N,
                           {e.label.value_or(p.sideLabel), e.text, ticksFor(static_cast<int>(i), e.ticks),
                            e.arrows.value_or(p.arrows), e.len});
                }
                for (std::size_t i = 0; i < n; ++i) {
                    Vec2 prev = s.pts[(i + n - 1) % n], v = s.pts[i], next = s.pts[(i + 1) % n];
                    // A corner is reflex when it turns against the polygon's orientation.
                    // Counter-clockwise (0,0), (4,0), (1,1), (0,4) gives −8 at (1,1), so the angle
                    // there is measured as more than 180 degrees.
                    double turn = cross(v - prev, next - v);
                    CornerEntry e = i < o.deco.corners.size() ? o.deco.corners[i] : CornerEntry{};
                    d.corner("corner" + std::to_string(i), prev, v, next,
                             {e.label.value_or(p.cornerLabel), e.text, e.arcs.value_or(p.angleArcs),
                              ccw ? turn < 0 : turn > 0, e.deg});
                }
                if (p.areaLabel != LabelMode::Hidden) {
                    Vec2 centroid;
                    for (Vec2 q : s.pts) centroid = centroid + q;
                    centroid = centroid / static_cast<double>(n);
                    if (p.areaLabel == LabelMode::Custom) {
                        d.text("area", centroid, labelText(o.deco.text.value_or("")), {0, 1});
                    } else {
                        auto shown = show(areaOf(std::fabs(signedArea(s.pts)), false), p);
                        d.text("area", centroid, shown.text, {0, 1}, shown.approx);
                    }
                }
            },
            [&](const CircleShape& s) {
                if (p.centerMark) d.dot(s.c);
                Vec2 diag{1 / kRoot2, 1 / kRoot2};
                if (p.circleLine == CircleLine::Radius) d.line({s.c, s.c + s.r * diag});
                if (p.circleLine == CircleLine::Diameter) d.line({s.c - s.r * diag, s.c + s.r * diag});
                CircleValue value = p.circleValue;
                if (value == CircleValue::Hidden && !o.deco.text) return;
                // Custom text shows even when the value is hidden; treating it as a radius only
                // decides where it is placed.
                if (value == CircleValue::Hidden) value = CircleValue::Radius;
                bool alongLine = p.circleLine != CircleLine::None &&
                                 (value == CircleValue::Radius || value == CircleValue::Diameter);
                std::string label;
                bool approx = false;
                if (o.deco.text) {
                    label = labelText(*o.deco.text);
                } else {
                    auto measures = measuresOf(o, found->second);
                    // The index serves both measuresOf and kPrefixes, so the order of the two must
                    // stay in step.
                    std::size_t index = value == CircleValue::Radius     ? 0
                                        : value == CircleValue::Diameter ? 1
                                        : value == CircleValue::Area     ? 2
                                                                         : 3;
                    auto shown = show(measures[index].second, p);
                    static constexpr const char* kPrefixes[] = {"r = ", "d = ", "S = ", "l = "};
                    label = (alongLine ? "" : kPrefixes[index]) + shown.text;
                    approx = shown.approx;
                }
                if (alongLine) {
                    Vec2 left = leftNormal(diag);
                    // The label sits halfway along a drawn radius, or at the centre of a drawn
                    // diameter, shifted to the left of the line.
                    double along = p.circleLine == CircleLine::Radius ? s.r / 2 : 0;
                    d.text("value", s.c + along * diag + (0.8 * p.fontSize) * left, label, left, approx);
                } else {
                    d.text("value", s.c + (s.r + 1.1 * p.fontSize) * diag, label, diag, approx);
                }
            },
            [&](const EllipseShape& s) {
                if (p.centerMark) d.dot(s.c);
                if (p.areaLabel == LabelMode::Hidden) return;
                Vec2 at = s.c - Vec2{0, 1.2 * p.fontSize};
                if (p.areaLabel == LabelMode::Custom) {
                    d.text("area", at, labelText(o.deco.text.value_or("")), {0, -1});
                } else {
                    auto shown = show(areaOf(std::numbers::pi * s.rx * s.ry, true), p);
                    d.text("area", at, shown.text, {0, -1}, shown.approx);
                }
            },
            [&](const AngleShape& s) {
                d.corner("angle", s.a, s.v, s.c, {p.angleLabel, o.deco.text, p.angleArcs, false, {}});
            },
            engine::onKinds<TextShape, ImageShape, PathShape>([](const auto&) {}));
    }
    // Has to run after the last text is added, since it compares finished positions.
    separate(out.texts);
    return out;
}

} // namespace geometry
