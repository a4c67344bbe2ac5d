// Label texts come from the person's lines and edited guides, so every TeX
// special character is escaped: an exported figure must never carry
// commands of its own into the document that includes it.
#include "graph/export/tikz_writer.h"

#include "engine/syntax/utf8.h"
#include "graph/export/number_text.h"
#include "graph/style/colour.h"
#include "graph/style/line_style.h"
#include "graph/style/record_paint.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace graph {

namespace {

constexpr char32_t kMinus = U'\u2212';

std::string coord(double v) { return roundedText(v, 1); }
// Scene pixels to points, so 3 pixels become 2.25pt. Coordinates from point() stay in pixels
// because the picture's x and y units scale them, but line widths, dashes and radii with a unit
// are not scaled and need this conversion.
std::string length(double px) { return roundedText(px * 0.75, 1) + "pt"; }
std::string point(double x, double y) { return "(" + coord(x) + "," + coord(y) + ")"; }

// Both tables are indexed by distance from alpha: π is U+03C0, and 0x3C0 - 0x3B1 = 15 finds "pi".
// The null entry holds the place of U+03A2, which has no character, so capital sigma and later
// letters keep their index. A one-letter entry is a Latin letter, not a command.
const char* greekCommand(char32_t c) {
    static const std::array<const char*, 25> lower = {
        "alpha", "beta",   "gamma",   "delta", "epsilon", "zeta", "eta",  "theta", "iota",
        "kappa", "lambda", "mu",      "nu",    "xi",      "o",    "pi",   "rho",   "varsigma",
        "sigma", "tau",    "upsilon", "phi",   "chi",     "psi",  "omega"};
    static const std::array<const char*, 25> upper = {
        "A",  "B", "Gamma", "Delta", "E",     "Z",     "H", "Theta",   "I",   "K", "Lambda", "M",    "N",
        "Xi", "O", "Pi",    "P",     nullptr, "Sigma", "T", "Upsilon", "Phi", "X", "Psi",    "Omega"};
    if (c >= 0x3B1 && c <= 0x3C9) return lower[c - 0x3B1];
    if (c >= 0x391 && c <= 0x3A9) return upper[c - 0x391];
    return nullptr;
}

// One character inside math mode.
std::string mathChar(char32_t c) {
    if (const char* greek = greekCommand(c)) {
        std::string name = greek;
        // Letters without a command of their own (omicron, capital alpha …)
        // look like Latin letters.
        if (name.size() == 1) return name;
        // The space ends the command name: π followed by x must give "\pi x", as "\pix" would be
        // an unknown command. Math mode ignores the space itself, and the commands below end in
        // one for the same reason.
        return "\\" + name + " ";
    }
    switch (c) {
    case kMinus: return "-";
    case U'{': return "\\{";
    case U'}': return "\\}";
    case U'%': return "\\%";
    case U'#': return "\\#";
    case U'&': return "\\&";
    case U'_': return "\\_";
    case U'$': return "\\$";
    case U'\\': return "\\backslash ";
    case U'\u221A': return "\\surd ";
    case U'\u2264': return "\\le ";
    case U'\u2265': return "\\ge ";
    case U'\u2260': return "\\neq ";
    case U'\u221E': return "\\infty ";
    case U'\u00B7': return "\\cdot ";
    case U'\u00D7': return "\\times ";
    case U'\u00B1': return "\\pm ";
    // The empty group gives the raised circle a base of its own, so it does not clash with a
    // superscript just before it, which TeX would reject as a double superscript.
    case U'\u00B0': return "{}^{\\circ}";
    case U'\u222B': return "\\int ";
    case U'\u2192': return "\\to ";
    default: return engine::encodeUtf8(c);
    }
}

std::string mathText(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) out += mathChar(c);
    return out;
}

// ASCII letters and accented Latin letters, without × (0xD7) and ÷ (0xF7), which lie in the same
// range. Greek letters are not included, so uprightMath passes them to mathChar one at a time.
bool isWordLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Each name is also a LaTeX command, because uprightMath only puts a backslash in front of it. A
// name added here must be defined in LaTeX as well.
const std::array<std::u32string_view, 19> kOperatorNames = {
    U"sin", U"cos", U"tan", U"sec", U"csc", U"cot", U"sinh",   U"cosh",   U"tanh",  U"ln",
    U"log", U"exp", U"det", U"gcd", U"max", U"min", U"arcsin", U"arccos", U"arctan"};

