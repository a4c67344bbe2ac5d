// Typing and editing in the math field, as key sequences through the line
// editor's key rules, checked by the TeX and the calculator text they leave.
#include "input/mathfield/atom_tex.h"
#include "input/mathfield/field_key_router.h"
#include "input/mathfield/math_field_model.h"

#include "engine/typeset/tex_to_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace input {
namespace {

// Drives the math field by key sequences and checks the TeX, and often the calculator text, that
// they leave. splitKeys cuts a sequence into single characters and named keys such as {Left}, the
// router applies its rules to each key in turn, and the edits land in the shared model, which
// text() reads back through the engine. Some tests call the model directly for insertion,
// placeholder steps or selection. The router works on the model it is given, so model has to be
// declared first: members are built in that order and destroyed in reverse. GoogleTest builds a
// new fixture for each test, but rows looped within one test share both objects and must clear
// them.
class Field : public ::testing::Test {
protected:
    void keys(std::string_view sequence) {
        for (const std::string& k : splitKeys(sequence)) router.key(k);
    }
    std::string text() const { return engine::texToText(model.tex()); }

    MathFieldModel model;
    FieldKeyRouter router{model};
};

TEST_F(Field, TypedExampleLinesBuildStructureAndReadBack) {
    struct Row {
        const char* keys;
        const char* tex;
        const char* text;
    };
    const Row rows[] = {
        {"let f(x) = x^3 - 3x", "\\operatorname{let}\\:f\\left(x\\right)\\:=\\:x^{3}\\:-\\:3x",
         "let f(x) = x^3 - 3x"},
        {"y <= f(x) {y >= g(x)}",
         "y\\:\\le \\:f\\left(x\\right)\\:\\left\\{y\\:\\ge \\:g\\left(x\\right)\\right\\}",
         "y <= f(x) {y >= g(x)}"},
        {"y = f'(a)(x - a) + f(a)",
         "y\\:=\\:f'\\left(a\\right)\\left(x\\:-\\:a\\right)\\:+\\:f\\left(a\\right)",
         "y = f'(a)(x - a) + f(a)"},
        {"1/2{Right} + x", "\\frac{1}{2}\\:+\\:x", "1/2 + x"},
        {"sqrt(x + 1)", "\\sqrt{x\\:+\\:1}", "sqrt(x + 1)"},
        // Arrow keys hand the box to the person: it closes only by Right.
        {"sqrt(x + 1{Left}{Right}{Right}+2", "\\sqrt{x\\:+\\:1}+2", "sqrt(x + 1) + 2"},
        {"x^2{Left}{Right}+1", "x^{2+1}", "x^(2 + 1)"},
        {"|x|/2", "\\frac{\\left|x\\right|}{2}", "(|x|)/2"},
        {"f(x)/2", "\\frac{f\\left(x\\right)}{2}", "f(x)/2"},
        {"12/", "\\frac{12}{}", "12/()"},
        {"x^2/", "\\frac{x^{2}}{}", "(x^2)/()"},
        {"a_1 + b", "a_{1}\\:+\\:b", "a_1 + b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        keys(r.keys);
        EXPECT_EQ(model.tex(), r.tex);
        EXPECT_EQ(text(), r.text);
    }
}

TEST_F(Field, FractionCaretMovesBetweenParts) {
    keys("1/2");
    // Typing 1/2 leaves the caret at the end of the denominator. Up goes to the numerator, after
    // the 1, so the 3 makes 13.
    keys("{Up}3");
    EXPECT_EQ(model.tex(), "\\frac{13}{2}");
    // Down returns to the denominator, and End then leaves the fraction altogether, so +x lands
    // after it.
    keys("{Down}{End}+x");
    EXPECT_EQ(model.tex(), "\\frac{13}{2}+x");
    // Left from after the fraction enters its denominator.
    keys("{Left}{Left}{Left}4");
    EXPECT_EQ(model.tex(), "\\frac{13}{24}+x");
}

TEST_F(Field, UpAndDownOutsideStructureMoveOutOfTheField) {
    std::vector<MoveOut> moves;
    model.setOnMoveOut([&](MoveOut m) { moves.push_back(m); });
    // With no structure around x there is no place above or below, so both keys are reported to
    // the owner through the callback.
    keys("x{Up}{Down}");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], MoveOut::Up);
    EXPECT_EQ(moves[1], MoveOut::Down);
}

