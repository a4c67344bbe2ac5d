// The statistics table of the line language: descriptive statistics, point
// sets, least-squares fits and probability distributions. Results meant for
// reading are snapped so that floating-point noise does not show.
#include "engine/library/statistics_library.h"

#include "engine/library/function_table.h"
#include "engine/syntax/math_error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDblMin = std::numeric_limits<double>::min();
constexpr double kLn2Pi = 1.83787706640934548356065947281;
constexpr double kInvSqrt2Pi = 0.398942280401432677939946059934;
constexpr double kSqrt2 = 1.41421356237309504880168872421;
constexpr double kTiny = 1e-300;       // keeps Lentz's continued fractions off zero
constexpr double kFractionEps = 1e-16; // stop when a correction is this close to 1
constexpr int kMaxFractionSteps = 1000000;

// ---------------------------------------------------------------------------
// Special functions. The densities follow Loader's saddle-point forms (as in
// "Fast and accurate computation of binomial probabilities", 2000): writing
// them through the deviance keeps full precision for large parameters, where
// the textbook form subtracts log-gamma values of nearly equal size.

// ln(n!) − ln(√(2πn)·(n/e)^n) at n = 0, 0.5, 1, …, 15.
constexpr std::array<double, 31> kStirlingHalves = {
    0.0,
    0.1534264097200273452913839,  0.08106146679532725821967026, 0.0548141210519176538961387,
    0.04134069595540929409382208, 0.03316287351993628748511051, 0.02767792568499833914878929,
    0.02374616365629749597133028, 0.02079067210376509311152277, 0.01848845053267318523077936,
    0.01664469118982119216319487, 0.01513497322191737887351384, 0.01387612882307074799874573,
    0.01281046524292022692425066, 0.01189670994589177009505572, 0.01110455975820691732663076,
    0.01041126526197209649747857, 0.009799416126158803298390373, 0.009255462182712732917728637,
    0.008768700134139385462955047, 0.008330563433362871256469319, 0.007934114564314020547249562,
    0.007573675487951840794972024, 0.007244554301320383179546197, 0.006942840107209529865664153,
    0.006665247032707682442356181, 0.006408994188004207068439631, 0.006171712263039457647534605,
    0.005951370112758847735624416, 0.005746216513010115682026102, 0.00555473355196280137103869,
};

