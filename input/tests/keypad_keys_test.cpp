// The keypad's key tables: what each tab holds, the stored-tab reader, and
// that every TeX key lands in the math field as the structure it shows.
#include "input/keypad/keypad_keys.h"

#include "input/mathfield/math_field_model.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/typeset/tex_to_text.h"

#include <gtest/gtest.h>

#include <string>

namespace input {
namespace {

// Pins the keypad tables by looking keys up by tab and label, then follows the TeX keys on into
// the field and the calculator. placeholderTex turns a key's #? marks into field placeholders, a
// MathFieldModel takes the result, and texToText and the engine's parser check what comes out.
// findKey returns the first key with the label, or null; its pointer leads into the tab's table
// and is good only while that table lives.
const KeypadKey* findKey(KeypadTab tab, std::string_view label) {
    for (const KeypadKey& key : keypadKeys(tab))
        if (key.label == label) return &key;
    return nullptr;
}

// Moves on by one character after a match, so overlapping matches count: aa occurs twice in aaa.
// The marker #? cannot overlap itself, so for it this is the plain number of holes.
int countOf(std::string_view haystack, std::string_view needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Lists a parent atom before the atoms in its branches. The pointers lead into the model's own
// tree, so the model must not be edited while they are in use.
void collect(const Branch& branch, std::vector<const Atom*>& out) {
    for (const Atom& atom : branch) {
        out.push_back(&atom);
        for (const Branch& inner : atom.branches) collect(inner, out);
    }
}

TEST(KeypadKeys, TabsHoldTheirKeysInOrder) {
    const std::pair<KeypadTab, std::size_t> counts[] = {{KeypadTab::Num, 36},
                                                        {KeypadTab::Abc, 30},
                                                        {KeypadTab::Func, 30},
                                                        {KeypadTab::Calc, 24},
                                                        {KeypadTab::Sym, 30}};
    // The totals are multiples of six, so no tab ends in a partly filled row of six; 36 keys make
    // six rows.
    for (auto [tab, n] : counts) {
        SCOPED_TRACE(keypadTabName(tab));
        EXPECT_EQ(keypadKeys(tab).size(), n);
    }
    // Rows of six on the numbers tab: the digits line up as on a calculator.
    const auto& num = keypadKeys(KeypadTab::Num);
    // With six keys to a row, index 12 starts the third row, and 18, 24 and 30 start the next
    // three, which puts 7, 4, 1 and 0 in the first column.
    EXPECT_EQ(num[12].label, "7");
    EXPECT_EQ(num[18].label, "4");
    EXPECT_EQ(num[24].label, "1");
    EXPECT_EQ(num[30].label, "0");
    EXPECT_EQ(num.back().label, ">");
    EXPECT_EQ(keypadKeys(KeypadTab::Sym).back().label, "%");
    EXPECT_EQ(keypadKeys(KeypadTab::Abc).front().label, "x");

    ASSERT_EQ(editingKeys().size(), 4u);
    EXPECT_EQ(editingKeys()[0].action, (KeyAction{KeyAction::Kind::Action, "left"}));
    EXPECT_EQ(editingKeys()[2].action, (KeyAction{KeyAction::Kind::Action, "backspace"}));
    EXPECT_EQ(editingKeys()[3].action, (KeyAction{KeyAction::Kind::Action, "enter"}));
    EXPECT_EQ(editingKeys()[3].kind, "enter");
    EXPECT_EQ(editingKeys()[3].accessibleKey, "enter");
}

TEST(KeypadKeys, KeysSendTheirActions) {
    using K = KeyAction::Kind;
    struct Row {
        KeypadTab tab;
        const char* label;
        KeyAction action;
        const char* kind;
        const char* accessible;
        const char* arg;
    };
    // Labels are compared byte for byte, so the minus and division signs here must be the same
    // characters as on the keys, though the keys send a plain - and /.
    const Row rows[] = {
        {KeypadTab::Num, "sin", {K::Tex, "\\operatorname{sin}\\left(#?\\right)"}, "fn", "", ""},
        {KeypadTab::Num, "let", {K::Tex, "\\operatorname{let}\\: "}, "op", "", ""},
        {KeypadTab::Num, "÷", {K::Type, "/"}, "op", "", ""},
        {KeypadTab::Num, "−", {K::Type, "-"}, "op", "", ""},
        {KeypadTab::Num, "xⁿ", {K::Type, "^"}, "op", "power", ""},
        {KeypadTab::Num, "7", {K::Type, "7"}, "", "", ""},
        {KeypadTab::Abc, "x′", {K::Type, "'"}, "op", "keyPrime", ""},
        {KeypadTab::Abc, "x₁", {K::Type, "_"}, "op", "keySubscript", ""},
        {KeypadTab::Abc, "ε", {K::Tex, "\\epsilon"}, "", "", ""},
        {KeypadTab::Func, "sin⁻¹", {K::Tex, "\\operatorname{arcsin}\\left(#?\\right)"}, "fn", "", ""},
        {KeypadTab::Func, "n!", {K::Type, "!"}, "op", "", ""},
        {KeypadTab::Calc,
         "[2×2]",
         {K::Tex, "\\begin{pmatrix}#? & #?\\\\#? & #?\\end{pmatrix}"},
         "fn",
         "keyMatrix",
         "2"},
        {KeypadTab::Calc,
         "[3×3]",
         {K::Tex, "\\begin{pmatrix}#? & #? & #?\\\\#? & #? & #?\\\\#? & #? & #?\\end{pmatrix}"},
         "fn",
         "keyMatrix",
         "3"},
        {KeypadTab::Calc, "+ ⋯", {K::Action, "row"}, "op", "keyAddRow", ""},
        {KeypadTab::Calc, "Aᵀ", {K::Tex, "\\operatorname{transpose}\\left(#?\\right)"}, "fn", "", ""},
        {KeypadTab::Calc, "≤", {K::Tex, "\\le"}, "op", "", ""},
        {KeypadTab::Sym, "{ }", {K::Tex, "\\lbrace #?\\rbrace"}, "op", "keyRestrict", ""},
        {KeypadTab::Sym, "|x|", {K::Tex, "\\left|#?\\right|"}, "op", "", ""},
        {KeypadTab::Sym, "%", {K::Type, "%"}, "op", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(keypadTabName(row.tab)) + " " + row.label);
        const KeypadKey* key = findKey(row.tab, row.label);
        // A renamed or missing key stops the test here, before the pointer is used.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->action, row.action);
        EXPECT_EQ(key->kind, row.kind);
        EXPECT_EQ(key->accessibleKey, row.accessible);
        EXPECT_EQ(key->accessibleArg, row.arg);
    }
}

TEST(KeypadKeys, StoredTabIsReadBackAndAnythingElseOpensNumbers) {
    // Tab names double as the stored form, so a name must read back as its own tab; renaming one
    // would lose saved choices.
    for (KeypadTab tab : kKeypadTabs) EXPECT_EQ(keypadTabFromStored(keypadTabName(tab)), tab);
    EXPECT_EQ(keypadTabFromStored("calc"), KeypadTab::Calc);
    // Matching is exact: a capital letter or a trailing space is enough to fall back to the
    // numbers tab.
    for (const char* stored : {"xyz", "", "Calc", "calc ", "123"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(keypadTabFromStored(stored), KeypadTab::Num);
    }
}

TEST(KeypadKeys, NeighbourTabsWrapAround) {
    // Sym is the last tab and Num the first, so these two steps cross the ends; the next two stay
    // inside the row.
    EXPECT_EQ(neighbourTab(KeypadTab::Sym, +1), KeypadTab::Num);
    EXPECT_EQ(neighbourTab(KeypadTab::Num, -1), KeypadTab::Sym);
    EXPECT_EQ(neighbourTab(KeypadTab::Abc, +1), KeypadTab::Func);
    EXPECT_EQ(neighbourTab(KeypadTab::Func, -1), KeypadTab::Abc);
}

// Every TeX key, inserted into an empty field, gives one hole per #?, the
// first of them selected, and reads back as calculator text with no TeX left
// in it; function-shaped keys with their holes filled make a whole expression.
TEST(KeypadKeys, EveryTexKeyInsertsCleanly) {
    for (KeypadTab tab : kKeypadTabs) {
        for (const KeypadKey& key : keypadKeys(tab)) {
            if (key.action.kind != KeyAction::Kind::Tex) continue;
            SCOPED_TRACE(std::string(keypadTabName(tab)) + " " + key.label);
            // A fresh model per key keeps one key's atoms and selection out of the next check.
            MathFieldModel model;
            model.insertTex(placeholderTex(key.action.text));

            std::vector<const Atom*> atoms;
            collect(model.root(), atoms);
            int holes = 0;
            for (const Atom* atom : atoms) {
                if (isPlaceholder(*atom)) ++holes;
                // Holes are counted before this filter, so they count whatever their kind. Only
                // symbols are checked further, because TeX syntax the reader failed to understand
                // would surface as a symbol with that name.
                if (atom->kind != AtomKind::Symbol) continue;
                for (const char* stray :
                     {"}", "]", "#", "?", "&", "\\right", "\\end", "\\\\", "\\placeholder"})
                    EXPECT_NE(atom->name, stray);
            }
            const int expected = countOf(key.action.text, "#?");
            EXPECT_EQ(holes, expected);
            // A key without holes, such as one for a single symbol, has no placeholder to select.
            if (expected > 0) {
                EXPECT_EQ(model.selectedTex(), "\\placeholder{}");
            }

            const std::string text = engine::texToText(model.tex());
            EXPECT_EQ(text.find('\\'), std::string::npos) << text;

            // Only function-shaped keys are parsed: an operator such as \le is no expression by
            // itself.
            if (key.kind == "fn") {
                // A cases row is a value and then its condition.
                const bool cases = key.action.text.find("cases") != std::string::npos;
                std::string filled = key.action.text;
                // Counts holes only for cases keys, since the && below skips the increment
                // otherwise. Holes 0 and 2 become 2 as values, and holes 1 and 3 become x>0 as
                // conditions; in other keys all holes become 2.
                int hole = 0;
                // Searching from the start again is fine because neither filling contains #?, so
                // each pass leaves one marker fewer and the loop ends.
                for (std::size_t at = filled.find("#?"); at != std::string::npos; at = filled.find("#?"))
                    filled.replace(at, 2, cases && hole++ % 2 == 1 ? "x>0" : "2");
                const std::string line = engine::texToText(filled);
                // A parse error is recorded with the line that caused it and the loop goes on, so
                // one bad key does not hide the others.
                try {
                    engine::parseExpression(line);
                } catch (const engine::MathError& e) {
                    ADD_FAILURE() << line << ": " << e.message;
                }
            }
        }
    }
}

TEST(KeypadKeys, PlaceholderMarksBecomeFieldHoles) {
    EXPECT_EQ(placeholderTex("\\frac{#?}{#?}"), "\\frac{\\placeholder{}}{\\placeholder{}}");
    EXPECT_EQ(placeholderTex("\\pi"), "\\pi");
    // Only the pair #? is a marker; a lone # passes through unchanged.
    EXPECT_EQ(placeholderTex("#"), "#");
}

} // namespace
} // namespace input
