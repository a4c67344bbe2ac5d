// Recognising exact forms in doubles, and the short texts built on them.
#include "engine/display/exact_form.h"

#include "engine/values/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

// The rule for accepting a candidate c = (p/q)·s, s being 1, √k or π, for a
// double x (everything taken positive, signs are written separately):
//
//   1. |c − x| ≤ 4 ulp(x), with c − x evaluated through error-free products
//      (fma) and s held as a double-double, so the test itself adds no
//      rounding worth speaking of; and
//   2. 4 ulp(x)·q² ≤ 2^-20.
//
// (1) admits the few ulps that honest computations lose (1/sqrt(2),
// sin(pi/4), 0.1 + 0.2, 2*pi/3) and refuses fractions that merely lie near
// the double: the old 1e-10 relative tolerance turned 100·π into
// 1146053/3648 and e^5 into 976707/6581. (2) matters for large magnitudes,
// where 4 ulp is wide enough that some fraction with a big denominator often
// falls inside it by chance (e^13.5 would be 5220432959/7157); with it the
// chance that an arbitrary double is taken for a fraction stays near 1e-5
// whatever its size.
constexpr double kUlps = 4;
constexpr double kChanceBound = 0x1p-20;

// A positive constant as hi + lo, accurate far below one ulp of hi.
struct Factor {
    double hi;
    double lo;
};

constexpr Factor kUnit{1.0, 0.0};
// π = 3.141592653589793116 + 1.2246467991473532e-16 (to about 32 digits).
constexpr Factor kPiFactor{3.141592653589793116, 1.2246467991473532e-16};

Factor sqrtFactor(int k) {
    double n = k;
    double hi = std::sqrt(n);
    double residual = std::fma(-hi, hi, n); // n − hi², exact
    return {hi, residual / (2 * hi)};
}

constexpr double kExactIntegers = 0x1p53;

// The positive double being recognised, with its tolerance.
struct Target {
    double ax;
    double tolerance;

    explicit Target(double x)
        : ax(std::fabs(x)),
          tolerance(kUlps * (std::nextafter(ax, std::numeric_limits<double>::infinity()) - ax)) {}
};

// Whether (p/q)·s reproduces the target by the rule above; p, q whole.
bool reproduces(double p, double q, Factor s, const Target& t) {
    if (p <= 0 || p > kExactIntegers) return false;
    if (t.tolerance * q * q > kChanceBound) return false;
    double a = p * s.hi;
    double b = q * t.ax;
    // The plain difference is off by about 2 ulp(q·ax) at most: far misses
    // are settled without the exact products below.
    if (std::fabs(a - b) > 2 * t.tolerance * q) return false;
    // p·s − q·ax = (a + ae) + p·s.lo − (b + be), with a + ae and b + be exact.
    double ae = std::fma(p, s.hi, -a);
    double be = std::fma(q, t.ax, -b);
    double diff = (a - b) + ((ae - be) + p * s.lo);
    return std::fabs(diff) <= t.tolerance * q;
}

struct Ratio {
    double p;
    double q;
};

// The first convergent h/k of y's continued fraction (at most 32 terms,
// k <= maxDen) that `accept` takes.
template <class Accept> std::optional<Ratio> firstConvergent(double y, int maxDen, Accept accept) {
    double h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    double c = y;
    for (int term = 0; term < 32; ++term) {
        double a = std::floor(c);
        double h = a * h1 + h2;
        double k = a * k1 + k2;
        if (k > maxDen) return std::nullopt;
        if (accept(h, k)) return Ratio{h, k};
        if (c - a < 1e-12) return std::nullopt;
        c = 1 / (c - a);
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
    }
    return std::nullopt;
}

// The target as (p/q)·s with q <= maxDen and p >= 1.
std::optional<Ratio> rationalPair(const Target& t, Factor s, int maxDen) {
    double y = t.ax / s.hi;
    double n = std::round(y);
    if (reproduces(n, 1, s, t)) return Ratio{n, 1};
    return firstConvergent(y, maxDen, [&](double h, double k) { return reproduces(h, k, s, t); });
}

std::string wholeText(double n) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    return std::string(buf, res.ptr);
}

// x itself when whole: exact digits below 1e15, exponent form above.
std::string integerText(double x) { return formatReal(x, 17); }

struct Radicand {
    Factor root;
    std::string symbol; // "sqrt(k)"
};

// The square-free integers 2..200, ascending.
const std::vector<Radicand>& squareFreeRadicands() {
    static const std::vector<Radicand> radicands = [] {
        std::vector<Radicand> out;
        for (int n = 2; n <= 200; ++n) {
            bool squareFree = true;
            for (int k = 2; k * k <= n; ++k) {
                if (n % (k * k) == 0) squareFree = false;
            }
            if (squareFree) out.push_back({sqrtFactor(n), "sqrt(" + std::to_string(n) + ")"});
        }
        return out;
    }();
    return radicands;
}

// "-3sqrt(5)", "sqrt(2)/2", "2pi/3".
std::string multipleText(bool negative, Ratio r, const std::string& symbol) {
    std::string out = negative ? "-" : "";
    if (r.p != 1) out += wholeText(r.p);
    out += symbol;
    if (r.q != 1) out += "/" + wholeText(r.q);
    return out;
}

bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