double stirlingError(double n) {
    if (n <= 15.0) {
        double twice = n + n;
        if (twice == std::floor(twice) && twice >= 0) return kStirlingHalves[static_cast<std::size_t>(twice)];
        // Climb to the tabulated or series range; each step only adds a small
        // well-conditioned term.
        return stirlingError(n + 1) + (n + 0.5) * std::log1p(1 / n) - 1;
    }
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
    double nn = n * n;
    if (n > 500) return (s0 - s1 / nn) / n;
    if (n > 80) return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// The deviance x·ln(x/np) + np − x, without cancellation when x ≈ np.
double deviance(double x, double np) {
    if (std::fabs(x - np) < 0.1 * (x + np)) {
        double v = (x - np) / (x + np);
        double s = (x - np) * v;
        if (std::fabs(s) < kDblMin) return s;
        double ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            double next = s + ej / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
    }
    return x * std::log(x / np) + np - x;
}

// Γ(n+1)/(Γ(x+1)Γ(n−x+1))·p^x·q^(n−x) for real 0 ≤ x ≤ n, with q = 1 − p.
double binomialDensityRaw(double x, double n, double p, double q) {
    if (p == 0) return x == 0 ? 1 : 0;
    if (q == 0) return x == n ? 1 : 0;
    if (x == 0) {
        if (n == 0) return 1;
        return std::exp(p < 0.1 ? -deviance(n, n * q) - n * p : n * std::log(q));
    }
    if (x == n) return std::exp(q < 0.1 ? -deviance(n, n * p) - n * q : n * std::log(p));
    if (x < 0 || x > n) return 0;
    double lc = stirlingError(n) - stirlingError(x) - stirlingError(n - x) - deviance(x, n * p) -
                deviance(n - x, n * q);
    double lf = kLn2Pi + std::log(x) + std::log1p(-x / n);
    return std::exp(lc - 0.5 * lf);
}

// λ^x·e^(−λ)/Γ(x+1) for real x ≥ 0.
double poissonDensityRaw(double x, double lambda) {
    if (lambda == 0) return x == 0 ? 1 : 0;
    if (!std::isfinite(lambda) || x < 0) return 0;
    if (x <= lambda * kDblMin) return std::exp(-lambda);
    if (lambda < x * kDblMin) return std::exp(-lambda + x * std::log(lambda) - std::lgamma(x + 1));
    return std::exp(-stirlingError(x) - deviance(x, lambda)) / std::sqrt(2 * kPi * x);
}

// A probability and its complement, each computed where it is accurate, so
// that a difference of two far-tail values keeps its digits.
struct Split {
    double lower;
    double upper;
};

Split swapped(Split s) { return {s.upper, s.lower}; }

Split normalSplit(double z) { return {0.5 * std::erfc(-z / kSqrt2), 0.5 * std::erfc(z / kSqrt2)}; }

// Temme's uniform expansion, first correction term: for a above 1e10 the
// neglected terms are below 1e-15, where the series would need millions of steps.
Split gammaSplitLarge(double a, double x) {
    double t = (x - a) / a; // not x/a − 1, which would keep only a few digits of t near 1
    double phi = std::fabs(t) < 1e-3 ? t * t * (0.5 - t * (1.0 / 3 - t * (0.25 - t / 5))) : t - std::log1p(t);
    double eta = (t < 0 ? -1 : 1) * std::sqrt(2 * phi);
    double c0 = std::fabs(eta) < 1e-3 ? -1.0 / 3 + eta / 12 - 2 * eta * eta / 135 : 1 / t - 1 / eta;
    double r = std::exp(-a * phi) / std::sqrt(2 * kPi * a) * c0;
    double s = eta * std::sqrt(a / 2);
    double upper = 0.5 * std::erfc(s) + r;
    double lower = 0.5 * std::erfc(-s) - r;
    return {std::clamp(lower, 0.0, 1.0), std::clamp(upper, 0.0, 1.0)};
}

// Regularised incomplete gamma: series below a + 1, continued fraction above.
Split gammaSplit(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return {kNaN, kNaN};
    if (x <= 0) return {0, 1};
    if (std::isinf(x)) return {1, 0};
    if (std::isinf(a)) return {0, 1};
    if (a > 1e10) return gammaSplitLarge(a, x);
    double front = a * poissonDensityRaw(a, x); // x^a·e^(−x)/Γ(a)
    if (x < a + 1) {
        double term = 1 / a;
        double total = term;
        for (int n = 1; n < kMaxFractionSteps; ++n) {
            term *= x / (a + n);
            total += term;
            if (term < total * kFractionEps) break;
        }
        double lower = std::min(1.0, total * front);
        return {lower, 1 - lower};
    }
    double b = x + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int n = 1; n < kMaxFractionSteps; ++n) {
        double an = -n * (n - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < kFractionEps) break;
    }
    double upper = std::min(1.0, front * h);
    return {std::max(0.0, 1 - upper), upper};
}

// I_x(a, b) by its continued fraction (modified Lentz), or nothing when the
// fraction has not settled within maxSteps rounds.
std::optional<double> betaFraction(double a, double b, double x, double y, int maxSteps) {
    // x^a·y^b/B(a, b), through the binomial density so large a or b keep precision.
    double front = a * b / (a + b) * binomialDensityRaw(a, a + b, x, y);
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < kTiny) d = kTiny;
    d = 1 / d;
    double h = d;
    auto step = [&](double coefficient) {
        d = 1 + coefficient * d;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = 1 + coefficient / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        double delta = d * c;
        h *= delta;
        return delta;
    };
    for (int m = 1; m < maxSteps; ++m) {
        double m2 = 2.0 * m;
        step(m * (b - m) * x / ((a + m2 - 1) * (a + m2)));
        double delta = step(-(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1)));
        if (std::fabs(delta - 1) < kFractionEps) return std::min(1.0, front * h / a);
        if (!std::isfinite(h)) break;
    }
    return std::nullopt;
}

// Regularised incomplete beta I_x(a, b), given y = 1 − x computed by the
// caller without cancellation.
Split betaSplit(double a, double b, double x, double y) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(x) || std::isnan(y)) return {kNaN, kNaN};
    if (x <= 0) return {0, 1};
    if (y <= 0) return {1, 0};
    // The fraction usually settles fastest below the mean; but with one
    // parameter huge (Student's t with large ν) the other side can be far
    // quicker near the mean, so it is tried when the first stalls.
    bool flip = x > (a + 1) / (a + b + 2);
    auto direct = [&](bool flipped, int steps) -> std::optional<Split> {
        if (!flipped) {
            if (auto v = betaFraction(a, b, x, y, steps)) return Split{*v, 1 - *v};
        } else if (auto v = betaFraction(b, a, y, x, steps)) {
            return Split{1 - *v, *v};
        }
        return std::nullopt;
    };
    if (auto s = direct(flip, 10000)) return *s;
    if (auto s = direct(!flip, kMaxFractionSteps)) return *s;
    if (auto s = direct(flip, kMaxFractionSteps)) return *s;
    return {kNaN, kNaN};
}

