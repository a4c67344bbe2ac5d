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
    0.1534264097200273452913839,
    0.08106146679532725821967026,
    0.0548141210519176538961387,
    0.04134069595540929409382208,
    0.03316287351993628748511051,
    0.02767792568499833914878929,
    0.02374616365629749597133028,
    0.02079067210376509311152277,
    0.01848845053267318523077936,
    0.01664469118982119216319487,
    0.01513497322191737887351384,
    0.01387612882307074799874573,
    0.01281046524292022692425066,
    0.01189670994589177009505572,
    0.01110455975820691732663076,
    0.01041126526197209649747857,
    0.009799416126158803298390373,
    0.009255462182712732917728637,
    0.008768700134139385462955047,
    0.008330563433362871256469319,
    0.007934114564314020547249562,
    0.007573675487951840794972024,
    0.007244554301320383179546197,
    0.006942840107209529865664153,
    0.006665247032707682442356181,
    0.006408994188004207068439631,
    0.006171712263039457647534605,
    0.005951370112758847735624416,
    0.005746216513010115682026102,
    0.00555473355196280137103869,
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

// The deviance x·ln(x/m) + m − x of x from m. Callers also pass diff = x − m
// computed without rounding away its digits (with x and m near 1e13 the
// difference of two rounded values would be off by 1e-3): near x ≈ m the
// result is a series in diff; far from it the logarithm needs m itself.
double deviance(double x, double m, double diff) {
    if (std::fabs(diff) < 0.1 * (x + m)) {
        double v = diff / (x + m);
        double s = diff * v;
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
    return x * std::log(x / m) - diff;
}

// Γ(n+1)/(Γ(x+1)Γ(n−x+1))·p^x·q^(n−x) for real 0 ≤ x ≤ n. The smaller of p
// and q is taken as exact and the other as its complement: a rounded
// complement raised to a power near 1e13 would be off in the third digit.
double binomialDensityRaw(double x, double n, double p, double q) {
    if (p == 0) return x == 0 ? 1 : 0;
    if (q == 0) return x == n ? 1 : 0;
    bool pExact = p <= q;
    if (x == 0) return n == 0 ? 1 : std::exp(n * (pExact ? std::log1p(-p) : std::log(q)));
    if (x == n) return std::exp(n * (pExact ? std::log(p) : std::log1p(-q)));
    if (x < 0 || x > n) return 0;
    double diff = pExact ? std::fma(-n, p, x) : -std::fma(-n, q, n - x); // x − n·p, rounded once
    double lc = stirlingError(n) - stirlingError(x) - stirlingError(n - x) - deviance(x, n * p, diff) -
                deviance(n - x, n * q, -diff);
    // ln(2π·x·(n − x)/n), taking the last factor from whichever of x and
    // n − x is small, where it is known to full precision.
    double lf = kLn2Pi + std::log(x) + (x <= n / 2 ? std::log1p(-x / n) : std::log((n - x) / n));
    return std::exp(lc - 0.5 * lf);
}

// λ^x·e^(−λ)/Γ(x+1) for real x ≥ 0.
double poissonDensityRaw(double x, double lambda) {
    if (lambda == 0) return x == 0 ? 1 : 0;
    if (!std::isfinite(lambda) || x < 0) return 0;
    if (x <= lambda * kDblMin) return std::exp(-lambda);
    if (lambda < x * kDblMin) {
        // inf − inf here means x near the top of the range: the value is 0.
        double exponent = -lambda + x * std::log(lambda) - std::lgamma(x + 1);
        return std::isnan(exponent) ? 0 : std::exp(exponent);
    }
    return std::exp(-stirlingError(x) - deviance(x, lambda, x - lambda)) / std::sqrt(2 * kPi * x);
}

// Neumaier's compensated sum: sums of millions of terms keep their digits.
struct CompensatedSum {
    double sum = 0;
    double correction = 0;
    void add(double x) {
        double t = sum + x;
        correction += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + correction; }
};

// The mass of a unimodal distribution on j = 0 … last, given start =
// min(last, mode) and its standard deviation: walks outward from start by the
// ratio of neighbouring terms until the rest of the tail (about term·sd) no
// longer counts, re-anchoring on the density now and then so that the ratios'
// rounding does not build up.
template <class Density, class Down, class Up>
double sumFromMode(double start, double last, double sd, Density density, Down down, Up up) {
    const double negligible = 1e-17 / std::max(1.0, sd);
    double anchor = density(start);
    CompensatedSum sum;
    sum.add(anchor);
    double term = anchor;
    int steps = 0;
    for (double j = start; j > 0; --j) {
        term = ++steps % 256 == 0 ? density(j - 1) : term * down(j); // term at j − 1
        sum.add(term);
        // A NaN term never compares as negligible: without this the walk would
        // run on for as many steps as start holds.
        if (!(term > negligible * sum.value())) break;
    }
    term = anchor;
    steps = 0;
    for (double j = start; j < last; ++j) {
        term = ++steps % 256 == 0 ? density(j + 1) : term * up(j); // term at j + 1
        sum.add(term);
        if (!(term > negligible * sum.value())) break;
    }
    return std::min(1.0, sum.value());
}

// A probability and its complement, each computed where it is accurate, so
// that a difference of two far-tail values keeps its digits.
struct Split {
    double lower;
    double upper;
};

double standardNormalDensity(double z) { return kInvSqrt2Pi * std::exp(-0.5 * z * z); }

Split normalSplit(double z) { return {0.5 * std::erfc(-z / kSqrt2), 0.5 * std::erfc(z / kSqrt2)}; }

// Temme's uniform expansion with its first correction term: above a = 1e8 the
// next term is below 1e-15, where the series would need ever more steps.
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

// Regularised incomplete gamma: series below the mean, continued fraction above.
Split gammaSplit(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return {kNaN, kNaN};
    if (x <= 0) return {0, 1};
    if (std::isinf(x)) return {1, 0};
    if (std::isinf(a)) return {0, 1};
    if (a > 1e8) return gammaSplitLarge(a, x);
    double front = a * poissonDensityRaw(a, x); // x^a·e^(−x)/Γ(a)
    // A vanishing front factor settles it, and spares a fraction that would
    // crawl through subnormal numbers for x near the top of the range.
    if (front == 0) return x < a ? Split{0, 1} : Split{1, 0};
    // The continued fraction settles too early near the mean when a is large,
    // so the series also serves up to two standard deviations above it, where
    // 1 − P still keeps Q's digits.
    if (x < a + 1 || x < a + 2 * std::sqrt(a)) {
        double term = 1 / a;
        CompensatedSum total;
        total.add(term);
        // Term n is x^n·Γ(a)/Γ(a + n + 1), i.e. the Poisson density at a + n
        // over the front factor: re-anchor on it now and then, since a
        // product of many ratios drifts.
        for (int n = 1; n < kMaxFractionSteps; ++n) {
            term = n % 256 == 0 ? poissonDensityRaw(a + n, x) / front : term * (x / (a + n));
            total.add(term);
            // Once the ratios r fall below 1 the rest is below term·r/(1 − r),
            // which near x ≈ a is far more than the term itself.
            double margin = a + n + 1 - x;
            if (margin > 0 && term * x < total.value() * kFractionEps * margin) break;
        }
        double lower = std::min(1.0, total.value() * front);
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
    if (front == 0) return 0.0;
    double c = 1;
    // 1 − (a + b)·x/(a + 1) = (1 − b + (a + b)·y)/(a + 1): of the two forms,
    // take the one whose terms are smaller, so that little cancels (with a
    // huge and x near 1 the first would lose most of its digits).
    double d = std::max(a + 1, (a + b) * x) <= std::max(std::fabs(1 - b), (a + b) * y)
                   ? ((a + 1) - (a + b) * x) / (a + 1)
                   : ((1 - b) + (a + b) * y) / (a + 1);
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

// P(T > |t|) for large ν by Fisher's expansion in 1/ν (coefficients checked
// against high-precision integration). From ν = 2e5 on, the neglected ν⁻⁴ term
// is below 1e-13 wherever the tail exceeds the snap's 1e-10, while the
// continued fractions below would start losing more than that.
double tTailLarge(double t, double nu) {
    double a = std::fabs(t);
    if (a > 40) return 0; // (1 + t²/ν)^(−ν/2) has long underflowed; the polynomials would overflow
    double a2 = a * a;
    double g1 = a * (a2 + 1) / 4;
    double g2 = a * (((3 * a2 - 7) * a2 - 5) * a2 - 3) / 96;
    double g3 = a * ((((((a2 - 11) * a2 + 14) * a2 + 6) * a2 - 3) * a2) - 15) / 384;
    double tail = normalSplit(a).upper + standardNormalDensity(a) * ((g3 / nu + g2) / nu + g1) / nu;
    return std::clamp(tail, 0.0, 0.5);
}

Split tSplit(double t, double nu) {
    if (std::isnan(t) || std::isnan(nu)) return {kNaN, kNaN};
    if (std::isinf(nu)) return normalSplit(t);
    if (t == kInf) return {1, 0};
    if (t == -kInf) return {0, 1};
    if (t == 0) return {0.5, 0.5};
    double tail;
    if (nu >= 2e5) {
        tail = tTailLarge(t, nu);
    } else {
        double t2 = t * t;
        // ν/(ν + t²) and its complement, each without subtracting from 1.
        double x = 1 / (1 + t2 / nu);
        double y = 1 / (1 + nu / t2);
        // Through I_x(ν/2, 1/2) the fraction loses about ν/(1 + t²) ulps; through
        // its complement I_y(1/2, ν/2) about 1/tail ulps. Take the better one,
        // and the complement anyway where the direct fraction converges slowly.
        bool viaComplement =
            1 / normalSplit(std::fabs(t)).upper < nu / (1 + t2) || x > (nu / 2 + 1) / (nu / 2 + 2.5);
        std::optional<double> v = viaComplement ? betaFraction(0.5, nu / 2, y, x, kMaxFractionSteps)
                                                : betaFraction(nu / 2, 0.5, x, y, kMaxFractionSteps);
        if (v) tail = (viaComplement ? 1 - *v : *v) / 2;
        else tail = betaSplit(nu / 2, 0.5, x, y).lower / 2;
    }
    return t > 0 ? Split{1 - tail, tail} : Split{tail, 1 - tail};
}

Split chisqSplit(double x, double k) {
    if (std::isnan(x)) return {kNaN, kNaN};
    return gammaSplit(k / 2, std::max(0.0, x) / 2);
}

// F(b) − F(a), from the upper tails when a already lies in the upper half.
double splitDifference(Split a, Split b) { return a.lower > 0.5 ? a.upper - b.upper : b.lower - a.lower; }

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
    if (sd > 1e6) {
        // Summing would take tens of millions of terms; the Edgeworth
        // correction with continuity correction is within about 1/sd² here.
        double z = (std::fma(-n, p, k) + 0.5) / sd; // k + 0.5 itself may not be representable
        double skew = (q - p) / sd;
        double density = standardNormalDensity(z);
        double value = normalSplit(z).lower - (density == 0 ? 0 : density * skew / 6 * (z * z - 1));
        return std::clamp(value, 0.0, 1.0);
    }
    // Beyond 2^53 neighbouring whole numbers are no longer distinct doubles,
    // so the walk must stay near a small mode: count the other outcome.
    constexpr double kExactWholes = 9007199254740992.0;
    if (n >= kExactWholes && p > 0.5) return 1 - binomialCdf(n, q, (n - k) - 1);
    double mode = std::min(n, std::floor((n + 1) * p));
    return sumFromMode(
        std::min(k, mode), k, sd, [&](double j) { return binomialDensityRaw(j, n, p, q); },
        [&](double j) { return (j / (n - j + 1)) * (q / p); },
        [&](double j) { return ((n - j) / (j + 1)) * (p / q); });
}

double poissonPmf(double lambda, double k) { return k < 0 ? 0 : poissonDensityRaw(k, lambda); }

double poissonCdf(double lambda, double k) {
    if (k < 0) return 0;
    if (lambda > 1e6) return gammaSplit(k + 1, lambda).upper; // P(X ≤ k) = Q(k + 1, λ)
    return sumFromMode(
        std::min(k, std::floor(lambda)), k, std::sqrt(lambda),
        [&](double j) { return poissonDensityRaw(j, lambda); }, [&](double j) { return j / lambda; },
        [&](double j) { return lambda / (j + 1); });
}

bool isWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

// ---------------------------------------------------------------------------
// Sums and descriptive statistics.

// Compensated (Neumaier) sum; falls back to the plain sum once it is not finite.
double accurateSum(const std::vector<double>& xs) {
    CompensatedSum sum;
    double plain = 0;
    for (double x : xs) {
        sum.add(x);
        plain += x;
    }
    double result = sum.value();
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
template <class Accept> double checkedNumber(const Value& v, const std::string& message, Accept accept) {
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
    double t = -deviance(nu / 2, (nu + 1) / 2, -0.5) + stirlingError((nu + 1) / 2) - stirlingError(nu / 2);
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
        u = -deviance(nu / 2, (nu + x * x) / 2, -x * x / 2) + x * x / 2;
    }
    double inverseSqrt = huge ? std::sqrt(nu) / std::fabs(x) : std::exp(-logSqrt);
    return std::exp(t - u) * kInvSqrt2Pi * inverseSqrt;
}

double chisqDensity(double x, double k) {
    if (!(k > 0) || std::isnan(x)) return kNaN;
    if (x <= 0 || std::isinf(k)) return x == 0 && k == 2 ? 0.5 : 0;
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
