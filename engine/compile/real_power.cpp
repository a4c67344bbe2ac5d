/*
 * Computes powers on the real line, giving a negative base with a non-integer exponent a signed
 * value when the exponent is close to a fraction with an odd denominator.
 */
#include "engine/compile/real_power.h"

#include <cmath>
#include <limits>

namespace engine {

int negativeBaseSign(double b) {
    for (int q = 3; q <= 99; q += 2) {
        double bq = b * q;
        double p = std::round(bq);
        // For b = 2/3, q = 3 gives p = 2, even, so +1; b = 1/3 gives p = 1 and -1.
        if (std::fabs(bq - p) < 1e-9) return std::fmod(p, 2.0) != 0 ? -1 : 1;
    }
    return 0;
}

double realPower(double a, double b) {
    if (a >= 0 || b == std::trunc(b)) return std::pow(a, b);
    int sign = negativeBaseSign(b);
    if (sign == 0) return std::numeric_limits<double>::quiet_NaN();
    double r = std::pow(-a, b);
    return sign < 0 ? -r : r;
}

} // namespace engine