Split tSplit(double t, double nu) {
    if (std::isnan(t) || std::isnan(nu)) return {kNaN, kNaN};
    if (std::isinf(nu)) return normalSplit(t);
    if (t == kInf) return {1, 0};
    if (t == -kInf) return {0, 1};
    if (t == 0) return {0.5, 0.5};
    double t2 = t * t;
    // ν/(ν + t²) and its complement, each without subtracting from 1.
    double x = 1 / (1 + t2 / nu);
    double y = 1 / (1 + nu / t2);
    double tail = betaSplit(nu / 2, 0.5, x, y).lower / 2;
    return t > 0 ? Split{1 - tail, tail} : Split{tail, 1 - tail};
}

Split chisqSplit(double x, double k) {
    if (std::isnan(x)) return {kNaN, kNaN};
    return gammaSplit(k / 2, std::max(0.0, x) / 2);
}

// F(b) − F(a), from the upper tails when a already lies in the upper half.
double splitDifference(Split a, Split b) { return a.lower > 0.5 ? a.upper - b.upper : b.lower - a.lower; }

double standardNormalDensity(double z) { return kInvSqrt2Pi * std::exp(-0.5 * z * z); }

double binomialPmf(double n, double p, double k) {
    if (k < 0 || k > n) return 0;
    return binomialDensityRaw(k, n, p, 1 - p);
}

double binomialCdf(double n, double p, double k) {
    if (k < 0) return 0;
    if (k >= n || p == 0) return 1;
    if (p == 1) return 0;
    double q = 1 - p;
    double sd = std::sqrt(n * p * q);
    if (sd > 2.5e6) {
        // Summing would take tens of millions of terms; the Edgeworth
        // correction with continuity correction is within about 1/sd² here.
        double z = (std::fma(-n, p, k) + 0.5) / sd; // k + 0.5 itself may not be representable
        double skew = (q - p) / sd;
        double value = normalSplit(z).lower - standardNormalDensity(z) * skew / 6 * (z * z - 1);
        return std::clamp(value, 0.0, 1.0);
    }
    // Sum outward from the term nearest the mode, by the ratio of neighbouring
    // terms, until the terms no longer count; re-anchor now and then so the
    // ratios' rounding does not build up.
    double mode = std::min(n, std::floor((n + 1) * p));
    double start = std::min(k, mode);
    double anchor = binomialDensityRaw(start, n, p, q);
    double sum = anchor;
    double term = anchor;
    int steps = 0;
    for (double j = start; j > 0; --j) {
        term = ++steps % 256 == 0 ? binomialDensityRaw(j - 1, n, p, q) : term * (j / (n - j + 1)) * (q / p);
        sum += term;
        if (term <= 1e-17 * sum) break;
    }
    term = anchor;
    steps = 0;
    for (double j = start; j < k; ++j) {
        term = ++steps % 256 == 0 ? binomialDensityRaw(j + 1, n, p, q) : term * ((n - j) / (j + 1)) * (p / q);
        sum += term;
        if (term <= 1e-17 * sum) break;
    }
    return std::min(1.0, sum);
}

double poissonPmf(double lambda, double k) { return k < 0 ? 0 : poissonDensityRaw(k, lambda); }

double poissonCdf(double lambda, double k) {
    if (k < 0) return 0;
    if (lambda > 1e6) return gammaSplit(k + 1, lambda).upper; // P(X ≤ k) = Q(k + 1, λ)
    double start = std::min(k, std::floor(lambda));
    double anchor = poissonDensityRaw(start, lambda);
    double sum = anchor;
    double term = anchor;
    int steps = 0;
    for (double j = start; j > 0; --j) {
        term = ++steps % 256 == 0 ? poissonDensityRaw(j - 1, lambda) : term * (j / lambda);
        sum += term;
        if (term <= 1e-17 * sum) break;
    }
    term = anchor;
    steps = 0;
    for (double j = start; j < k; ++j) {
        term = ++steps % 256 == 0 ? poissonDensityRaw(j + 1, lambda) : term * (lambda / (j + 1));
        sum += term;
        if (term <= 1e-17 * sum) break;
    }
    return std::min(1.0, sum);
}

bool isWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

// ---------------------------------------------------------------------------
// Sums and descriptive statistics.

