/*
 * Implements the functions that turn complex arguments into one complex result, all behind a
 * single signature so that a constant table can map names to them. A caller finds an entry with
 * findScalarFunction, checks the argument count against its limits and calls fn; the functions
 * index their span unchecked and rely on that. Angles are converted on the way in for sin and its
 * relatives, and on the way out for the inverse functions and arg. Overflow in lcm, nCr and nPr
 * shows up as infinity rather than as an error. No state is kept between calls.
 */
#include "engine/library/scalar_library.h"

#include "engine/library/argument_checks.h"
#include "engine/syntax/math_error.h"
#include "engine/values/gamma.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace engine {

namespace {

using Args = std::span<const Complex>;

// Quarter turns of a real angle in the current unit: exact multiples of 90
// in degrees, multiples of pi/2 within the snap tolerance in radians.
std::optional<int> quarterOf(double a, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? quarterTurn(a, 90, true) : quarterTurn(a);
}

Complex toRadiansC(Complex z, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? z * Complex(kPi / 180) : z;
}

// Applied to results, where toRadiansC is applied to arguments: arcsin(1) is π/2 and becomes 90 in
// degree mode.
Complex fromRadiansC(Complex z, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? z / Complex(kPi / 180) : z;
}

Complex sinF(Args a, const EngineSettings& s) {
    if (a[0].isReal()) {
        // Quarter turns are read from a table because π has no exact double: std::sin of the
        // rounded π gives about 1.2e-16. In degree mode 180 is two quarter turns and takes this
        // path.
        if (auto k = quarterOf(a[0].re, s)) return kQuarterSin[*k];
        return std::sin(toRadians(a[0].re, s));
    }
    return toRadiansC(a[0], s).sin();
}

Complex cosF(Args a, const EngineSettings& s) {
    if (a[0].isReal()) {
        if (auto k = quarterOf(a[0].re, s)) return kQuarterCos[*k];
        return std::cos(toRadians(a[0].re, s));
    }
    return toRadiansC(a[0], s).cos();
}

Complex tanF(Args a, const EngineSettings& s) {
    if (a[0].isReal()) {
        // Dividing the table values keeps 90 degrees from yielding the huge finite number, about
        // 1.6e16, that std::tan returns for the rounded π/2.
        if (auto k = quarterOf(a[0].re, s)) return Complex(kQuarterSin[*k]) / Complex(kQuarterCos[*k]);
        return std::tan(toRadians(a[0].re, s));
    }
    return toRadiansC(a[0], s).tan();
}

// The reciprocal functions go through sinF and cosF, so they inherit the unit handling and the
// table values at quarter turns.
Complex secF(Args a, const EngineSettings& s) { return kOne / cosF(a, s); }
Complex cscF(Args a, const EngineSettings& s) { return kOne / sinF(a, s); }
Complex cotF(Args a, const EngineSettings& s) { return cosF(a, s) / sinF(a, s); }

// Reads its argument as degrees whatever the current unit and returns the same angle in that unit:
// 180 stays 180 in degree mode and becomes π in radians.
Complex degreesF(Args a, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? a[0] : a[0] * Complex(kPi / 180);
}

Complex asinF(Args a, const EngineSettings& s) { return fromRadiansC(a[0].asin(), s); }
Complex acosF(Args a, const EngineSettings& s) { return fromRadiansC(a[0].acos(), s); }
Complex atanF(Args a, const EngineSettings& s) { return fromRadiansC(a[0].atan(), s); }
Complex sinhF(Args a, const EngineSettings&) { return a[0].sinh(); }
Complex coshF(Args a, const EngineSettings&) { return a[0].cosh(); }
Complex tanhF(Args a, const EngineSettings&) { return a[0].tanh(); }
Complex expF(Args a, const EngineSettings&) { return a[0].exp(); }
Complex lnF(Args a, const EngineSettings&) { return a[0].log(); }
Complex logF(Args a, const EngineSettings&) { return a[0].log() / Complex(std::log(10.0)); }
Complex sqrtF(Args a, const EngineSettings&) { return a[0].sqrt(); }

Complex cbrtF(Args a, const EngineSettings&) {
    // Keeps the real root for negative numbers: cbrt(-8) is -2, while the principal complex power
    // would be about 1 + 1.732i.
    if (a[0].isReal()) return std::cbrt(a[0].re);
    return a[0].pow(Complex(1.0 / 3.0));
}

Complex rootF(Args a, const EngineSettings&) {
    double n = wholeArg(a[1], "root");
    if (n == 0) throw MathError("root(x, 0) is undefined");
    Complex x = a[0];
    // Compared with 0 rather than 1, because fmod keeps the sign of n and gives -1 for n = -3.
    bool odd = std::fmod(n, 2.0) != 0;
    if (x.isReal() && (x.re >= 0 || odd)) {
        // pow on a negative base with a fractional exponent gives NaN, so the sign is taken out
        // first: root(-8, 3) is -(8^(1/3)) = -2. An even root of a negative number skips this
        // block and uses the complex power.
        if (x.re < 0) return -std::pow(-x.re, 1.0 / n);
        return std::pow(x.re, 1.0 / n);
    }
    return x.pow(Complex(1.0 / n));
}

Complex absF(Args a, const EngineSettings&) { return a[0].abs(); }
Complex floorF(Args a, const EngineSettings&) { return std::floor(realArg(a[0], "floor")); }
Complex ceilF(Args a, const EngineSettings&) { return std::ceil(realArg(a[0], "ceil")); }
// Halves go up, towards +infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
Complex roundF(Args a, const EngineSettings&) { return std::floor(realArg(a[0], "round") + 0.5); }

Complex signF(Args a, const EngineSettings&) {
    double x = realArg(a[0], "sign");
    // NaN fails both comparisons below and would otherwise come out as 0.
    if (std::isnan(x)) return x;
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}

Complex minF(Args a, const EngineSettings&) {
    double best = realArg(a[0], "min");
    // subspan(1) needs at least one argument, which the table's lower limit demands. fmin ignores
    // a NaN when the other operand is a number, and fmax does the same in maxF.
    for (Complex z : a.subspan(1)) best = std::fmin(best, realArg(z, "min"));
    return best;
}

Complex maxF(Args a, const EngineSettings&) {
    double best = realArg(a[0], "max");
    for (Complex z : a.subspan(1)) best = std::fmax(best, realArg(z, "max"));
    return best;
}

// Euclid on doubles. An infinity (an lcm that overflowed) has no remainder:
// fmod would give NaN and the loop would never reach 0, so the answer is NaN.
double gcd2(double a, double b) {
    a = std::fabs(a);
    b = std::fabs(b);
    if (!std::isfinite(a) || !std::isfinite(b)) return std::numeric_limits<double>::quiet_NaN();
    // If a is smaller than b the first round just swaps them: (12, 18), (18, 12), (12, 6), (6, 0)
    // gives 6. With b = 0 the answer is a.
    while (b != 0) {
        double t = std::fmod(a, b);
        a = b;
        b = t;
    }
    return a;
}

Complex gcdF(Args a, const EngineSettings&) {
    // fabs matters for a single argument, where gcd2 never runs: gcd(-6) is 6.
    double g = std::fabs(wholeArg(a[0], "gcd"));
    for (Complex z : a.subspan(1)) g = gcd2(g, wholeArg(z, "gcd"));
    return g;
}

// Folds pairwise, dividing by the gcd before multiplying to keep the intermediate value small: 4
// and 6 give 4 / 2 * 6 = 12. The zero test precedes the division because gcd2(0, 0) is 0.
Complex lcmF(Args a, const EngineSettings&) {
    double l = std::fabs(wholeArg(a[0], "lcm"));
    for (Complex z : a.subspan(1)) {
        double b = wholeArg(z, "lcm");
        // Once the running lcm overflows it stays +infinity (shown as undefined).
        if (l == 0 || b == 0) l = 0;
        else if (std::isfinite(l)) l = std::fabs(l / gcd2(l, b) * b);
    }
    return l;
}

Complex modF(Args a, const EngineSettings&) {
    double x = realArg(a[0], "mod");
    double m = realArg(a[1], "mod");
    if (m == 0) throw MathError("mod by 0 is undefined");
    // fmod follows the sign of x; adding m and reducing again makes the result follow the sign of
    // m. For mod(-7, 3) the steps are -1, 2, 2, and mod(7, -3) gives -2.
    return std::fmod(std::fmod(x, m) + m, m);
}

Complex nCrF(Args a, const EngineSettings&) {
    double n = wholeArg(a[0], "nCr");
    double r = wholeArg(a[1], "nCr");
    if (r < 0 || r > n) return 0.0;
    // Uses the symmetry of the binomial to shorten the loop: nCr(100, 98) takes 2 steps instead of
    // 98.
    double k = std::fmin(r, n - r);
    // Multiplying before dividing keeps each partial result a whole number, itself a binomial
    // coefficient: nCr(5, 2) goes 1, 4, 10.
    double c = 1;
    // Once the running product overflows the answer is +infinity; stopping
    // there keeps huge arguments from looping for minutes.
    for (double j = 1; j <= k && std::isfinite(c); ++j) c = c * (n - k + j) / j;
    // Large products are no longer exact and the division can leave a fraction, which this
    // removes; infinity passes through unchanged.
    return std::round(c);
}

Complex nPrF(Args a, const EngineSettings&) {
    double n = wholeArg(a[0], "nPr");
    double r = wholeArg(a[1], "nPr");
    if (r < 0 || r > n) return 0.0;
    double p = 1;
    // Multiplies n, n - 1 and so on for r factors: nPr(5, 2) is 5 * 4 = 20, and r = 0 leaves 1.
    for (double j = 0; j < r && std::isfinite(p); ++j) p *= n - j;
    return p;
}

Complex factorialF(Args a, const EngineSettings&) { return factorialOf(realArg(a[0], "factorial")); }
Complex reF(Args a, const EngineSettings&) { return a[0].re; }
Complex imF(Args a, const EngineSettings&) { return a[0].im; }
Complex argF(Args a, const EngineSettings& s) { return fromRadians(a[0].arg(), s); }
Complex conjF(Args a, const EngineSettings&) { return a[0].conj(); }

// The last five rows are second names for functions listed above. Lookup is case-sensitive, so nCr
// and ncr each need a row.
constexpr ScalarFunctionEntry kTable[] = {
    {"sin", 1, 1, sinF},
    {"cos", 1, 1, cosF},
    {"tan", 1, 1, tanF},
    {"sec", 1, 1, secF},
    {"csc", 1, 1, cscF},
    {"cot", 1, 1, cotF},
    {"degrees", 1, 1, degreesF},
    {"arcsin", 1, 1, asinF},
    {"arccos", 1, 1, acosF},
    {"arctan", 1, 1, atanF},
    {"sinh", 1, 1, sinhF},
    {"cosh", 1, 1, coshF},
    {"tanh", 1, 1, tanhF},
    {"exp", 1, 1, expF},
    {"ln", 1, 1, lnF},
    {"log", 1, 1, logF},
    {"sqrt", 1, 1, sqrtF},
    {"cbrt", 1, 1, cbrtF},
    {"root", 2, 2, rootF},
    {"abs", 1, 1, absF},
    {"floor", 1, 1, floorF},
    {"ceil", 1, 1, ceilF},
    {"round", 1, 1, roundF},
    {"sign", 1, 1, signF},
    {"min", 1, kUnbounded, minF},
    {"max", 1, kUnbounded, maxF},
    {"gcd", 1, kUnbounded, gcdF},
    {"lcm", 1, kUnbounded, lcmF},
    {"mod", 2, 2, modF},
    {"nCr", 2, 2, nCrF},
    {"nPr", 2, 2, nPrF},
    {"factorial", 1, 1, factorialF},
    {"re", 1, 1, reF},
    {"im", 1, 1, imF},
    {"arg", 1, 1, argF},
    {"conj", 1, 1, conjF},
    {"asin", 1, 1, asinF},
    {"acos", 1, 1, acosF},
    {"atan", 1, 1, atanF},
    {"ncr", 2, 2, nCrF},
    {"npr", 2, 2, nPrF},
};

} // namespace

std::span<const ScalarFunctionEntry> scalarFunctions() { return kTable; }

// Returns a pointer into the constant table, or nullptr for an unknown name, which the caller must
// test before using fn.
const ScalarFunctionEntry* findScalarFunction(std::string_view name) {
    for (const auto& e : kTable)
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace engine
