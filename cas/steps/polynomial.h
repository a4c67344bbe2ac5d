// Polynomials in one variable as exact coefficient lists (constant first),
// read from and written back to expression trees, with the root helpers the
// equation steps and the drills use.
#pragma once

#include "cas/steps/exact_rational.h"
#include "engine/syntax/node.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cas::steps {

using Polynomial = std::vector<ExactRational>; // index = power

// Trailing zero coefficients dropped, at least one entry kept.
Polynomial trim(Polynomial p);
Polynomial add(const Polynomial& a, const Polynomial& b);
Polynomial subtract(const Polynomial& a, const Polynomial& b);
Polynomial scale(const Polynomial& p, const ExactRational& c);
Polynomial multiply(const Polynomial& a, const Polynomial& b);
int degree(const Polynomial& p); // -1 for the zero polynomial
ExactRational evaluate(const Polynomial& p, const ExactRational& x);
// The quotient of p by (x - r), by synthetic division.
Polynomial divideByRoot(const Polynomial& p, const ExactRational& r);

// The tree as a polynomial in x, throwing ExactStepsError with the reason;
// fromTree gives nothing instead.
Polynomial readPolynomial(const engine::NodePtr& tree, std::string_view x);
std::optional<Polynomial> fromTree(const engine::NodePtr& tree, std::string_view x);
// Highest power first; coefficients 1 left out; the zero polynomial is 0.
engine::NodePtr toTree(const Polynomial& p, std::string_view x);

// sqrt(q) = c * sqrt(m) with m free of square factors (0 gives c = 0, m = 1).
struct SquareRootParts {
    ExactRational c;
    std::int64_t m = 1;
};
SquareRootParts squareRootParts(const ExactRational& q);

// The positive divisors of |n| in increasing order, by trial division up to
// sqrt(|n|) and below 100000.
std::vector<std::int64_t> divisors(std::int64_t n);

// A rational root +-u/v (u dividing the constant, v the leading coefficient,
// + before -), or nothing.
std::optional<ExactRational> rationalRoot(const Polynomial& p);
// The rational k-th root of q as a tree when numerator and denominator are
// exact k-th powers.
engine::NodePtr exactRoot(const ExactRational& q, int k);
// The same as a number, for the solver's own arithmetic.
std::optional<ExactRational> exactRootValue(const ExactRational& q, int k);

} // namespace cas::steps