// Compensated (Neumaier) sum; falls back to the plain sum once it is not finite.
double accurateSum(const std::vector<double>& xs) {
    double sum = 0;
    double correction = 0;
    double plain = 0;
    for (double x : xs) {
        plain += x;
        double t = sum + x;
        correction += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double result = sum + correction;
    return std::isfinite(result) ? result : plain;
}

double meanOf(const std::vector<double>& xs) { return accurateSum(xs) / static_cast<double>(xs.size()); }

double sumOfSquaredDeviations(const std::vector<double>& xs) {
    double m = meanOf(xs);
    std::vector<double> squares;
    squares.reserve(xs.size());
    for (double x : xs) squares.push_back((x - m) * (x - m));
    return accurateSum(squares);
}

bool allEqual(const std::vector<double>& xs) {
    return std::all_of(xs.begin(), xs.end(), [&](double x) { return x == xs.front(); });
}

double quantileOf(std::vector<double> xs, double p) {
    // NaN has no place in an order (and would break the sort).
    if (std::any_of(xs.begin(), xs.end(), [](double x) { return std::isnan(x); })) return kNaN;
    std::sort(xs.begin(), xs.end());
    double position = static_cast<double>(xs.size() - 1) * p;
    auto low = static_cast<std::size_t>(std::floor(position));
    double fraction = position - std::floor(position);
    if (fraction == 0 || low + 1 >= xs.size() || xs[low] == xs[low + 1]) return xs[low];
    return xs[low] + fraction * (xs[low + 1] - xs[low]);
}

// ---------------------------------------------------------------------------
// Argument rules. Every message names the function; a value of the wrong kind
// adds ", not <kind>".

[[noreturn]] void fail(std::string message) { throw MathError(std::move(message)); }

std::string operator+(std::string_view a, const char* b) { return std::string(a).append(b); }

std::string notKind(const Value& v) { return ", not " + kindDescription(v); }

std::vector<double> realList(const Value& v, std::string_view f, std::size_t atLeast) {
    if (!v.is(ValueKind::List)) fail(f + " needs a list of numbers like [1, 2, 3]" + notKind(v));
    std::vector<double> out;
    out.reserve(v.items().size());
    for (Complex z : v.items()) {
        if (!z.isReal()) fail(f + " needs real numbers");
        out.push_back(z.re);
    }
    if (out.size() < atLeast)
        fail(f + " needs at least " + std::to_string(atLeast) + (atLeast == 1 ? " number" : " numbers"));
    return out;
}

void requireSameLength(const std::vector<double>& xs, const std::vector<double>& ys, std::string_view f) {
    if (xs.size() != ys.size())
        fail(f + " needs two lists of the same length (" + std::to_string(xs.size()) + " and " +
             std::to_string(ys.size()) + ")");
}

struct Pairs {
    std::vector<double> xs;
    std::vector<double> ys;
};

Pairs twoLists(const Value& a, const Value& b, std::string_view f, std::size_t atLeast) {
    Pairs p{realList(a, f, atLeast), realList(b, f, atLeast)};
    requireSameLength(p.xs, p.ys, f);
    return p;
}

double realNumber(const Value& v, std::string_view f) {
    if (!v.is(ValueKind::Num)) fail(f + " needs a real number" + notKind(v));
    if (!v.num().isReal()) fail(f + " needs a real number");
    return v.num().re;
}

// Fails with `message` (plus the kind for a non-number) unless v is a real
// number that passes `accept`.
template <class Accept>
double checkedNumber(const Value& v, const std::string& message, Accept accept) {
    if (!v.is(ValueKind::Num)) fail(message + notKind(v));
    Complex z = v.num();
    if (!z.isReal() || !accept(z.re)) fail(message);
    return z.re;
}

double wholeAtLeast(const Value& v, std::string_view f, int minimum) {
    return checkedNumber(v, f + " needs a whole number of at least " + std::to_string(minimum) + " there",
                         [&](double x) { return isWhole(x) && x >= minimum; });
}

// The k of the binomial and Poisson functions: any whole number, since a
// negative k simply has probability 0.
double anyWhole(const Value& v, std::string_view f) {
    return checkedNumber(v, f + " needs a whole number there", [](double x) { return isWhole(x); });
}

double probability(const Value& v, std::string_view f) {
    return checkedNumber(v, f + " needs a probability between 0 and 1",
                         [](double p) { return p >= 0 && p <= 1; });
}

double deviationArg(const Value& v, std::string_view f) {
    double s = realNumber(v, f);
    if (!(s > 0)) fail(f + " needs a standard deviation greater than 0");
    return s;
}

double degreesOfFreedom(const Value& v, std::string_view f) {
    return checkedNumber(v, f + " needs degrees of freedom greater than 0", [](double x) { return x > 0; });
}

double rate(const Value& v, std::string_view f) {
    return checkedNumber(v, f + " needs λ greater than 0", [](double x) { return x > 0; });
}

// Optional mean and deviation at positions i and i + 1.
std::pair<double, double> meanAndDeviation(std::span<const Value> args, std::size_t i, std::string_view f) {
    double mean = args.size() > i ? realNumber(args[i], f) : 0;
    double deviation = args.size() > i + 1 ? deviationArg(args[i + 1], f) : 1;
    return {mean, deviation};
}

Value num(double x) { return Value::number(Complex(x)); }
Value snapped(double x) { return num(snapResult(x)); }

// ---------------------------------------------------------------------------
// Least squares.

// Coefficients (ascending powers) of the degree-d least-squares polynomial.
// x is first mapped onto [−1, 1] and the normal equations use means rather
// than sums: the system then stays well conditioned for data such as years,
// and the pivot threshold is a relative test of distinct x values.
std::vector<double> leastSquares(const std::vector<double>& xs, const std::vector<double>& ys, int degree) {
    auto [lowIt, highIt] = std::minmax_element(xs.begin(), xs.end());
    double centre = *lowIt / 2 + *highIt / 2;
    double half = *highIt / 2 - *lowIt / 2;
    if (!(half > 0)) half = 1;

    const auto size = static_cast<std::size_t>(degree) + 1;
    std::vector<double> powerSums(2 * size - 1, 0.0);
    std::vector<double> rhs(size, 0.0);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double t = (xs[i] - centre) / half;
        double power = 1;
        for (std::size_t k = 0; k < powerSums.size(); ++k) {
            powerSums[k] += power;
            if (k < size) rhs[k] += ys[i] * power;
            power *= t;
        }
    }
    const auto n = static_cast<double>(xs.size());
    std::vector<std::vector<double>> m(size, std::vector<double>(size + 1));
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t c = 0; c < size; ++c) m[r][c] = powerSums[r + c] / n;
        m[r][size] = rhs[r] / n;
    }

    for (std::size_t t = 0; t < size; ++t) {
        std::size_t pivot = t;
        for (std::size_t r = t + 1; r < size; ++r)
            if (std::fabs(m[r][t]) > std::fabs(m[pivot][t])) pivot = r;
        if (std::fabs(m[pivot][t]) < 1e-12) fail("Not enough different x values for this fit");
        std::swap(m[t], m[pivot]);
        for (std::size_t r = 0; r < size; ++r) {
            if (r == t) continue;
            double factor = m[r][t] / m[t][t];
            if (factor == 0) continue;
            for (std::size_t c = t; c <= size; ++c) m[r][c] -= factor * m[t][c];
        }
    }
    std::vector<double> scaled(size);
    for (std::size_t k = 0; k < size; ++k) scaled[k] = m[k][size] / m[k][k];

    // Back to powers of x: Horner's rule on polynomials in t = αx + β.
    double alpha = 1 / half;
    double beta = -centre / half;
    std::vector<double> coefs{scaled.back()};
    for (std::size_t k = size - 1; k-- > 0;) {
        std::vector<double> next(coefs.size() + 1, 0.0);
        for (std::size_t j = 0; j < coefs.size(); ++j) {
            next[j + 1] += coefs[j] * alpha;
            next[j] += coefs[j] * beta;
        }
        next[0] += scaled[k];
        coefs = std::move(next);
    }
    return coefs;
}