// Cuts the text into whole words and single other characters. "2sin(x)" becomes
// "2\sin(\mathrm{x})". Names match only as complete words, so "sinus" is set as \mathrm{sinus} and
// not as \sin followed by "us".
std::string uprightMath(std::u32string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordLetter(text[i])) {
            out += mathChar(text[i++]);
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && isWordLetter(text[j])) ++j;
        std::u32string_view word = text.substr(i, j - i);
        std::string utf8;
        for (char32_t c : word) utf8 += engine::encodeUtf8(c);
        if (word == U"pi" || word == U"theta") out += "\\" + utf8 + " ";
        else if (std::find(kOperatorNames.begin(), kOperatorNames.end(), word) != kOperatorNames.end())
            out += "\\" + utf8;
        else out += "\\mathrm{" + utf8 + "}";
        i = j;
    }
    return out;
}

// One element per character, so that the math functions can compare and slice by character instead
// of by UTF-8 byte.
std::u32string decode(std::string_view text) {
    std::u32string out;
    for (const auto& cp : engine::decodeUtf8(text)) out.push_back(cp.value);
    return out;
}

// A TikZ anchor names the part of the node that lands on the given point, so a Top label hangs
// from its "north" side. Top with Middle is row 0, column 1: "north". The last row uses the text's
// baseline rather than its lower edge, as the SVG writer does for Bottom.
const char* nodeAnchor(const Label& label) {
    static const char* names[3][3] = {
        {"north west", "north", "north east"},
        {"west", "center", "east"},
        {"base west", "base", "base east"},
    };
    int row = label.baseline == Baseline::Top ? 0 : label.baseline == Baseline::Middle ? 1 : 2;
    int col = label.anchor == Anchor::Start ? 0 : label.anchor == Anchor::Middle ? 1 : 2;
    return names[row][col];
}

// Drawing commands are collected in m_body while colours get their names on first use; only then
// can write() put the colour definitions ahead of the picture. The results are never cleared, so
// one object serves one call of write(). It keeps references, so the scene and theme must outlive
// it.
class TikzWriter {
public:
    TikzWriter(const Scene& scene, const Theme& theme) : m_scene(scene), m_theme(theme) {}

