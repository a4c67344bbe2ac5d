// The symbol table and the lookups over it. Its order matters in one way
// only: the renderer takes the first command drawing a character typed as
// such, so relations come before the ordinary signs that share a glyph.
#include "engine/typeset/tex_symbols.h"

#include "engine/library/function_table.h"
#include "engine/library/library_names.h"
#include "engine/library/scalar_library.h"
#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/utf8.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Keeps the table of TeX commands, with the character each one draws, its class and its calculator
// text, beside smaller tables of accents and blackboard letters, and answers lookups in both
// directions. Reading starts from a command name through findTexSymbol; writing starts from
// calculator text through symbolForText, which accepts only ReadWrite rows. The lookups for signs
// and Greek letters combine these two and add their own conditions. The tables are compile-time
// constants, while the list of operator names and the set of relation characters are built on
// first use and then kept.
constexpr SymbolClass G = SymbolClass::Greek;
constexpr SymbolClass O = SymbolClass::Ordinary;
constexpr SymbolClass B = SymbolClass::Binary;
constexpr SymbolClass R = SymbolClass::Relation;
constexpr SymbolClass Op = SymbolClass::Operator;
constexpr SymbolClass L = SymbolClass::Opening;
constexpr SymbolClass Cl = SymbolClass::Closing;
constexpr SymbolClass P = SymbolClass::Punctuation;
constexpr SymbolClass I = SymbolClass::Inner;
// A Rd row is found by its command but never chosen for writing: \leq reads as <=, yet
// symbolForText finds no row for <=. A RW row works both ways.
constexpr SymbolText Rd = SymbolText::Read;
constexpr SymbolText RW = SymbolText::ReadWrite;
constexpr SymbolFace Ams = SymbolFace::Ams;

