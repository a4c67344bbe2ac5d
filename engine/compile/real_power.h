// The power rule of plotted formulas: a negative base keeps a real value
// when the exponent is p/q with q odd (x^(1/3) is drawn left of 0), and is
// NaN otherwise. Shared by compiled functions and graphable lines.
#pragma once

namespace engine {

// For a negative base and a non-integer exponent b: +1 or -1 when b is p/q
// with q odd (3 to 99) and the result is (-a)^b times that sign, 0 when there
// is no such q and the power has no real value.
int negativeBaseSign(double b);

// a^b on doubles: the ordinary power when a >= 0 or b is an integer, else
// by negativeBaseSign; NaN when undefined. Never throws.
double realPower(double a, double b);

} // namespace engine
