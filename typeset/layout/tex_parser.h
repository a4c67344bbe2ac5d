// Reads the TeX subset the system writes (and the math field sends) into a
// math list. Never fails: an unknown command becomes its name in red, a
// missing argument is empty, a stray brace or \right is skipped.
#pragma once

#include "typeset/layout/math_list.h"

#include <string_view>

namespace typeset {

MathList texToMathList(std::string_view tex, FieldCommands fieldCommands = FieldCommands::Off);

} // namespace typeset