// "−" before a non-zero coefficient; bounds keep their digits.
std::string withTypographicMinus(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-') out += "\u2212";
        else out += c;
    }
    return out;
}

std::string boundText(double b, AngleUnit angle) {
    if (angle == AngleUnit::Rad && std::isfinite(b)) {
        for (int d : {1, 2, 3, 4, 6}) {
            double v = b / kPi * d;
            double n = std::round(v);
            if (std::fabs(v - n) < 1e-9 && std::fabs(n) < 1e9) {
                if (n == 0) return "0";
                std::string out = n == 1 ? "" : n == -1 ? "\u2212" : withTypographicMinus(wholeText(n));
                out += "\u03c0";
                if (d != 1) out += "/" + std::to_string(d);
                return out;
            }
        }
    }
    return withTypographicMinus(formatReal(b, 6));
}

} // namespace

std::optional<std::string> fractionText(double x, int maxDen) {
    if (!std::isfinite(x) || x == std::trunc(x)) return std::nullopt;
    Target t(x);
    auto r = firstConvergent(t.ax, maxDen, [&](double h, double k) { return reproduces(h, k, kUnit, t); });
    if (!r || r->q == 1) return std::nullopt;
    return (x < 0 ? "-" : "") + wholeText(r->p) + "/" + wholeText(r->q);
}

std::optional<std::string> exactText(double x) {
    if (!std::isfinite(x) || x == std::trunc(x) || std::fabs(x) > 1000000) return std::nullopt;
    if (auto fraction = fractionText(x, 10000)) return fraction;
    Target t(x);
    bool negative = x < 0;
    for (const Radicand& radicand : squareFreeRadicands()) {
        if (auto r = rationalPair(t, radicand.root, 100)) return multipleText(negative, *r, radicand.symbol);
    }
    if (auto r = rationalPair(t, kPiFactor, 24)) return multipleText(negative, *r, "pi");
    return std::nullopt;
}

std::string prettySymbols(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (isIdentStart(c)) {
            size_t j = i;
            while (j < text.size() && isIdentChar(text[j])) ++j;
            std::string_view word = text.substr(i, j - i);
            if (word == "sqrt" && j < text.size() && text[j] == '(') {
                size_t end = skipDigits(text, j + 1);
                if (end > j + 1 && end < text.size() && text[end] == ')') {
                    out += "\u221a";
                    out += text.substr(j + 1, end - j - 1);
                    i = end + 1;
                    continue;
                }
            }
            if (word == "pi") out += "\u03c0";
            else out += word;
            i = j;
        } else if (isDigit(c)) {
            // A number's digits, so that "2pi" still reads as 2·pi while
            // "x2pi" stays one name.
            size_t j = skipDigits(text, i);
            out += text.substr(i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string fractionsInText(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (isIdentStart(c)) {
            size_t j = i;
            while (j < text.size() && isIdentChar(text[j])) ++j;
            out += text.substr(i, j - i);
            i = j;
            continue;
        }
        if (!isDigit(c) || (i > 0 && text[i - 1] == '.')) {
            out += c;
            ++i;
            continue;
        }
        // A number: digits, an optional decimal part and an optional exponent.
        size_t end = skipDigits(text, i);
        bool decimal = end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1]);
        if (decimal) end = skipDigits(text, end + 1);
        size_t literalEnd = end;
        bool exponent = false;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            size_t k = end + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (k < text.size() && isDigit(text[k])) {
                exponent = true;
                end = skipDigits(text, k);
            }
        }
        bool longer = end < text.size() && text[end] == '.';
        std::optional<std::string> fraction;
        if (decimal && !exponent && !longer) {
            double value = 0;
            auto parsed = std::from_chars(text.data() + i, text.data() + literalEnd, value);
            if (parsed.ec == std::errc()) fraction = fractionText(value, 1000);
        }
        out += fraction ? *fraction : std::string(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string formNumber(double x, NumberForm form) {
    if (!std::isfinite(x)) return formatReal(x);
    double whole = std::round(x);
    if (std::fabs(x - whole) <= 1e-9) return integerText(whole);
    if (form == NumberForm::Exact) {
        if (auto fraction = fractionText(x, 1000)) return *fraction;
        if (auto exact = exactText(x)) return *exact;
    }
    // to_chars, unlike printf, ignores the C locale's decimal separator.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 4);
    std::string text(buf, res.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

std::optional<std::string> coordinateText(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    if (x == std::trunc(x)) return integerText(x);
    // A fraction of a large number hides its size (4000001/4 for
    // 1000000.25), and a fraction longer than the number's own decimal reads
    // worse than it (99/10 for 9.9): the caller's decimal then.
    if (std::fabs(x) >= 1000) return std::nullopt;
    std::optional<std::string> exact = fractionText(x, 1000);
    if (!exact) exact = exactText(x);
    if (!exact) return std::nullopt;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x); // the shortest text that reads back as x
    const bool fraction = exact->find_first_not_of("-0123456789/") == std::string::npos;
    if (fraction && exact->size() > static_cast<std::size_t>(res.ptr - buf)) return std::nullopt;
    return prettySymbols(*exact);
}

std::string parameterRangeText(double tmin, double tmax, std::string_view variable, AngleUnit angle) {
    return boundText(tmin, angle) + " \u2264 " + std::string(variable) + " \u2264 " + boundText(tmax, angle);
}

} // namespace engine