TEST_F(Field, BackspaceWorksThroughFractions) {
    keys("1/2");
    keys("{Backspace}");
    EXPECT_EQ(model.tex(), "\\frac{1}{}");
    // At the start of the denominator: into the numerator, then delete there.
    keys("{Backspace}{Backspace}");
    EXPECT_EQ(model.tex(), "\\frac{}{}");
    // An empty fraction goes with the next Backspace.
    keys("{Backspace}");
    EXPECT_EQ(model.tex(), "");

    model.setTex("\\frac{a}{b}");
    // setTex leaves the caret at the end of the field, so the first Backspace just moves it into
    // the denominator, and the second one deletes b.
    keys("{Backspace}");
    EXPECT_EQ(model.tex(), "\\frac{a}{b}") << "Backspace after a fraction enters it";
    keys("{Backspace}");
    EXPECT_EQ(model.tex(), "\\frac{a}{}");
}

TEST_F(Field, BackspaceAtTheStartOfAFenceUnwrapsIt) {
    keys("2(x+1");
    // The opening bracket brought its closing one, and the caret stands after the 1 inside the
    // fence. Three steps left reach the start of the fence, where Backspace removes both brackets
    // and keeps x+1.
    keys("{Left}{Left}{Left}{Backspace}");
    EXPECT_EQ(model.tex(), "2x+1");
}

TEST_F(Field, SelectionIsDeletedOrReplaced) {
    keys("abcd{S-Left}{S-Left}");
    EXPECT_TRUE(model.hasSelection());
    keys("{Backspace}");
    EXPECT_EQ(model.tex(), "ab");
    // After the deletion the caret stands behind b. Left and then Shift with Right select the b,
    // and the 9 takes its place.
    keys("{Left}{S-Right}9");
    EXPECT_EQ(model.tex(), "a9");
}

TEST_F(Field, InsertTexSelectsFirstPlaceholderAndTypingFillsIt) {
    keys("2");
    model.insertTex("\\frac{\\placeholder{}}{\\placeholder{}}");
    keys("x");
    EXPECT_EQ(model.tex(), "2\\frac{x}{\\placeholder{}}");
    // The unfilled denominator stays a placeholder in the TeX but reads as () in the text.
    EXPECT_EQ(text(), "2x/()");
    // The result tells whether a placeholder was found, so it is true for the denominator and
    // false once both holes are filled.
    EXPECT_TRUE(model.nextPlaceholder());
    keys("3");
    EXPECT_EQ(model.tex(), "2\\frac{x}{3}");
    EXPECT_FALSE(model.nextPlaceholder());
}

TEST_F(Field, PlaceholderNavigationGoesBothWays) {
    model.insertTex("\\int_{\\placeholder{}}^{\\placeholder{}}\\placeholder{}\\,\\mathrm{d}x");
    keys("0");
    model.nextPlaceholder();
    keys("1");
    model.nextPlaceholder();
    keys("x");
    // The holes are visited as lower limit, upper limit and body, while the text puts the body
    // first, then the variable and the two limits.
    EXPECT_EQ(text(), "integrate(x, x, 0, 1)");
    model.setTex("\\sqrt[\\placeholder{}]{\\placeholder{}}");
    // The caret starts at the end after setTex, so going backwards finds the radicand first and
    // the index of the root second.
    EXPECT_TRUE(model.previousPlaceholder());
    keys("y");
    EXPECT_TRUE(model.previousPlaceholder());
    keys("4");
    EXPECT_EQ(model.tex(), "\\sqrt[4]{y}");
    EXPECT_FALSE(model.previousPlaceholder());
}