void requireFinite(const Pairs& data, std::string_view f) {
    auto finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    if (!finite(data.xs) || !finite(data.ys)) fail(f + " needs finite numbers");
}

std::vector<double> logs(const std::vector<double>& v) {
    std::vector<double> out;
    out.reserve(v.size());
    for (double x : v) out.push_back(std::log(x));
    return out;
}

// Snaps the coefficients, then scores them on the data as given.
Value makeFit(FitModel model, std::vector<double> coefs, const Pairs& data) {
    for (double& c : coefs) c = snapResult(c);
    Fit fit{model, std::move(coefs), 1};
    double ssTot = sumOfSquaredDeviations(data.ys);
    if (!allEqual(data.ys) && ssTot > 0) {
        std::vector<double> residuals;
        residuals.reserve(data.xs.size());
        for (std::size_t i = 0; i < data.xs.size(); ++i) {
            double r = data.ys[i] - predict(fit, data.xs[i]);
            residuals.push_back(r * r);
        }
        fit.r2 = snapResult(1 - accurateSum(residuals) / ssTot);
    }
    return Value::fit(std::move(fit));
}

// ---------------------------------------------------------------------------
// The table entries.

using Args = std::span<const Value>;
using Settings = const EngineSettings&;

Value mean(Args a, Settings) { return snapped(meanOf(realList(a[0], "mean", 1))); }

