/*
 * Recognises doubles as fractions or square roots of fractions and writes them as text. Both forms
 * start from rationalApproximation; radicalForm takes the square of the wanted measure, which
 * turns a root into a rational number that can be recognised. A value without a small enough form
 * yields none instead of a rough guess.
 */
#include "geometry/kernel/exact_value.h"

#include <cmath>
#include <numeric>

namespace geometry {

namespace {

constexpr double kRelative = 1e-11;
constexpr int kMaxTerms = 24;
constexpr double kMaxDenominator = 1000;
constexpr double kExactIntegers = 0x1p53;

std::string digits(std::int64_t n) { return std::to_string(n); }

} // namespace

std::optional<Ratio> rationalApproximation(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double tolerance = kRelative * std::max(1.0, std::fabs(x));
    double nearest = std::round(x);
    if (std::fabs(x - nearest) < tolerance) {
        // From 2^53 on, neighbouring integers are no longer distinct in a double, so a whole
        // number there proves nothing.
        if (std::fabs(nearest) >= kExactIntegers) return std::nullopt;
        return Ratio{static_cast<std::int64_t>(nearest), 1};
    }
    // h/k runs through the continued fraction's convergents: 0.75 gives 0/1, 1/1 and then 3/4.
    double h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    double c = x;
    for (int term = 0; term < kMaxTerms; ++term) {
        double a = std::floor(c);
        double h = a * h1 + h2, k = a * k1 + k2;
        if (k > kMaxDenominator) return std::nullopt;
        if (std::fabs(h / k - x) < tolerance) {
            if (std::fabs(h) >= kExactIntegers) return std::nullopt;
            return Ratio{static_cast<std::int64_t>(h), static_cast<std::int64_t>(k)};
        }
        c = 1 / (c - a);
        if (!std::isfinite(c)) return std::nullopt;
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
    }
    return std::nullopt;
}

std::optional<ExactValue> fractionForm(double x) {
    auto r = rationalApproximation(x);
    if (!r) return std::nullopt;
    return ExactValue{r->n, 1, r->d};
}

std::optional<ExactValue> radicalForm(double x) {
    auto r = rationalApproximation(x);
    if (!r || r->n < 0) return std::nullopt;
    if (r->n == 0) return ExactValue{0, 1, 1};
    // n ≤ 2^53 and d ≤ 1000: the product is checked before it is formed.
    if (r->n > kLargestRadicand / r->d) return std::nullopt;
    // Uses √(n/d) = √(n·d)/d. For 9/2, N is 18, the factor 9 moves out as 3, and the result is
    // 3√2/2.
    std::int64_t N = r->n * r->d, outside = 1;
    for (std::int64_t k = 2; k * k <= N; ++k)
        while (N % (k * k) == 0) {
            N /= k * k;
            outside *= k;
        }
    std::int64_t g = std::gcd(outside, r->d);
    return ExactValue{outside / g, N, r->d / g};
}

std::string exactText(const ExactValue& v, bool withPi) {
    if (v.a == 0) return "0";
    std::string out = v.a < 0 ? "\u2212" : "";
    std::int64_t magnitude = v.a < 0 ? -v.a : v.a;
    // A factor of 1 is left out before a root or π, but written when it would stand alone.
    if (magnitude != 1 || (v.b == 1 && !withPi)) out += digits(magnitude);
    if (v.b != 1) out += "\u221A" + digits(v.b);
    if (withPi) out += "\u03C0";
    if (v.c != 1) out += "/" + digits(v.c);
    return out;
}

ExactValue doubled(const ExactValue& v) {
    std::int64_t a = 2 * v.a, g = std::gcd(a < 0 ? -a : a, v.c);
    if (g == 0) g = 1;
    return {a / g, v.b, v.c / g};
}

std::optional<std::string> inverseTrigText(Vec2 a, Vec2 v, Vec2 c) {
    Vec2 u = a - v, w = c - v;
    double lu = norm(u), lw = norm(w);
    if (lu == 0 || lw == 0) return std::nullopt;
    double s = dot(u, w), k = std::fabs(cross(u, w));
    // Scaling by both arm lengths makes the test for right and straight angles independent of the
    // drawing's size.
    double floor = 1e-12 * lu * lw;
    if (std::fabs(s) < floor || k < floor) return std::nullopt;
    if (s > 0) {
        double t = k / s;
        auto form = radicalForm(t * t);
        if (!form) return std::nullopt;
        std::string text = exactText(*form);
        bool bracket = text.find('/') != std::string::npos ||
                       (text.find("\u221A") != std::string::npos && text.rfind("\u221A", 0) != 0);
        return "tan\u207B\u00B9" + (bracket ? "(" + text + ")" : text);
    }
    double t = s / (lu * lw);
    // Squaring loses the sign of the negative cosine, so the text below writes the minus itself.
    auto form = radicalForm(t * t);
    if (!form) return std::nullopt;
    return "cos\u207B\u00B9(\u2212" + exactText(*form) + ")";
}

} // namespace geometry
