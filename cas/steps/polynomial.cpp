// Polynomial arithmetic over ExactRational: every coefficient operation is
// checked, so a polynomial that grows too large refuses instead of wrapping.
#include "cas/steps/polynomial.h"

#include "cas/steps/exact_steps_error.h"
#include "cas/steps/tree_helpers.h"
#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace cas::steps {

using namespace engine;

// Computes with coefficient lists and moves them to and from expression trees. readPolynomial
// builds a list bottom-up from a tree with add, subtract, scale and multiply, and toTree writes a
// list back as a sum. The arithmetic functions return lists passed through trim, so the last entry
// is nonzero unless the list is the single entry 0; degree, constantOf and multiply lean on a list
// never being empty. Impossible work is reported by throwing ExactStepsError, which fromTree and
// rationalRoot turn into an empty result.
Polynomial trim(Polynomial p) {
    while (p.size() > 1 && p.back().isZero()) p.pop_back();
    if (p.empty()) p.emplace_back();
    return p;
}

Polynomial add(const Polynomial& a, const Polynomial& b) {
    // The shorter list is padded with zeros, and the trim at the end is needed because leading
    // terms can cancel: {1, 2} + {3, -2} gives {4, 0}, then {4}.
    Polynomial out(std::max(a.size(), b.size()));
    for (std::size_t k = 0; k < out.size(); ++k) {
        ExactRational x = k < a.size() ? a[k] : ExactRational();
        ExactRational y = k < b.size() ? b[k] : ExactRational();
        out[k] = x + y;
    }
    return trim(std::move(out));
}

Polynomial subtract(const Polynomial& a, const Polynomial& b) {
    return add(a, scale(b, ExactRational::make(-1)));
}

Polynomial scale(const Polynomial& p, const ExactRational& c) {
    Polynomial out;
    out.reserve(p.size());
    // A factor of zero turns every entry into 0, which trim then cuts down to the single entry 0.
    for (const ExactRational& x : p) out.push_back(x * c);
    return trim(std::move(out));
}

Polynomial multiply(const Polynomial& a, const Polynomial& b) {
    // Both lists need at least one entry, or this size is wrong. Powers add up, so entry i + j
    // collects each a[i] * b[j]: {1, 1} times {-1, 1} gives {-1, 0, 1}, that is x^2 - 1.
    Polynomial out(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].isZero()) continue;
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] = out[i + j] + a[i] * b[j];
    }
    return trim(std::move(out));
}

int degree(const Polynomial& p) {
    for (std::size_t k = p.size(); k-- > 0;)
        if (!p[k].isZero()) return static_cast<int>(k);
    return -1;
}

ExactRational evaluate(const Polynomial& p, const ExactRational& x) {
    ExactRational out;
    // Horner's scheme from the highest power down: for {2, -3, 1} at 2 the running value goes 1,
    // -1, 0. The test k-- > 0 lets an unsigned index reach 0 without wrapping inside the loop.
    for (std::size_t k = p.size(); k-- > 0;) out = out * x + p[k];
    return out;
}

// The carry is the running Horner value, stored one power lower. For {2, -3, 1} and r = 1 it is 1,
// then -2, so q is {-2, 1}, or x - 2. The remainder is neither computed nor checked, so the
// quotient is exact only when r is a root of p.
Polynomial divideByRoot(const Polynomial& p, const ExactRational& r) {
    if (p.size() < 2) return Polynomial{ExactRational()};
    Polynomial q(p.size() - 1);
    ExactRational carry;
    for (std::size_t k = p.size(); k-- > 1;) {
        carry = carry * r + p[k];
        q[k - 1] = carry;
    }
    return trim(std::move(q));
}

namespace {

// The zero polynomial has degree -1 and passes too, giving 0; a caller that divides by the result
// has to test for that itself.
ExactRational constantOf(const Polynomial& p, const char* reason) {
    if (degree(p) > 0) throw ExactStepsError(reason);
    return p[0];
}

} // namespace

