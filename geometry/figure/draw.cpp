/*
 * Turns shapes and their decorations into display elements in pixels, and measures the extent of a
 * figure in board units. A style is first resolved into a Look, which a Drawer combines with each
 * object's own colour and highlight. draw sorts the elements into layers and joins them bottom
 * first, so stacking depends on the type of element before construction order. bounds works from
 * the same shapes and decorations but needs no style or scale.
 */
#include "geometry/figure/draw.h"

#include "engine/support/visit.h"
#include "engine/syntax/utf8.h"
#include "graph/style/colour.h"
#include "graph/style/palette_tokens.h"

#include <array>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

constexpr const char* kPaperFonts = "'Times New Roman', 'KaTeX_Main', serif";
constexpr const char* kExamPaperFonts = "'Times New Roman', 'KaTeX_Main', 'Nanum Myeongjo', serif";

// What a style paints each part of the figure with.
struct Look {
    // Each colour is a CSS colour text. An unset polygonFill leaves closed shapes without a fill
    // unless they have their own colour, and an unset halo leaves text without one.
    std::string line, constructed, circle, polygonLine, ink, deco, label;
    std::string accent; // outlines of highlighted images
    std::optional<std::string> polygonFill, halo;
    double lineWidth, constructedWidth, decoWidth, dotRadius;
    std::string dot;
    // Points: free and constructed.
    std::string freeFill, freeRing, builtFill, builtRing;
    // A ring width of 0 means the point is drawn without an outline.
    double freeRingWidth, freeRadius, builtRingWidth, builtRadius;
    double haloWidth = 0;
    std::string font;
    // Both a switch and a value: above 0, object colours apply and closed shapes are filled with
    // them at this opacity.
    double colourFillOpacity = 0; // 0: object colours are not used
    bool highlights = false;
};

std::string token(graph::Token t, bool dark) { return graph::colourText(graph::tokenColour(t, dark)); }

// Only the Screen style follows the light or dark theme, through the palette tokens. The other
// styles use fixed colours and ignore dark.
Look lookOf(FigureStyle style, bool dark) {
    Look k;
    switch (style) {
    case FigureStyle::Screen: {
        std::string curve2 = token(graph::Token::Curve2, dark);
        k.line = k.polygonLine = curve2;
        k.constructed = token(graph::Token::Curve4, dark);
        k.circle = token(graph::Token::Curve3, dark);
        k.polygonFill = token(graph::Token::AccentSoft, dark);
        k.ink = k.label = token(graph::Token::Ink, dark);
        k.deco = k.dot = token(graph::Token::Ink2, dark);
        k.halo = token(graph::Token::Paper, dark);
        k.haloWidth = 3;
        k.lineWidth = 2.25;
        k.constructedWidth = 1.75;
        k.decoWidth = 1.4;
        k.dotRadius = 2.5;
        k.freeFill = k.accent = token(graph::Token::Accent, dark);
        k.freeRing = token(graph::Token::Paper, dark);
        k.freeRingWidth = 2;
        k.freeRadius = 5;
        k.builtFill = token(graph::Token::Paper, dark);
        k.builtRing = k.ink;
        k.builtRingWidth = 1.75;
        k.builtRadius = 4;
        k.font = kPaperFonts;
        k.colourFillOpacity = 0.16;
        k.highlights = true;
        return k;
    }
    // No object colours, fills or point rings here, and free and constructed points look the same.
    // Highlights still work.
    case FigureStyle::Exam: {
        // The worksheet's ink and paper.
        k.line = k.polygonLine = k.constructed = k.circle = k.ink = k.deco = k.label = k.dot = "#000000";
        k.halo = "#ffffff";
        k.haloWidth = 3;
        k.lineWidth = k.constructedWidth = 1.5;
        k.decoWidth = 1.2;
        k.dotRadius = 2.5;
        k.freeFill = k.builtFill = k.freeRing = k.builtRing = k.accent = "#000000";
        k.freeRingWidth = k.builtRingWidth = 0;
        k.freeRadius = k.builtRadius = 3;
        k.font = kExamPaperFonts;
        k.highlights = true;
        return k;
    }
    // Both paper styles leave highlights off and set no halo.
    case FigureStyle::ScreenPaper:
    case FigureStyle::ExamPaper: {
        bool exam = style == FigureStyle::ExamPaper;
        // Other sizes follow from this one stroke width: 1.4 gives dots of radius 1.96 and points
        // of radius 2.52, 1.8 gives 2.52 and 3.24.
        double w = exam ? 1.4 : 1.8;
        k.ink = k.label = k.deco = k.dot = exam ? "#000000" : "#1a1d24";
        k.line = k.polygonLine = k.constructed = k.circle = exam ? "#000000" : "#2b5fbf";
        if (!exam) k.polygonFill = "rgba(43, 95, 191, 0.1)";
        k.lineWidth = k.constructedWidth = w;
        k.decoWidth = 0.85 * w;
        k.dotRadius = 1.4 * w;
        k.freeFill = k.builtFill = k.ink;
        k.freeRingWidth = k.builtRingWidth = 0;
        k.freeRadius = k.builtRadius = 1.8 * w;
        k.font = exam ? kExamPaperFonts : kPaperFonts;
        k.colourFillOpacity = exam ? 0 : 0.14;
        return k;
    }
    }
    return k;
}

