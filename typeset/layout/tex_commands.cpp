// The renderer's side of the symbol table, and its own tables of operator
// names, delimiters and spaces. Faces follow TeX's choice: lowercase
// Greek and Latin letters in math italic, capitals of Greek upright, the AMS
// face for the few signs plain TeX lacks, big operators from the size faces.
#include "typeset/layout/tex_commands.h"

#include "engine/typeset/tex_symbols.h"

#include <algorithm>

namespace typeset {

namespace {

using F = TexFont;
using C = AtomClass;

// U+222B to U+222E run from ∫ to ∮. fromEntry gives them Limits::Never, so their bounds stay
// beside the sign even in display style.
bool isIntegral(char32_t c) { return c >= 0x222B && c <= 0x222E; }

// \ne and \notin, and the characters ≠ ∉: the sign struck through.
std::optional<MathSymbol> negatedSign(char32_t c) {
    // The stored code is the plain sign, and the last field sets negated: ≠ becomes '=' plus the
    // flag, so the stroke is added to the ordinary glyph.
    if (c == 0x2260) return MathSymbol{'=', F::MainRegular, C::Rel, true};
    if (c == 0x2209) return MathSymbol{0x2208, F::MainRegular, C::Rel, true};
    return std::nullopt;
}

AtomClass atomClassOf(engine::SymbolClass c) {
    using S = engine::SymbolClass;
    switch (c) {
    case S::Greek:
    case S::Ordinary: return C::Ord;
    case S::Binary: return C::Bin;
    case S::Relation: return C::Rel;
    case S::Operator: return C::Op;
    case S::Opening: return C::Open;
    case S::Closing: return C::Close;
    case S::Punctuation: return C::Punct;
    case S::Inner: return C::Inner;
    }
    // Reached by a value that has no case above; such a symbol is treated as ordinary.
    return C::Ord;
}

// TeX's faces: lower-case Greek in math italic, capitals upright, big
// operators from the first size face.
TexFont fontOf(const engine::TexSymbol& e) {
    // The face is tested before the class, so an AMS symbol keeps the AMS face even when it is an
    // operator. For Greek the first letter of the name decides: "alpha" gives MathItalic, "Gamma"
    // gives MainRegular. The name must not be empty there, because front() would have nothing to
    // read.
    if (e.face == engine::SymbolFace::Ams) return F::AmsRegular;
    if (e.symbolClass == engine::SymbolClass::Greek)
        return e.name.front() >= 'a' && e.name.front() <= 'z' ? F::MathItalic : F::MainRegular;
    if (e.symbolClass == engine::SymbolClass::Operator) return F::Size1;
    return F::MainRegular;
}

MathSymbol fromEntry(const engine::TexSymbol& e) {
    // Tested first because the struck-through form replaces the table's character, face and class
    // together: the entry for ∉ comes out as U+2208 with negated set.
    if (auto negated = negatedSign(e.character)) return *negated;
    MathSymbol s{e.character, fontOf(e), atomClassOf(e.symbolClass)};
    if (s.atomClass == C::Op) {
        s.largeOp = true;
        // With Display, bounds go above and below the sign only in display style, as for a sum;
        // integrals opt out of that.
        s.limits = isIntegral(e.character) ? Limits::Never : Limits::Display;
    }
    return s;
}

bool isLatinLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

std::optional<MathSymbol> symbolCommand(std::string_view name) {
    if (const engine::TexSymbol* e = engine::findTexSymbol(name)) return fromEntry(*e);
    return std::nullopt;
}

// The first match wins, from specific to general: letters, digits, listed signs, struck-through
// signs, Greek, the symbol table, then the faces. Every character gets a symbol, in the worst case
// an ordinary one in F::Fallback.
MathSymbol characterSymbol(char32_t c) {
    if (isLatinLetter(c)) return {c, F::MathItalic, C::Ord};
    if (c >= '0' && c <= '9') return {c, F::MainRegular, C::Ord};
    switch (c) {
    case '+': return {c, F::MainRegular, C::Bin};
    case '-':
    // A typed hyphen and a real minus sign end up as the same glyph, U+2212, so both look and
    // space alike.
    case 0x2212: return {0x2212, F::MainRegular, C::Bin};
    case '*': return {0x2217, F::MainRegular, C::Bin};
    case '=':
    case '<':
    case '>':
    case ':': return {c, F::MainRegular, C::Rel};
    case '(':
    case '[': return {c, F::MainRegular, C::Open};
    case ')':
    case ']':
    case '!':
    case '?': return {c, F::MainRegular, C::Close};
    case ',':
    case ';': return {c, F::MainRegular, C::Punct};
    case 0xB7: return {0x22C5, F::MainRegular, C::Bin};
    default: break;
    }
    if (auto negated = negatedSign(c)) return *negated;
    // Greek letters typed directly: lowercase italic, capitals upright.
    if (c >= 0x3B1 && c <= 0x3C9) return {c, F::MathItalic, C::Ord};
    if (c >= 0x391 && c <= 0x3A9) return {c, F::MainRegular, C::Ord};
    // The first entry with this character wins. ASCII is kept out, so a sign such as '/' that has
    // no case above goes on to the glyph search and becomes an ordinary atom.
    for (const engine::TexSymbol& e : engine::texSymbols())
        if (e.character == c && c > 0x7F) return fromEntry(e);
    for (TexFont f : {F::MainRegular, F::MathItalic, F::AmsRegular})
        if (findGlyph(f, c)) return {c, f, C::Ord};
    return {c, F::Fallback, C::Ord};
}

std::optional<OperatorName> operatorCommand(std::string_view name) {
    static constexpr std::string_view kNoLimits[] = {
        "sin",  "cos",  "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan", "sinh", "cosh",
        "tanh", "coth", "log", "ln",  "lg",  "exp", "arg",    "deg",    "dim",    "hom",  "ker",
    };
    static constexpr std::string_view kLimits[] = {"det", "gcd", "max", "min", "sup", "inf", "lim", "Pr"};
    // The result views the static table, not name, so it stays valid after the caller's string is
    // gone.
    for (std::string_view n : kNoLimits)
        if (n == name) return OperatorName{n, Limits::Never};
    for (std::string_view n : kLimits)
        if (n == name) return OperatorName{n, Limits::Display};
    // The text differs from the command name: its blank is drawn as a gap by the parser's
    // operatorAtom.
    if (name == "limsup") return OperatorName{"lim sup", Limits::Display};
    if (name == "liminf") return OperatorName{"lim inf", Limits::Display};
    return std::nullopt;
}

std::optional<char32_t> delimiterCharacter(char32_t c) {
    switch (c) {
    // Zero is a real answer here, an invisible delimiter, and must not be confused with nullopt,
    // which means that c is no delimiter.
    case '.': return 0;
    case '(':
    case ')':
    case '[':
    case ']':
    case '|':
    case '/': return c;
    case 0x2225:
    case 0x27E8:
    case 0x27E9:
    case 0x230A:
    case 0x230B:
    case 0x2308:
    case 0x2309: return c;
    case '<': return 0x27E8;
    case '>': return 0x27E9;
    default: return std::nullopt;
    }
}

std::optional<char32_t> delimiterCommand(std::string_view name) {
    if (name == "{" || name == "lbrace") return U'{';
    if (name == "}" || name == "rbrace") return U'}';
    if (name == "lbrack") return U'[';
    if (name == "rbrack") return U']';
    if (name == "vert" || name == "lvert" || name == "rvert" || name == "mid") return U'|';
    if (name == "|" || name == "Vert" || name == "lVert" || name == "rVert") return U'\u2225';
    if (name == "langle") return U'\u27E8';
    if (name == "rangle") return U'\u27E9';
    if (name == "lfloor") return U'\u230A';
    if (name == "rfloor") return U'\u230B';
    if (name == "lceil") return U'\u2308';
    if (name == "rceil") return U'\u2309';
    if (name == "backslash") return U'\\';
    return std::nullopt;
}

std::optional<SpaceCommand> spaceCommand(std::string_view name) {
    // The second field tells the unit: true counts in mu, so \, is 3 mu, while false counts in
    // ems, so \quad is 1 em. Negative amounts pull the neighbours together.
    if (name == "," || name == "thinspace") return SpaceCommand{3, true};
    if (name == ":" || name == ">" || name == "medspace") return SpaceCommand{4, true};
    if (name == ";" || name == "thickspace") return SpaceCommand{5, true};
    if (name == "!" || name == "negthinspace") return SpaceCommand{-3, true};
    if (name == "negmedspace") return SpaceCommand{-4, true};
    if (name == "negthickspace") return SpaceCommand{-5, true};
    if (name == "quad") return SpaceCommand{1, false};
    if (name == "qquad") return SpaceCommand{2, false};
    if (name == " " || name == "space") return SpaceCommand{0.3333, false};
    if (name == "enspace") return SpaceCommand{0.5, false};
    return std::nullopt;
}

} // namespace typeset
