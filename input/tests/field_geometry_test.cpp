// The field's screen layout: caret marks at every place without moving any
// ink, and the geometry the widget asks of it (caret, click, selection band).
#include "input/mathfield/atom_tex.h"
#include "input/mathfield/field_geometry.h"
#include "input/mathfield/field_layout.h"
#include "input/mathfield/math_field_model.h"

#include "typeset/layout/formula_layout.h"

#include <gtest/gtest.h>

namespace input {
namespace {

// Turns field content into a typeset box and checks the answers the widget gets from it. Atoms
// parsed from TeX or held by a model go through screenTexOf, which adds the caret marks. screenBox
// typesets that text, and FieldGeometry takes the box together with the same ScreenTex, so both
// must describe the same tree. A position is a path of atom and branch steps plus an index between
// atoms; x and y are in ems, with y growing downward. The last test lays a long line out in runs
// and compares it with the whole layout.
typeset::MathBox screenBox(const ScreenTex& screen) {
    typeset::LayoutOptions options;
    // Needed for the marks to work: with default options a field command is typeset as a red error
    // name, which would add glyphs.
    options.fieldCommands = typeset::FieldCommands::On;
    return typeset::typesetTex(screen.tex, options);
}

// Lists the caret places in reading order, depth first: a branch of n atoms has n + 1 places, and
// the places inside atom i come between i and i + 1. For \frac{1}{2} that gives index 0 of the
// row, two places in the numerator, two in the denominator, then index 1 of the row: six in all.
void collectPlaces(const Branch& b, std::vector<PathStep>& path, std::vector<FieldPosition>& out) {
    for (int i = 0; i <= static_cast<int>(b.size()); ++i) {
        out.push_back({path, i});
        // The place after the last atom has no atom to descend into, so stop before indexing past
        // the end.
        if (i == static_cast<int>(b.size())) break;
        const Atom& a = b[static_cast<std::size_t>(i)];
        for (int j = 0; j < static_cast<int>(a.branches.size()); ++j) {
            // path is one scratch vector shared by the whole recursion. The pop after the call
            // restores it for the next branch, and out keeps its own copies.
            path.push_back({i, j});
            collectPlaces(a.branches[static_cast<std::size_t>(j)], path, out);
            path.pop_back();
        }
    }
}

const char* const kFormulas[] = {
    "a+b=c",
    "\\operatorname{let}\\:f\\left(x\\right)\\:=\\:x^{3}\\:-\\:3x",
    "y=f'\\left(a\\right)\\left(x-a\\right)+f\\left(a\\right)",
    "\\frac{1}{2}+\\sqrt[3]{x^{2}+1}-\\sqrt{y}",
    "x_{1}^{2}+\\left|x\\right|",
    "\\begin{cases}-x&x<0\\\\x&x\\ge 0\\end{cases}",
    "\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}",
    "\\sum_{n=1}^{10}n^{2}+\\int_{0}^{1}x\\,\\mathrm{d}x",
    "\\vec{v}+\\hat{x}+\\overline{ab}",
    "-x+\\cdot 2",
};

// The screen TeX without its caret marks: what the marks must not move.
std::string withoutMarks(std::string tex) {
    // Erases from the backslash through the next closing brace, so a mark's argument must hold no
    // braces itself. The search resumes at the same offset because the text after the mark has
    // moved there: in a\fieldmark{1}b, 13 characters go from offset 1 and b lands on 1.
    for (std::size_t at = tex.find("\\fieldmark{"); at != std::string::npos;
         at = tex.find("\\fieldmark{", at))
        tex.erase(at, tex.find('}', at) + 1 - at);
    return tex;
}

TEST(ScreenLayout, CaretMarksMoveNoInk) {
    for (const char* tex : kFormulas) {
        SCOPED_TRACE(tex);
        const Branch root = texToAtoms(tex);
        const ScreenTex screen = screenTexOf(root);
        // The reference layout uses default options, since no field command should be left in the
        // text once the marks are gone.
        const typeset::MathBox plain = typeset::typesetTex(withoutMarks(screen.tex));
        const typeset::MathBox marked = screenBox(screen);
        // The counts must agree before the loop, which indexes both glyph lists with one counter.
        ASSERT_EQ(plain.glyphs.size(), marked.glyphs.size());
        for (std::size_t i = 0; i < plain.glyphs.size(); ++i) {
            EXPECT_NEAR(plain.glyphs[i].x, marked.glyphs[i].x, 1e-9) << "glyph " << i;
            EXPECT_NEAR(plain.glyphs[i].y, marked.glyphs[i].y, 1e-9) << "glyph " << i;
        }
        ASSERT_EQ(plain.rules.size(), marked.rules.size());
        for (std::size_t i = 0; i < plain.rules.size(); ++i)
            EXPECT_NEAR(plain.rules[i].x, marked.rules[i].x, 1e-9);
        EXPECT_NEAR(plain.width, marked.width, 1e-9);
    }
}

TEST(ScreenLayout, EveryCaretPlaceHasACaretInOrder) {
    for (const char* tex : kFormulas) {
        SCOPED_TRACE(tex);
        const Branch root = texToAtoms(tex);
        std::vector<FieldPosition> places;
        std::vector<PathStep> path;
        collectPlaces(root, path, places);
        const ScreenTex screen = screenTexOf(root);
        // One mark per place: a missing or doubled mark shows up here, before geometry is asked
        // about single places.
        EXPECT_EQ(screen.marks.size(), places.size());
        const FieldGeometry geometry(screenBox(screen), screen);
        std::optional<CaretPlace> previous;
        std::vector<PathStep> previousPath;
        for (const FieldPosition& p : places) {
            const std::optional<CaretPlace> c = geometry.caret(p);
            ASSERT_TRUE(c.has_value()) << "no caret at depth " << p.path.size() << " index " << p.index;
            EXPECT_GT(c->ascent, 0);
            EXPECT_GT(c->descent, 0);
            // Along one branch the caret never moves left.
            if (previous && previousPath == p.path && p.index > 0) {
                // Equal x is allowed, with a little slack for rounding; only a step to the left
                // fails.
                EXPECT_GE(c->x, previous->x - 1e-9);
            }
            // Places inside a nested branch leave previous alone, so the main-row place after a
            // fraction is compared with the main-row place before it, not with a caret in the
            // denominator.
            if (p.path.empty() || !previous || previousPath == p.path) {
                previous = c;
                previousPath = p.path;
            }
        }
    }
}

// TeX puts space around a binary sign, so index 1 has a real gap to sit in. The caret must clear
// both the right edge of a and the left edge of the plus.
TEST(ScreenLayout, CaretBetweenOperandAndSignSitsInTheGap) {
    const Branch root = texToAtoms("a+b");
    const ScreenTex screen = screenTexOf(root);
    const typeset::MathBox box = screenBox(screen);
    const FieldGeometry geometry(box, screen);
    const double aRight = box.glyphs[0].x + 0.529; // advance of the italic a
    const double plusLeft = box.glyphs[1].x;
    const auto c = geometry.caret({{}, 1});
    ASSERT_TRUE(c.has_value());
    EXPECT_GT(c->x, aRight);
    EXPECT_LT(c->x, plusLeft);
}

TEST(ScreenLayout, ClicksFindTheInnermostRowUnderThePointer) {
    // The main row is a, +, the fraction, +, c: indices 0 to 5, with the fraction as atom 2, its
    // numerator branch 0 and its denominator branch 1.
    const Branch root = texToAtoms("a+\\frac{12}{x}+c");
    const ScreenTex screen = screenTexOf(root);
    const typeset::MathBox box = screenBox(screen);
    const FieldGeometry geometry(box, screen);
    const CaretPlace numeratorEnd = *geometry.caret({{{2, 0}}, 2});
    const CaretPlace afterFraction = *geometry.caret({{}, 3});
    const CaretPlace denominatorStart = *geometry.caret({{{2, 1}}, 0});

    EXPECT_EQ(geometry.hit(-1, 0), (FieldPosition{{}, 0}));
    EXPECT_EQ(geometry.hit(box.width + 1, 0), (FieldPosition{{}, 5}));
    // The point is slightly left of the caret and above its baseline, so it falls on the digit 2
    // near its right edge, and the nearest place is after it.
    EXPECT_EQ(geometry.hit(numeratorEnd.x - 0.05, numeratorEnd.y - 0.2), (FieldPosition{{{2, 0}}, 2}));
    EXPECT_EQ(geometry.hit(denominatorStart.x + 0.05, denominatorStart.y - 0.1),
              (FieldPosition{{{2, 1}}, 0}));
    // Level with the numerator but well past the fraction: the main row.
    EXPECT_EQ(geometry.hit(afterFraction.x + 0.7, numeratorEnd.y - 0.2), (FieldPosition{{}, 4}));
    // Far below everything: still the nearest place.
    EXPECT_EQ(geometry.hit(-5, 40), (FieldPosition{{}, 0}));
}

TEST(ScreenLayout, SelectionBandAndPlaceholderSquares) {
    MathFieldModel model;
    // Atoms are x, + and the fraction, so the two empty parts are reached by paths {2, 0} and {2,
    // 1}.
    model.insertTex("x+\\frac{\\placeholder{}}{\\placeholder{}}");
    const ScreenTex screen = screenTexOf(model.root());
    EXPECT_EQ(model.tex().find("fieldmark"), std::string::npos) << "the value never carries marks";
    ASSERT_EQ(screen.holes.size(), 2u);
    EXPECT_EQ(screen.holes[0], (FieldPosition{{{2, 0}}, 0}));
    const typeset::MathBox box = screenBox(screen);
    const FieldGeometry geometry(box, screen);
    ASSERT_EQ(geometry.holes().size(), 2u);
    const EmRect top = geometry.holes()[0].rect;
    const EmRect bottom = geometry.holes()[1].rect;
    EXPECT_GT(top.right - top.left, 0.2);
    // With y growing downward, the upper square's bottom edge has the smaller value.
    EXPECT_LT(top.bottom, bottom.top) << "numerator square above the denominator's";
    EXPECT_TRUE(box.glyphs.size() == 2) << "squares are not ink: x and +";

    // Indices 0 to 3 take in all three atoms, so the band must run between those two carets and be
    // tall enough for both squares.
    const auto band = geometry.span({}, 0, 3);
    ASSERT_TRUE(band.has_value());
    EXPECT_NEAR(band->left, geometry.caret({{}, 0})->x, 1e-9);
    EXPECT_NEAR(band->right, geometry.caret({{}, 3})->x, 1e-9);
    EXPECT_LE(band->top, top.top) << "the band covers the fraction";
    EXPECT_GE(band->bottom, bottom.bottom);
    // A path that leads nowhere in the tree gives no band instead of a wrong one.
    EXPECT_FALSE(geometry.span({{9, 9}}, 0, 1).has_value());
}

TEST(ScreenLayout, TypedLayoutCommandsAreShownNotObeyed) {
    MathFieldModel model;
    model.insertTex("\\fieldmark{0}\\fieldhole{1}\\fieldgap{50}x");
    const ScreenTex screen = screenTexOf(model.root());
    const typeset::MathBox box = screenBox(screen);
    // Equal counts mean the typed \fieldmark added no mark beyond those the screen TeX made
    // itself.
    EXPECT_EQ(box.marks.size(), screen.marks.size());
    EXPECT_TRUE(box.holes.empty());
    // An obeyed \fieldgap{50} would alone push the width past 40.
    EXPECT_LT(box.width, 40);
    // Outside the field the commands mean nothing: shown in red by name.
    const typeset::MathBox plain = typeset::typesetTex("\\fieldgap{50}");
    ASSERT_FALSE(plain.glyphs.empty());
    EXPECT_TRUE(plain.glyphs[0].error);
}

TEST(ScreenLayout, GapMakesRoomAfterTheCaret) {
    const Branch root = texToAtoms("ab");
    const ScreenTex plain = screenTexOf(root);
    const ScreenTex gapped = screenTexOf(root, ScreenGap{{{}, 1}, 2.0});
    const typeset::MathBox a = screenBox(plain);
    const typeset::MathBox b = screenBox(gapped);
    // The gap widens the line by exactly its own size, so it neither replaces nor changes other
    // spacing.
    EXPECT_NEAR(b.width - a.width, 2.0, 1e-9);
    const FieldGeometry g(b, gapped);
    // Caret 1 stays on the left of the gap and caret 2 follows b, so their distance is the 2.0 gap
    // plus the ungapped stretch from the left of b to the end of the line. The size test guards
    // the glyph index.
    EXPECT_NEAR(g.caret({{}, 2})->x - g.caret({{}, 1})->x,
                a.glyphs.size() == 2 ? 2.0 + (a.width - a.glyphs[1].x) : 0, 1e-6);
}

// A long line laid out in runs looks and behaves as when laid out whole:
// the same ink where it is, a caret at every place, and a key lays out
// only the run it changed (the others come from what was kept).
TEST(FieldLayout, LongLineInRunsMatchesTheWholeLayout) {
    std::string tex;
    for (int i = 0; i < 90; ++i)
        tex += "\\operatorname{sin}\\left(2x\\right)\\:+\\:\\frac{1}{3}\\:-\\:2x^{2}=";
    MathFieldModel model;
    model.setTex(tex);
    // Without this the line might be short enough to be laid out whole, and the comparison would
    // prove nothing about runs.
    ASSERT_GT(model.root().size(), FieldLayout::kWholeLimit);
    FieldLayout layout;
    const FieldLayout::Result runs = layout.layout(model.root(), std::nullopt, {});
    const typeset::MathBox whole = screenBox(screenTexOf(model.root()));
    ASSERT_EQ(runs.box->glyphs.size(), whole.glyphs.size());
    for (std::size_t i = 0; i < whole.glyphs.size(); ++i) {
        EXPECT_NEAR(runs.box->glyphs[i].x, whole.glyphs[i].x, 1e-9) << "glyph " << i;
        EXPECT_NEAR(runs.box->glyphs[i].y, whole.glyphs[i].y, 1e-9) << "glyph " << i;
    }
    EXPECT_NEAR(runs.box->width, whole.width, 1e-9);

    std::vector<FieldPosition> places;
    std::vector<PathStep> path;
    collectPlaces(model.root(), path, places);
    const FieldGeometry inRuns(*runs.box, runs.screen);
    const FieldGeometry inOne(whole, screenTexOf(model.root()));
    // Nested places are compared too, so an offset wrong for one run would show inside its
    // fractions and powers as well as on the main row.
    for (const FieldPosition& p : places) {
        const auto a = inRuns.caret(p);
        const auto b = inOne.caret(p);
        ASSERT_TRUE(a.has_value());
        ASSERT_TRUE(b.has_value());
        EXPECT_NEAR(a->x, b->x, 1e-9);
    }

    // setTex left the caret at the end, so the new atoms go there. The same layout object is used
    // again, so its second result must match a fresh whole layout even with runs kept from the
    // first call.
    model.typeText("+y");
    const FieldLayout::Result after = layout.layout(model.root(), std::nullopt, {});
    const typeset::MathBox wholeAfter = screenBox(screenTexOf(model.root()));
    EXPECT_NEAR(after.box->width, wholeAfter.width, 1e-9);
    EXPECT_EQ(after.box->glyphs.size(), wholeAfter.glyphs.size());
}

} // namespace
} // namespace input
