// One element per line in drawing order, numbers with two decimals at
// most, so equal scenes give byte-equal SVG and tests compare strings.
#include "graph/export/svg_writer.h"

#include "engine/syntax/utf8.h"
#include "graph/export/number_text.h"
#include "graph/export/png_data.h"
#include "graph/style/label_text.h"
#include "graph/style/line_style.h"
#include "graph/style/record_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace graph {

namespace {

std::string num(double v) { return roundedText(v, 2); }

// The leading space lets calls be chained straight after a tag name or another attribute. The
// value is escaped here, so callers pass plain text; escaping it beforehand would turn "&" into
// "&amp;amp;".
std::string attr(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + escapeXml(value) + "\"";
}

std::string attr(std::string_view name, double value) { return attr(name, num(value)); }

// The line is a flat list x0, y0, x1, y1, …; a last x without its y is ignored. The points (0,0),
// (10,0), (10,5) closed become "M0 0L10 0L10 5Z".
void appendPolyline(std::string& d, const Polyline& line, bool closed) {
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
        d += i == 0 ? "M" : "L";
        d += num(line[i]) + " " + num(line[i + 1]);
    }
    if (closed && line.size() >= 2) d += "Z";
}

// Four numbers make one segment, and each starts with its own "M", so unconnected segments can
// share one path element. An incomplete group at the end is ignored.
void appendSegments(std::string& d, const Segments& segs) {
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4)
        d += "M" + num(segs[i]) + " " + num(segs[i + 1]) + "L" + num(segs[i + 2]) + " " + num(segs[i + 3]);
}

std::string segmentPath(const Segments& segs) {
    std::string d;
    appendSegments(d, segs);
    return d;
}

// The tag is left open on purpose: callers add dash or join attributes if they need them and must
// then append "/>" themselves.
std::string strokePath(const std::string& d, const std::string& colour, double width) {
    return "<path" + attr("d", d) + attr("stroke", colour) + attr("stroke-width", width) + " fill=\"none\"";
}

const char* anchorAttr(Anchor anchor) {
    switch (anchor) {
    case Anchor::Start: return "start";
    case Anchor::Middle: return "middle";
    case Anchor::End: return "end";
    }
    return "start";
}

// Where the alphabetic baseline lies below a label's y, for its font: text
// is placed by its baseline, which every viewer honours, as the window and
// the PNG export place it (the font's ascent below a top, the middle of
// ascent and descent for a middle). dominant-baseline would say the same,
// but common renderers ignore it. Ascent and descent in ems: IBM Plex Sans
// for the screen fonts, Times New Roman (and its metric twins) for exam
// figures.
double baselineOffset(const Label& label, FigureStyle style, const Theme& theme) {
    // The theme's font string picks the metrics. At size 20 without Plex, a Top label's baseline
    // lies 0.891 × 20 = 17.82 below y and a Middle one's (0.891 - 0.216) / 2 × 20 = 6.75. For
    // Bottom the label's y already is the baseline, so descenders hang below it.
    const bool plex = theme.font.find("IBM Plex Sans") != std::string::npos;
    const double ascent = plex ? 1.025 : 0.891, descent = plex ? 0.275 : 0.216;
    const double size = labelSize(label, style, theme);
    switch (label.baseline) {
    case Baseline::Top: return ascent * size;
    case Baseline::Middle: return (ascent - descent) / 2 * size;
    case Baseline::Bottom: return 0;
    }
    return 0;
}

// Counts code points rather than bytes: "π" is two bytes in UTF-8 but has to count as one
// character in a width estimate.
std::size_t characters(std::string_view text) { return engine::decodeUtf8(text).size(); }

// paint-order puts the outline beneath the glyph's own fill; painted after it, the 3-pixel stroke
// would eat into the letters. The hasHalo test must stay ahead of the dereference of theme.halo.
std::string haloAttrs(const Label& label, const Theme& theme) {
    if (!hasHalo(label, theme)) return {};
    return attr("stroke", *theme.halo) +
           " stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
}

