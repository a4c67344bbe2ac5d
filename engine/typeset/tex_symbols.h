// The one table of TeX symbol commands and Greek letters, read by the
// text <-> TeX conversions, the renderer and the math field; with the
// blackboard letters, the accents and the names set upright as operators.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// TeX's class of the sign, which sets its spacing; Greek letters are
// ordinary signs in TeX, kept apart here because the field and the
// conversions treat them as letters.
enum class SymbolClass : std::uint8_t {
    Greek,
    Ordinary,
    Binary,
    Relation,
    Operator,
    Opening,
    Closing,
    Punctuation,
    Inner
};

// How the conversions treat a command's calculator text.
enum class SymbolText : std::uint8_t {
    None,      // none: the command reads back as its own name (\vdash -> vdash)
    Read,      // TeX -> text only: \cdot -> *, \le -> <=, \gets -> ←; the text is written otherwise
    ReadWrite, // both ways: \approx <-> ≈, \alpha <-> α, \pi <-> pi; one command per text
};

// The face a sign is drawn from: TeX's own, or the AMS symbol fonts for the
// few signs plain TeX lacks (\varkappa, \leqslant, \therefore ...).
enum class SymbolFace : std::uint8_t { Main, Ams };

struct TexSymbol {
    std::string_view name;  // the TeX command without its backslash
    char32_t character = 0; // what the renderer draws
    SymbolClass symbolClass = SymbolClass::Ordinary;
    std::string_view text = {}; // the calculator text (UTF-8); empty when `use` is None
    SymbolText use = SymbolText::None;
    SymbolFace face = SymbolFace::Main;
};

// In table order; where two commands draw one character the first is its
// command for the renderer (⊥ is the relation \perp, not \bot).
std::span<const TexSymbol> texSymbols();
// The entry of \name; nothing for a name outside the table.
const TexSymbol* findTexSymbol(std::string_view name);

struct BlackboardLetter {
    std::string_view letter;    // R
    std::string_view character; // ℝ
};
std::span<const BlackboardLetter> blackboardLetters();

// How an accent is drawn over (or under) its base.
enum class AccentShape : std::uint8_t { Glyph, Wide, Overline, Underline, Arrow };

struct TexAccent {
    std::string_view name; // hat
    AccentShape shape = AccentShape::Glyph;
    char32_t mark = 0;     // the accent's character for Glyph, Wide and Arrow
    bool function = false; // also a calculator function: hat(x) <-> \hat{x}
};
std::span<const TexAccent> texAccents();
const TexAccent* findTexAccent(std::string_view name);

// \approx -> ≈, \lnot -> ¬: commands of the symbol characters calculator
// text holds as they are; nothing for Greek letters and for other names.
std::optional<std::string_view> symbolCharacter(std::string_view name);
// ℝ -> \mathbb{R}, ≈ -> \approx; nothing for other characters.
std::optional<std::string> texForCharacter(std::string_view character);
// alpha -> α; nothing for pi and tau, which are names of constants.
std::optional<std::string_view> greekCharacter(std::string_view name);
// α -> alpha; ε -> varepsilon and φ -> varphi, the letters as they are drawn.
std::optional<std::string_view> greekName(std::string_view character);
// R -> ℝ.
std::optional<std::string_view> blackboardCharacter(std::string_view letter);
// The command written for a calculator text, if one is (pi -> \pi, ≈ -> \approx).
const TexSymbol* symbolForText(std::string_view text);

// vec, hat, bar, ...: the accents that are calculator functions.
bool isAccentFunction(std::string_view name);

// Library, statistics, geometry, symbolic and special-form names (and a few
// more) longer than one ASCII letter: typeset upright as \operatorname{...}.
bool isOperatorName(std::string_view name);
// Every calculator function name set as an operator name, sorted.
std::span<const std::string_view> operatorNames();

// Characters that read as relations or binary operators between two sides
// (≈ ∈ ⊂ → ∪ ...): spaced on both sides when math is written back as text.
bool isRelationSymbol(char32_t c);

} // namespace engine
