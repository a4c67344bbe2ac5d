// Exact forms recognised in a double (fractions, radicals, multiples of π)
// and the short number texts written into lines and beside points.
//
// A form is shown only when it reproduces the double: see exact_form.cpp for
// the rule, which keeps 1/3, 3/10 (0.1 + 0.2), sqrt(2)/2 and 2pi/3 but never
// dresses an ordinary value such as e^5 up as a nearby fraction.
#pragma once

#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "p/q" ("-p/q" for negative x); nothing for integers, non-finite values and
// values no fraction with q <= maxDen reproduces.
std::optional<std::string> fractionText(double x, int maxDen = 10000);

// Calculator syntax: 2/3, 3sqrt(2)/2, -pi/4. Nothing for integers,
// non-finite values and magnitudes above 1000000.
std::optional<std::string> exactText(double x);

// sqrt(N) as √N and the word pi as π: 3sqrt(2)/2 -> 3√2/2, -pi/4 -> -π/4.
std::string prettySymbols(std::string_view text);

// Each decimal literal (0.5, -0.25) that is a fraction with q <= 1000 is
// written as that fraction; numbers with an exponent are left alone.
std::string fractionsInText(std::string_view text);

// A number written into a line (dragged or clicked points) or shown in short
// form: an integer when within 1e-9 of one; in the exact form a fraction or
// exact text when there is one; else at most 4 decimals ("0.3333", "2.5").
std::string formNumber(double x, NumberForm form);

// A coordinate written beside a point in the exact form: an integer as
// itself, else a fraction (q <= 1000) no longer than the number's shortest
// decimal, or an exact text with √ and π; nothing for numbers of 1000 or
// more, or when there is none, and the caller writes its own decimal.
std::optional<std::string> coordinateText(double x);

// "‹tmin› ≤ ‹variable› ≤ ‹tmax›" for parametric and polar curves; in radians a
// bound that is a multiple n/d of π (d = 1, 2, 3, 4, 6) is written with π
// ("−π/6", "2π"), other bounds with 6 significant digits; minus signs are
// U+2212.
std::string parameterRangeText(double tmin, double tmax, std::string_view variable, AngleUnit angle);

} // namespace engine