// Two decimals of a pixel: 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// The colour an object asks for: a palette slot or its own hex value.
std::optional<graph::Colour> objectColour(const Object& o, bool dark) {
    // No colour of its own means the caller keeps the style's colour. A two-character text
    // starting with c is a palette slot, so c3 asks for curve colour 3; other texts are parsed as
    // a colour.
    if (!o.color) return std::nullopt;
    if (o.color->size() == 2 && (*o.color)[0] == 'c')
        return graph::paletteCurveColour((*o.color)[1] - '0', dark);
    return graph::parseColour(*o.color);
}

// Takes the colour by value, so replacing the alpha leaves the caller's colour as it was.
std::string withOpacity(graph::Colour c, double alpha) {
    c.alpha = alpha;
    return graph::colourText(c);
}

// Compares whole words only: cm is a unit, but cma is three variables. A lone m or g counts as a
// unit too and is set upright.
bool isUnitOrFunctionWord(const std::u32string& w) {
    static const std::array<std::u32string_view, 13> words = {
        U"cm", U"mm", U"m", U"km", U"kg", U"g", U"L", U"mL", U"sin", U"cos", U"tan", U"log", U"ln"};
    for (auto word : words)
        if (w == word) return true;
    return false;
}

// Covers Latin and Greek letters. Digits, spaces and signs end a word, so the cm in 5cm is still
// recognised.
bool isLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x391 && c <= 0x3C9);
}
// Only these are set in italics; capitals such as point names stay upright.
bool isLowerLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 0x3B1 && c <= 0x3C9); }

// Holds what stays the same for one drawing: the options and the Look made from them. The options
// are kept by reference and must outlive it.
class Drawer {
public:
    Drawer(const DrawOptions& options) : m_o(options), m_k(lookOf(options.style, options.dark)) {}

    // Board to screen, then rounded, so positions that pass through here have at most two
    // decimals.
    Vec2 at(Vec2 p) const {
        Vec2 s = m_o.toScreen(p);
        return {round2(s.x), round2(s.y)};
    }
    std::vector<Vec2> at(const std::vector<Vec2>& pts) const {
        std::vector<Vec2> out;
        out.reserve(pts.size());
        for (Vec2 p : pts) out.push_back(at(p));
        return out;
    }

