// The renderer's command tables. Faces follow TeX's choice: lowercase Greek
// and Latin letters in math italic, capitals of Greek upright, the AMS face
// for the few signs plain TeX lacks, big operators from the size faces.
#include "typeset/layout/tex_commands.h"

#include <algorithm>

namespace typeset {

namespace {

using F = TexFont;
using C = AtomClass;

struct SymbolEntry {
    std::string_view name;
    char32_t code;
    TexFont font;
    AtomClass atomClass;
};

constexpr SymbolEntry kSymbols[] = {
    // Greek
    {"alpha", 0x3B1, F::MathItalic, C::Ord}, {"beta", 0x3B2, F::MathItalic, C::Ord},
    {"gamma", 0x3B3, F::MathItalic, C::Ord}, {"delta", 0x3B4, F::MathItalic, C::Ord},
    {"epsilon", 0x3F5, F::MathItalic, C::Ord}, {"varepsilon", 0x3B5, F::MathItalic, C::Ord},
    {"zeta", 0x3B6, F::MathItalic, C::Ord}, {"eta", 0x3B7, F::MathItalic, C::Ord},
    {"theta", 0x3B8, F::MathItalic, C::Ord}, {"vartheta", 0x3D1, F::MathItalic, C::Ord},
    {"iota", 0x3B9, F::MathItalic, C::Ord}, {"kappa", 0x3BA, F::MathItalic, C::Ord},
    {"lambda", 0x3BB, F::MathItalic, C::Ord}, {"mu", 0x3BC, F::MathItalic, C::Ord},
    {"nu", 0x3BD, F::MathItalic, C::Ord}, {"xi", 0x3BE, F::MathItalic, C::Ord},
    {"omicron", 0x3BF, F::MathItalic, C::Ord}, {"pi", 0x3C0, F::MathItalic, C::Ord},
    {"rho", 0x3C1, F::MathItalic, C::Ord}, {"sigma", 0x3C3, F::MathItalic, C::Ord},
    {"tau", 0x3C4, F::MathItalic, C::Ord}, {"upsilon", 0x3C5, F::MathItalic, C::Ord},
    {"phi", 0x3D5, F::MathItalic, C::Ord}, {"varphi", 0x3C6, F::MathItalic, C::Ord},
    {"chi", 0x3C7, F::MathItalic, C::Ord}, {"psi", 0x3C8, F::MathItalic, C::Ord},
    {"omega", 0x3C9, F::MathItalic, C::Ord}, {"varkappa", 0x3F0, F::AmsRegular, C::Ord},
    {"varpi", 0x3D6, F::MathItalic, C::Ord}, {"varrho", 0x3F1, F::MathItalic, C::Ord},
    {"varsigma", 0x3C2, F::MathItalic, C::Ord}, {"Gamma", 0x393, F::MainRegular, C::Ord},
    {"Delta", 0x394, F::MainRegular, C::Ord}, {"Theta", 0x398, F::MainRegular, C::Ord},
    {"Lambda", 0x39B, F::MainRegular, C::Ord}, {"Xi", 0x39E, F::MainRegular, C::Ord},
    {"Pi", 0x3A0, F::MainRegular, C::Ord}, {"Sigma", 0x3A3, F::MainRegular, C::Ord},
    {"Upsilon", 0x3A5, F::MainRegular, C::Ord}, {"Phi", 0x3A6, F::MainRegular, C::Ord},
    {"Psi", 0x3A8, F::MainRegular, C::Ord}, {"Omega", 0x3A9, F::MainRegular, C::Ord},
    // Relations
    {"approx", 0x2248, F::MainRegular, C::Rel}, {"equiv", 0x2261, F::MainRegular, C::Rel},
    {"sim", 0x223C, F::MainRegular, C::Rel}, {"simeq", 0x2243, F::MainRegular, C::Rel},
    {"cong", 0x2245, F::MainRegular, C::Rel}, {"propto", 0x221D, F::MainRegular, C::Rel},
    {"ll", 0x226A, F::MainRegular, C::Rel}, {"gg", 0x226B, F::MainRegular, C::Rel},
    {"prec", 0x227A, F::MainRegular, C::Rel}, {"succ", 0x227B, F::MainRegular, C::Rel},
    {"in", 0x2208, F::MainRegular, C::Rel}, {"ni", 0x220B, F::MainRegular, C::Rel},
    {"subset", 0x2282, F::MainRegular, C::Rel}, {"supset", 0x2283, F::MainRegular, C::Rel},
    {"subseteq", 0x2286, F::MainRegular, C::Rel}, {"supseteq", 0x2287, F::MainRegular, C::Rel},
    {"perp", 0x22A5, F::MainRegular, C::Rel}, {"parallel", 0x2225, F::MainRegular, C::Rel},
    {"to", 0x2192, F::MainRegular, C::Rel}, {"rightarrow", 0x2192, F::MainRegular, C::Rel},
    {"leftarrow", 0x2190, F::MainRegular, C::Rel}, {"gets", 0x2190, F::MainRegular, C::Rel},
    {"leftrightarrow", 0x2194, F::MainRegular, C::Rel}, {"Rightarrow", 0x21D2, F::MainRegular, C::Rel},
    {"implies", 0x27F9, F::MainRegular, C::Rel}, {"Leftarrow", 0x21D0, F::MainRegular, C::Rel},
    {"Leftrightarrow", 0x21D4, F::MainRegular, C::Rel}, {"iff", 0x27FA, F::MainRegular, C::Rel},
    {"mapsto", 0x21A6, F::MainRegular, C::Rel}, {"uparrow", 0x2191, F::MainRegular, C::Rel},
    {"downarrow", 0x2193, F::MainRegular, C::Rel}, {"longrightarrow", 0x27F6, F::MainRegular, C::Rel},
    {"longleftarrow", 0x27F5, F::MainRegular, C::Rel}, {"longleftrightarrow", 0x27F7, F::MainRegular, C::Rel},
    {"Longrightarrow", 0x27F9, F::MainRegular, C::Rel}, {"Longleftarrow", 0x27F8, F::MainRegular, C::Rel},
    {"Longleftrightarrow", 0x27FA, F::MainRegular, C::Rel}, {"le", 0x2264, F::MainRegular, C::Rel},
    {"leq", 0x2264, F::MainRegular, C::Rel}, {"ge", 0x2265, F::MainRegular, C::Rel},
    {"geq", 0x2265, F::MainRegular, C::Rel}, {"leqslant", 0x2A7D, F::AmsRegular, C::Rel},
    {"geqslant", 0x2A7E, F::AmsRegular, C::Rel}, {"lt", '<', F::MainRegular, C::Rel},
    {"gt", '>', F::MainRegular, C::Rel}, {"mid", 0x2223, F::MainRegular, C::Rel},
    {"therefore", 0x2234, F::AmsRegular, C::Rel}, {"because", 0x2235, F::AmsRegular, C::Rel},
    {"vdash", 0x22A2, F::MainRegular, C::Rel}, {"models", 0x22A8, F::MainRegular, C::Rel},
    // Binary operators
    {"pm", 0xB1, F::MainRegular, C::Bin}, {"mp", 0x2213, F::MainRegular, C::Bin},
    {"times", 0xD7, F::MainRegular, C::Bin}, {"div", 0xF7, F::MainRegular, C::Bin},
    {"cdot", 0x22C5, F::MainRegular, C::Bin}, {"ast", 0x2217, F::MainRegular, C::Bin},
    {"star", 0x22C6, F::MainRegular, C::Bin}, {"circ", 0x2218, F::MainRegular, C::Bin},
    {"bullet", 0x2219, F::MainRegular, C::Bin}, {"oplus", 0x2295, F::MainRegular, C::Bin},
    {"ominus", 0x2296, F::MainRegular, C::Bin}, {"otimes", 0x2297, F::MainRegular, C::Bin},
    {"odot", 0x2299, F::MainRegular, C::Bin}, {"cup", 0x222A, F::MainRegular, C::Bin},
    {"cap", 0x2229, F::MainRegular, C::Bin}, {"setminus", 0x2216, F::MainRegular, C::Bin},
    {"wedge", 0x2227, F::MainRegular, C::Bin}, {"land", 0x2227, F::MainRegular, C::Bin},
    {"vee", 0x2228, F::MainRegular, C::Bin}, {"lor", 0x2228, F::MainRegular, C::Bin},
    {"diamond", 0x22C4, F::MainRegular, C::Bin},
    // Ordinary signs
    {"neg", 0xAC, F::MainRegular, C::Ord}, {"lnot", 0xAC, F::MainRegular, C::Ord},
    {"partial", 0x2202, F::MainRegular, C::Ord}, {"nabla", 0x2207, F::MainRegular, C::Ord},
    {"forall", 0x2200, F::MainRegular, C::Ord}, {"exists", 0x2203, F::MainRegular, C::Ord},
    {"nexists", 0x2204, F::AmsRegular, C::Ord}, {"emptyset", 0x2205, F::MainRegular, C::Ord},
    {"varnothing", 0x2205, F::AmsRegular, C::Ord}, {"angle", 0x2220, F::MainRegular, C::Ord},
    {"measuredangle", 0x2221, F::AmsRegular, C::Ord}, {"triangle", 0x25B3, F::MainRegular, C::Ord},
    {"square", 0x25A1, F::AmsRegular, C::Ord}, {"top", 0x22A4, F::MainRegular, C::Ord},
    {"bot", 0x22A5, F::MainRegular, C::Ord}, {"hbar", 0x210F, F::MainRegular, C::Ord},
    {"ell", 0x2113, F::MainRegular, C::Ord}, {"aleph", 0x2135, F::MainRegular, C::Ord},
    {"Re", 0x211C, F::MainRegular, C::Ord}, {"Im", 0x2111, F::MainRegular, C::Ord},
    {"wp", 0x2118, F::MainRegular, C::Ord}, {"infty", 0x221E, F::MainRegular, C::Ord},
    {"prime", 0x2032, F::MainRegular, C::Ord}, {"degree", 0xB0, F::MainRegular, C::Ord},
    {"ldots", 0x2026, F::MainRegular, C::Inner}, {"dots", 0x2026, F::MainRegular, C::Inner},
    {"cdots", 0x22EF, F::MainRegular, C::Inner}, {"vdots", 0x22EE, F::MainRegular, C::Ord},
    {"ddots", 0x22F1, F::MainRegular, C::Inner}, {"backslash", '\\', F::MainRegular, C::Ord},
    {"vert", '|', F::MainRegular, C::Ord}, {"Vert", 0x2225, F::MainRegular, C::Ord},
    {"|", 0x2225, F::MainRegular, C::Ord}, {"colon", ':', F::MainRegular, C::Punct},
    {"exponentialE", 'e', F::MainRegular, C::Ord}, {"imaginaryI", 'i', F::MainRegular, C::Ord},
    {"differentialD", 'd', F::MainRegular, C::Ord}, {"imath", 0x131, F::MainRegular, C::Ord},
    {"%", '%', F::MainRegular, C::Ord}, {"_", '_', F::MainRegular, C::Ord},
    {"#", '#', F::MainRegular, C::Ord}, {"&", '&', F::MainRegular, C::Ord},
    {"$", '$', F::MainRegular, C::Ord},
    // Delimiters
    {"{", '{', F::MainRegular, C::Open}, {"}", '}', F::MainRegular, C::Close},
    {"lbrace", '{', F::MainRegular, C::Open}, {"rbrace", '}', F::MainRegular, C::Close},
    {"lbrack", '[', F::MainRegular, C::Open}, {"rbrack", ']', F::MainRegular, C::Close},
    {"langle", 0x27E8, F::MainRegular, C::Open}, {"rangle", 0x27E9, F::MainRegular, C::Close},
    {"lfloor", 0x230A, F::MainRegular, C::Open}, {"rfloor", 0x230B, F::MainRegular, C::Close},
    {"lceil", 0x2308, F::MainRegular, C::Open}, {"rceil", 0x2309, F::MainRegular, C::Close},
    {"lvert", '|', F::MainRegular, C::Open}, {"rvert", '|', F::MainRegular, C::Close},
    {"lVert", 0x2225, F::MainRegular, C::Open}, {"rVert", 0x2225, F::MainRegular, C::Close},
    // Big operators
    {"sum", 0x2211, F::Size1, C::Op}, {"prod", 0x220F, F::Size1, C::Op},
    {"coprod", 0x2210, F::Size1, C::Op}, {"int", 0x222B, F::Size1, C::Op},
    {"iint", 0x222C, F::Size1, C::Op}, {"iiint", 0x222D, F::Size1, C::Op},
    {"oint", 0x222E, F::Size1, C::Op}, {"bigcup", 0x22C3, F::Size1, C::Op},
    {"bigcap", 0x22C2, F::Size1, C::Op}, {"bigoplus", 0x2A01, F::Size1, C::Op},
    {"bigotimes", 0x2A02, F::Size1, C::Op}, {"bigodot", 0x2A00, F::Size1, C::Op},
    {"bigvee", 0x22C1, F::Size1, C::Op}, {"bigwedge", 0x22C0, F::Size1, C::Op},
};

bool isIntegral(char32_t c) { return c >= 0x222B && c <= 0x222E; }

MathSymbol fromEntry(const SymbolEntry& e) {
    MathSymbol s{e.code, e.font, e.atomClass};
    if (e.atomClass == C::Op) {
        s.largeOp = true;
        s.limits = isIntegral(e.code) ? Limits::Never : Limits::Display;
    }
    return s;
}

bool isLatinLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

std::optional<MathSymbol> symbolCommand(std::string_view name) {
    if (name == "ne" || name == "neq") return MathSymbol{'=', F::MainRegular, C::Rel, true};
    if (name == "notin") return MathSymbol{0x2208, F::MainRegular, C::Rel, true};
    for (const SymbolEntry& e : kSymbols)
        if (e.name == name) return fromEntry(e);
    return std::nullopt;
}

std::vector<std::string_view> symbolCommandNames() {
    std::vector<std::string_view> names{"ne", "neq", "notin"};
    for (const SymbolEntry& e : kSymbols) names.push_back(e.name);
    return names;
}

MathSymbol characterSymbol(char32_t c) {
    if (isLatinLetter(c)) return {c, F::MathItalic, C::Ord};
    if (c >= '0' && c <= '9') return {c, F::MainRegular, C::Ord};
    switch (c) {
    case '+': return {c, F::MainRegular, C::Bin};
    case '-': case 0x2212: return {0x2212, F::MainRegular, C::Bin};
    case '*': return {0x2217, F::MainRegular, C::Bin};
    case '=': case '<': case '>': case ':': return {c, F::MainRegular, C::Rel};
    case '(': case '[': return {c, F::MainRegular, C::Open};
    case ')': case ']': case '!': case '?': return {c, F::MainRegular, C::Close};
    case ',': case ';': return {c, F::MainRegular, C::Punct};
    case 0x2260: return {'=', F::MainRegular, C::Rel, true};
    case 0x2209: return {0x2208, F::MainRegular, C::Rel, true};
    case 0xB7: return {0x22C5, F::MainRegular, C::Bin};
    default: break;
    }
    // Greek letters typed directly: lowercase italic, capitals upright.
    if (c >= 0x3B1 && c <= 0x3C9) return {c, F::MathItalic, C::Ord};
    if (c >= 0x391 && c <= 0x3A9) return {c, F::MainRegular, C::Ord};
    for (const SymbolEntry& e : kSymbols)
        if (e.code == c && c > 0x7F) return fromEntry(e);
    for (TexFont f : {F::MainRegular, F::MathItalic, F::AmsRegular})
        if (findGlyph(f, c)) return {c, f, C::Ord};
    return {c, F::Fallback, C::Ord};
}

std::optional<OperatorName> operatorCommand(std::string_view name) {
    static constexpr std::string_view kNoLimits[] = {
        "sin", "cos", "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan", "sinh", "cosh",
        "tanh", "coth", "log", "ln", "lg", "exp", "arg", "deg", "dim", "hom", "ker",
    };
    static constexpr std::string_view kLimits[] = {"det", "gcd", "max", "min", "sup", "inf", "lim", "Pr"};
    for (std::string_view n : kNoLimits)
        if (n == name) return OperatorName{n, Limits::Never};
    for (std::string_view n : kLimits)
        if (n == name) return OperatorName{n, Limits::Display};
    if (name == "limsup") return OperatorName{"lim sup", Limits::Display};
    if (name == "liminf") return OperatorName{"lim inf", Limits::Display};
    return std::nullopt;
}

std::optional<AccentCommand> accentCommand(std::string_view name) {
    struct Entry {
        std::string_view name;
        AccentKind kind;
        char32_t accent;
    };
    static constexpr Entry kAccents[] = {
        {"hat", AccentKind::Glyph, 0x2C6},        {"check", AccentKind::Glyph, 0x2C7},
        {"tilde", AccentKind::Glyph, 0x2DC},      {"acute", AccentKind::Glyph, 0x2CA},
        {"grave", AccentKind::Glyph, 0x2CB},      {"dot", AccentKind::Glyph, 0x2D9},
        {"ddot", AccentKind::Glyph, 0xA8},        {"breve", AccentKind::Glyph, 0x2D8},
        {"bar", AccentKind::Glyph, 0x2C9},        {"vec", AccentKind::Glyph, 0x20D7},
        {"mathring", AccentKind::Glyph, 0x2DA},   {"widehat", AccentKind::Wide, 0x2C6},
        {"widetilde", AccentKind::Wide, 0x2DC},   {"overline", AccentKind::Overline, 0},
        {"underline", AccentKind::Underline, 0},  {"overrightarrow", AccentKind::Arrow, 0x2192},
        {"overleftarrow", AccentKind::Arrow, 0x2190},
    };
    for (const Entry& e : kAccents)
        if (e.name == name) return AccentCommand{e.kind, e.accent};
    return std::nullopt;
}

std::optional<char32_t> delimiterCharacter(char32_t c) {
    switch (c) {
    case '.': return 0;
    case '(': case ')': case '[': case ']': case '|': case '/': return c;
    case 0x2225: case 0x27E8: case 0x27E9: case 0x230A: case 0x230B: case 0x2308: case 0x2309:
        return c;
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