// Calculator texts that are not the drawn character: pi, tau and inf are
// the calculator's names, \epsilon and \phi read as the letters ε and φ
// that \varepsilon and \varphi draw, and operators read as the grammar's.
constexpr TexSymbol kSymbols[] = {
    // Greek
    {"alpha", 0x3B1, G, "α", RW},
    {"beta", 0x3B2, G, "β", RW},
    {"gamma", 0x3B3, G, "γ", RW},
    {"delta", 0x3B4, G, "δ", RW},
    {"epsilon", 0x3F5, G, "ε", Rd},
    {"varepsilon", 0x3B5, G, "ε", RW},
    {"zeta", 0x3B6, G, "ζ", RW},
    {"eta", 0x3B7, G, "η", RW},
    {"theta", 0x3B8, G, "θ", RW},
    {"vartheta", 0x3D1, G, "ϑ", RW},
    {"iota", 0x3B9, G, "ι", RW},
    {"kappa", 0x3BA, G, "κ", RW},
    {"lambda", 0x3BB, G, "λ", RW},
    {"mu", 0x3BC, G, "μ", RW},
    {"nu", 0x3BD, G, "ν", RW},
    {"xi", 0x3BE, G, "ξ", RW},
    {"omicron", 0x3BF, G, "ο", RW},
    {"pi", 0x3C0, G, "pi", RW},
    {"rho", 0x3C1, G, "ρ", RW},
    {"sigma", 0x3C3, G, "σ", RW},
    {"tau", 0x3C4, G, "tau", RW},
    {"upsilon", 0x3C5, G, "υ", RW},
    {"phi", 0x3D5, G, "φ", Rd},
    {"varphi", 0x3C6, G, "φ", RW},
    {"chi", 0x3C7, G, "χ", RW},
    {"psi", 0x3C8, G, "ψ", RW},
    {"omega", 0x3C9, G, "ω", RW},
    {"varkappa", 0x3F0, G, "ϰ", RW, Ams},
    {"varpi", 0x3D6, G, "ϖ", RW},
    {"varrho", 0x3F1, G, "ϱ", RW},
    {"varsigma", 0x3C2, G, "ς", RW},
    {"Gamma", 0x393, G, "Γ", RW},
    {"Delta", 0x394, G, "Δ", RW},
    {"Theta", 0x398, G, "Θ", RW},
    {"Lambda", 0x39B, G, "Λ", RW},
    {"Xi", 0x39E, G, "Ξ", RW},
    {"Pi", 0x3A0, G, "Π", RW},
    {"Sigma", 0x3A3, G, "Σ", RW},
    {"Upsilon", 0x3A5, G, "Υ", RW},
    {"Phi", 0x3A6, G, "Φ", RW},
    {"Psi", 0x3A8, G, "Ψ", RW},
    {"Omega", 0x3A9, G, "Ω", RW},
    // Relations
    {"approx", 0x2248, R, "≈", RW},
    {"equiv", 0x2261, R, "≡", RW},
    {"sim", 0x223C, R, "∼", RW},
    {"simeq", 0x2243, R, "≃", RW},
    {"cong", 0x2245, R, "≅", RW},
    {"propto", 0x221D, R, "∝", RW},
    {"ll", 0x226A, R, "≪", RW},
    {"gg", 0x226B, R, "≫", RW},
    {"prec", 0x227A, R, "≺", RW},
    {"succ", 0x227B, R, "≻", RW},
    {"in", 0x2208, R, "∈", RW},
    {"ne", 0x2260, R, "≠", Rd},
    {"neq", 0x2260, R, "≠", Rd},
    {"notin", 0x2209, R, "∉", RW},
    {"ni", 0x220B, R, "∋", RW},
    {"subset", 0x2282, R, "⊂", RW},
    {"supset", 0x2283, R, "⊃", RW},
    {"subseteq", 0x2286, R, "⊆", RW},
    {"supseteq", 0x2287, R, "⊇", RW},
    {"perp", 0x22A5, R, "⊥", RW},
    {"parallel", 0x2225, R, "∥", RW},
    {"to", 0x2192, R, "→", RW},
    {"rightarrow", 0x2192, R, "→", Rd},
    {"leftarrow", 0x2190, R, "←", RW},
    {"gets", 0x2190, R, "←", Rd},
    {"leftrightarrow", 0x2194, R, "↔", RW},
    {"Rightarrow", 0x21D2, R, "⇒", RW},
    {"implies", 0x27F9, R, "⇒", Rd},
    {"Leftarrow", 0x21D0, R, "⇐", RW},
    {"Leftrightarrow", 0x21D4, R, "⇔", RW},
    {"iff", 0x27FA, R, "⇔", Rd},
    {"mapsto", 0x21A6, R, "↦", RW},
    {"uparrow", 0x2191, R, "↑", RW},
    {"downarrow", 0x2193, R, "↓", RW},
    {"longrightarrow", 0x27F6, R, "⟶", RW},
    {"longleftarrow", 0x27F5, R, "⟵", RW},
    {"longleftrightarrow", 0x27F7, R},
    {"Longrightarrow", 0x27F9, R},
    {"Longleftarrow", 0x27F8, R},
    {"Longleftrightarrow", 0x27FA, R},
    {"le", 0x2264, R, "<=", Rd},
    {"leq", 0x2264, R, "<=", Rd},
    {"ge", 0x2265, R, ">=", Rd},
    {"geq", 0x2265, R, ">=", Rd},
    {"leqslant", 0x2A7D, R, "<=", Rd, Ams},
    {"geqslant", 0x2A7E, R, ">=", Rd, Ams},
    {"lt", '<', R, "<", Rd},
    {"gt", '>', R, ">", Rd},
    {"mid", 0x2223, R, "|", Rd},
    {"therefore", 0x2234, R, "∴", RW, Ams},
    {"because", 0x2235, R, "∵", RW, Ams},
    {"vdash", 0x22A2, R},
    {"models", 0x22A8, R},
    // Binary operators
    {"pm", 0xB1, B, "±", RW},
    {"mp", 0x2213, B, "∓", RW},
    {"times", 0xD7, B, "*", Rd},
    {"div", 0xF7, B, "/", Rd},
    {"cdot", 0x22C5, B, "*", Rd},
    {"ast", 0x2217, B, "*", Rd},
    {"star", 0x22C6, B, "⋆", RW},
    {"circ", 0x2218, B, "∘", RW},
    {"bullet", 0x2219, B, "∙", RW},
    {"oplus", 0x2295, B, "⊕", RW},
    {"ominus", 0x2296, B, "⊖", RW},
    {"otimes", 0x2297, B, "⊗", RW},
    {"odot", 0x2299, B, "⊙", RW},
    {"cup", 0x222A, B, "∪", RW},
    {"cap", 0x2229, B, "∩", RW},
    {"setminus", 0x2216, B, "∖", RW},
    {"wedge", 0x2227, B, "∧", RW},
    {"land", 0x2227, B, "∧", Rd},
    {"vee", 0x2228, B, "∨", RW},
    {"lor", 0x2228, B, "∨", Rd},
    {"diamond", 0x22C4, B},
    // Ordinary signs
    {"neg", 0xAC, O, "¬", RW},
    {"lnot", 0xAC, O, "¬", Rd},
    {"partial", 0x2202, O, "∂", RW},
    {"nabla", 0x2207, O, "∇", RW},
    {"forall", 0x2200, O, "∀", RW},
    {"exists", 0x2203, O, "∃", RW},
    {"nexists", 0x2204, O, "∄", RW, Ams},
    {"emptyset", 0x2205, O, "∅", RW},
    {"varnothing", 0x2205, O, "∅", Rd, Ams},
    {"angle", 0x2220, O, "∠", RW},
    {"measuredangle", 0x2221, O, "∡", RW, Ams},
    {"triangle", 0x25B3, O, "△", RW},
    {"square", 0x25A1, O, "□", RW, Ams},
    {"top", 0x22A4, O, "⊤", RW},
    {"bot", 0x22A5, O, "⊥", Rd},
    {"hbar", 0x210F, O, "ℏ", RW},
    {"ell", 0x2113, O, "ℓ", RW},
    {"aleph", 0x2135, O, "ℵ", RW},
    {"Re", 0x211C, O, "ℜ", RW},
    {"Im", 0x2111, O, "ℑ", RW},
    {"wp", 0x2118, O, "℘", RW},
    {"infty", 0x221E, O, "inf", RW},
    {"prime", 0x2032, O, "'", Rd},
    {"degree", 0xB0, O, "°", Rd},
    {"ldots", 0x2026, I, "…", RW},
    {"dots", 0x2026, I},
    {"cdots", 0x22EF, I, "⋯", RW},
    {"vdots", 0x22EE, O, "⋮", RW},
    {"ddots", 0x22F1, I, "⋱", RW},
    {"backslash", '\\', O},
    {"vert", '|', O, "|", Rd},
    {"Vert", 0x2225, O},
    {"|", 0x2225, O},
    {"colon", ':', P},
    {"exponentialE", 'e', O, "e", Rd},
    {"imaginaryI", 'i', O, "i", Rd},
    {"differentialD", 'd', O, "d", Rd},
    {"imath", 0x131, O},
    {"%", '%', O, "%", Rd},
    {"_", '_', O, "_", Rd},
    {"#", '#', O},
    {"&", '&', O},
    {"$", '$', O},
    // Delimiters
    {"{", '{', L, "{", Rd},
    {"}", '}', Cl, "}", Rd},
    {"lbrace", '{', L, "{", Rd},
    {"rbrace", '}', Cl, "}", Rd},
    {"lbrack", '[', L, "[", Rd},
    {"rbrack", ']', Cl, "]", Rd},
    {"langle", 0x27E8, L},
    {"rangle", 0x27E9, Cl},
    {"lfloor", 0x230A, L},
    {"rfloor", 0x230B, Cl},
    {"lceil", 0x2308, L},
    {"rceil", 0x2309, Cl},
    {"lvert", '|', L, "|", Rd},
    {"rvert", '|', Cl, "|", Rd},
    {"lVert", 0x2225, L},
    {"rVert", 0x2225, Cl},
    // Big operators
    {"sum", 0x2211, Op},
    {"prod", 0x220F, Op},
    {"coprod", 0x2210, Op},
    {"int", 0x222B, Op},
    {"iint", 0x222C, Op, "∬", RW},
    {"iiint", 0x222D, Op, "∭", RW},
    {"oint", 0x222E, Op, "∮", RW},
    {"bigcup", 0x22C3, Op},
    {"bigcap", 0x22C2, Op},
    {"bigoplus", 0x2A01, Op},
    {"bigotimes", 0x2A02, Op},
    {"bigodot", 0x2A00, Op},
    {"bigvee", 0x22C1, Op},
    {"bigwedge", 0x22C0, Op},
};