    struct Colours {
        std::string stroke;
        std::optional<std::string> fill;
        double width;
    };
    // Starts from the style's stroke and width, then lets the object's own colour replace the
    // stroke and, for closed shapes, the fill.
    Colours coloursOf(const Object& o, const std::string& stroke, double width, bool closed) const {
        Colours c{stroke, closed ? m_k.polygonFill : std::nullopt, width};
        if (m_k.colourFillOpacity > 0)
            if (auto own = objectColour(o, m_o.dark)) {
                // The stroke keeps the opacity of the object's colour, while the fill takes the
                // style's, which lets lines and labels show through.
                c.stroke = withOpacity(*own, own->alpha);
                if (closed) c.fill = withOpacity(*own, m_k.colourFillOpacity);
            }
        // Applied last, so a highlighted object is 4 pixels wide whatever its usual width.
        if (m_k.highlights && m_o.highlighted.count(o.id)) c.width = 4;
        return c;
    }

    Look look() const { return m_k; }
    const DrawOptions& options() const { return m_o; }

private:
    const DrawOptions& m_o;
    Look m_k;
};

} // namespace

// Splits text into upright and italic runs the way mathematics is set. "AB = 2x cm" becomes "AB =
// 2" upright, "x" italic and " cm" upright.
std::vector<TextRun> mathRuns(const std::string& text, bool italic) {
    std::vector<TextRun> runs;
    // Neighbouring pieces of the same style are joined, so adding one character at a time does not
    // give one run per character.
    auto add = [&](const std::string& piece, bool it) {
        if (piece.empty()) return;
        if (!runs.empty() && runs.back().italic == it) runs.back().text += piece;
        else runs.push_back({piece, it});
    };
    if (!italic) {
        add(text, false);
        return runs;
    }
    auto cps = engine::decodeUtf8(text);
    std::size_t i = 0;
    while (i < cps.size()) {
        if (!isLetter(cps[i].value)) {
            add(engine::encodeUtf8(cps[i].value), false);
            ++i;
            continue;
        }
        // Takes the whole word before deciding, because its first letter alone cannot tell sin
        // from a product of variables.
        std::size_t end = i;
        std::u32string word;
        while (end < cps.size() && isLetter(cps[end].value)) word += cps[end++].value;
        bool upright = isUnitOrFunctionWord(word);
        for (std::size_t k = i; k < end; ++k)
            add(engine::encodeUtf8(cps[k].value), !upright && isLowerLetter(cps[k].value));
        i = end;
    }
    return runs;
}

