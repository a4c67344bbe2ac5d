// Every operation reduces crosswise before it multiplies, so a product or
// sum overflows only when its exact parts are far beyond the 2^53 bound, and
// an overflow is always refused rather than wrapped.
#include "cas/steps/exact_rational.h"

#include "cas/steps/exact_steps_error.h"

#include <cmath>
#include <limits>

namespace cas::steps {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// v must not be the 64-bit minimum, whose negation overflows. The checked functions below keep
// that value from arising.
std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

} // namespace

std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    // Zero is handled first because the test below divides by |b|. That test compares |a| with
    // kMax / |b|, so overflow is found without performing the multiplication.
    if (a == 0 || b == 0) return 0;
    // The minimum has no positive twin; nothing here is allowed to reach it.
    if (a == std::numeric_limits<std::int64_t>::min() || b == std::numeric_limits<std::int64_t>::min() ||
        magnitude(a) > kMax / magnitude(b))
        throw ExactStepsError(kTooLarge);
    return a * b;
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    // The bounds are symmetric, -kMax to kMax, so a sum that would equal the 64-bit minimum is
    // refused too and the result can always be negated.
    if ((b > 0 && a > kMax - b) || (b < 0 && a < -kMax - b)) throw ExactStepsError(kTooLarge);
    return a + b;
}

std::int64_t gcd64(std::int64_t a, std::int64_t b) {
    a = magnitude(a);
    b = magnitude(b);
    while (b != 0) {
        std::int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

engine::NodePtr numberTree(double n) {
    if (n < 0) return engine::makeUnary(engine::makeNum(-n));
    // Negative zero is not less than 0 and gets here, so it is replaced by plain 0.
    return engine::makeNum(n == 0 ? 0.0 : n);
}

ExactRational ExactRational::make(std::int64_t n, std::int64_t d) {
    if (d == 0) throw ExactStepsError(kDivisionByZero);
    // Has to come before the sign swap and the gcd, both of which negate.
    if (n == std::numeric_limits<std::int64_t>::min() || d == std::numeric_limits<std::int64_t>::min())
        throw ExactStepsError(kTooLarge);
    if (d < 0) {
        n = -n;
        d = -d;
    }
    std::int64_t g = gcd64(n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    if (n == 0) d = 1;
    // The limit applies after reduction, so 2^60 over 2^59 is accepted as 2. Within it both parts
    // convert to double exactly, which toTree depends on.
    if (magnitude(n) > kLimit || d > kLimit) throw ExactStepsError(kTooLarge);
    return ExactRational(n, d);
}

ExactRational ExactRational::fromNumber(double x) {
    if (!std::isfinite(x)) throw ExactStepsError(kNotExact);
    if (x == std::trunc(x)) {
        if (std::fabs(x) > static_cast<double>(kLimit)) throw ExactStepsError(kTooLarge);
        return make(static_cast<std::int64_t>(x));
    }
    if (std::fabs(x) > static_cast<double>(kLimit)) throw ExactStepsError(kTooLarge);
    // Convergents h/k of the continued fraction of x. The denominator cap
    // keeps pi, sqrt(2) and e from passing for fractions.
    double h1 = 1, h2 = 0, k1 = 0, k2 = 1;
    // For 2.5 the first term is a = 2, giving 2/1; the rest 0.5 makes r = 2, and then h = 2*2 + 1
    // = 5 and k = 2*1 + 0 = 2, giving 5/2. Using floor keeps k positive for negative x: -2.5
    // starts at -3/1 and reaches -5/2.
    double r = x;
    const double tolerance = 1e-12 * std::max(1.0, std::fabs(x));
    for (int term = 0; term < 20; ++term) {
        double a = std::floor(r);
        double h = a * h1 + h2;
        double k = a * k1 + k2;
        if (k > static_cast<double>(kMaxDenominator) || std::fabs(h) > static_cast<double>(kLimit)) break;
        if (std::fabs(h / k - x) < tolerance)
            return make(static_cast<std::int64_t>(h), static_cast<std::int64_t>(k));
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        double rest = r - a;
        if (rest == 0) break;
        r = 1 / rest;
        if (!std::isfinite(r)) break;
    }
    throw ExactStepsError(kNotExact);
}

// Works over the least common denominator. For 1/6 + 1/10, g = 2 and n = 1*5 + 1*3 = 8; only a
// divisor of g can still cancel, here 2, so the result is 4 over 3*5, or 4/15.
ExactRational ExactRational::add(const ExactRational& o) const {
    std::int64_t g = gcd64(m_d, o.m_d);
    std::int64_t n = checkedAdd(checkedMul(m_n, o.m_d / g), checkedMul(o.m_n, m_d / g));
    std::int64_t g2 = gcd64(n, g);
    if (g2 == 0) g2 = 1;
    return make(n / g2, checkedMul(m_d / g, o.m_d / g2));
}

ExactRational ExactRational::sub(const ExactRational& o) const { return add(o.neg()); }

// Cancels each numerator against the other denominator first: 4/9 * 3/8 has g1 = 4 and g2 = 3,
// leaving 1*1 over 3*2 = 1/6.
ExactRational ExactRational::mul(const ExactRational& o) const {
    if (m_n == 0 || o.m_n == 0) return ExactRational();
    std::int64_t g1 = gcd64(m_n, o.m_d);
    std::int64_t g2 = gcd64(o.m_n, m_d);
    return make(checkedMul(m_n / g1, o.m_n / g2), checkedMul(m_d / g2, o.m_d / g1));
}

ExactRational ExactRational::div(const ExactRational& o) const {
    if (o.m_n == 0) throw ExactStepsError(kDivisionByZero);
    // The reciprocal carries the sign in its numerator, so the denominator stays positive:
    // dividing by -2/3 multiplies by -3/2. It is already reduced, so the unchecked constructor is
    // enough.
    return mul(ExactRational(o.m_n < 0 ? -o.m_d : o.m_d, magnitude(o.m_n)));
}

ExactRational ExactRational::neg() const { return ExactRational(-m_n, m_d); }

engine::NodePtr ExactRational::toTree() const {
    if (m_d == 1) return numberTree(static_cast<double>(m_n));
    engine::NodePtr q =
        engine::makeBinary(engine::BinaryOp::Div, engine::makeNum(static_cast<double>(magnitude(m_n))),
                           engine::makeNum(static_cast<double>(m_d)));
    return m_n < 0 ? engine::makeUnary(q) : q;
}

std::string ExactRational::toTex() const {
    if (m_d == 1) return std::to_string(m_n);
    return std::string(m_n < 0 ? "-" : "") + "\\frac{" + std::to_string(magnitude(m_n)) + "}{" +
           std::to_string(m_d) + "}";
}

} // namespace cas::steps