// Sign, numerator over denominator and the bar, laid out from the label's
// anchor; widths are estimated since SVG text is not measured here.
void writeFraction(std::vector<std::string>& out, const Label& label, const FractionParts& parts,
                   const Theme& theme, const std::string& colour) {
    // With a font size of 16 and one digit above and below, s = round(13.6) = 14 and w = 14 × 0.55
    // + 4 = 11.7. A sign adds g = 9.6, so the whole is W = 21.3 wide and H = 32 high. The longer
    // of the two numbers sets the bar's width.
    double S = theme.fontSize;
    double s = std::round(0.85 * S);
    double w =
        static_cast<double>(std::max(characters(parts.numerator), characters(parts.denominator))) * s * 0.55 +
        4;
    double g = parts.sign.empty() ? 0 : 0.6 * S;
    double W = g + w, H = 2 * s + 4;
    // y0 is the height of the bar, and x0 the left edge of the whole block, sign included. With H
    // = 32, a Top label puts the bar 16 below its y.
    double y0 = label.baseline == Baseline::Top      ? label.y + H / 2
                : label.baseline == Baseline::Bottom ? label.y - H / 2
                                                     : label.y;
    double x0 = label.anchor == Anchor::Start    ? label.x
                : label.anchor == Anchor::Middle ? label.x - W / 2
                                                 : label.x - W;
    std::string common = attr("fill", colour) + attr("font-family", theme.mathFont);
    std::string halo = haloAttrs(label, theme);
    auto text = [&](double x, double y, const char* anchor, double size, const std::string& body) {
        out.push_back("<text" + attr("x", x) + attr("y", y) + " text-anchor=\"" + anchor + "\"" + common +
                      attr("font-size", size) + halo + ">" + escapeXml(body) + "</text>");
    };
    // These offsets are baselines measured from the bar: the sign sits 0.32 of the font size below
    // it, which brings the middle of the sign near the bar. The numerator ends 3 pixels above, and
    // the denominator's baseline is 2 + 0.78 × 14 = 12.92 below at s = 14, leaving room for its
    // digits.
    if (!parts.sign.empty()) text(x0, y0 + 0.32 * S, "start", S, parts.sign);
    double cx = x0 + g + w / 2;
    text(cx, y0 - 3, "middle", s, parts.numerator);
    text(cx, y0 + 2 + 0.78 * s, "middle", s, parts.denominator);
    out.push_back("<rect" + attr("x", x0 + g) + attr("y", y0 - 0.5) + attr("width", w) + " height=\"1\"" +
                  attr("fill", colour) + "/>");
}

void writeLabel(std::vector<std::string>& out, const Label& label, const Scene& scene, const Theme& theme) {
    std::string colour = labelColour(label, scene.style, theme);
    // Only exam figures stack fractions. Such a label is finished in writeFraction and must not go
    // on to the plain text element below, or it would be drawn twice.
    if (scene.style == FigureStyle::Exam)
        if (auto parts = fractionParts(label)) {
            writeFraction(out, label, *parts, theme, colour);
            return;
        }
    std::string open = "<text" + attr("x", label.x) +
                       attr("y", label.y + baselineOffset(label, scene.style, theme)) + " text-anchor=\"" +
                       anchorAttr(label.anchor) + "\"" + attr("fill", colour);
    bool math = typesetAsMath(label, scene.style);
    // Plain text inherits the font family from the root element, so the family is named only where
    // an exam label needs a different one. Math labels name it on each run instead.
    if (!math && scene.style == FigureStyle::Exam && theme.mathFont != theme.font)
        open += attr("font-family", theme.mathFont);
    open += haloAttrs(label, theme);
    // Screen ticks state their own size; the other labels written here inherit the root's
    // font-size.
    if (scene.style == FigureStyle::Screen && label.kind == LabelKind::Tick)
        open += attr("font-size", labelSize(label, scene.style, theme));
    std::string body;
    if (math) {
        // The spaces around "=" sit at the edges of runs; without this some
        // renderers drop them.
        open += " xml:space=\"preserve\"";
        // Remembers whether the previous run was raised, so that the first normal run after it
        // states the baseline explicitly. For the runs x, 2 (raised), + and 1, only the + gets
        // that attribute.
        bool afterExponent = false;
        for (const auto& run : mathRuns(label.text)) {
            body += "<tspan" + attr("font-family", theme.mathFont);
            if (run.italic) body += " font-style=\"italic\"";
            if (run.sup) body += " baseline-shift=\"super\" font-size=\"70%\"";
            else if (afterExponent) body += " baseline-shift=\"baseline\"";
            body += ">" + escapeXml(run.text) + "</tspan>";
            afterExponent = run.sup;
        }
    } else {
        body = escapeXml(label.text);
    }
    out.push_back(open + ">" + body + "</text>");
}

} // namespace

// Each input byte is looked at once, so the "&" of an inserted entity is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters never equal these ASCII
// characters and pass through unchanged. Single quotes stay as they are.
std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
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

