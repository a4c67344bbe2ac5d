// Exact fractions for the worked steps and the drills: numerator and
// denominator within 2^53 - 1, always reduced, every overflow refused with an
// ExactStepsError instead of wrapping.
#pragma once

#include "engine/syntax/node.h"

#include <cstdint>
#include <string>

namespace cas::steps {

class ExactRational {
public:
    static constexpr std::int64_t kLimit = (std::int64_t{1} << 53) - 1;

    ExactRational() = default; // 0/1
    // Throws "division by zero" for d = 0 and "numbers too large for exact
    // steps" when a part exceeds kLimit.
    static ExactRational make(std::int64_t n, std::int64_t d = 1);
    // The first continued-fraction convergent within 1e-12 (relative) of x,
    // with denominators up to kMaxDenominator; else "not an exact number".
    static ExactRational fromNumber(double x);
    static constexpr std::int64_t kMaxDenominator = 10000;

    std::int64_t num() const { return m_n; }
    std::int64_t den() const { return m_d; }

    ExactRational add(const ExactRational& o) const;
    ExactRational sub(const ExactRational& o) const;
    ExactRational mul(const ExactRational& o) const;
    ExactRational div(const ExactRational& o) const;
    ExactRational neg() const;
    ExactRational abs() const { return m_n < 0 ? neg() : *this; }

    bool isZero() const { return m_n == 0; }
    bool isInteger() const { return m_d == 1; }
    bool isNegative() const { return m_n < 0; }
    double value() const { return static_cast<double>(m_n) / static_cast<double>(m_d); }
    bool equals(const ExactRational& o) const { return m_n == o.m_n && m_d == o.m_d; }

    // An integer as a number (negated for n < 0), otherwise |n| / d, negated
    // when n < 0.
    engine::NodePtr toTree() const;
    // The integer, or \frac{|n|}{d} with a leading "-" when negative.
    std::string toTex() const;

    friend ExactRational operator+(const ExactRational& a, const ExactRational& b) { return a.add(b); }
    friend ExactRational operator-(const ExactRational& a, const ExactRational& b) { return a.sub(b); }
    friend ExactRational operator*(const ExactRational& a, const ExactRational& b) { return a.mul(b); }
    friend ExactRational operator/(const ExactRational& a, const ExactRational& b) { return a.div(b); }
    friend bool operator==(const ExactRational& a, const ExactRational& b) { return a.equals(b); }

private:
    ExactRational(std::int64_t n, std::int64_t d) : m_n(n), m_d(d) {}
    std::int64_t m_n = 0;
    std::int64_t m_d = 1;
};

// Checked integer arithmetic shared by the helpers: throw "numbers too large
// for exact steps" where the exact result leaves the 64-bit range.
std::int64_t checkedMul(std::int64_t a, std::int64_t b);
std::int64_t checkedAdd(std::int64_t a, std::int64_t b);
std::int64_t gcd64(std::int64_t a, std::int64_t b); // of the magnitudes; gcd(0, 0) = 0

// Tree builders: a number (a negation of -n for negative n).
engine::NodePtr numberTree(double n);

} // namespace cas::steps
