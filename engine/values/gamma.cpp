// Factorial and gamma. Whole factorials come from a table built at compile
// time by the same left-to-right product, so x! at integers is exact and cheap.
#include "engine/values/gamma.h"

#include "engine/values/complex.h"

#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kLargestFiniteFactorial = 170;

constexpr std::array<double, kLargestFiniteFactorial + 1> makeFactorials() {
    std::array<double, kLargestFiniteFactorial + 1> table{};
    double product = 1;
    table[0] = table[1] = 1;
    for (int n = 2; n <= kLargestFiniteFactorial; ++n) {
        product *= n;
        table[n] = product;
    }
    return table;
}

constexpr auto kFactorials = makeFactorials();

bool isWhole(double x) { return x == std::floor(x); } // false for NaN, true for ±inf

} // namespace

double factorialOf(double x) {
    if (std::isnan(x)) return kNaN;
    if (isWhole(x)) {
        if (x < 0) return kNaN;
        if (x > kLargestFiniteFactorial) return kInf;
        return kFactorials[static_cast<size_t>(x)];
    }
    return gammaOf(x + 1);
}

double gammaOf(double x) {
    if (std::isnan(x)) return kNaN;
    if (isWhole(x) && x <= 0) return kNaN;
    if (x == kInf) return kInf;
    if (x < 0.5) return kPi / (std::sin(kPi * x) * gammaOf(1 - x));

    // Shift up to where the asymptotic series is accurate, remembering the
    // factors shifted off: gamma(x) = gamma(x + m) / (x (x + 1) ... (x + m - 1)).
    double shifted = 1;
    while (x < 15) {
        shifted *= x;
        x += 1;
    }
    double u = 1 / x;
    double v = u * u;
    double series = u * (1.0 / 12 - v * (1.0 / 360 - v * (1.0 / 1260 - v * (1.0 / 1680 - v / 1188))));
    double lnGamma = (x - 0.5) * std::log(x) - x + 0.5 * std::log(2 * kPi) + series;
    return std::exp(lnGamma) / shifted;
}

} // namespace engine
