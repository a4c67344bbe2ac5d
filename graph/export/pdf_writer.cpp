// Hand-written PDF: nine objects, a cross-reference table with exact byte
// offsets, and a content stream in scene pixels flipped by one matrix.
// Labels use the standard fonts (no embedding), Greek through Symbol.
#include "graph/export/pdf_writer.h"

#include "engine/syntax/utf8.h"
#include "graph/export/number_text.h"
#include "graph/style/colour.h"
#include "graph/style/label_text.h"
#include "graph/style/line_style.h"
#include "graph/style/record_paint.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace graph {

namespace {

// Writes a figure as a complete one-page PDF held in a string. vectorPdf lets Content translate a
// scene into lines of drawing operators, while rasterPdf wraps compressed pixels in an image
// object. Both pass their objects to PdfFile, which numbers them in the order they are added, so
// literal references such as "4 0 R" hold only while the calls keep their order. finish comes
// last, as it writes the table from the offsets gathered so far. Colours, dashes and opacity
// persist inside the content stream, so the order of steps in build matters too.
constexpr double kPtPerPx = 0.75;
// The distance of a control point from the end of its quarter arc, as a share of the radius; with
// it four cubic curves pass for a circle.
constexpr double kBezierArc = 0.5523;
constexpr char32_t kMinus = U'\u2212';

std::string num(double v) { return roundedText(v, 2); }
std::string xy(double x, double y) { return num(x) + " " + num(y); }

// The Symbol font's code for Greek letters and the few math signs it has
// that WinAnsi lacks; 0 for anything else.
char symbolCode(char32_t c) {
    static const char upper[] = "ABGDEZHQIKLMNXOPR?STUFCYW"; // Α … Ω (U+0391 …)
    static const char lower[] = "abgdezhqiklmnxoprVstufcyw"; // α … ω (U+03B1 …)
    // The '?' sits at U+03A2, a code point without a letter, and becomes 0 so that the gap counts
    // as not available in Symbol.
    if (c >= 0x391 && c <= 0x3A9) return upper[c - 0x391] == '?' ? 0 : upper[c - 0x391];
    if (c >= 0x3B1 && c <= 0x3C9) return lower[c - 0x3B1];
    switch (c) {
    case U'\u03D1': return 'J';                     // ϑ
    case U'\u03D5': return 'j';                     // ϕ
    case U'\u03D6': return 'v';                     // ϖ
    case U'\u221A': return static_cast<char>(0xD6); // √
    case U'\u2264': return static_cast<char>(0xA3); // ≤
    case U'\u2265': return static_cast<char>(0xB3); // ≥
    case U'\u221E': return static_cast<char>(0xA5); // ∞
    case U'\u2260': return static_cast<char>(0xB9); // ≠
    case U'\u2248': return static_cast<char>(0xBB); // ≈
    case U'\u222B': return static_cast<char>(0xF2); // ∫
    case U'\u2192': return static_cast<char>(0xAE); // →
    default: return 0;
    }
}

bool isSymbolPiece(char32_t c) { return symbolCode(c) != 0; }

// Encodes one byte per character, in Symbol's codes or WinAnsi's. WinAnsi has no U+2212, so its en
// dash, code 150, serves as the minus sign. A character that fits neither case prints as '?'.
std::string pdfString(std::u32string_view text, bool symbol) {
    std::string out = "(";
    for (char32_t c : text) {
        char byte;
        if (symbol) byte = symbolCode(c) ? symbolCode(c) : '?';
        else if (c == kMinus) byte = static_cast<char>(150);
        else if (c < 256) byte = static_cast<char>(static_cast<unsigned char>(c));
        else byte = '?';
        // Escaping looks at the mapped byte, so it covers both encodings; a bare parenthesis or
        // backslash would upset the string's end.
        if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
        out += byte;
    }
    return out + ")";
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    for (const auto& cp : engine::decodeUtf8(text)) out.push_back(cp.value);
    return out;
}

// Keeps references, so the scene and theme must outlive it. Lines only ever accumulate, so build
// is meant to run once per object; a second call would repeat the whole drawing.
class Content {
public:
    Content(const Scene& scene, const Theme& theme) : m_scene(scene), m_theme(theme) {}

