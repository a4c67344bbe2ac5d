// Reading and writing the field's TeX: everything the line's text conversion
// produces must come back unchanged, so loading a line never alters it.
#include "input/mathfield/atom_tex.h"

#include "engine/typeset/tex_symbols.h"
#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace input {
namespace {

// One input line, with its place in the case file for the failure message and a flag for display
// style.
struct Case {
    int line;
    std::string text;
    bool display;
};

// Calculator lines of the engine's @tex and @display sections.
std::vector<Case> typesetCases() {
    // A file that can't be opened gives an empty list, not an error here. The size check in the
    // test catches that.
    std::ifstream in(std::string(MATHLOOM_SOURCE_DIR) + "/engine/tests/cases/tex_cases.txt");
    std::vector<Case> out;
    std::string line, section;
    // Blank lines and comments count too, so n is the real line number in the file.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '@') {
            section = line;
            continue;
        }
        if (section != "@tex" && section != "@display") continue;
        // Only the text before the arrow is used. The expected TeX is the converter's own output,
        // not what the file lists after the arrow.
        const std::size_t arrow = line.find(" ==> ");
        if (arrow == std::string::npos) continue;
        out.push_back({n, line.substr(0, arrow), section == "@display"});
    }
    return out;
}

TEST(AtomTex, TypesetLinesRoundTripExactly) {
    const std::vector<Case> cases = typesetCases();
    ASSERT_GT(cases.size(), 50u);
    for (const Case& c : cases) {
        SCOPED_TRACE("tex_cases.txt:" + std::to_string(c.line) + " " + c.text);
        const std::string tex = engine::textToTex(c.text, c.display);
        EXPECT_EQ(texOf(texToAtoms(tex)), tex);
    }
}

TEST(AtomTex, StructuresBecomeTheirAtoms) {
    const Branch b = texToAtoms(
        "\\frac{1}{x}\\sqrt[3]{y}\\left(a\\right)\\operatorname{sin}x^{2}_{n}\\vec{v}\\placeholder{}");
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0].kind, AtomKind::Fraction);
    EXPECT_EQ(b[1].kind, AtomKind::Radical);
    EXPECT_EQ(b[1].branches.size(), 2u);
    EXPECT_EQ(b[2].kind, AtomKind::Fence);
    EXPECT_EQ(b[3].kind, AtomKind::Word);
    EXPECT_EQ(b[3].text, "sin");
    EXPECT_EQ(b[5].kind, AtomKind::Script);
    EXPECT_EQ(b[6].name, "_");
    EXPECT_EQ(b[7].kind, AtomKind::Accent);
    EXPECT_EQ(b[8].kind, AtomKind::Placeholder);
}

TEST(AtomTex, ArraysKeepRowsAndCells) {
    const Branch b = texToAtoms("\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].columns, 2);
    EXPECT_EQ(b[0].branches.size(), 4u);
    EXPECT_EQ(texOf(b[0].branches[2]), "3");
    // A trailing row break is not an extra row.
    EXPECT_EQ(texToAtoms("\\begin{bmatrix}a&b\\\\c&d\\\\\\end{bmatrix}")[0].branches.size(), 4u);
}

TEST(AtomTex, BrokenTexStillReadsAndWritesBack) {
    for (const char* tex :
         {"}", "x}", "\\right)", "\\frac{1", "\\left(x", "x^", "\\sqrt[3", "\\end{cases}"}) {
        SCOPED_TRACE(tex);
        const std::string written = texOf(texToAtoms(tex));
        EXPECT_NO_THROW(engine::texToText(written));
    }
    EXPECT_EQ(texOf(texToAtoms("\\left(x")), "\\left(x\\right.");
}

// The field keeps every command of the symbol table as one symbol, and what
// it writes back reads as the same calculator text.
TEST(AtomTex, EverySymbolOfTheTableIsOneAtomThatWritesBack) {
    for (const engine::TexSymbol& s : engine::texSymbols()) {
        const std::string tex = "\\" + std::string(s.name);
        SCOPED_TRACE(tex);
        const Branch b = texToAtoms(tex);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].kind, AtomKind::Symbol);
        EXPECT_EQ(texOf(b), tex);
        const std::string between = "a" + tex + " b";
        EXPECT_EQ(engine::texToText(texOf(texToAtoms(between))), engine::texToText(between));
    }
}

TEST(AtomTex, LeftoverPlaceholdersReadAsNothing) {
    EXPECT_EQ(engine::texToText(texOf(texToAtoms("x\\placeholder{}+1"))), "x + 1");
}

// On screen, typed spaces show only between two names or numbers; the
// value keeps them all, so the text reads the same.
TEST(AtomTex, ScreenShowsSpacesOnlyWhereTheyKeepNamesApart) {
    struct Row {
        const char* tex;
        int spacesShown;
    };
    const Row rows[] = {
        {"y\\:\\:=\\:\\:f\\:\\left(x\\right)", 0},
        {"x\\:y", 1},
        {"\\operatorname{sin}\\:x", 1},
        {"2\\:x\\:+\\:1", 0},
        {"\\operatorname{let}\\:f\\:=\\:2", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tex);
        const std::string screen = screenTexOf(texToAtoms(r.tex)).tex;
        int shown = 0;
        for (std::size_t at = screen.find("\\:"); at != std::string::npos; at = screen.find("\\:", at + 1))
            ++shown;
        EXPECT_EQ(shown, r.spacesShown) << screen;
        EXPECT_EQ(texOf(texToAtoms(r.tex)), r.tex);
    }
}

} // namespace
} // namespace input