// Each kind of element collects in its own list, and the lists are joined at the end. An object
// without a computed shape is skipped; its decorations are drawn if the caller passes them.
std::vector<DisplayElement> draw(const Construction& objects, const Shapes& shapes,
                                 const Decorations& decorations, const DrawOptions& options) {
    Drawer d(options);
    const Look k = d.look();
    std::vector<DisplayElement> images, closedShapes, strokes, decoStrokes, dots, points, labels, texts;
    for (const Object& o : objects) {
        auto found = shapes.find(o.id);
        if (found == shapes.end()) continue;
        engine::visitKinds(
            found->second,
            [&](const PointShape& s) {
                auto* def = o.as<PointDef>();
                // Anchor points stay invisible unless the caller lists them in visibleAnchors.
                if (def && def->anchor && !options.visibleAnchors.count(o.id)) return;
                bool free = s.free;
                Paint paint;
                paint.fill = free ? k.freeFill : k.builtFill;
                // An own colour replaces the fill only; the ring keeps the style's colour.
                if (auto own = objectColour(o, options.dark); own && k.colourFillOpacity > 0)
                    paint.fill = graph::colourText(*own);
                double ring = free ? k.freeRingWidth : k.builtRingWidth;
                if (ring > 0) {
                    paint.stroke = free ? k.freeRing : k.builtRing;
                    paint.width = ring;
                }
                // Overrides the ring, and adds one in a style whose points have none.
                if (k.highlights && options.highlighted.count(o.id)) {
                    paint.stroke = k.ink;
                    paint.width = 3;
                }
                points.push_back(CircleElement{d.at(s.at), free ? k.freeRadius : k.builtRadius, paint});
            },
            [&](const TextShape& s) {
                // Free text is 0.4 board units high, so a scale of 50 gives 20 pixels. It is set
                // upright throughout, without the italics used for labels.
                texts.push_back(TextElement{d.at(s.at), round2(0.4 * options.scale), mathRuns(s.text, false),
                                            k.label, k.font, k.halo, k.haloWidth});
            },
            [&](const ImageShape& s) {
                // Board y grows upward and screen y downward, so the top left corner on screen has
                // the larger board y.
                Vec2 corner = d.at({s.c.x - s.w / 2, s.c.y + s.h / 2});
                double w = round2(s.w * options.scale), h = round2(s.h * options.scale);
                images.push_back(ImageElement{corner, w, h, s.src, s.opacity});
                if (k.highlights && options.highlighted.count(o.id)) {
                    // The frame goes into the image layer right after its image, so an image later
                    // in the construction can cover it. Its corners build on the rounded corner
                    // and size, so it fits the drawn image exactly.
                    std::vector<Vec2> box = {corner, corner + Vec2{w, 0}, corner + Vec2{w, h},
                                             corner + Vec2{0, h}};
                    images.push_back(PathElement{box, true, {k.accent, 2, std::nullopt, false}});
                }
            },
            [&](const LineShape& s) {
                Kind kind = o.kind();
                bool built = kind == Kind::Perpendicular || kind == Kind::Parallel || kind == Kind::Bisector;
                auto c = d.coloursOf(o, built ? k.constructed : k.line,
                                     built ? k.constructedWidth : k.lineWidth, false);
                Vec2 a = s.a, b = s.b, dir = unit(s.b - s.a);
                // A ray is prolonged beyond b only, a full line at both ends. far is in board
                // units, added before the change to pixels, and must be large enough to leave the
                // visible area.
                if (s.extent != Extent::Segment) b = b + options.far * dir;
                if (s.extent == Extent::Line) a = a - options.far * dir;
                strokes.push_back(
                    PathElement{{d.at(a), d.at(b)}, false, {c.stroke, c.width, std::nullopt, true}});
            },
            [&](const CircleShape& s) {
                auto c = d.coloursOf(o, k.circle, k.lineWidth, false);
                strokes.push_back(
                    CircleElement{d.at(s.c), round2(s.r * options.scale), {c.stroke, c.width, {}, true}});
            },
            [&](const EllipseShape& s) {
                auto c = d.coloursOf(o, k.circle, k.lineWidth, false);
                strokes.push_back(EllipseElement{d.at(s.c),
                                                 round2(s.rx * options.scale),
                                                 round2(s.ry * options.scale),
                                                 -s.rot,
                                                 {c.stroke, c.width, {}, true}});
            },
            [&](const PolygonShape& s) {
                auto c = d.coloursOf(o, k.polygonLine, k.lineWidth, true);
                closedShapes.push_back(PathElement{d.at(s.pts), true, {c.stroke, c.width, c.fill, true}});
            },
            [&](const PathShape& s) {
                auto c = d.coloursOf(o, k.line, k.lineWidth, s.closed);
                PathElement e{d.at(s.pts), s.closed, {c.stroke, c.width, c.fill, true}};
                (s.closed ? closedShapes : strokes).push_back(std::move(e));
            },
            [&](const AngleShape&) {});
    }
    Paint decoPaint{k.deco, k.decoWidth, std::nullopt, true};
    for (const DecoLine& line : decorations.lines) {
        Paint p = decoPaint;
        // Arrowheads are filled in the colour of their outline.
        if (line.fill) p.fill = k.deco;
        decoStrokes.push_back(PathElement{d.at(line.pts), line.closed, p});
    }
    for (const DecoDot& dot : decorations.dots)
        dots.push_back(CircleElement{d.at(dot.at), k.dotRadius, {std::nullopt, 1, k.dot, true}});
    for (const DecoText& t : decorations.texts) {
        if (t.text.empty()) continue;
        double size = round2(t.size * options.scale);
        Vec2 base = d.at(t.at);
        // Decoration texts are placed by their middle, display texts by their baseline, so the
        // baseline goes 0.35 of the size lower: 7 pixels for a 20 pixel label.
        base.y = round2(base.y + 0.35 * size);
        labels.push_back(TextElement{base, size,
                                     t.math ? mathRuns(t.text, t.italic) : mathRuns(t.text, false), k.label,
                                     k.font, k.halo, k.haloWidth});
    }
    std::vector<DisplayElement> out;
    // The order of this list is the stacking order, from images at the bottom to free texts on
    // top. Within a layer, elements keep the order in which they were added.
    for (auto* layer : {&images, &closedShapes, &strokes, &decoStrokes, &dots, &points, &labels, &texts})
        for (auto& e : *layer) out.push_back(std::move(e));
    return out;
}

