// Canonical texts of numbers and values (12 significant digits by default).
#pragma once

#include "engine/values/complex.h"

#include <string>

namespace engine {

class Value;

std::string formatReal(double x, int digits = 12);     // "undefined" when not finite
std::string formatComplex(Complex z, int digits = 12); // "3 + 4i", "1 - i", "-2i"
std::string formatValue(const Value& v, int digits = 12);

// Digits of a whole number in a base 2..36 (lower-case letters above 9), no sign.
std::string digitsInBase(double absoluteWhole, int base);

} // namespace engine
