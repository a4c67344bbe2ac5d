// The tables the typesetting conversions share with the math field: symbol
// commands and their characters, blackboard letters, Greek letters, accents
// and the names set upright as operators.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct TexSymbol {
    std::string_view name;      // the TeX command without its backslash
    std::string_view character; // UTF-8
};

// In table order; where two names share a character the first one is the
// character's command (⊥ is \perp, → is \to).
std::span<const TexSymbol> texSymbols();
std::span<const TexSymbol> blackboardLetters(); // R -> ℝ, ...
std::span<const TexSymbol> greekLetters();      // alpha -> α, ..., Omega -> Ω
std::span<const std::string_view> texAccents(); // vec, hat, bar, ...

// \approx -> ≈; nothing for a name outside the symbol table.
std::optional<std::string_view> symbolCharacter(std::string_view name);
// ℝ -> \mathbb{R}, ≈ -> \approx; nothing for other characters.
std::optional<std::string> texForCharacter(std::string_view character);
// alpha -> α.
std::optional<std::string_view> greekCharacter(std::string_view name);
// α -> alpha; ε -> varepsilon and φ -> varphi (the later name wins).
std::optional<std::string_view> greekName(std::string_view character);
// R -> ℝ.
std::optional<std::string_view> blackboardCharacter(std::string_view letter);

bool isTexAccent(std::string_view name);

// Library, statistics, geometry, symbolic and special-form names (and a few
// more) longer than one ASCII letter: typeset upright as \operatorname{...}.
bool isOperatorName(std::string_view name);
// Every calculator function name set as an operator name, sorted.
std::span<const std::string_view> operatorNames();

// Characters that read as relations or binary operators between two sides
// (≈ ∈ ⊂ → ∪ ...): spaced on both sides when math is written back as text.
bool isRelationSymbol(char32_t c);

} // namespace engine
