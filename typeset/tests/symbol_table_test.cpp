// The one symbol table against everything that reads it: the conversions
// read each command as its calculator text and write each text back as its
// command, and the renderer draws every command with the table's class.
#include "typeset/layout/formula_layout.h"
#include "typeset/layout/tex_commands.h"

#include "engine/typeset/tex_symbols.h"
#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace typeset {
namespace {

using engine::SymbolClass;
using engine::SymbolText;
using engine::TexSymbol;

std::string command(const TexSymbol& s) { return "\\" + std::string(s.name); }

TEST(SymbolTable, EachCalculatorTextIsWrittenAsOneCommand) {
    std::map<std::string_view, int> written;
    for (const TexSymbol& s : engine::texSymbols()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.text.empty(), s.use == SymbolText::None);
        EXPECT_EQ(engine::findTexSymbol(s.name), &s); // no name twice
        if (s.use == SymbolText::ReadWrite) ++written[s.text];
    }
    for (const auto& [text, count] : written) EXPECT_EQ(count, 1) << text;
    // Every text read has a way back: its own command or the grammar's.
    EXPECT_EQ(engine::symbolForText("ε")->name, "varepsilon");
    EXPECT_EQ(engine::symbolForText("⊥")->name, "perp");
    EXPECT_EQ(engine::symbolForText("<="), nullptr);
}

TEST(SymbolTable, EveryCommandReadsAsItsTextAndWrittenTextsComeBack) {
    for (const TexSymbol& s : engine::texSymbols()) {
        if (s.use == SymbolText::None) continue;
        SCOPED_TRACE(s.name);
        EXPECT_EQ(engine::texToText(command(s)), s.text);
        if (s.use != SymbolText::ReadWrite) continue;
        const std::string tex = engine::textToTex(std::string(s.text));
        EXPECT_EQ(tex, command(s));
        EXPECT_EQ(engine::texToText(tex), s.text);
    }
}

// In the field's form; display mode sets a*b as a\,b, which reads as a b.
TEST(SymbolTable, TexToTextToTexToTextIsStableForEveryCommand) {
    for (const TexSymbol& s : engine::texSymbols()) {
        // A lone opening bracket would be closed by the writer: give it its partner.
        const std::string tex = s.text == "["   ? command(s) + "a]"
                                : s.text == "{" ? command(s) + "a\\}"
                                                : "a" + command(s) + " b";
        const std::string text = engine::texToText(tex);
        const std::string written = engine::textToTex(text);
        SCOPED_TRACE(tex + "  ->  " + text + "  ->  " + written);
        EXPECT_EQ(engine::texToText(written), text);
    }
}

TEST(SymbolTable, RendererDrawsEveryCommandWithItsClass) {
    for (const TexSymbol& s : engine::texSymbols()) {
        SCOPED_TRACE(s.name);
        const std::optional<MathSymbol> drawn = symbolCommand(s.name);
        ASSERT_TRUE(drawn.has_value());
        if (!drawn->negated) {
            EXPECT_EQ(drawn->code, s.character);
        }
        const AtomClass expected =
            s.symbolClass == SymbolClass::Greek || s.symbolClass == SymbolClass::Ordinary ? AtomClass::Ord
            : s.symbolClass == SymbolClass::Binary                                        ? AtomClass::Bin
            : s.symbolClass == SymbolClass::Relation                                      ? AtomClass::Rel
            : s.symbolClass == SymbolClass::Operator                                      ? AtomClass::Op
            : s.symbolClass == SymbolClass::Opening                                       ? AtomClass::Open
            : s.symbolClass == SymbolClass::Closing                                       ? AtomClass::Close
            : s.symbolClass == SymbolClass::Punctuation                                   ? AtomClass::Punct
                                                                                          : AtomClass::Inner;
        EXPECT_EQ(drawn->atomClass, expected);
        const MathBox box = typesetTex(command(s));
        EXPECT_TRUE(box.hasInk());
        for (const BoxGlyph& g : box.glyphs) {
            EXPECT_FALSE(g.error);
            EXPECT_NE(g.font, TexFont::Fallback);
        }
    }
}

} // namespace
} // namespace typeset
