// Elementary functions of complex numbers. Real arguments take real shortcuts
// so that real results keep an imaginary part of exactly 0.
#include "engine/values/complex.h"

#include <limits>

namespace engine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Relative tolerance: quarterTurn scales it by |a|, so larger angles are allowed a larger absolute
// rounding error.
constexpr double kSnapTolerance = 4 * 0x1p-52; // 8.881784197001252e-16

} // namespace

// Returns which quarter (0 to 3) the angle falls on, counted in steps, or nullopt if it is no
// whole multiple of step. The negated comparisons also reject NaN.
std::optional<int> quarterTurn(double a, double step, bool exact) {
    if (!std::isfinite(a) || !(step > 0) || !std::isfinite(step)) return std::nullopt;
    double k = std::round(a / step);
    double tolerance = exact ? 0.0 : kSnapTolerance * std::fabs(a);
    if (!(std::fabs(a - k * step) <= tolerance)) return std::nullopt;
    // fmod is exact, so this is right even where k no longer fits an int.
    double m = std::fmod(k, 4.0);
    // fmod keeps the sign of k, so one step backwards (k = -1) gives -1 and becomes 3.
    if (m < 0) m += 4;
    return static_cast<int>(m);
}

Complex Complex::exp() const {
    double t = std::exp(re);
    if (im == 0) return {t, 0};
    // Table values give exact zeros on the axes, where std::sin of the double nearest pi would
    // leave about 1.2e-16.
    if (auto k = quarterTurn(im)) return {t * kQuarterCos[*k], t * kQuarterSin[*k]};
    return {t * std::cos(im), t * std::sin(im)};
}

Complex Complex::log() const {
    if (im == 0 && re > 0) return {std::log(re), 0};
    return {std::log(abs()), arg()};
}

// The cases run from most exact to most general, so their order matters.
Complex Complex::pow(Complex w) const {
    if (im == 0 && w.im == 0) {
        double r = std::pow(re, w.re);
        // NaN here can mean a negative base with a fractional exponent, which has a complex
        // answer: (-8)^(1/3) falls through to the last line and gives about 1 + 1.732i.
        if (!std::isnan(r)) return {r, 0};
    }
    if (std::isnan(w.re) || std::isnan(w.im)) return {kNaN, 0};
    // Handled before the general formula, because the log of zero is infinite.
    if (re == 0 && im == 0) {
        if (w.re > 0) return kZero;
        if (w.re == 0 && w.im == 0) return kOne;
        return {kInf, 0};
    }
    if (w.im == 0 && w.re == std::trunc(w.re) && std::fabs(w.re) <= 64) {
        // Repeated multiplication keeps integer powers of Gaussian integers exact.
        int n = static_cast<int>(std::fabs(w.re));
        Complex result = kOne;
        for (int j = 0; j < n; ++j) result = result * *this;
        // A negative exponent inverts the finished product: (1+i)^-2 is 1/(2i) = -0.5i.
        return w.re < 0 ? kOne / result : result;
    }
    return (w * log()).exp();
}

Complex Complex::sqrt() const {
    if (im == 0) {
        if (re < 0) return {0, std::sqrt(-re)};
        return {std::sqrt(re), 0}; // NaN stays a real NaN
    }
    double r = abs();
    double imPart = std::sqrt((r - re) / 2);
    // The imaginary part takes the sign of im, keeping the real part non-negative: 3+4i has r = 5
    // and gives 2+i, while 3-4i gives 2-i.
    return {std::sqrt((r + re) / 2), im < 0 ? -imPart : imPart};
}

Complex Complex::sin() const {
    if (im == 0) return {std::sin(re), 0};
    return {std::sin(re) * std::cosh(im), std::cos(re) * std::sinh(im)};
}

Complex Complex::cos() const {
    if (im == 0) return {std::cos(re), 0};
    return {std::cos(re) * std::cosh(im), -std::sin(re) * std::sinh(im)};
}

Complex Complex::tan() const {
    if (im == 0) return {std::tan(re), 0};
    return sin() / cos();
}

Complex Complex::sinh() const {
    if (im == 0) return {std::sinh(re), 0};
    return {std::sinh(re) * std::cos(im), std::cosh(re) * std::sin(im)};
}

Complex Complex::cosh() const {
    if (im == 0) return {std::cosh(re), 0};
    return {std::cosh(re) * std::cos(im), std::sinh(re) * std::sin(im)};
}

Complex Complex::tanh() const {
    if (im == 0) return {std::tanh(re), 0};
    return sinh() / cosh();
}

Complex Complex::asin() const {
    // Beyond [-1, 1] the real function has no value, so real inputs such as 2 go through the
    // logarithm too.
    if (im == 0 && std::fabs(re) <= 1) return {std::asin(re), 0};
    Complex z = *this;
    return Complex{0, -1} * (kI * z + (kOne - z * z).sqrt()).log();
}

Complex Complex::acos() const {
    if (im == 0 && std::fabs(re) <= 1) return {std::acos(re), 0};
    return Complex{kPi / 2} - asin();
}

Complex Complex::atan() const {
    if (im == 0) return {std::atan(re), 0};
    Complex z = *this;
    // For 0.5i the quotient is 3, so the result is i * log(3) / 2, about 0.549i.
    return Complex{0, 0.5} * ((kI + z) / (kI - z)).log();
}

} // namespace engine