// Pairs the letter inside \mathbb with its character. texForCharacter and blackboardCharacter
// search it in opposite directions, so both columns must stay free of duplicates.
constexpr BlackboardLetter kBlackboard[] = {
    {"R", "ℝ"}, {"N", "ℕ"}, {"Z", "ℤ"}, {"Q", "ℚ"}, {"C", "ℂ"}, {"P", "ℙ"},
};

constexpr AccentShape Gl = AccentShape::Glyph;
// Sets the field that isAccentFunction reports, so adding or removing it in a row below changes
// that answer for the accent.
constexpr bool Fn = true;

// The third column is the code point of the accent's glyph or arrow. It is 0 for the overline and
// underline shapes, which name no character.
constexpr TexAccent kAccents[] = {
    {"hat", Gl, 0x2C6, Fn},
    {"check", Gl, 0x2C7},
    {"tilde", Gl, 0x2DC, Fn},
    {"acute", Gl, 0x2CA},
    {"grave", Gl, 0x2CB},
    {"dot", Gl, 0x2D9, Fn},
    {"ddot", Gl, 0xA8, Fn},
    {"breve", Gl, 0x2D8},
    {"bar", Gl, 0x2C9, Fn},
    {"vec", Gl, 0x20D7, Fn},
    {"mathring", Gl, 0x2DA},
    {"widehat", AccentShape::Wide, 0x2C6, Fn},
    {"widetilde", AccentShape::Wide, 0x2DC},
    {"overline", AccentShape::Overline, 0, Fn},
    {"underline", AccentShape::Underline, 0, Fn},
    {"overrightarrow", AccentShape::Arrow, 0x2192, Fn},
    {"overleftarrow", AccentShape::Arrow, 0x2190},
};