    void line(std::string text) { m_lines.push_back(std::move(text)); }

    // "r g b RG" / "rg", or false when the colour paints nothing.
    bool colour(const std::string& text, const char* op) {
        if (isInvisibleColour(text)) return false;
        Colour c = colourOf(text, m_theme.background ? std::optional<std::string_view>(*m_theme.background)
                                                     : std::nullopt);
        line(num(c.r / 255.0) + " " + num(c.g / 255.0) + " " + num(c.b / 255.0) + " " + op);
        return true;
    }

    // Four numbers make one segment, x1 y1 x2 y2, and an incomplete group at the end is ignored.
    // This adds to the path without painting it, as polyline and circle do.
    void segments(const Segments& segs) {
        for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
            line(xy(segs[i], segs[i + 1]) + " m");
            line(xy(segs[i + 2], segs[i + 3]) + " l");
        }
    }

    void polyline(const Polyline& p, bool closed) {
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) line(xy(p[i], p[i + 1]) + (i == 0 ? " m" : " l"));
        if (closed && p.size() >= 2) line("h");
    }

    // An empty pattern writes "[] 0 d", a solid line. Writing it even then matters, because the
    // dash of an earlier stroke would otherwise carry over.
    void dash(const std::vector<double>& pattern) {
        std::string d = "[";
        for (std::size_t i = 0; i < pattern.size(); ++i) d += (i ? " " : "") + num(pattern[i]);
        line(d + "] 0 d");
    }

    // Colour, width and dash must be set before the path begins, as PDF allows no such operators
    // between building a path and painting it. On false nothing has been written, and the caller
    // must leave out the path as well.
    bool beginStroke(const std::string& colourText, double width, const std::vector<double>& pattern) {
        if (!colour(colourText, "RG")) return false;
        line(num(width) + " w");
        dash(pattern);
        return true;
    }

    void strokeSegments(const Segments& segs, const std::string& colourText, double width,
                        const std::vector<double>& pattern = {}) {
        if (segs.size() < 4 || !beginStroke(colourText, width, pattern)) return;
        segments(segs);
        line("S");
    }

    // Four quarter arcs start and end at the rightmost point. The caller chooses the operator that
    // closes, fills or strokes them.
    void circle(double cx, double cy, double r) {
        double k = kBezierArc * r;
        line(xy(cx + r, cy) + " m");
        line(xy(cx + r, cy + k) + " " + xy(cx + k, cy + r) + " " + xy(cx, cy + r) + " c");
        line(xy(cx - k, cy + r) + " " + xy(cx - r, cy + k) + " " + xy(cx - r, cy) + " c");
        line(xy(cx - r, cy - k) + " " + xy(cx - k, cy - r) + " " + xy(cx, cy - r) + " c");
        line(xy(cx + k, cy - r) + " " + xy(cx + r, cy - k) + " " + xy(cx + r, cy) + " c");
    }

    // Splits the text into pieces that each use a single font, adds up their estimated widths to
    // place the anchor, then draws them from left to right.
    void label(const Label& label) {
        const FigureStyle style = m_scene.style;
        const double size = labelSize(label, style, m_theme);
        std::vector<MathRun> runs = typesetAsMath(label, style)
                                        ? mathRuns(label.text)
                                        : std::vector<MathRun>{{label.text, false, false}};

        struct Piece {
            std::u32string text;
            bool symbol, italic, sup;
        };
        std::vector<Piece> pieces;
        double width = 0;
        for (const auto& run : runs) {
            std::u32string text = decode(run.text);
            double runSize = run.sup ? 0.7 * size : size;
            // Widths are in thousandths of the font size: "123" at size 12 in Helvetica is 3 · 556
            // · 12 / 1000 ≈ 20 px. Drawing advances x by the same estimate, so the anchor and the
            // pieces agree.
            width += estimatedTextWidth(text, style) * runSize / 1000;
            std::size_t i = 0;
            // Cuts the run wherever it changes between Symbol and ordinary characters, so "2π"
            // gives "2" and "π". The character at i always matches its own kind, so each pass
            // moves forward.
            while (i < text.size()) {
                bool symbol = isSymbolPiece(text[i]);
                std::size_t j = i;
                while (j < text.size() && isSymbolPiece(text[j]) == symbol) ++j;
                pieces.push_back({text.substr(i, j - i), symbol, run.italic, run.sup});
                i = j;
            }
        }
        double x = label.anchor == Anchor::Start    ? label.x
                   : label.anchor == Anchor::Middle ? label.x - width / 2
                                                    : label.x - width;
        // Scene y grows downwards, so text hanging below its point needs a larger baseline y: at
        // size 10 and y = 100, Top gives 107.2 and Middle 103.5.
        double baseline = label.baseline == Baseline::Top      ? label.y + 0.72 * size
                          : label.baseline == Baseline::Middle ? label.y + 0.35 * size
                                                               : label.y;
        const std::string ink = labelColour(label, style, m_theme);
        const bool halo = hasHalo(label, m_theme) && !isInvisibleColour(*m_theme.halo);
        for (const auto& piece : pieces) {
            double pieceSize = piece.sup ? 0.7 * size : size;
            double y = piece.sup ? baseline - 0.35 * size : baseline;
            const char* font = piece.symbol ? "/F3" : piece.italic ? "/F2" : "/F1";
            auto text = [&] {
                line("BT");
                line(std::string(font) + " " + num(pieceSize) + " Tf");
                // The page matrix has already flipped y, so the text matrix flips it back; without
                // the -1 the glyphs would stand upside down.
                line("1 0 0 -1 " + xy(x, y) + " Tm");
                line(pdfString(piece.text, piece.symbol) + " Tj");
                line("ET");
            };
            // The halo is stroked first and the ink filled over it. Render mode outlives the text
            // block, so it must return to 0 or the ink would be drawn as an outline.
            if (halo) {
                line("1 Tr");
                colour(*m_theme.halo, "RG");
                line(num(kHaloWidth) + " w");
                text();
                line("0 Tr");
            }
            if (colour(ink, "rg")) text();
            x += estimatedTextWidth(piece.text, style) * pieceSize / 1000;
        }
    }

    std::string build() {
        const Scene& s = m_scene;
        const Theme& t = m_theme;
        const FigureStyle style = s.style;
        // Must come first, since all later coordinates are scene pixels from the top left. For a
        // height of 400 px the offset is 300 pt, so y = 0 lands at 300 and y = 400 at 0.
        line("0.75 0 0 -0.75 0 " + num(s.height * kPtPerPx) + " cm");
        if (t.background && colour(*t.background, "rg")) {
            line("0 0 " + xy(s.width, s.height) + " re");
            line("f");
        }
        strokeSegments(s.gridMinor, t.gridMinor, kGridWidth);
        strokeSegments(s.gridMajor, t.gridMajor, kGridWidth);

        for (const auto& fill : s.fills) {
            if (fill.polys.empty() && fill.rects.size() < 4) continue;
            // The opacity state is reset after the fill, even when its colour paints nothing, so
            // that later shapes are not see-through. The polygons and rectangles of one fill share
            // a single "f", so overlaps are not tinted twice.
            line("/Fill gs");
            if (colour(fillColour(fill, style, t), "rg")) {
                for (const auto& poly : fill.polys) polyline(poly, true);
                for (std::size_t i = 0; i + 3 < fill.rects.size(); i += 4)
                    line(xy(fill.rects[i], fill.rects[i + 1]) + " " +
                         xy(fill.rects[i + 2], fill.rects[i + 3]) + " re");
                line("f");
            }
            line("/Opaque gs");
        }

        strokeSegments(s.axes, t.ink, t.axisWidth);
        strokeSegments(s.ticks, t.ink, t.axisWidth);
        if (!s.arrows.empty() && colour(t.ink, "rg")) {
            for (const auto& a : s.arrows) {
                line(xy(a.x, a.y) + " m");
                // The point (x, y) is the tip, with wings 9 px back and a notch 7 px back. Any
                // direction but Right is drawn pointing up.
                if (a.dir == ArrowDir::Right) {
                    line(xy(a.x - 9, a.y - 3.5) + " l");
                    line(xy(a.x - 7, a.y) + " l");
                    line(xy(a.x - 9, a.y + 3.5) + " l");
                } else {
                    line(xy(a.x - 3.5, a.y + 9) + " l");
                    line(xy(a.x, a.y + 7) + " l");
                    line(xy(a.x + 3.5, a.y + 9) + " l");
                }
                line("h");
                line("f");
            }
        }
        strokeSegments(s.guides, t.ink, kGuideWidth, {kGuideDash, kGuideDash});

        // Round caps and joins hold from here to the end of the stream; the grid, axes and guides
        // above keep the default square-cut ends.
        line("1 J 1 j");
        for (const auto& curve : s.curves) {
            if (!hasDrawing(curve)) continue;
            double width = curveWidth(curve, t);
            // All parts of a curve go into one path with one stroke. An invisible colour skips the
            // curve before any path is begun.
            if (!beginStroke(curveColour(curve, style, t), width, dashPattern(curve, style, width))) continue;
            for (const auto& l : curve.lines)
                if (l.size() >= 4) polyline(l, false);
            segments(curve.segs);
            line("S");
        }

        for (const auto& point : s.points) {
            std::string c = pointColour(point, style, t);
            double r = pointRadius(point, style);
            if (point.open) {
                // Fill and stroke colours are separate states, so both can be set before the
                // circle. The ring is then filled and stroked with "b", only stroked with "s",
                // only filled with "f", or skipped when neither colour paints.
                bool filled = colour(ringFill(t), "rg");
                if (!beginStroke(c, ringWidth(style), {})) {
                    if (!filled) continue;
                    circle(point.x, point.y, r);
                    line("f");
                    continue;
                }
                circle(point.x, point.y, r);
                line(filled ? "b" : "s");
            } else if (colour(c, "rg")) {
                circle(point.x, point.y, r);
                line("f");
            }
        }

        // Halos are strokes, and would otherwise take on the dash of the last curve.
        if (!s.labels.empty()) line("[] 0 d");
        for (const auto& l : s.labels) label(l);

        std::string out;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (i) out += '\n';
            out += m_lines[i];
        }
        return out;
    }

