// Symbol, letter and operator-name tables of the typesetting conversions.
#include "engine/typeset/tex_symbols.h"

#include "engine/library/function_table.h"
#include "engine/library/library_names.h"
#include "engine/library/scalar_library.h"
#include "engine/syntax/parenless_functions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {

// Reading TeX finds a row by its name; writing TeX finds it by its character and takes the first
// match. An alias therefore goes after the name that should be written: ← comes out as \leftarrow
// because \gets stands later, and ∧ as \wedge rather than \land.
constexpr TexSymbol kSymbols[] = {
    {"approx", "≈"},  {"equiv", "≡"},        {"sim", "∼"},
    {"simeq", "≃"},   {"cong", "≅"},         {"propto", "∝"},
    {"ll", "≪"},      {"gg", "≫"},           {"prec", "≺"},
    {"succ", "≻"},    {"in", "∈"},           {"notin", "∉"},
    {"ni", "∋"},      {"subset", "⊂"},       {"supset", "⊃"},
    {"subseteq", "⊆"}, {"supseteq", "⊇"},    {"perp", "⊥"},
    {"parallel", "∥"}, {"to", "→"},          {"rightarrow", "→"},
    {"leftarrow", "←"}, {"gets", "←"},       {"leftrightarrow", "↔"},
    {"Rightarrow", "⇒"}, {"implies", "⇒"},   {"Leftarrow", "⇐"},
    {"Leftrightarrow", "⇔"}, {"iff", "⇔"},   {"mapsto", "↦"},
    {"uparrow", "↑"}, {"downarrow", "↓"},    {"longrightarrow", "⟶"},
    {"longleftarrow", "⟵"}, {"pm", "±"},     {"mp", "∓"},
    {"star", "⋆"},    {"circ", "∘"},         {"bullet", "∙"},
    {"oplus", "⊕"},   {"ominus", "⊖"},       {"otimes", "⊗"},
    {"odot", "⊙"},    {"cup", "∪"},          {"cap", "∩"},
    {"setminus", "∖"}, {"wedge", "∧"},       {"land", "∧"},
    {"vee", "∨"},     {"lor", "∨"},          {"neg", "¬"},
    {"lnot", "¬"},    {"partial", "∂"},      {"nabla", "∇"},
    {"forall", "∀"},  {"exists", "∃"},       {"nexists", "∄"},
    {"emptyset", "∅"}, {"varnothing", "∅"},  {"angle", "∠"},
    {"measuredangle", "∡"}, {"triangle", "△"}, {"square", "□"},
    {"top", "⊤"},     {"bot", "⊥"},          {"hbar", "ℏ"},
    {"ell", "ℓ"},     {"aleph", "ℵ"},        {"Re", "ℜ"},
    {"Im", "ℑ"},      {"wp", "℘"},           {"ldots", "…"},
    {"cdots", "⋯"},   {"vdots", "⋮"},        {"ddots", "⋱"},
    {"therefore", "∴"}, {"because", "∵"},    {"iint", "∬"},
    {"iiint", "∭"},   {"oint", "∮"},
};

// The names are letters, not commands, so they stay out of kSymbols; texForCharacter wraps them in
// \mathbb{...}.
constexpr TexSymbol kBlackboard[] = {
    {"R", "ℝ"}, {"N", "ℕ"}, {"Z", "ℤ"}, {"Q", "ℚ"}, {"C", "ℂ"}, {"P", "ℙ"},
};

// π and τ have no row, so greekCharacter finds nothing for pi or tau, and the TeX reader spells
// those two out itself. Where two names share a character, order counts the other way round from
// kSymbols: the name to write back goes last.
constexpr TexSymbol kGreek[] = {
    {"alpha", "α"},   {"beta", "β"},     {"gamma", "γ"},     {"delta", "δ"},   {"epsilon", "ε"},
    {"varepsilon", "ε"}, {"zeta", "ζ"},  {"eta", "η"},       {"theta", "θ"},   {"vartheta", "ϑ"},
    {"iota", "ι"},    {"kappa", "κ"},    {"lambda", "λ"},    {"mu", "μ"},      {"nu", "ν"},
    {"xi", "ξ"},      {"omicron", "ο"},  {"rho", "ρ"},       {"sigma", "σ"},   {"upsilon", "υ"},
    {"phi", "φ"},     {"varphi", "φ"},   {"chi", "χ"},       {"psi", "ψ"},     {"omega", "ω"},
    {"varkappa", "ϰ"}, {"varpi", "ϖ"},   {"varrho", "ϱ"},    {"varsigma", "ς"}, {"Gamma", "Γ"},
    {"Delta", "Δ"},   {"Theta", "Θ"},    {"Lambda", "Λ"},    {"Xi", "Ξ"},      {"Pi", "Π"},
    {"Sigma", "Σ"},   {"Upsilon", "Υ"},  {"Phi", "Φ"},       {"Psi", "Ψ"},     {"Omega", "Ω"},
};

