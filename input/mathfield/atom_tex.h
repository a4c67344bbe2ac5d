// Reading the math field's TeX subset into atoms and writing atoms back as
// unstyled TeX, in the form the line's text conversion reads.
#pragma once

#include "input/mathfield/atom.h"
#include "input/mathfield/field_position.h"

#include <optional>
#include <vector>

#include <string>
#include <string_view>

namespace input {

// Never fails: an unknown command becomes a symbol atom of its own, a stray
// closing brace or delimiter is kept as a symbol.
Branch texToAtoms(std::string_view tex);

std::string texOf(const Branch& branch);
std::string texOf(const Atom& atom);

// The TeX the field lays out for the screen (never its value): a
// \fieldmark{n} at every caret place, \fieldhole{n} for each placeholder,
// and optionally \fieldgap{ems} after the caret mark for text drawn there.
struct ScreenTex {
    std::string tex;
    std::vector<FieldPosition> marks; // mark n stands for caret place marks[n]
    std::vector<FieldPosition> holes; // hole n is the placeholder atom at holes[n]
};
struct ScreenGap {
    FieldPosition at;
    double ems = 0;
};
ScreenTex screenTexOf(const Branch& root, const std::optional<ScreenGap>& gap = std::nullopt);

} // namespace input