private:
    const Scene& m_scene;
    const Theme& m_theme;
    std::vector<std::string> m_lines;
};

// Objects numbered from 1 with their byte offsets, then the table.
class PdfFile {
public:
    explicit PdfFile(const std::string& binaryComment) { m_out = "%PDF-1.4\n" + binaryComment + "\n"; }

    // The offset is taken before the text is appended, so it points at the object's number. The
    // size after the push is that number, which makes the first object 1.
    void object(const std::string& body) {
        m_offsets.push_back(m_out.size());
        m_out += std::to_string(m_offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }

    // The length counts the data alone; the line break before "endstream" lies outside it.
    void stream(const std::string& dictionary, const std::string& data) {
        object("<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    }

    // The table has one entry more than there are objects, for the free entry 0, so nine objects
    // give a size of 10. The trailer names object 1 as the root, so the catalogue must be added
    // first. The buffer is moved out, which leaves the object spent.
    std::string finish() {
        std::size_t xref = m_out.size();
        std::size_t count = m_offsets.size() + 1;
        m_out += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
        for (std::size_t offset : m_offsets) {
            char entry[32];
            // Each entry must be exactly 20 bytes, which is why a space stands before the line
            // break.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            m_out += entry;
        }
        m_out += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n" +
                 std::to_string(xref) + "\n%%EOF\n";
        return std::move(m_out);
    }

private:
    std::string m_out;
    std::vector<std::size_t> m_offsets;
};

} // namespace

// Gives thousandths of the font size, from rough classes of characters and not from font metrics.
// The order of tests matters: narrow and wide letters come before the a to z range, or "i" would
// get 540 instead of 278.
double estimatedTextWidth(std::u32string_view text, FigureStyle style) {
    const bool times = style == FigureStyle::Exam;
    double total = 0;
    for (char32_t c : text) {
        double w;
        if (c >= U'0' && c <= U'9') w = times ? 500 : 556;
        else if (c == U' ' || c == U'.' || c == U',') w = times ? 250 : 278;
        else if (c == U'(' || c == U')' || c == U'-') w = 333;
        else if (c == U'+' || c == U'=' || c == U'<' || c == U'>') w = 564;
        else if (c == kMinus) w = times ? 500 : 556;
        else if (c == U'i' || c == U'j' || c == U'l' || c == U't') w = 278;
        else if (c == U'f' || c == U'r' || c == U's') w = times ? 350 : 400;
        else if (c == U'm' || c == U'w') w = 760;
        else if (c >= U'a' && c <= U'z') w = times ? 480 : 540;
        else if (c >= U'A' && c <= U'Z') w = 680;
        else w = 600;
        total += w;
    }
    return total;
}

// The references in the page object rely on this order: 4 is the content, 5 and 6 the text fonts,
// 7 and 8 the opacity states and 9 Symbol. An object inserted between them means renumbering those
// references.
std::string vectorPdf(const Scene& scene, const Theme& theme) {
    const bool exam = scene.style == FigureStyle::Exam;
    PdfFile file("%\xE2\xE3\xCF\xD3");
    file.object("<< /Type /Catalog /Pages 2 0 R >>");
    file.object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(scene.width * kPtPerPx) + " " +
        num(scene.height * kPtPerPx) +
        "] /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 9 0 R >> /ExtGState << /Fill 7 0 R /Opaque 8 0 R "
        ">> >> /Contents 4 0 R >>");
    file.stream("", Content(scene, theme).build());
    file.object(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                (exam ? "Times-Roman" : "Helvetica") + " /Encoding /WinAnsiEncoding >>");
    file.object(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                (exam ? "Times-Italic" : "Helvetica-Oblique") + " /Encoding /WinAnsiEncoding >>");
    // The "ca" entry affects fills alone, so strokes stay opaque under this state.
    file.object("<< /Type /ExtGState /ca " + num(theme.fillOpacity) + " >>");
    file.object("<< /Type /ExtGState /ca 1 >>");
    // Symbol is given no encoding, because symbolCode returns codes of the font's built-in one.
    file.object("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>");
    return file.finish();
}

// Expects tightly packed rows of three bytes per pixel and returns nothing on any other size, or
// when compression fails. The product is taken in size_t, as two large int sizes could overflow.
std::optional<std::string> rasterPdf(std::span<const std::uint8_t> rgbPixels, int pixelWidth, int pixelHeight,
                                     double logicalWidth, double logicalHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        rgbPixels.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 3)
        return std::nullopt;
    // The bound is the worst case for the buffer. compress2 then overwrites packedSize with the
    // bytes really used, and the resize below trims the rest so that the stream length is right.
    uLongf packedSize = compressBound(static_cast<uLong>(rgbPixels.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rgbPixels.data(),
                  static_cast<uLong>(rgbPixels.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);

    // The page size comes from the logical size and not from the pixel count, so a denser image
    // fills the same page: 800 logical pixels are 600 pt.
    std::string w = num(logicalWidth * 72 / 96), h = num(logicalHeight * 72 / 96);
    // The same four marker characters as the vector file, here as UTF-8.
    PdfFile file("%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93");
    file.object("<< /Type /Catalog /Pages 2 0 R >>");
    file.object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
    file.stream("/Type /XObject /Subtype /Image /Width " + std::to_string(pixelWidth) + " /Height " +
                    std::to_string(pixelHeight) +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                packed);
    // An image is drawn into a unit square, which the matrix stretches over the page. Its first
    // row is already at the top, so no flip is needed here.
    file.stream("", "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q");
    return file.finish();
}

} // namespace graph