// Recurses through numbers, the variable x, minus signs and the five arithmetic operators; other
// node kinds are refused. Divisors and exponents are read as polynomials first, so a constant
// written as a sum, such as x^(1+1), is accepted.
Polynomial readPolynomial(const NodePtr& tree, std::string_view x) {
    auto notPolynomial = [](const auto&) -> Polynomial { throw ExactStepsError(kNotPolynomial); };
    return visitKinds(
        tree->kind, [](const NumNode& n) { return Polynomial{ExactRational::fromNumber(n.value)}; },
        [&](const IdentNode& n) {
            if (n.name != x) throw ExactStepsError(kOtherName);
            return Polynomial{ExactRational(), ExactRational::make(1)};
        },
        [&](const UnaryNode& n) { return scale(readPolynomial(n.arg, x), ExactRational::make(-1)); },
        [&](const BinaryNode& n) -> Polynomial {
            Polynomial l = readPolynomial(n.left, x);
            switch (n.op) {
            case BinaryOp::Add: return add(l, readPolynomial(n.right, x));
            case BinaryOp::Sub: return subtract(l, readPolynomial(n.right, x));
            case BinaryOp::Mul: return multiply(l, readPolynomial(n.right, x));
            case BinaryOp::Div: {
                ExactRational d = constantOf(readPolynomial(n.right, x), kDividingByExpression);
                // Tested after the divisor is reduced, so a divisor such as x - x, which trims to
                // 0, is caught here as well.
                if (d.isZero()) throw ExactStepsError(kDivisionByZero);
                return scale(l, ExactRational::make(1) / d);
            }
            case BinaryOp::Pow: {
                Polynomial e = readPolynomial(n.right, x);
                ExactRational k = constantOf(e, kNotWholePower);
                // The cap of 12 bounds the repeated multiplication below, and with it the size of
                // the expanded list.
                if (!k.isInteger() || k.num() < 0 || k.num() > 12) throw ExactStepsError(kNotWholePower);
                Polynomial out{ExactRational::make(1)};
                for (std::int64_t i = 0; i < k.num(); ++i) out = multiply(out, l);
                return out;
            }
            }
            throw ExactStepsError(kNotPolynomial);
        },
        onKinds<RelNode, CallNode, ListNode, TupleNode, AbsNode, FactorialNode>(notPolynomial));
}

std::optional<Polynomial> fromTree(const NodePtr& tree, std::string_view x) {
    try {
        return readPolynomial(tree, x);
    } catch (const ExactStepsError&) {
        return std::nullopt;
    }
}

NodePtr toTree(const Polynomial& p, std::string_view x) {
    NodePtr out;
    // Signs are joined to the sum rather than kept in the coefficients: {-1, 0, 3} becomes 3*x^2,
    // the zero is skipped, and the -1 is attached as a subtraction of 1.
    for (std::size_t k = p.size(); k-- > 0;) {
        const ExactRational& c = p[k];
        if (c.isZero()) continue;
        NodePtr power = k == 0   ? nullptr
                        : k == 1 ? name(std::string(x))
                                 : pow(name(std::string(x)), makeNum(static_cast<double>(k)));
        ExactRational size = c.abs();
        // The constant term is tested first, so a constant 1 is still written out, while a 1 in
        // front of a power of x is dropped.
        NodePtr term = !power                           ? size.toTree()
                       : size == ExactRational::make(1) ? power
                                                        : mul(size.toTree(), power);
        if (!out) out = c.isNegative() ? neg(term) : term;
        else out = c.isNegative() ? sub(out, term) : add(out, term);
    }
    return out ? out : makeNum(0);
}

SquareRootParts squareRootParts(const ExactRational& q) {
    if (q.isNegative()) throw ExactStepsError(kNegativeSquareRoot);
    if (q.isZero()) return {ExactRational(), 1};
    // Uses sqrt(n/d) = sqrt(n*d)/d, so only one whole number has to be split. For 8/9, t is 72:
    // the factor 2 occurs three times, leaving outside = 2 and free = 2, then the remaining 9 is a
    // square and outside becomes 6. The result is 6/9 = 2/3 with m = 2.
    std::int64_t t = checkedMul(q.num(), q.den());
    std::int64_t outside = 1;
    std::int64_t free = 1;
    // Primes up to the cube root of what is left, by trial division; the
    // rest then has at most two prime factors: a square, or free of squares.
    for (std::int64_t k = 2; k <= t / k / k; ++k) {
        int count = 0;
        while (t % k == 0) {
            t /= k;
            ++count;
        }
        for (int i = 0; i + 1 < count; i += 2) outside *= k;
        if (count % 2 == 1) free *= k;
    }
    // A double square root can be off for large t, so the two loops after it move r to the exact
    // floor. They compare by division because r * r could overflow.
    auto r = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(t))));
    while (r > 0 && r > t / r) --r;
    while ((r + 1) <= t / (r + 1)) ++r;
    if (r > 1 && r * r == t) outside = checkedMul(outside, r);
    else free = checkedMul(free, t);
    return {ExactRational::make(outside, q.den()), free};
}

