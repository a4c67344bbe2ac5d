// The TikZ writer: the picture's frame and colour definitions, paths with
// their line breaks, labels as nodes, and TeX escaping of label text.
#include "graph/export/tikz_writer.h"

#include "graph/style/colour.h"

#include <gtest/gtest.h>

namespace graph {
namespace {

// Sets six of the label's fields in one call and leaves ref at its default, so a test row reads as
// text, place and alignment.
Label labelOf(LabelKind kind, std::string text, double x, double y, Anchor anchor, Baseline baseline) {
    Label l;
    l.kind = kind;
    l.text = std::move(text);
    l.x = x;
    l.y = y;
    l.anchor = anchor;
    l.baseline = baseline;
    return l;
}

// Plain substring search, so the expected TeX needs no escaping beyond that of C++ strings.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The whole output is compared, which pins the order of the parts as well as their text: colour
// definition, clip, axis, arrows, curve, point, label. Black ink serves them all, so fig0 is the
// one colour defined.
TEST(Tikz, WritesAWholeExamFigure) {
    Scene scene;
    scene.style = FigureStyle::Exam;
    // Coordinates stay in screen pixels. The picture's unit vectors turn a pixel into 0.75pt and
    // point y downwards, while line widths are converted by the writer: the curve's width of 2
    // becomes 1.5pt.
    scene.width = 100;
    scene.height = 80;
    scene.axes = {0, 40, 100, 40};
    // Each arrow gives just its tip; the head is drawn from there in relative steps. The right
    // arrow runs from (100,40) to the back corner (91,36.5), the notch (93,40) and the other
    // corner (91,43.5).
    scene.arrows = {{100, 40, ArrowDir::Right}, {50, 0, ArrowDir::Up}};
    CurveRecord curve;
    curve.width = 2;
    curve.lines.emplace_back();
    // Ten vertices are enough to force a line break in the path: eight points on the first line,
    // two on an indented second one.
    for (int i = 0; i < 10; ++i) curve.lines[0].insert(curve.lines[0].end(), {1.0 * i, 1.0 * i});
    scene.curves.push_back(curve);
    // The y of 6.04 is expected as 6, so this row also fixes how coordinates are rounded and that
    // no trailing zero is left.
    scene.points.push_back({"p", 5, 6.04, 0, false, true, std::nullopt});
    scene.labels.push_back(labelOf(LabelKind::Axis, "x", 95, 35, Anchor::End, Baseline::Bottom));

    EXPECT_EQ(tikz(scene, examTheme()),
              "% A figure from the calculator. Needs \\usepackage{tikz} in the preamble.\n"
              "\\definecolor{fig0}{RGB}{0,0,0}\n"
              "\\begin{tikzpicture}[x=0.75pt, y=-0.75pt, line cap=round, line join=round]\n"
              "\\clip (0,0) rectangle (100,80);\n"
              "\\draw[fig0, line width=0.8pt] (0,40) -- (100,40);\n"
              "\\fill[fig0] (100,40) -- ++(-9,-3.5) -- ++(2,3.5) -- ++(-2,3.5) -- cycle;\n"
              "\\fill[fig0] (50,0) -- ++(-3.5,9) -- ++(3.5,-2) -- ++(3.5,2) -- cycle;\n"
              "\\draw[fig0, line width=1.5pt] (0,0) -- (1,1) -- (2,2) -- (3,3) -- (4,4) -- (5,5) -- (6,6) -- "
              "(7,7) --\n"
              "    (8,8) -- (9,9);\n"
              "\\filldraw[fill=white, draw=fig0, line width=0.9pt] (5,6) circle[radius=2.3pt];\n"
              "\\node[anchor=base east, inner sep=0pt] at (95,35) {$x$};\n"
              "\\end{tikzpicture}\n");
}

// Names are given out by first use in drawing order: background, minor grid, major grid, fill,
// then curve. Reordering the drawing steps would therefore renumber the colours and break this
// test.
TEST(Tikz, NamesColoursInOrderOfFirstUseWithBlendedBytes) {
    Scene scene;
    scene.width = 10;
    scene.height = 10;
    scene.gridMinor = {0, 1, 10, 1};
    scene.gridMajor = {0, 5, 10, 5};
    CurveRecord a;
    a.series = 1;
    a.dashed = true;
    a.lines = {{0, 0, 1, 1}};
    // Two separate segments, four numbers each. They share one \draw, with a bare move instead of
    // "--" between (3,3) and (4,4).
    a.segs = {2, 2, 3, 3, 4, 4, 5, 5};
    CurveRecord b = a;
    b.dashed = false;
    b.series = 9; // the same palette colour as a
    scene.curves = {a, b};
    FillRecord fill;
    // The opacity goes to TikZ as an option and is not blended into the colour, so #336699 is
    // still defined as 51,102,153.
    fill.opacity = 0.5;
    fill.color = "#336699";
    fill.polys = {{0, 0, 1, 0, 1, 1}};
    // A rectangle is x, y, width, height, hence the relative corner ++(3,4) in the expected text.
    fill.rects = {1, 2, 3, 4};
    scene.fills.push_back(fill);
    Theme theme = screenTheme(ThemeMode::Dark, true);
    std::string tex = tikz(scene, theme);

    // Computes the expected bytes with colourOf against the theme's background, so that the test
    // does not repeat the theme's colour values.
    auto rgb = [&](const std::string& colour) {
        Colour c = colourOf(colour, *theme.background);
        return "{RGB}{" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "}";
    };
    // One unbroken string from the first definition to \begin, so an extra or misplaced definition
    // in between fails too.
    EXPECT_TRUE(contains(tex, "\\definecolor{fig0}" + rgb(*theme.background) + "\n\\definecolor{fig1}" +
                                  rgb(theme.gridMinor) + "\n\\definecolor{fig2}" + rgb(theme.gridMajor) +
                                  "\n\\definecolor{fig3}{RGB}{51,102,153}\n\\definecolor{fig4}" +
                                  rgb(theme.curves[1]) + "\n\\begin{tikzpicture}"))
        << tex;
    EXPECT_TRUE(contains(tex, "\\fill[fig0] (0,0) rectangle (10,10);"));
    EXPECT_TRUE(contains(tex, "\\fill[fig3, opacity=0.5] (0,0) -- (1,0) -- (1,1) -- cycle;"));
    EXPECT_TRUE(contains(tex, "\\fill[fig3, opacity=0.5] (1,2) rectangle ++(3,4);"));
    EXPECT_TRUE(
        contains(tex, "\\draw[fig4, line width=1.9pt, dash pattern=on 6pt off 4.5pt] (0,0) -- (1,1);"));
    EXPECT_TRUE(contains(
        tex, "\\draw[fig4, line width=1.9pt, dash pattern=on 6pt off 4.5pt] (2,2) -- (3,3) (4,4) -- (5,5);"));
    EXPECT_TRUE(contains(tex, "\\draw[fig4, line width=1.9pt] (0,0) -- (1,1);"));
    // The five colours are fig0 to fig4; a fig5 would mean the second curve's colour was defined
    // again.
    EXPECT_FALSE(contains(tex, "fig5"));
}

TEST(Tikz, SkipsTransparentColoursAndEmptyPaths) {
    Scene scene;
    scene.style = FigureStyle::Exam;
    scene.width = 10;
    scene.height = 10;
    scene.gridMinor = {0, 1, 10, 1};
    CurveRecord invisible;
    // The alpha of 0 matters on screen only; the exam style ignores the curve's own colour.
    invisible.color = "rgba(1, 2, 3, 0)";
    invisible.lines = {{0, 0, 1, 1}};
    scene.curves.push_back(invisible);
    // The exam grid is transparent; the curve is drawn in ink whatever its
    // colour.
    EXPECT_TRUE(
        contains(tikz(scene, examTheme()),
                 "\\clip (0,0) rectangle (10,10);\n\\draw[fig0, line width=1pt] (0,0) -- (1,1);\n\\end"));

    // On screen the invisible curve and a transparent grid are left out.
    Scene screen = scene;
    // The same scene again, now in a style where the curve's own colour counts.
    screen.style = FigureStyle::Screen;
    Theme theme = screenTheme(ThemeMode::Light, true);
    // The minor grid is the one grid list filled here, so making it transparent leaves no \draw at
    // all.
    theme.gridMinor = "transparent";
    std::string tex = tikz(screen, theme);
    EXPECT_FALSE(contains(tex, "\\draw")) << tex;
    // A skipped colour must not leave an unused definition behind either.
    EXPECT_FALSE(contains(tex, "{RGB}{1,2,3}"));
}

// Anchor and baseline combine into one TikZ anchor: Middle with Top is north, Start with Middle is
// west, Start with Top is north west. Bottom uses the text's base line, giving base west or base
// east.
TEST(Tikz, WritesLabelsAsNodes) {
    Scene scene;
    scene.style = FigureStyle::Screen;
    scene.width = 100;
    scene.height = 100;
    scene.labels = {
        labelOf(LabelKind::Tick, "\u22122", 40, 55, Anchor::Middle, Baseline::Top),
        labelOf(LabelKind::Tick, "\u03C0/2", 40, 55, Anchor::Start, Baseline::Middle),
        labelOf(LabelKind::Point, "50% & #1_a {b} \\c $d ^~ \u2212\u03B1", 1, 2, Anchor::Start,
                Baseline::Bottom),
    };
    Theme theme = screenTheme(ThemeMode::Light, true);
    // Tick labels are small and set as math throughout. The point label is plain text in which
    // TeX's special characters are escaped and just the minus and the alpha go into math. The
    // empty braces after \textbackslash, \^ and \~ keep the next character from being taken as
    // part of the command or as its argument.
    std::string tex = tikz(scene, theme);
    EXPECT_TRUE(
        contains(tex, "\\node[anchor=north, inner sep=0pt, font=\\scriptsize, text=fig1] at (40,55) {$-2$};"))
        << tex;
    EXPECT_TRUE(contains(
        tex, "\\node[anchor=west, inner sep=0pt, font=\\scriptsize, text=fig1] at (40,55) {$\\pi /2$};"));
    EXPECT_TRUE(contains(tex,
                         "\\node[anchor=base west, inner sep=0pt, text=fig2] at (1,2) "
                         "{50\\% \\& \\#1\\_a \\{b\\} \\textbackslash{}c \\$d \\^{}\\~{} $-$$\\alpha $};"))
        << tex;

    // Exam figures: black labels need no colour; guides are math.
    Scene exam = scene;
    exam.style = FigureStyle::Exam;
    // A curve label is set as math like the guide, so sin becomes \sin.
    exam.labels = {labelOf(LabelKind::Guide, "\u22123/4", 5, 5, Anchor::End, Baseline::Middle),
                   labelOf(LabelKind::Curve, "y = sin(x)", 5, 5, Anchor::Start, Baseline::Top)};
    std::string examTex = tikz(exam, examTheme());
    EXPECT_TRUE(contains(examTex, "\\node[anchor=east, inner sep=0pt] at (5,5) {$-3/4$};")) << examTex;
    EXPECT_TRUE(contains(examTex, "\\node[anchor=north west, inner sep=0pt] at (5,5) {$y = \\sin(x)$};"));
}

// Runs each label through mathRuns and tikzMath together. Symbol commands such as \pi carry a
// trailing space so that a following letter does not join the name; before the alpha it adds to
// the space already in the label, which makes two. Names TeX has no operator for, such as abs, are
// set upright with \mathrm.
TEST(Tikz, MathRunsBecomeTexMath) {
    struct Row {
        const char* label;
        const char* tex;
    };
    const Row rows[] = {
        {"y = x^2 \u2212 2x", "y = x^{2} - 2x"},
        {"sin(x)", "\\sin(x)"},
        {"r = 2cos(theta)", "r = 2\\cos(\\theta )"},
        {"2pi", "2\\pi "},
        {"y = abs(x)", "y = \\mathrm{abs}(x)"},
        {"e^(-x^2)", "e^{-x2}"},
        {"y = x_1 {50%}", "y = x\\_1 \\{50\\%\\}"},
        {"a\\input{b}", "a\\backslash input\\{b\\}"},
        {"\u221A2 \u2264 \u03B1", "\\surd 2 \\le  \\alpha "},
    };
    for (const auto& row : rows) {
        // Names the failing row by its input, since all rows share one assertion.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(tikzMath(mathRuns(row.label)), row.tex);
    }
}

} // namespace
} // namespace graph