Value median(Args a, Settings) { return snapped(quantileOf(realList(a[0], "median", 1), 0.5)); }

Value sum(Args a, Settings) { return snapped(accurateSum(realList(a[0], "sum", 1))); }

Value prod(Args a, Settings) {
    double product = 1;
    for (double x : realList(a[0], "prod", 1)) product *= x;
    return snapped(product);
}

Value count(Args a, Settings) { return num(static_cast<double>(realList(a[0], "count", 0).size())); }

double sampleVariance(const Value& v, std::string_view f) {
    auto xs = realList(v, f, 2);
    return sumOfSquaredDeviations(xs) / static_cast<double>(xs.size() - 1);
}

double populationVariance(const Value& v, std::string_view f) {
    auto xs = realList(v, f, 1);
    return sumOfSquaredDeviations(xs) / static_cast<double>(xs.size());
}

Value var(Args a, Settings) { return snapped(sampleVariance(a[0], "var")); }
Value stdev(Args a, Settings) { return snapped(std::sqrt(sampleVariance(a[0], "stdev"))); }
Value pvar(Args a, Settings) { return snapped(populationVariance(a[0], "pvar")); }
Value pstdev(Args a, Settings) { return snapped(std::sqrt(populationVariance(a[0], "pstdev"))); }

Value quantile(Args a, Settings) {
    auto xs = realList(a[0], "quantile", 1);
    return snapped(quantileOf(std::move(xs), probability(a[1], "quantile")));
}

Value corr(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "corr", 2);
    if (allEqual(data.xs) || allEqual(data.ys)) fail("corr is undefined when one list has no spread");
    // Deviations scaled to at most 1, so neither tiny nor huge data under- or overflow.
    auto deviations = [](const std::vector<double>& v) {
        double m = meanOf(v);
        std::vector<double> d;
        double largest = 0;
        for (double x : v) {
            d.push_back(x - m);
            largest = std::max(largest, std::fabs(x - m));
        }
        for (double& x : d) x /= largest;
        return d;
    };
    auto dx = deviations(data.xs);
    auto dy = deviations(data.ys);
    std::vector<double> xx, yy, xy;
    for (std::size_t i = 0; i < dx.size(); ++i) {
        xx.push_back(dx[i] * dx[i]);
        yy.push_back(dy[i] * dy[i]);
        xy.push_back(dx[i] * dy[i]);
    }
    double denominator = std::sqrt(accurateSum(xx)) * std::sqrt(accurateSum(yy));
    if (denominator == 0) fail("corr is undefined when one list has no spread");
    return snapped(std::clamp(accurateSum(xy) / denominator, -1.0, 1.0));
}

Value points(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "points", 1);
    std::vector<Point2> pts;
    pts.reserve(data.xs.size());
    for (std::size_t i = 0; i < data.xs.size(); ++i) pts.push_back({data.xs[i], data.ys[i]});
    return Value::points(std::move(pts));
}

Value linreg(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "linreg", 2);
    requireFinite(data, "linreg");
    auto c = leastSquares(data.xs, data.ys, 1);
    return makeFit(FitModel::Linear, {c[1], c[0]}, data);
}

Value quadreg(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "quadreg", 3);
    requireFinite(data, "quadreg");
    return makeFit(FitModel::Poly, leastSquares(data.xs, data.ys, 2), data);
}

Value polyreg(Args a, Settings) {
    constexpr std::string_view f = "polyreg";
    Pairs data{realList(a[0], f, 0), realList(a[1], f, 0)};
    double degree = wholeAtLeast(a[2], f, 1);
    if (degree > 6) fail("polyreg goes up to degree 6");
    auto d = static_cast<int>(degree);
    auto needed = static_cast<std::size_t>(d) + 1;
    realList(a[0], f, needed);
    realList(a[1], f, needed);
    requireSameLength(data.xs, data.ys, f);
    requireFinite(data, f);
    return makeFit(FitModel::Poly, leastSquares(data.xs, data.ys, d), data);
}

Value expreg(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "expreg", 2);
    if (!std::all_of(data.ys.begin(), data.ys.end(), [](double y) { return y > 0; }))
        fail("expreg needs every y above 0");
    requireFinite(data, "expreg");
    auto c = leastSquares(data.xs, logs(data.ys), 1);
    return makeFit(FitModel::Exp, {std::exp(c[0]), c[1]}, data);
}

Value logreg(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "logreg", 2);
    if (!std::all_of(data.xs.begin(), data.xs.end(), [](double x) { return x > 0; }))
        fail("logreg needs every x above 0");
    requireFinite(data, "logreg");
    auto c = leastSquares(logs(data.xs), data.ys, 1);
    return makeFit(FitModel::Log, {c[0], c[1]}, data);
}

