// Exact forms for numbers found numerically: small fractions, multiples of
// pi and e, and simple radicals, else the value to 4 significant digits.
#pragma once

#include <string>

namespace graph {

struct Recognised {
    double value = 0;    // the exact value when one was found, else the input
    std::string text;    // calculator text ("sqrt(2)/2", "pi/2"), "inf" or "-inf"
    bool approx = false; // no exact form: text is the value to 4 significant digits
};

Recognised recognise(double v, double tol = 1e-9);

} // namespace graph
