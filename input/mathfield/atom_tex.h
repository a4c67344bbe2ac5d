// Reading the math field's TeX subset into atoms and writing atoms back as
// unstyled TeX, in the form the line's text conversion reads.
#pragma once

#include "input/mathfield/atom.h"

#include <string>
#include <string_view>

namespace input {

// Never fails: an unknown command becomes a symbol atom of its own, a stray
// closing brace or delimiter is kept as a symbol.
Branch parseTex(std::string_view tex);

std::string texOf(const Branch& branch);
std::string texOf(const Atom& atom);

} // namespace input