TEST_F(Field, CasesBlockTabsBetweenCellsAndEnterAddsARow) {
    int enters = 0;
    router.setOnEnter([&] { ++enters; });
    model.insertTex(
        "\\begin{cases}\\placeholder{}&\\placeholder{}\\\\\\placeholder{}&\\placeholder{}\\end{cases}");
    EXPECT_TRUE(model.holdsCases());
    keys("-x{Tab}(x<0){Tab}x{Tab}(x>0){Enter}0");
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(model.tex(),
              "\\begin{cases}-x&\\left(x<0\\right)\\\\x&\\left(x>0\\right)\\\\0&\\placeholder{}\\end{cases}");
    EXPECT_EQ(text(), "{x < 0: -x, x > 0: x, 0}");
    keys("{End}{Enter}");
    EXPECT_EQ(enters, 1) << "Enter at the very end leaves the field";
}

TEST_F(Field, MatrixFromInsertedTex) {
    model.insertTex(
        "\\begin{pmatrix}\\placeholder{}&\\placeholder{}\\\\\\placeholder{}&\\placeholder{}\\end{pmatrix}");
    keys("1");
    model.nextPlaceholder();
    keys("2");
    model.nextPlaceholder();
    keys("3");
    model.moveUp();
    EXPECT_EQ(model.caret().path.back().branch, 0) << "Up goes to the row above";
    model.moveDown();
    model.nextPlaceholder();
    keys("4");
    EXPECT_EQ(text(), "[[1, 2], [3, 4]]");
    EXPECT_FALSE(model.holdsCases());
}

