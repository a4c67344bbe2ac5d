// Complex numbers with exact shortcuts for real operands and quarter turns.
// Real exactly when im == 0: real-only arithmetic keeps im exactly 0.
#pragma once

#include <optional>

namespace engine {

inline constexpr double kPi = 3.14159265358979323846;

struct Complex {
    double re = 0;
    double im = 0;

    constexpr Complex() = default;
    constexpr Complex(double real, double imag = 0) : re(real), im(imag) {}

    constexpr bool isReal() const { return im == 0; }

    double abs() const;  // hypot(re, im)
    double arg() const;  // atan2(im, re)
    Complex conj() const { return {re, -im}; }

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

Complex operator-(Complex z);
Complex operator+(Complex a, Complex b);
Complex operator-(Complex a, Complex b);
Complex operator*(Complex a, Complex b); // real * real stays exactly real
Complex operator/(Complex a, Complex b); // real / real: 1/0 is +infinity

// Quarter-turn snap of a real a with step s: k mod 4 in 0..3 when a is within
// tolerance of k*s (tolerance 0 when exact, else 4*2^-52*|a|), else nothing.
std::optional<int> quarterTurn(double a, double step = kPi / 2, bool exact = false);

// Exact tables indexed by a quarter turn.
inline constexpr double kQuarterSin[4] = {0, 1, 0, -1};
inline constexpr double kQuarterCos[4] = {1, 0, -1, 0};

} // namespace engine