// SVG paints later elements over earlier ones, so the order of the blocks below is the stacking
// order: grid under fills, fills under axes, then curves, points and finally labels. Moving a
// block changes what covers what.
std::string sceneToSvg(const Scene& scene, const Theme& theme, std::string_view extra) {
    const FigureStyle style = scene.style;
    std::vector<std::string> out;
    // xlink:href, which SVG 1.1 viewers need for the colouring's image.
    const std::string xlink = scene.image ? " xmlns:xlink=\"http://www.w3.org/1999/xlink\"" : "";
    // The font family and size set here are the defaults that the text elements inherit;
    // writeLabel depends on them.
    out.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\"" + xlink + attr("width", scene.width) +
                  attr("height", scene.height) +
                  attr("viewBox", "0 0 " + num(scene.width) + " " + num(scene.height)) +
                  attr("font-family", theme.font) + attr("font-size", theme.fontSize) + ">");
    if (theme.background)
        out.push_back("<rect width=\"100%\" height=\"100%\"" + attr("fill", *theme.background) + "/>");
    // Inserted exactly as given, without escaping, so it has to be well-formed markup already.
    if (!extra.empty()) out.emplace_back(extra);
    // The complex colouring, as the window shows it: the cells as one image
    // scaled by their step, smoothed.
    if (scene.image) {
        // The address is empty when the image has no cells, too little data or fails to compress;
        // the rest of the figure is then still written without it.
        const std::string uri = pngDataUri(*scene.image);
        if (!uri.empty())
            out.push_back("<image x=\"0\" y=\"0\"" + attr("width", scene.image->width * scene.image->step) +
                          attr("height", scene.image->height * scene.image->step) +
                          " preserveAspectRatio=\"none\" xlink:href=\"" + uri + "\"/>");
    }

    if (!scene.gridMinor.empty())
        out.push_back(strokePath(segmentPath(scene.gridMinor), theme.gridMinor, kGridWidth) + "/>");
    if (!scene.gridMajor.empty())
        out.push_back(strokePath(segmentPath(scene.gridMajor), theme.gridMajor, kGridWidth) + "/>");

    for (const auto& fill : scene.fills) {
        std::string d;
        // Polygons and rectangles of one fill share a single path, so the opacity is not applied
        // twice where two pieces overlap.
        for (const auto& poly : fill.polys) appendPolyline(d, poly, true);
        // A rectangle is x, y, width, height, drawn with relative steps: 10, 20, 30, 5 gives "M10
        // 20h30v5h-30Z".
        for (std::size_t i = 0; i + 3 < fill.rects.size(); i += 4)
            d += "M" + num(fill.rects[i]) + " " + num(fill.rects[i + 1]) + "h" + num(fill.rects[i + 2]) +
                 "v" + num(fill.rects[i + 3]) + "h" + num(-fill.rects[i + 2]) + "Z";
        if (d.empty()) continue;
        out.push_back("<path" + attr("d", d) + attr("fill", fillColour(fill, style, theme)) +
                      attr("fill-opacity", fillOpacity(fill, theme)) + "/>");
    }

    out.push_back(strokePath(segmentPath(scene.axes), theme.ink, theme.axisWidth) + "/>");
    if (!scene.ticks.empty())
        out.push_back(strokePath(segmentPath(scene.ticks), theme.ink, theme.axisWidth) + "/>");

    // The arrow's position is its tip. A right arrow runs 9 pixels back to the left, 3.5 to either
    // side, with a notch that ends 7 behind the tip. The other direction points up, since y grows
    // downwards.
    for (const auto& arrow : scene.arrows) {
        std::string d = "M" + num(arrow.x) + " " + num(arrow.y) +
                        (arrow.dir == ArrowDir::Right ? "l-9 -3.5l2 3.5l-2 3.5Z" : "l-3.5 9l3.5 -2l3.5 2Z");
        out.push_back("<path" + attr("d", d) + attr("fill", theme.ink) + "/>");
    }

    if (!scene.guides.empty())
        out.push_back(strokePath(segmentPath(scene.guides), theme.ink, kGuideWidth) +
                      " stroke-dasharray=\"3 3\"/>");

    for (const auto& curve : scene.curves) {
        if (!hasDrawing(curve)) continue;
        std::string d;
        // A line needs two points, that is four numbers, to be drawn. Lines and loose segments go
        // into one element and so share colour, width and dashes.
        for (const auto& line : curve.lines)
            if (line.size() >= 4) appendPolyline(d, line, false);
        appendSegments(d, curve.segs);
        double width = curveWidth(curve, theme);
        std::string element = strokePath(d, curveColour(curve, style, theme), width) +
                              " stroke-linejoin=\"round\" stroke-linecap=\"round\"";
        // The pattern is asked for with the curve's width; an empty one means a solid line and
        // adds no attribute. Values 6 and 4 become "6 4".
        auto pattern = dashPattern(curve, style, width);
        if (!pattern.empty()) {
            std::string dash;
            for (double v : pattern) dash += (dash.empty() ? "" : " ") + num(v);
            element += attr("stroke-dasharray", dash);
        }
        out.push_back(element + "/>");
    }

    for (const auto& point : scene.points) {
        std::string colour = pointColour(point, style, theme);
        std::string element =
            "<circle" + attr("cx", point.x) + attr("cy", point.y) + attr("r", pointRadius(point, style));
        // An open point is a filled disc with a coloured rim. It comes after the curves, so its
        // fill covers the stretch of curve beneath it.
        if (point.open)
            element += attr("fill", ringFill(theme)) + attr("stroke", colour) +
                       attr("stroke-width", ringWidth(style));
        else element += attr("fill", colour);
        out.push_back(element + "/>");
    }

    for (const auto& label : scene.labels) writeLabel(out, label, scene, theme);

    out.push_back("</svg>");
    std::string svg;
    // Newlines go between elements only, so the text does not end with one.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) svg += '\n';
        svg += out[i];
    }
    return svg;
}

} // namespace graph