    std::string write() {
        const Scene& s = m_scene;
        const Theme& t = m_theme;
        const FigureStyle style = s.style;
        // Exam figures get no background rectangle, which leaves the page of the including
        // document visible.
        if (style == FigureStyle::Screen && t.background)
            if (auto bg = name(*t.background))
                m_body.push_back("\\fill[" + *bg + "] (0,0) rectangle " + point(s.width, s.height) + ";");
        drawSegments(s.gridMinor, t.gridMinor, kGridWidth);
        drawSegments(s.gridMajor, t.gridMajor, kGridWidth);

        // As in SVG, later commands paint over earlier ones, so this order of blocks decides what
        // covers what.
        for (const auto& fill : s.fills) {
            auto colour = name(fillColour(fill, style, t));
            if (!colour) continue;
            std::string head =
                "\\fill[" + *colour + ", opacity=" + roundedText(fillOpacity(fill, t), 2) + "] ";
            for (const auto& poly : fill.polys)
                if (poly.size() >= 4) m_body.push_back(head + polyline(poly) + " -- cycle;");
            // "++" makes the second corner relative to the first, which suits rectangles stored as
            // x, y, width, height.
            for (std::size_t i = 0; i + 3 < fill.rects.size(); i += 4)
                m_body.push_back(head + point(fill.rects[i], fill.rects[i + 1]) + " rectangle ++" +
                                 point(fill.rects[i + 2], fill.rects[i + 3]) + ";");
        }

        drawSegments(s.axes, t.ink, t.axisWidth);
        drawSegments(s.ticks, t.ink, t.axisWidth);
        // The ink colour is looked up only when there are arrows, so this step never defines a
        // colour that it does not use.
        if (auto ink = s.arrows.empty() ? std::nullopt : name(t.ink))
            for (const auto& a : s.arrows)
                m_body.push_back("\\fill[" + *ink + "] " + point(a.x, a.y) +
                                 (a.dir == ArrowDir::Right
                                      ? " -- ++(-9,-3.5) -- ++(2,3.5) -- ++(-2,3.5) -- cycle;"
                                      : " -- ++(-3.5,9) -- ++(3.5,-2) -- ++(3.5,2) -- cycle;"));
        // 2.25pt is 3 pixels × 0.75, the same dashes as "3 3" in the SVG.
        drawSegments(s.guides, t.ink, kGuideWidth, ", dash pattern=on 2.25pt off 2.25pt");

        for (const auto& curve : s.curves) {
            if (!hasDrawing(curve)) continue;
            double width = curveWidth(curve, t);
            std::string extra;
            auto pattern = dashPattern(curve, style, width);
            // Two numbers map onto one on/off pair, converted to points: 6 and 4 pixels give "on
            // 4.5pt off 3pt". With no pattern the curve is solid.
            if (pattern.size() == 2)
                extra = ", dash pattern=on " + length(pattern[0]) + " off " + length(pattern[1]);
            std::string colour = curveColour(curve, style, t);
            for (const auto& line : curve.lines)
                if (line.size() >= 4) draw(colour, width, extra, polyline(line));
            drawSegments(curve.segs, colour, width, extra);
        }

        for (const auto& p : s.points) {
            auto colour = name(pointColour(p, style, t));
            if (!colour) continue;
            // The radius carries its unit; a bare number would be measured in the picture's x and
            // y units.
            std::string radius = length(pointRadius(p, style));
            if (p.open)
                m_body.push_back("\\filldraw[fill=" + ringName() + ", draw=" + *colour +
                                 ", line width=" + length(ringWidth(style)) + "] " + point(p.x, p.y) +
                                 " circle[radius=" + radius + "];");
            else
                m_body.push_back("\\fill[" + *colour + "] " + point(p.x, p.y) + " circle[radius=" + radius +
                                 "];");
        }

        for (const auto& label : s.labels) node(label);

        std::vector<std::string> out;
        out.push_back("% A figure from the calculator. Needs \\usepackage{tikz} in the preamble.");
        // Definitions come out in the order of first use, which the vector keeps; the map is
        // sorted by colour text and serves only for lookup.
        for (const auto& [key, colour] : m_definitions)
            out.push_back("\\definecolor{" + key + "}{RGB}{" + std::to_string(colour.r) + "," +
                          std::to_string(colour.g) + "," + std::to_string(colour.b) + "}");
        // One unit is one scene pixel, and the negative y turns the axis downwards as in the
        // scene: (100,40) lies 75pt right of and 30pt below the origin. The clip that follows cuts
        // off whatever reaches beyond the scene's size.
        out.push_back("\\begin{tikzpicture}[x=0.75pt, y=-0.75pt, line cap=round, line join=round]");
        out.push_back("\\clip (0,0) rectangle " + point(s.width, s.height) + ";");
        out.insert(out.end(), m_body.begin(), m_body.end());
        out.push_back("\\end{tikzpicture}");
        // The empty last entry makes the joined text end with a newline.
        out.push_back("");
        std::string text;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i) text += '\n';
            text += out[i];
        }
        return text;
    }

