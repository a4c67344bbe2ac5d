// What the renderer draws for each TeX command and math character: the
// glyph, its face and its TeX class; operator names, delimiters, spaces.
#pragma once

#include "typeset/layout/math_list.h"

#include <optional>
#include <string_view>

namespace typeset {

struct MathSymbol {
    char32_t code = 0;
    TexFont font = TexFont::MainRegular;
    AtomClass atomClass = AtomClass::Ord;
    bool negated = false; // \ne, \notin: struck through
    bool largeOp = false; // \sum, \int: a bigger sign in display style
    Limits limits = Limits::Display;
};

// \alpha, \le, \infty, \sum, \langle ... from the symbol table; nothing for
// other names.
std::optional<MathSymbol> symbolCommand(std::string_view name);

// A character typed in math: x is an italic ord, + a bin, ( an open, ≤ a rel.
MathSymbol characterSymbol(char32_t c);

struct OperatorName {
    std::string_view text; // "sin", "lim sup"
    Limits limits;
};
// \sin, \log, \lim, \max ...
std::optional<OperatorName> operatorCommand(std::string_view name);

// The delimiter after \left, \right or \big: a character or a command such
// as lbrace. 0 for "."; nothing when it is not a delimiter.
std::optional<char32_t> delimiterCommand(std::string_view name);
std::optional<char32_t> delimiterCharacter(char32_t c);

struct SpaceCommand {
    double amount;
    bool inMu;
};
// \, \: \; \! \quad \qquad ...; name without the backslash ("," for \,).
std::optional<SpaceCommand> spaceCommand(std::string_view name);

} // namespace typeset