Value powreg(Args a, Settings) {
    auto data = twoLists(a[0], a[1], "powreg", 2);
    auto positive = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return x > 0; });
    };
    if (!positive(data.xs) || !positive(data.ys)) fail("powreg needs every x and y above 0");
    requireFinite(data, "powreg");
    auto c = leastSquares(logs(data.xs), logs(data.ys), 1);
    return makeFit(FitModel::Power, {std::exp(c[0]), c[1]}, data);
}

Value normalpdf(Args a, Settings) {
    double x = realNumber(a[0], "normalpdf");
    auto [mu, sigma] = meanAndDeviation(a, 1, "normalpdf");
    return num(normalDensity(x, mu, sigma));
}

Value normalcdf(Args a, Settings) {
    double lo = realNumber(a[0], "normalcdf");
    double hi = realNumber(a[1], "normalcdf");
    auto [mu, sigma] = meanAndDeviation(a, 2, "normalcdf");
    return snapped(splitDifference(normalSplit((lo - mu) / sigma), normalSplit((hi - mu) / sigma)));
}

Value invnorm(Args a, Settings) {
    double p = probability(a[0], "invnorm");
    auto [mu, sigma] = meanAndDeviation(a, 1, "invnorm");
    return snapped(mu + sigma * normalQuantile(p));
}

struct BinomialArgs {
    double n, p, k;
};

BinomialArgs binomialArgs(Args a, std::string_view f) {
    double n = wholeAtLeast(a[0], f, 0);
    double p = probability(a[1], f);
    return {n, p, anyWhole(a[2], f)};
}

Value binompdf(Args a, Settings) {
    auto [n, p, k] = binomialArgs(a, "binompdf");
    return snapped(binomialPmf(n, p, k));
}

Value binomcdf(Args a, Settings) {
    auto [n, p, k] = binomialArgs(a, "binomcdf");
    return snapped(binomialCdf(n, p, k));
}

Value poissonpdf(Args a, Settings) {
    double lambda = rate(a[0], "poissonpdf");
    return snapped(poissonPmf(lambda, anyWhole(a[1], "poissonpdf")));
}

Value poissoncdf(Args a, Settings) {
    double lambda = rate(a[0], "poissoncdf");
    return snapped(poissonCdf(lambda, anyWhole(a[1], "poissoncdf")));
}

Value tpdf(Args a, Settings) {
    double x = realNumber(a[0], "tpdf");
    return num(tDensity(x, degreesOfFreedom(a[1], "tpdf")));
}

Value tcdf(Args a, Settings) {
    double lo = realNumber(a[0], "tcdf");
    double hi = realNumber(a[1], "tcdf");
    double nu = degreesOfFreedom(a[2], "tcdf");
    return snapped(splitDifference(tSplit(lo, nu), tSplit(hi, nu)));
}

Value chisqpdf(Args a, Settings) {
    double x = realNumber(a[0], "chisqpdf");
    return num(chisqDensity(x, degreesOfFreedom(a[1], "chisqpdf")));
}

Value chisqcdf(Args a, Settings) {
    double lo = realNumber(a[0], "chisqcdf");
    double hi = realNumber(a[1], "chisqcdf");
    double k = degreesOfFreedom(a[2], "chisqcdf");
    return snapped(splitDifference(chisqSplit(lo, k), chisqSplit(hi, k)));
}

constexpr ValueFunctionEntry kTable[] = {
    {"mean", 1, 1, mean},
    {"median", 1, 1, median},
    {"sum", 1, 1, sum},
    {"prod", 1, 1, prod},
    {"count", 1, 1, count},
    {"var", 1, 1, var},
    {"stdev", 1, 1, stdev},
    {"pvar", 1, 1, pvar},
    {"pstdev", 1, 1, pstdev},
    {"quantile", 2, 2, quantile},
    {"corr", 2, 2, corr},
    {"points", 2, 2, points},
    {"linreg", 2, 2, linreg},
    {"quadreg", 2, 2, quadreg},
    {"polyreg", 3, 3, polyreg},
    {"expreg", 2, 2, expreg},
    {"logreg", 2, 2, logreg},
    {"powreg", 2, 2, powreg},
    {"normalpdf", 1, 3, normalpdf},
    {"normalcdf", 2, 4, normalcdf},
    {"invnorm", 1, 3, invnorm},
    {"binompdf", 3, 3, binompdf},
    {"binomcdf", 3, 3, binomcdf},
    {"poissonpdf", 2, 2, poissonpdf},
    {"poissoncdf", 2, 2, poissoncdf},
    {"tpdf", 2, 2, tpdf},
    {"tcdf", 3, 3, tcdf},
    {"chisqpdf", 2, 2, chisqpdf},
    {"chisqcdf", 3, 3, chisqcdf},
};

} // namespace

