/*
 * Turns a construction into SVG text in two stages. exportFigure picks the objects, measures them,
 * and has the shared drawing code build a display list in pixels. displayListToSvg then writes
 * that list out element by element, and exportSvg chains the two. The helpers in between turn
 * numbers, strings, colours and paints into attribute text, and keep no state between calls.
 */
#include "geometry/figure/svg_export.h"

#include "engine/support/visit.h"
#include "geometry/kernel/dependencies.h"
#include "graph/style/colour.h"

#include <cmath>
#include <cstdio>

namespace geometry {

namespace {

// Two decimals with trailing zeros dropped: 12.5 prints as "12.50" and ends as "12.5", and 100
// goes through "100." to "100". The point stops the zero stripping, so the zeros of 100 itself
// survive. Adding 0.0 turns a negative zero, such as -0.001 rounds to, into plain zero.
std::string n(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100) / 100 + 0.0);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// SVG wants an opacity apart from the colour.
std::string colourAttribute(const char* name, const std::optional<std::string>& colour) {
    // The attribute is written even without a colour, because SVG fills a shape black when fill is
    // left out.
    if (!colour) return std::string(" ") + name + "=\"none\"";
    auto c = graph::parseColour(*colour);
    if (!c) return std::string(" ") + name + "=\"none\"";
    double alpha = c->alpha;
    // The alpha moves into its own attribute, so the colour is made opaque before it is written;
    // otherwise the opacity could count twice.
    c->alpha = 1;
    std::string out = std::string(" ") + name + "=\"" + graph::colourText(*c) + "\"";
    if (alpha < 1) out += std::string(" ") + name + "-opacity=\"" + n(alpha) + "\"";
    return out;
}

std::string paintAttributes(const Paint& p) {
    std::string out = colourAttribute("fill", p.fill) + colourAttribute("stroke", p.stroke);
    if (p.stroke) {
        out += " stroke-width=\"" + n(p.width) + "\"";
        if (p.round) out += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    return out;
}

std::string points(const std::vector<Vec2>& pts) {
    std::string out;
    for (std::size_t i = 0; i < pts.size(); ++i) out += (i ? " " : "") + n(pts[i].x) + "," + n(pts[i].y);
    return out;
}

std::string element(const DisplayElement& e) {
    return engine::visitKinds(
        e,
        [](const PathElement& p) {
            return std::string(p.closed ? "<polygon" : "<polyline") + " points=\"" + points(p.pts) + "\"" +
                   paintAttributes(p.paint) + "/>";
        },
        [](const CircleElement& c) {
            return "<circle cx=\"" + n(c.c.x) + "\" cy=\"" + n(c.c.y) + "\" r=\"" + n(c.r) + "\"" +
                   paintAttributes(c.paint) + "/>";
        },
        [](const EllipseElement& el) {
            std::string out = "<ellipse cx=\"" + n(el.c.x) + "\" cy=\"" + n(el.c.y) + "\" rx=\"" + n(el.rx) +
                              "\" ry=\"" + n(el.ry) + "\"";
            // SVG turns about the origin unless a centre is given, so the ellipse's own centre is
            // passed along with the angle.
            if (el.rotation != 0)
                out += " transform=\"rotate(" + n(el.rotation) + " " + n(el.c.x) + " " + n(el.c.y) + ")\"";
            return out + paintAttributes(el.paint) + "/>";
        },
        [](const TextElement& t) {
            // The x coordinate is the middle of the text, while y is its baseline.
            std::string out = "<text x=\"" + n(t.at.x) + "\" y=\"" + n(t.at.y) + "\" font-size=\"" +
                              n(t.size) + "\" font-family=\"" + escaped(t.font) +
                              "\" text-anchor=\"middle\"" + colourAttribute("fill", t.colour);
            // The halo is a stroke around the glyphs. paint-order puts it beneath the fill; in
            // SVG's normal order it would cover the letters.
            if (t.halo)
                out += colourAttribute("stroke", t.halo) + " stroke-width=\"" + n(t.haloWidth) +
                       "\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
            out += ">";
            // The runs are joined with nothing between them, since a space or line break added
            // here would show in the text.
            for (const TextRun& run : t.runs)
                out += run.italic ? "<tspan font-style=\"italic\">" + escaped(run.text) + "</tspan>"
                                  : escaped(run.text);
            return out + "</text>";
        },
        [](const ImageElement& i) {
            return "<image x=\"" + n(i.topLeft.x) + "\" y=\"" + n(i.topLeft.y) + "\" width=\"" + n(i.w) +
                   "\" height=\"" + n(i.h) + "\" href=\"" + escaped(i.src) + "\" opacity=\"" + n(i.opacity) +
                   "\" preserveAspectRatio=\"none\"/>";
        });
}

} // namespace

std::string displayListToSvg(const DisplayList& list) {
    // The same rounded strings serve the size and the viewBox, so one SVG unit stays one pixel.
    std::string w = n(list.width), h = n(list.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    if (list.background)
        out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\"" +
               colourAttribute("fill", list.background) + "/>\n";
    // SVG paints in document order, so the list's layer order carries over, above the background.
    for (const DisplayElement& e : list.elements) out += element(e) + "\n";
    return out + "</svg>\n";
}

std::optional<DisplayList> exportFigure(const Construction& construction, const Shapes& shapes,
                                        const Decorations& decorations, const ExportOptions& options) {
    Construction objects = options.only ? closure(construction, *options.only) : construction;
    auto box = bounds(objects, shapes, decorations);
    if (!box) return std::nullopt;
    // A negative margin counts as zero, so it cannot crop the figure.
    double m = std::max(0.0, options.margin);
    Bounds b{box->x0 - m, box->y0 - m, box->x1 + m, box->y1 + m};
    DisplayList list;
    // Rounded up to whole pixels and at least 1, so a lone point without margin still gives a
    // usable size. A box 11 units wide is about 415.75 pixels and becomes 416.
    list.width = std::max(1.0, std::ceil((b.x1 - b.x0) * kPaperScale));
    list.height = std::max(1.0, std::ceil((b.y1 - b.y0) * kPaperScale));
    list.background = "#ffffff";
    // Decorations are kept by owner, so labels and marks of objects outside the selection are not
    // drawn.
    std::set<Id> kept;
    for (const Object& o : objects) kept.insert(o.id);
    Decorations own;
    for (const DecoText& t : decorations.texts)
        if (kept.count(t.owner)) own.texts.push_back(t);
    for (const DecoLine& l : decorations.lines)
        if (kept.count(l.owner)) own.lines.push_back(l);
    for (const DecoDot& d : decorations.dots)
        if (kept.count(d.owner)) own.dots.push_back(d);
    DrawOptions draw;
    // Board y grows upwards and pixel y downwards, so y is measured from the top edge: (x0, y1)
    // lands on (0, 0).
    draw.toScreen = [b](Vec2 p) { return Vec2{(p.x - b.x0) * kPaperScale, (b.y1 - p.y) * kPaperScale}; };
    draw.scale = kPaperScale;
    // More than the diagonal of the box, so lines starting inside it run past its edges. For 11 by
    // 6 units this is 34, against a diagonal of about 12.5.
    draw.far = 2 * ((b.x1 - b.x0) + (b.y1 - b.y0));
    draw.style = options.exam ? FigureStyle::ExamPaper : FigureStyle::ScreenPaper;
    // The qualified name is needed because the local options variable hides the function.
    list.elements = geometry::draw(objects, shapes, own, draw);
    return list;
}

std::optional<SvgFigure> exportSvg(const Construction& construction, const Shapes& shapes,
                                   const Decorations& decorations, const ExportOptions& options) {
    auto list = exportFigure(construction, shapes, decorations, options);
    if (!list) return std::nullopt;
    return SvgFigure{displayListToSvg(*list), list->width, list->height};
}

} // namespace geometry