// The TeX reader turns an accent and its argument into a call: \vec{a} gives vec(a).
constexpr std::string_view kAccents[] = {
    "vec", "hat", "bar", "overline", "underline", "dot", "ddot", "tilde", "widehat", "overrightarrow",
};

// Merged with the library tables in buildOperatorNames, which drops duplicates, so a name here may
// also stand in one of them.
constexpr std::string_view kExtraOperatorNames[] = {"let", "const", "mod", "nCr", "nPr", "gcd", "lcm", "ans"};

// A linear search in which the first match wins. The view returned points into the constant table,
// so it stays valid for the whole run.
template <std::size_t N>
std::optional<std::string_view> characterOf(const TexSymbol (&table)[N], std::string_view name) {
    for (const TexSymbol& s : table)
        if (s.name == name) return s.character;
    return std::nullopt;
}

// sin passes; e is too short, and a name holding a digit or an underscore fails.
bool isMultiLetterAscii(std::string_view name) {
    return name.size() > 1 &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Collects views, not copies, so the names in the library tables must stay in place as long as the
// list is used.
std::vector<std::string_view> buildOperatorNames() {
    std::vector<std::string_view> names;
    auto add = [&names](std::string_view name) {
        if (isMultiLetterAscii(name)) names.push_back(name);
    };
    for (const ScalarFunctionEntry& e : scalarFunctions()) add(e.name);
    for (const ValueFunctionEntry& e : statisticsFunctions()) add(e.name);
    for (const ValueFunctionEntry& e : geometryFunctions()) add(e.name);
    for (std::string_view name : kSymbolicOperations) add(name);
    for (std::string_view name : kSpecialForms) add(name);
    for (std::string_view name : kParenlessFunctions) add(name);
    for (std::string_view name : kExtraOperatorNames) add(name);
    // unique removes only neighbouring duplicates and isOperatorName uses a binary search, so both
    // rely on this sort.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

std::span<const TexSymbol> texSymbols() { return kSymbols; }
std::span<const TexSymbol> blackboardLetters() { return kBlackboard; }
std::span<const TexSymbol> greekLetters() { return kGreek; }
std::span<const std::string_view> texAccents() { return kAccents; }

std::optional<std::string_view> symbolCharacter(std::string_view name) { return characterOf(kSymbols, name); }

// The tables hold names without a backslash, so it is added here. The argument is compared whole:
// a character with anything after it finds nothing.
std::optional<std::string> texForCharacter(std::string_view character) {
    for (const TexSymbol& s : kBlackboard)
        if (s.character == character) return "\\mathbb{" + std::string(s.name) + "}";
    for (const TexSymbol& s : kSymbols)
        if (s.character == character) return "\\" + std::string(s.name);
    return std::nullopt;
}

std::optional<std::string_view> greekCharacter(std::string_view name) { return characterOf(kGreek, name); }

std::optional<std::string_view> greekName(std::string_view character) {
    std::optional<std::string_view> found;
    // There is no early return: a later row overwrites an earlier one, unlike the first match
    // taken by texForCharacter.
    for (const TexSymbol& g : kGreek)
        if (g.character == character) found = g.name;
    return found;
}

std::optional<std::string_view> blackboardCharacter(std::string_view letter) {
    return characterOf(kBlackboard, letter);
}

bool isTexAccent(std::string_view name) {
    return std::find(std::begin(kAccents), std::end(kAccents), name) != std::end(kAccents);
}

std::span<const std::string_view> operatorNames() {
    // Built at the first call and then kept, so the span handed out stays valid and the library
    // tables are read no earlier than that call.
    static const std::vector<std::string_view> names = buildOperatorNames();
    return names;
}

bool isOperatorName(std::string_view name) {
    auto names = operatorNames();
    return std::binary_search(names.begin(), names.end(), name);
}

// Compares code points, hence the UTF-32 list. The list is separate from kSymbols: a new relation
// added there gets its spaces in tidy only if it is added here as well.
bool isRelationSymbol(char32_t c) {
    static constexpr std::u32string_view kRelations = U"≈≡∼≃≅∝≪≫≺≻∈∉∋⊂⊃⊆⊇⊥∥→←↔⇒⇐⇔↦⟶⟵±∓∪∩∖∧∨⊕⊖⊗⊙∘⋆";
    return kRelations.find(c) != std::u32string_view::npos;
}

} // namespace engine
