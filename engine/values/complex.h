// Complex numbers with exact shortcuts for real operands and quarter turns.
// Real exactly when im == 0: real-only arithmetic keeps im exactly 0.
#pragma once

#include <cmath>
#include <optional>

namespace engine {

inline constexpr double kPi = 3.14159265358979323846;

struct Complex {
    double re = 0;
    double im = 0;

    constexpr Complex() = default;
    constexpr Complex(double real, double imag = 0) : re(real), im(imag) {}

    constexpr bool isReal() const { return im == 0; }

    double abs() const { return std::hypot(re, im); }
    // "+ 0.0" turns a -0 imaginary part into +0, so a negative real always has
    // the angle +pi and log(-1) is (0, pi) however the -1 was made.
    double arg() const { return std::atan2(im + 0.0, re); }
    Complex conj() const { return {re, 0.0 - im}; }

    Complex exp() const; // snaps quarter turns of im to exact values
    Complex log() const; // principal; real for positive reals
    Complex pow(Complex w) const;
    Complex sqrt() const;
    Complex sin() const;
    Complex cos() const;
    Complex tan() const;
    Complex sinh() const;
    Complex cosh() const;
    Complex tanh() const;
    Complex asin() const;
    Complex acos() const;
    Complex atan() const;

    friend constexpr bool operator==(Complex a, Complex b) { return a.re == b.re && a.im == b.im; }
};

inline constexpr Complex kZero{0, 0};
inline constexpr Complex kOne{1, 0};
inline constexpr Complex kI{0, 1};

// Arithmetic is inline: plotting runs it millions of times per frame.
inline Complex operator-(Complex z) { return {-z.re, 0.0 - z.im}; } // a real stays +0i
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }

// real * real stays exactly real. A real factor scales the other componentwise,
// which equals the full product for finite values but never makes 0 * inf.
inline Complex operator*(Complex a, Complex b) {
    if (b.im == 0) {
        if (a.im == 0) return {a.re * b.re, 0};
        return {a.re * b.re, a.im * b.re};
    }
    if (a.im == 0) return {a.re * b.re, a.re * b.im};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// real / real: 1/0 is +infinity. A real divisor divides componentwise, which
// avoids squaring it (c*c overflows long before c does).
inline Complex operator/(Complex a, Complex b) {
    if (b.im == 0) {
        if (a.im == 0) return {a.re / b.re, 0};
        return {a.re / b.re, a.im / b.re};
    }
    double den = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / den, (a.im * b.re - a.re * b.im) / den};
}

// Quarter-turn snap of a real a with step s: k mod 4 in 0..3 when a is within
// tolerance of k*s (tolerance 0 when exact, else 4*2^-52*|a|), else nothing.
std::optional<int> quarterTurn(double a, double step = kPi / 2, bool exact = false);

// Exact tables indexed by a quarter turn.
inline constexpr double kQuarterSin[4] = {0, 1, 0, -1};
inline constexpr double kQuarterCos[4] = {1, 0, -1, 0};

} // namespace engine