// Joined to the library's names in buildOperatorNames. A name that also occurs in one of those
// lists does no harm, as duplicates are removed there.
constexpr std::string_view kExtraOperatorNames[] = {"let", "const", "mod", "nCr", "nPr", "gcd", "lcm", "ans"};

// Plain ranges do not depend on the locale, and the bytes of a multi-byte UTF-8 character fall
// outside them, so a text such as "α" does not count as letters.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAsciiLetters(std::string_view s) {
    // The empty check is needed because all_of is true for an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), isAsciiLetter);
}

// A Greek letter's text is the letter itself, but pi and tau are names.
bool isOneCharacter(std::string_view s) { return decodeUtf8(s).size() == 1; }

// A sign (not a Greek letter, not a name such as inf) that calculator text
// holds as it is and the conversions write back as its command.
bool isWrittenSign(const TexSymbol& s) {
    return s.use == SymbolText::ReadWrite && s.symbolClass != SymbolClass::Greek && !isAsciiLetters(s.text);
}

// Gathers names from the function tables and the name lists into one sorted list without
// duplicates. The views point at the text of those sources, which must therefore live as long as
// the static list in operatorNames.
std::vector<std::string_view> buildOperatorNames() {
    std::vector<std::string_view> names;
    auto add = [&names](std::string_view name) {
        // Single letters and names with a digit or an underscore are left out, whichever list they
        // come from.
        if (name.size() > 1 && isAsciiLetters(name)) names.push_back(name);
    };
    for (const ScalarFunctionEntry& e : scalarFunctions()) add(e.name);
    for (const ValueFunctionEntry& e : statisticsFunctions()) add(e.name);
    for (const ValueFunctionEntry& e : geometryFunctions()) add(e.name);
    for (std::string_view name : kSymbolicOperations) add(name);
    for (std::string_view name : kSpecialForms) add(name);
    for (std::string_view name : kParenlessFunctions) add(name);
    for (std::string_view name : kExtraOperatorNames) add(name);
    // Sorting serves twice: unique removes only neighbours that are equal, and isOperatorName
    // searches the finished list by halves.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

// The spans and the pointers returned by the find functions refer to the constant tables, so
// callers need not free or copy anything.
std::span<const TexSymbol> texSymbols() { return kSymbols; }
std::span<const BlackboardLetter> blackboardLetters() { return kBlackboard; }
std::span<const TexAccent> texAccents() { return kAccents; }

const TexAccent* findTexAccent(std::string_view name) {
    for (const TexAccent& a : kAccents)
        if (a.name == name) return &a;
    return nullptr;
}

// Names are given without the backslash and compared exactly, so Gamma and gamma are different
// rows. An unknown name gives null, which the callers here test before use.
const TexSymbol* findTexSymbol(std::string_view name) {
    for (const TexSymbol& s : kSymbols)
        if (s.name == name) return &s;
    return nullptr;
}

const TexSymbol* symbolForText(std::string_view text) {
    // The first ReadWrite row with the text wins, so the use column settles which of several
    // commands is written. ε gives varepsilon although epsilon stands before it, → gives to and
    // not rightarrow, and ⊥ gives perp and not bot. Making a second row for the same text
    // ReadWrite would leave the choice to table order.
    for (const TexSymbol& s : kSymbols)
        if (s.use == SymbolText::ReadWrite && s.text == text) return &s;
    return nullptr;
}

std::optional<std::string_view> symbolCharacter(std::string_view name) {
    const TexSymbol* s = findTexSymbol(name);
    if (!s || s->use == SymbolText::None) return std::nullopt;
    // The command's own row may be Rd, so the text is looked up again to see whether some row
    // writes it. \lor passes because vee writes ∨; \times does not, because no row writes *, and
    // \epsilon does not, because the row that writes ε is Greek.
    const TexSymbol* written = symbolForText(s->text);
    if (!written || !isWrittenSign(*written)) return std::nullopt;
    return s->text;
}

std::optional<std::string> texForCharacter(std::string_view character) {
    // Blackboard letters are tried first and need an argument in braces: ℝ becomes \mathbb{R},
    // while ± goes on to the symbol table and becomes \pm.
    for (const BlackboardLetter& b : kBlackboard)
        if (b.character == character) return "\\mathbb{" + std::string(b.letter) + "}";
    const TexSymbol* s = symbolForText(character);
    // Greek letters and inf do have ReadWrite rows but are refused here; greekName handles the
    // Greek letters.
    if (!s || !isWrittenSign(*s)) return std::nullopt;
    return "\\" + std::string(s->name);
}

std::optional<std::string_view> greekCharacter(std::string_view name) {
    const TexSymbol* s = findTexSymbol(name);
    // Rd rows count too, so both epsilon and varepsilon give ε. pi and tau give nothing, because
    // their text is a name of several characters.
    if (!s || s->symbolClass != SymbolClass::Greek || !isOneCharacter(s->text)) return std::nullopt;
    return s->text;
}

std::optional<std::string_view> greekName(std::string_view character) {
    const TexSymbol* s = symbolForText(character);
    // Not a full inverse of greekCharacter: epsilon reads as ε, but ε comes back as varepsilon.
    // The text pi finds its row and is then refused for being longer than one character.
    if (!s || s->symbolClass != SymbolClass::Greek || !isOneCharacter(s->text)) return std::nullopt;
    return s->name;
}

std::optional<std::string_view> blackboardCharacter(std::string_view letter) {
    for (const BlackboardLetter& b : kBlackboard)
        if (b.letter == letter) return b.character;
    return std::nullopt;
}

bool isAccentFunction(std::string_view name) {
    const TexAccent* a = findTexAccent(name);
    // The pointer is tested first, so a name that is no accent at all gives false.
    return a && a->function;
}

std::span<const std::string_view> operatorNames() {
    // Built on the first call and not changed afterwards, so the returned span stays valid for
    // later callers. The language makes the initialisation of a local static happen once even with
    // several threads.
    static const std::vector<std::string_view> names = buildOperatorNames();
    return names;
}

bool isOperatorName(std::string_view name) {
    auto names = operatorNames();
    // This relies on the order set by buildOperatorNames; a name appended after the sort could be
    // missed.
    return std::binary_search(names.begin(), names.end(), name);
}

bool isRelationSymbol(char32_t c) {
    // Asked for every character of every text read back: built once.
    static const std::u32string relations = [] {
        std::u32string out;
        for (const TexSymbol& s : kSymbols) {
            const std::vector<CodePoint> text = decodeUtf8(s.text);
            // Binary operators count as well as relations, so ± and ∪ are in the set beside ≈.
            // Only texts of one character that the conversions write back qualify: ≠ is absent
            // because both of its rows are Rd.
            if (text.size() == 1 && isWrittenSign(s) &&
                (s.symbolClass == SymbolClass::Relation || s.symbolClass == SymbolClass::Binary))
                out += text[0].value;
        }
        return out;
    }();
    // The first test spares ASCII characters the search. It changes no answer, since the relation
    // and binary rows with ASCII text, such as < and *, are Rd and never enter the set.
    return c >= 0x80 && relations.find(c) != std::u32string::npos;
}

} // namespace engine
