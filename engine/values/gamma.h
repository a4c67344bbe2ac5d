// Factorial and gamma of a double, as the postfix ! and factorial() use them.
#pragma once

namespace engine {

double factorialOf(double x); // integers: exact product, NaN below 0, +inf above 170; else gamma(x + 1)
double gammaOf(double x);     // NaN at integers <= 0; reflection below 0.5; Stirling series above 15

} // namespace engine
