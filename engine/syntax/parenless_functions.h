// The functions that may be called without parentheses (sin x, ln 2, sqrt 2x).
// Shared by the parser, the typesetter and the input field.
#pragma once

#include <array>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 20> kParenlessFunctions = {
    "sin",    "cos",    "tan",  "sec",  "csc",  "cot", "sinh", "cosh", "tanh", "arcsin",
    "arccos", "arctan", "asin", "acos", "atan", "ln",  "log",  "exp",  "sqrt", "cbrt",
};

bool isParenlessFunction(std::string_view name);

// sin, cos, tan, sec, csc, cot: the six whose ^-1 is refused as ambiguous.
bool isBasicTrigFunction(std::string_view name);

} // namespace engine