std::vector<std::int64_t> divisors(std::int64_t n) {
    std::int64_t a = n < 0 ? -n : n;
    std::vector<std::int64_t> low, high;
    // Each k found below the square root also yields its partner a / k. For 12, low is 1, 2, 3 and
    // high is 12, 6, 4; appending high reversed keeps the order. The test k != a / k stops the
    // root of a square from appearing twice.
    for (std::int64_t k = 1; k < 100000 && k <= a / k; ++k) {
        if (a % k != 0) continue;
        low.push_back(k);
        if (k != a / k) high.push_back(a / k);
    }
    low.insert(low.end(), high.rbegin(), high.rend());
    return low;
}

std::optional<ExactRational> rationalRoot(const Polynomial& poly) {
    try {
        Polynomial p = trim(poly);
        if (degree(p) < 1) return std::nullopt;
        std::int64_t lcm = 1;
        // Dividing by the gcd before multiplying keeps the intermediate value small. For x/2 - 1/3
        // the multiple becomes 6 and the list becomes {-2, 3}, whose candidate 2/3 is a root.
        for (const ExactRational& c : p) lcm = checkedMul(lcm / gcd64(lcm, c.den()), c.den());
        Polynomial whole = scale(p, ExactRational::make(lcm));
        std::int64_t a0 = whole.front().num();
        std::int64_t an = whole[static_cast<std::size_t>(degree(whole))].num();
        // Besides limiting the number of candidates, this keeps both square roots under about
        // 31623, well inside the trial range of divisors.
        if (std::abs(a0) > 1000000000 || std::abs(an) > 1000000000) return std::nullopt;
        for (std::int64_t u : divisors(a0))
            for (std::int64_t v : divisors(an))
                for (int sign : {1, -1}) {
                    // The inner try belongs to a single candidate, so an overflow skips that one
                    // only; the outer one ends the whole search with nothing.
                    try {
                        ExactRational r = ExactRational::make(sign * u, v);
                        if (evaluate(whole, r).isZero()) return r;
                    } catch (const ExactStepsError&) {
                        // This candidate is beyond exact reach; the others may not be.
                    }
                }
    } catch (const ExactStepsError&) {
    }
    return std::nullopt;
}

namespace {

std::optional<std::int64_t> integerRoot(std::int64_t x, int k) {
    double sign = x < 0 ? -1 : 1;
    // The floating-point root is only a guess, confirmed below by multiplying it out exactly. The
    // sign is kept aside because pow gives NaN for a negative base with a fractional exponent. For
    // -27 and k = 3 the guess -3 multiplies back to -27; for -4 and k = 2 it gives 4, so there is
    // no root.
    auto r =
        static_cast<std::int64_t>(std::llround(sign * std::pow(std::fabs(static_cast<double>(x)), 1.0 / k)));
    try {
        std::int64_t back = 1;
        for (int i = 0; i < k; ++i) back = checkedMul(back, r);
        if (back == x) return r;
    } catch (const ExactStepsError&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<ExactRational> exactRootValue(const ExactRational& q, int k) {
    // Keeps 1.0 / k in integerRoot meaningful.
    if (k < 1) return std::nullopt;
    auto n = integerRoot(q.num(), k);
    auto d = integerRoot(q.den(), k);
    if (!n || !d) return std::nullopt;
    return ExactRational::make(*n, *d);
}

NodePtr exactRoot(const ExactRational& q, int k) {
    auto r = exactRootValue(q, k);
    return r ? r->toTree() : nullptr;
}

} // namespace cas::steps
