// Argument rules shared by library functions; the messages name the function.
#pragma once

#include "engine/values/value.h"

#include <string_view>
#include <vector>

namespace engine {

double realArg(Complex z, std::string_view f);  // "f needs real numbers"
double wholeArg(Complex z, std::string_view f); // "f needs whole numbers"

// A whole-number Value for the matrix and number table: a number, real,
// whole, at least min and a safe integer (|n| <= 2^53 - 1).
long long wholeValueArg(const Value& v, std::string_view f, long long min);

Matrix matrixArg(const Value& v, std::string_view f); // a list is one row
const std::vector<Complex>& listArg(const Value& v,
                                    std::string_view f); // "f needs a list like [1, 2, 3], not …"

} // namespace engine