double snapResult(double r) {
    if (!std::isfinite(r)) return r;
    double whole = std::round(r);
    if (std::fabs(r - whole) < 1e-10 * std::max(1.0, std::fabs(r))) return whole == 0 ? 0.0 : whole;
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, r, std::chars_format::scientific, 13);
    double rounded = r;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded == 0 ? 0.0 : rounded;
}

double normalDensity(double x, double mean, double deviation) {
    if (!(deviation > 0)) return kNaN;
    double z = (x - mean) / deviation;
    return standardNormalDensity(z) / deviation;
}

double tDensity(double x, double nu) {
    if (!(nu > 0) || std::isnan(x)) return kNaN;
    if (std::isinf(nu)) return standardNormalDensity(x);
    // Loader's form: the ratio of gamma functions through the deviance.
    double t = -deviance(nu / 2, (nu + 1) / 2) + stirlingError((nu + 1) / 2) - stirlingError(nu / 2);
    double x2n = x * x / nu;
    double u;
    double logSqrt; // ln √(1 + x²/ν)
    bool huge = x2n > 1 / std::numeric_limits<double>::epsilon();
    if (huge) {
        logSqrt = std::log(std::fabs(x)) - std::log(nu) / 2;
        u = nu * logSqrt;
    } else if (x2n > 0.2) {
        logSqrt = std::log(1 + x2n) / 2;
        u = nu * logSqrt;
    } else {
        logSqrt = std::log1p(x2n) / 2;
        u = -deviance(nu / 2, (nu + x * x) / 2) + x * x / 2;
    }
    double inverseSqrt = huge ? std::sqrt(nu) / std::fabs(x) : std::exp(-logSqrt);
    return std::exp(t - u) * kInvSqrt2Pi * inverseSqrt;
}

double chisqDensity(double x, double k) {
    if (!(k > 0) || std::isnan(x)) return kNaN;
    if (x <= 0) return x == 0 && k == 2 ? 0.5 : 0;
    // The gamma density of shape k/2 and scale 2, through the Poisson form.
    double shape = k / 2;
    if (shape < 1) return poissonDensityRaw(shape, x / 2) * shape / x;
    return poissonDensityRaw(shape - 1, x / 2) / 2;
}

double binomialProbability(double n, double p, double k) {
    if (!isWhole(n) || n < 0 || !(p >= 0 && p <= 1) || !isWhole(k)) return kNaN;
    return snapResult(binomialPmf(n, p, k));
}

double poissonProbability(double lambda, double k) {
    if (!(lambda > 0) || !isWhole(k)) return kNaN;
    return snapResult(poissonPmf(lambda, k));
}

double normalCdf(double z) { return normalSplit(z).lower; }

double normalQuantile(double p) {
    if (std::isnan(p)) return kNaN;
    if (p <= 0) return -kInf;
    if (p >= 1) return kInf;
    if (p > 0.5) return -normalQuantile(1 - p); // 1 − p is exact here
    // Root of an increasing residual, written so that it keeps its relative
    // precision: through erf near the centre, through erfc in the tail.
    auto residual = [p](double x) {
        return p >= 0.25 ? 0.5 * std::erf(x / kSqrt2) - (p - 0.5) : normalSplit(x).lower - p;
    };
    double lo = -40;
    double hi = 0;
    for (int i = 0; i < 200 && hi - lo >= 1e-15; ++i) {
        double mid = (lo + hi) / 2;
        (residual(mid) < 0 ? lo : hi) = mid;
    }
    double x = (lo + hi) / 2;
    // Bisection leaves an absolute error; two Newton steps make it relative.
    for (int i = 0; i < 2; ++i) {
        double density = standardNormalDensity(x);
        if (!(density > 0)) break;
        double next = x - residual(x) / density;
        if (!std::isfinite(next) || std::fabs(next - x) > 1e-6) break;
        x = next;
    }
    return x;
}

double regularizedGammaP(double a, double x) { return gammaSplit(a, x).lower; }

double regularizedBeta(double a, double b, double x) { return betaSplit(a, b, x, 1 - x).lower; }

const ValueFunctionEntry* findStatisticsFunction(std::string_view name) {
    for (const auto& entry : kTable)
        if (entry.name == name) return &entry;
    return nullptr;
}

std::span<const ValueFunctionEntry> statisticsFunctions() { return kTable; }

} // namespace engine