TEST_F(Field, InlineShortcutsTakeTheLongestMatchWithRollback) {
    struct Row {
        const char* keys;
        const char* tex;
    };
    // The first row shows that sin is replaced as soon as its n is typed, so in sinh the h has to
    // undo that match and take the longer name. Signs work the same way: in x->0 the hyphen is
    // already in the field when > turns the pair into \to.
    const Row rows[] = {
        {"sin", "\\operatorname{sin}"},
        {"sinh", "\\operatorname{sinh}"},
        {"expand", "\\operatorname{expand}"},
        {"theta", "\\theta"},
        {"x->0", "x\\to 0"},
        {"a*b", "a\\cdot b"},
        {"x!=1", "x\\ne 1"},
        {"alpha+beta", "\\alpha+\\beta"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        keys(r.keys);
        EXPECT_EQ(model.tex(), r.tex);
    }
}

TEST_F(Field, OwnersTableReplacesTheDefault) {
    const ShortcutTable table{{"ab", {"\\placeholder{}!", ShortcutKind::Inline, false}}};
    MathFieldModel own(table);
    // typeText goes straight to the model without the router, so inline shortcuts must work there.
    // The x before ab does not prevent the match.
    own.typeText("xab");
    EXPECT_EQ(own.tex(), "x\\placeholder{}!");
    EXPECT_TRUE(own.hasSelection()) << "the template's placeholder is selected";
}

TEST_F(Field, WordShortcutsWaitForTheWordToEnd) {
    struct Row {
        const char* keys;
        const char* tex;
    };
    const Row rows[] = {
        {"x in R", "x\\:\\in R"}, // the space that ends in is swallowed
        {"x in{Timer}", "x\\:\\in"},
        {"inx", "inx"},
        {"angle(", "\\operatorname{angle}\\left(\\right)"},
        {"angle ", "\\angle"},
        {"pi{Timer}r", "\\pi r"},
        {"int{Timer}x", "\\int_{x}^{\\placeholder{}}\\placeholder{}\\,\\mathrm{d}x"},
        {"le{Left}", "le"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        router.reset();
        keys(r.keys);
        EXPECT_EQ(model.tex(), r.tex);
    }
}

// Tests the word rule alone, without a field. Each letter extends the word, and the word is
// pending exactly while it equals an entry: not at i, but at in and int, and no longer at into.
TEST(WordShortcutState, PendingOnlyWhileTheWordIsAWordShortcut) {
    WordShortcutState state(defaultShortcutTable());
    state.keyPressed("i");
    EXPECT_FALSE(state.pending());
    state.keyPressed("n");
    EXPECT_TRUE(state.pending());
    state.keyPressed("t");
    EXPECT_TRUE(state.pending()) << "int is a word too";
    state.keyPressed("o");
    EXPECT_FALSE(state.pending());
    // With nothing pending, the timer has nothing to replace.
    EXPECT_FALSE(state.timerFired().has_value());

    state.keyPressed("t");
    state.keyPressed("o");
    const auto r = state.keyPressed(" ");
    ASSERT_TRUE(r.has_value());
    // Two letters and not six: into must be forgotten by now, or the word would have grown to
    // intoto. The count covers the letters that the TeX replaces, while swallowKey says that the
    // space itself is not typed.
    EXPECT_EQ(r->letters, 2u);
    EXPECT_EQ(r->tex, "\\to");
    EXPECT_TRUE(r->swallowKey);
    // Shift or another modifier keeps the word; navigation drops it.
    state.keyPressed("t");
    state.keyPressed("o");
    EXPECT_FALSE(state.keyPressed("Shift").has_value());
    EXPECT_TRUE(state.pending());
    EXPECT_FALSE(state.keyPressed("Backspace").has_value());
    EXPECT_FALSE(state.pending());
}

TEST_F(Field, SmartFencesStepOverTheirClosingBracket) {
    keys("((x)");
    EXPECT_EQ(model.tex(), "\\left(\\left(x\\right)\\right)");
    keys("){Right})");
    EXPECT_EQ(model.tex(), "\\left(\\left(x\\right)\\right))")
        << "a closing bracket with no fence to close is typed";
}

TEST_F(Field, SubscriptEndsAtTheFirstOtherKey) {
    // Both letters stay in the subscript, and the + leaves it before it is typed.
    keys("x_ab+1");
    EXPECT_EQ(model.tex(), "x_{ab}+1");
}

TEST_F(Field, QueriesAndSilentSetTex) {
    int inputs = 0;
    model.setOnInput([&] { ++inputs; });
    int backspacesOnEmpty = 0;
    router.setOnBackspaceEmpty([&] { ++backspacesOnEmpty; });
    EXPECT_TRUE(model.empty());
    keys("{Backspace}");
    EXPECT_EQ(backspacesOnEmpty, 1);
    model.setTex("\\frac{1}{2}");
    // Neither Backspace in the empty field nor setTex counts as input. The later check for 1 shows
    // that Left and Home do not count either, just the typed x.
    EXPECT_EQ(inputs, 0);
    EXPECT_TRUE(model.caretAtEnd());
    // One step left from the end goes into the denominator, so the caret is no longer at the end
    // of the field.
    keys("{Left}");
    EXPECT_FALSE(model.caretAtEnd());
    keys("{Home}x");
    EXPECT_EQ(model.tex(), "x\\frac{1}{2}");
    EXPECT_EQ(inputs, 1);
    // A router that is handed a key before its rules can take it.
    router.setPreKey([](std::string_view k) { return k == "q"; });
    keys("q");
    EXPECT_EQ(model.tex(), "x\\frac{1}{2}");
}

TEST_F(Field, TypingOverASelectionMakesItTheOperand) {
    struct Row {
        const char* keys;
        const char* tex;
    };
    // A slash makes the selection the numerator and a bracket or bar encloses it. An exponent adds
    // brackets when it has to: b alone becomes b^{2}, but a+b is wrapped first, since otherwise
    // the 2 would belong to b alone.
    const Row rows[] = {
        {"a+b{S-Left}{S-Left}{S-Left}/2", "\\frac{a+b}{2}"},
        {"x+1{S-Left}{S-Left}{S-Left}(", "\\left(x+1\\right)"},
        {"2x+1{S-Left}{S-Left}[", "2x\\left[+1\\right]"},
        {"x+1{S-Left}|", "x+\\left|1\\right|"},
        {"ab{S-Left}^2", "ab^{2}"},
        {"a+b{S-Left}{S-Left}{S-Left}^2", "\\left(a+b\\right)^{2}"},
        {"ab{S-Left}{S-Left}c", "c"}, // any other key replaces it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        router.reset();
        keys(r.keys);
        EXPECT_EQ(model.tex(), r.tex);
    }
    // A selected placeholder is a hole: / and ( fill it rather than wrap it.
    model.setTex("");
    model.insertTex("\\sqrt{\\placeholder{}}");
    keys("(x");
    EXPECT_EQ(model.tex(), "\\sqrt{\\left(x\\right)}");
}

TEST_F(Field, PointerSelectionTakesWholeAtomsInTheSharedBranch) {
    model.setTex("a+\\frac{1}{2}+c");
    // The root has five atoms and so places 0 to 5, with the fraction as atom 2. When the two ends
    // lie in different branches, the selection widens to whole atoms of the branch they share.
    const FieldPosition start{{}, 0};
    const FieldPosition insideNumerator{{{2, 0}}, 1};
    const FieldPosition insideDenominator{{{2, 1}}, 0};
    // From the start into the numerator: a, + and the whole fraction.
    ASSERT_TRUE(model.setSelection(start, insideNumerator));
    EXPECT_EQ(model.selectedTex(), "a+\\frac{1}{2}");
    // Backwards from the end into the denominator: the fraction and what follows.
    ASSERT_TRUE(model.setSelection({{}, 5}, insideDenominator));
    EXPECT_EQ(model.selectedTex(), "\\frac{1}{2}+c");
    // Numerator to denominator: the fraction alone.
    ASSERT_TRUE(model.setSelection(insideNumerator, insideDenominator));
    EXPECT_EQ(model.selectedTex(), "\\frac{1}{2}");
    // Within one branch it is a plain range.
    ASSERT_TRUE(model.setSelection({{{2, 0}}, 0}, insideNumerator));
    EXPECT_EQ(model.selectedTex(), "1");
    // Places outside the tree are refused and change nothing.
    EXPECT_FALSE(model.setSelection(start, {{{7, 0}}, 0}));
    EXPECT_FALSE(model.setCaret({{{2, 2}}, 0}));
    EXPECT_FALSE(model.setCaret({{}, 6}));
    EXPECT_EQ(model.selectedTex(), "1");
    // This place is before the 2, and setting the caret also drops the selection, so the 3 gives
    // 32 and does not replace the numerator.
    ASSERT_TRUE(model.setCaret(insideDenominator));
    keys("3");
    EXPECT_EQ(model.tex(), "a+\\frac{1}{32}+c");
    model.selectAll();
    EXPECT_EQ(model.selectedTex(), model.tex());
}

TEST_F(Field, RawTexEntryCommitsACommandName) {
    struct Row {
        const char* keys;
        const char* tex;
    };
    const Row rows[] = {
        {"\\alpha x", "\\alpha x"},                            // the space commits and is swallowed
        {"\\alpha+1", "\\alpha+1"},                            // a sign commits and then types
        {"\\frac{Enter}1{Tab}", "\\frac{1}{\\placeholder{}}"}, // a known template brings its holes
        {"\\sqrt 2", "\\sqrt{2}"},
        {"\\int ", "\\int"},                                         // a command, not the integral template
        {"\\gam{Backspace}{Backspace}{Backspace}{Backspace}x", "x"}, // erased to nothing: closed
        {"\\beta{Escape}y", "y"},
        {"\\in x", "\\in x"}, // no word shortcut runs while typing a name
        {"\\{", "\\{"},
        {"\\\\", "\\backslash"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        router.reset();
        keys(r.keys);
        EXPECT_EQ(model.tex(), r.tex);
        EXPECT_FALSE(router.rawTex().has_value());
    }
    keys("\\vec");
    ASSERT_TRUE(router.rawTex().has_value());
    EXPECT_EQ(*router.rawTex(), "vec");
}

// A raw command the field cannot keep as it is never reaches the TeX: the
// bracket commands give way to the field's own brackets, block and text
// commands are refused with a reason. What is left reads back as shown.
TEST_F(Field, RawCommandsTheFieldCannotKeepAreRefusedOrBecomeItsOwn) {
    std::vector<std::string> refusals;
    router.setOnRefused([&](const FieldRefusal& r) { refusals.push_back(r.message()); });
    struct Row {
        const char* keys;
        const char* text;
        bool refused;
    };
    const Row rows[] = {
        {"f\\left|ee|x", "f|ee|x", false},
        {"\\left(x\\right)+1", "(x) + 1", false},
        {"\\bigl[1, 2\\bigr]", "[1, 2]", false},
        {"\\begin x", "x", true},
        {"\\end{Right}2", "2", true},
        {"\\operatorname x", "x", true},
        {"\\dfrac 1", "1/()", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        model.setTex("");
        router.reset();
        refusals.clear();
        keys(r.keys);
        EXPECT_EQ(text(), r.text);
        EXPECT_EQ(refusals.size(), r.refused ? 1u : 0u);
        if (!refusals.empty()) {
            EXPECT_NE(refusals[0].find("can't be typed here"), std::string::npos);
        }
    }
}

// A keypad symbol inside a box typing opened leaves the box typing's: it
// still closes where the line's reading ends it. A template hands its
// holes to the person, whose typing stays in them.
TEST_F(Field, KeypadSymbolsKeepTypingsBoxesAndTemplatesHandThemOver) {
    keys("e^");
    model.insertTex("\\pi");
    keys("+1");
    EXPECT_EQ(text(), "e^pi + 1");
    model.setTex("");
    keys("2^");
    model.insertTex("\\frac{\\placeholder{}}{\\placeholder{}}");
    keys("1+x");
    EXPECT_EQ(model.tex(), "2^{\\frac{1+x}{\\placeholder{}}}");
}

// A line stops at the length its stored text keeps: a key past it is
// refused, with the reason, and nothing typed before is lost.
TEST_F(Field, TypingStopsAtTheStoredLengthWithAHint) {
    std::vector<std::string> refusals;
    router.setOnRefused([&](const FieldRefusal& r) { refusals.push_back(r.message()); });
    std::string line;
    while (line.size() + 4 < kFieldTextLimit) line += "x + ";
    line += "1";
    model.setTex(line);
    const std::size_t before = text().size();
    keys("2345678");
    EXPECT_EQ(text().size(), kFieldTextLimit);
    EXPECT_EQ(text().substr(0, before), engine::texToText(line));
    ASSERT_FALSE(refusals.empty());
    EXPECT_NE(refusals[0].find("4000"), std::string::npos);
    // Deleting makes room again.
    keys("{Backspace}9");
    EXPECT_EQ(text().back(), '9');
}

// Keys in any order, typing mixed with moves, deletions and selections,
// never leave the field broken: its caret is a place in its tree and its
// TeX reads back as itself.
TEST_F(Field, RandomKeysNeverBreakTheField) {
    static const char* const kKeys[] = {
        "1",    "2",      "x",           "y",        "e",      "+",     "-",        "*",      "/",
        "^",    "_",      "(",           ")",        "|",      " ",     ",",        "!",      "s",
        "q",    "r",      "t",           "p",        "i",      "=",     "÷",        "{Left}", "{Right}",
        "{Up}", "{Down}", "{Backspace}", "{Delete}", "{Home}", "{End}", "{S-Left}", "{Tab}",  "{Timer}"};
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        model.setTex("");
        router.reset();
        std::string typed;
        for (int k = 0; k < 40; ++k) {
            const char* key =
                kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(random)];
            typed += key;
            keys(key);
            ASSERT_TRUE(model.isValid(model.caret())) << typed;
            const std::string tex = model.tex();
            ASSERT_EQ(texOf(texToAtoms(tex)), tex) << typed;
            EXPECT_NO_THROW(text());
        }
    }
}

// Follows TeX's usual math shapes: Latin letters and small Greek ones are slanted, while capital
// Greek letters and digits stand upright. The argument is the symbol's TeX name, so Greek letters
// come with their backslash.
TEST(LetterShape, TexStyleShapes) {
    EXPECT_EQ(letterShape("x"), LetterShape::Italic);
    EXPECT_EQ(letterShape("\\alpha"), LetterShape::Italic);
    EXPECT_EQ(letterShape("\\Gamma"), LetterShape::Upright);
    EXPECT_EQ(letterShape("2"), LetterShape::Upright);
}

} // namespace
} // namespace input