// The smallest box around the figure in board units, or none when it has no finite point. Centre
// dots need no step here: decorate puts them at circle and ellipse centres, which the boxes of
// those shapes already contain.
std::optional<Bounds> bounds(const Construction& objects, const Shapes& shapes,
                             const Decorations& decorations) {
    std::optional<Bounds> b;
    auto add = [&](Vec2 p) {
        if (!isFinite(p)) return;
        // The first finite point opens the box as a single point; starting from zero would pull
        // the origin into every figure.
        if (!b) b = Bounds{p.x, p.y, p.x, p.y};
        b->x0 = std::min(b->x0, p.x);
        b->y0 = std::min(b->y0, p.y);
        b->x1 = std::max(b->x1, p.x);
        b->y1 = std::max(b->y1, p.y);
    };
    // Decorations count only when their owner is among the objects passed in, so a caller can
    // measure part of a construction with the full decorations.
    std::set<Id> owners;
    for (const Object& o : objects) {
        owners.insert(o.id);
        auto found = shapes.find(o.id);
        if (found == shapes.end()) continue;
        engine::visitKinds(
            found->second, [&](const PointShape& s) { add(s.at); }, [&](const TextShape& s) { add(s.at); },
            [&](const ImageShape& s) {
                add(s.c - Vec2{s.w / 2, s.h / 2});
                add(s.c + Vec2{s.w / 2, s.h / 2});
            },
            [&](const LineShape& s) {
                // Rays and lines count with their two defining points only, since their drawn
                // length would swamp the rest.
                add(s.a);
                add(s.b);
            },
            [&](const CircleShape& s) {
                add(s.c - Vec2{s.r, s.r});
                add(s.c + Vec2{s.r, s.r});
            },
            [&](const EllipseShape& s) {
                // A square on the larger radius holds the ellipse at any rotation, at the cost of
                // some spare room.
                double r = std::max(s.rx, s.ry);
                add(s.c - Vec2{r, r});
                add(s.c + Vec2{r, r});
            },
            [&](const PolygonShape& s) {
                for (Vec2 p : s.pts) add(p);
            },
            [&](const PathShape& s) {
                for (Vec2 p : s.pts) add(p);
            },
            [&](const AngleShape& s) { add(s.v); });
    }
    for (const DecoText& t : decorations.texts) {
        if (!owners.count(t.owner)) continue;
        // A rough square box, as high as it is wide: five characters at size 0.36 reach 0.54 to
        // each side.
        double half =
            static_cast<double>(std::max<std::size_t>(1, engine::decodeUtf8(t.text).size())) * t.size * 0.3;
        add(t.at - Vec2{half, half});
        add(t.at + Vec2{half, half});
    }
    for (const DecoLine& l : decorations.lines)
        if (owners.count(l.owner))
            for (Vec2 p : l.pts) add(p);
    return b;
}

} // namespace geometry