private:
    std::optional<Colour> bytesOf(const std::string& colour) const {
        if (isInvisibleColour(colour)) return std::nullopt;
        return colourOf(colour, m_theme.background ? std::optional<std::string_view>(*m_theme.background)
                                                   : std::nullopt);
    }

    // "fig0", "fig1", … in order of first use; nothing for invisible colours.
    std::optional<std::string> name(const std::string& colour) {
        // Names go by the colour's text, so two spellings of one colour get two names. The number
        // is the count of definitions so far, which makes the third new colour "fig2"; both
        // containers must therefore grow together.
        if (auto it = m_names.find(colour); it != m_names.end()) return it->second;
        auto bytes = bytesOf(colour);
        if (!bytes) return std::nullopt;
        std::string key = "fig" + std::to_string(m_definitions.size());
        m_names.emplace(colour, key);
        m_definitions.emplace_back(key, *bytes);
        return key;
    }

    // White and invisible fills use the predefined name "white" and need no definition. Otherwise
    // name() cannot come back empty, because bytesOf has just succeeded for the same text and
    // name() relies on the same check.
    std::string ringName() {
        std::string fill = ringFill(m_theme);
        auto bytes = bytesOf(fill);
        if (!bytes || (bytes->r == 255 && bytes->g == 255 && bytes->b == 255)) return "white";
        return *name(fill);
    }

    static std::string polyline(const Polyline& line) {
        std::string out;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            std::size_t joint = i / 2; // joints before this point
            // Eight joints fit on a line: the ninth point is the first to start a new, indented
            // one. TeX reads a single line break as a space, so the path carries on.
            if (joint > 0) out += joint % 8 == 0 ? " --\n    " : " -- ";
            out += point(line[i], line[i + 1]);
        }
        return out;
    }

    void draw(const std::string& colour, double width, const std::string& extra, const std::string& path) {
        // The empty path is turned away before the colour is looked up; the other way round, a
        // definition could be left that no command uses.
        if (path.empty()) return;
        auto key = name(colour);
        if (!key) return;
        m_body.push_back("\\draw[" + *key + ", line width=" + length(width) + extra + "] " + path + ";");
    }

    void drawSegments(const Segments& segs, const std::string& colour, double width,
                      const std::string& extra = {}) {
        std::string path;
        // Segments are parted by a space without "--", which TikZ takes as a move, so one command
        // draws many unconnected pieces: "(0,0) -- (5,0) (0,9) -- (5,9)".
        for (std::size_t i = 0; i + 3 < segs.size(); i += 4)
            path += (path.empty() ? "" : " ") + point(segs[i], segs[i + 1]) + " -- " +
                    point(segs[i + 2], segs[i + 3]);
        draw(colour, width, extra, path);
    }

    void node(const Label& label) {
        const FigureStyle style = m_scene.style;
        std::string text;
        // Three ways to typeset: runs with italics and exponents, a guide or tick as plain math so
        // that its minus sign looks like one, and anything else as escaped text. The first test
        // wins, so a guide or tick that has runs to typeset does not reach the second.
        if (typesetAsMath(label, style)) text = "$" + tikzMath(mathRuns(label.text)) + "$";
        else if (label.kind == LabelKind::Guide || label.kind == LabelKind::Tick)
            text = "$" + mathText(decode(label.text)) + "$";
        else text = escapeTex(label.text);
        std::string options = std::string("anchor=") + nodeAnchor(label) + ", inner sep=0pt";
        if (style == FigureStyle::Screen && label.kind == LabelKind::Tick) options += ", font=\\scriptsize";
        // Labels keep their theme colour so they stay readable on a dark
        // figure; plain black is TeX's own default.
        std::string colour = labelColour(label, style, m_theme);
        // Black is tested before name() is called, so a label in plain black adds neither an
        // option nor a colour definition.
        if (auto bytes = bytesOf(colour); bytes && (bytes->r || bytes->g || bytes->b))
            options += ", text=" + *name(colour);
        m_body.push_back("\\node[" + options + "] at " + point(label.x, label.y) + " {" + text + "};");
    }

    const Scene& m_scene;
    const Theme& m_theme;
    std::map<std::string, std::string> m_names;
    std::vector<std::pair<std::string, Colour>> m_definitions;
    std::vector<std::string> m_body;
};

} // namespace

// Neighbouring raised runs share one group, since "^{a}^{b}" is an error in TeX. An italic x, a
// raised 2 and an upright +1 give "x^{2}+1".
std::string tikzMath(const std::vector<MathRun>& runs) {
    std::string out;
    bool inExponent = false;
    for (const auto& run : runs) {
        if (run.sup != inExponent) {
            out += run.sup ? "^{" : "}";
            inExponent = run.sup;
        }
        std::u32string text = decode(run.text);
        out += run.italic ? mathText(text) : uprightMath(text);
    }
    // A label that ends in an exponent leaves the loop with its brace still open.
    if (inExponent) out += "}";
    return out;
}

// This is for text mode, where "^" and "~" would otherwise act as commands: "a_b" becomes "a\_b".
// The cast to char is lossless because only ASCII characters reach it.
std::string escapeTex(std::string_view text) {
    std::string out;
    for (const auto& cp : engine::decodeUtf8(text)) {
        char32_t c = cp.value;
        switch (c) {
        case U'{':
        case U'}':
        case U'%':
        case U'#':
        case U'&':
        case U'_':
        case U'$':
            out += '\\';
            out += static_cast<char>(c);
            break;
        case U'\\': out += "\\textbackslash{}"; break;
        case U'^': out += "\\^{}"; break;
        case U'~': out += "\\~{}"; break;
        // In text mode "-" prints a short hyphen, so the minus sign switches to math for this one
        // character.
        case kMinus: out += "$-$"; break;
        default:
            // Greek commands work only in math mode, so each such letter is wrapped by itself; a
            // capital alpha comes out as "$A$".
            if (greekCommand(c)) out += "$" + mathChar(c) + "$";
            else out += engine::encodeUtf8(c);
        }
    }
    return out;
}

std::string tikz(const Scene& scene, const Theme& theme) { return TikzWriter(scene, theme).write(); }

} // namespace graph
