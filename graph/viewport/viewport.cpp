// Viewport arithmetic, grid spacing and the texts of axis numbers and
// coordinates.
#include "graph/viewport/viewport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>

namespace graph {

// Scale is pixels per world unit, so half the width over the scale is the reach to either side:
// 800 / 2 / 40 = 10. A scale of zero has no finite bounds.
double xmin(const Viewport& vp) { return vp.cx - vp.width / 2 / vp.scale; }
double xmax(const Viewport& vp) { return vp.cx + vp.width / 2 / vp.scale; }
double ymin(const Viewport& vp) { return vp.cy - vp.height / 2 / vp.scale; }
double ymax(const Viewport& vp) { return vp.cy + vp.height / 2 / vp.scale; }
Range visibleRange(const Viewport& vp) { return {xmin(vp), xmax(vp), ymin(vp), ymax(vp)}; }

// Clamps the scale, reads the world point under the pixel in the old view, then solves for the
// centre that puts this point back there. With cx 3, scale 40, factor 2 and px 650 of 800, the
// point is 3 + 250/40 = 9.25 and the new centre 9.25 - 250/80 = 6.125.
Viewport zoomAt(const Viewport& vp, double factor, double px, double py) {
    double scale = std::clamp(vp.scale * factor, kMinZoomScale, kMaxScale);
    double wx = toWorldX(vp, px);
    double wy = toWorldY(vp, py);
    Viewport out = vp;
    out.scale = scale;
    // Uses the clamped scale; with the requested one the point would drift once a limit is
    // reached.
    out.cx = wx - (px - vp.width / 2) / scale;
    out.cy = wy - (vp.height / 2 - py) / scale;
    return out;
}

// The signs differ because screen y points down: the content follows the pointer, so the centre
// moves against it in x and up when dragging down.
Viewport panBy(const Viewport& vp, double dx, double dy) {
    Viewport out = vp;
    out.cx = vp.cx - dx / vp.scale;
    out.cy = vp.cy + dy / vp.scale;
    return out;
}

// Exact comparison, so the smallest change counts as a new view, and a view holding NaN does not
// even equal itself.
bool sameView(const Viewport& a, const Viewport& b) {
    return a.cx == b.cx && a.cy == b.cy && a.scale == b.scale && a.width == b.width && a.height == b.height;
}

Viewport fitRange(const Viewport& vp, const Range& r, double margin) {
    // Written so that NaN bounds also leave the view alone; an unbounded
    // range has no centre to show.
    if (!(vp.width > 0 && vp.height > 0) || !(r.xmax > r.xmin) || !(r.ymax > r.ymin)) return vp;
    if (!std::isfinite(r.xmin) || !std::isfinite(r.xmax) || !std::isfinite(r.ymin) || !std::isfinite(r.ymax))
        return vp;
    Viewport out = vp;
    // The tighter direction decides, so the whole range is visible and both axes share one scale.
    double scale = std::min(vp.width / (r.xmax - r.xmin), vp.height / (r.ymax - r.ymin)) * margin;
    if (std::isnan(scale)) return vp;
    // The lower limit is the one for fitting, not the one for zooming, so a fit may show more than
    // zooming out can reach.
    out.scale = std::clamp(scale, kMinFitScale, kMaxScale);
    out.cx = (r.xmin + r.xmax) / 2;
    out.cy = (r.ymin + r.ymax) / 2;
    return out;
}

// n is the number of world units in target pixels and r the power of ten at or below it. At scale
// 40 and target 80, n is 2 and r is 1, so e = 2 gives major 2 and minor 0.5.
GridSteps gridSteps(double scale, double target) {
    double n = target / scale;
    double r = std::pow(10.0, std::floor(std::log10(n)));
    for (double e : {1.0, 2.0, 5.0, 10.0}) {
        // The slack of a thousandth keeps a step that misses the target by a hair, such as 1 for n
        // = 1.0006, instead of jumping to 2.
        if (e * r >= 0.999 * n) {
            double major = e * r;
            // Quarters of 2 and fifths of 1, 5 and 10 are round numbers; a fifth of 2 would be
            // 0.4.
            return {major, e == 2 ? major / 4 : major / 5};
        }
    }
    // Reached when the comparisons fail, as they do for a NaN scale.
    return {10 * r, 2 * r};
}

PiStep piStep(double major) {
    static constexpr std::array<std::pair<int, int>, 10> kTable{
        {{1, 12}, {1, 6}, {1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}, {16, 1}, {32, 1}}};
    for (auto [num, den] : kTable) {
        double step = num * std::numbers::pi / den;
        // The table ascends, so the first match is the smallest step that will do.
        if (step >= 0.9 * major) return {step, num, den};
    }
    // Past the table the factor is rounded up to a power of two: 1000 / π = 318.3 gives 512.
    double power = std::exp2(std::ceil(std::log2(major / std::numbers::pi)));
    // Past 2^30 the numerator no longer fits; such steps only arise at
    // absurd zoom levels where π ticks read as large multiples anyway.
    int num = power < 1073741824.0 ? static_cast<int>(power) : 1073741824;
    return {power * std::numbers::pi, num, 1};
}

namespace {

// Shortest text of v rounded to `decimals`, trailing zeros dropped.
std::string fixedText(double v, int decimals) {
    // to_chars, unlike printf, ignores the C locale (Qt sets it from the system's: a comma in German).
    char buf[400];
    // The largest double has 309 digits before the point, so 400 bytes hold it with sign, point
    // and decimals. to_chars writes no terminating zero, hence the end pointer.
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
    // Zeros are stripped only behind a decimal point; otherwise 100 would shrink to 1.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string exponentText(double v, int decimals = 3) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals).ptr);
    auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    bool negative = exponent[0] == '-';
    std::size_t digits = exponent.find_first_not_of("+-");
    exponent = exponent.substr(digits);
    // to_chars pads the exponent to two digits, so 06 becomes 6. The minimum with size - 1 keeps
    // one digit of 00, as in 0e0.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "e" + (negative ? "-" : "") + exponent;
}

} // namespace

TickNotation tickNotation(double lo, double hi, double step) {
    double largest = std::max(std::fabs(lo), std::fabs(hi));
    if (step > 0 && std::isfinite(step) && std::isfinite(lo) && std::isfinite(hi) && hi >= lo) {
        // The first and last tick in the range decide, not its bounds. From 999980.2 to 999999.8
        // with step 2 they are 999982 and 999998, so the axis stays plain. When no tick falls
        // inside, the bounds decide.
        double first = std::ceil(lo / step) * step, last = std::floor(hi / step) * step;
        if (last >= first) largest = std::max(std::fabs(first), std::fabs(last));
    }
    return largest >= 1000000 || largest < 0.0001 ? TickNotation::Exponent : TickNotation::Plain;
}

// Numbers on the plane are set with the typographic minus, as π numbers are.
std::string withMinusSign(std::string text) {
    // Works byte by byte, which suits UTF-8 because the hyphen's byte does not occur inside a
    // longer character. The minus of an exponent is replaced as well.
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\u2212") : std::string(1, c);
    return out;
}

namespace {

std::string plainTick(double value, double step, TickNotation notation) {
    double a = std::fabs(value);
    // Stepping can leave a value like 1e-12 where zero is meant; anything below a billionth of the
    // step reads as 0.
    if (a < step * 0.000000001) return "0";
    const bool usableStep = step > 0 && std::isfinite(step);
    if (notation == TickNotation::Exponent) {
        int decimals = 3;
        if (usableStep && a > 0 && std::isfinite(a)) {
            // Digits from the value's leading power down to the step's, so neighbouring ticks
            // differ: 1234567 with step 1 needs 6. The small term guards against a logarithm that
            // lands just below a whole number.
            int needed =
                static_cast<int>(std::floor(std::log10(a)) - std::floor(std::log10(step) + 0.000000001));
            decimals = std::clamp(needed, 3, 16);
        }
        return exponentText(value, decimals);
    }
    if (!usableStep) return fixedText(value, 0);
    // A step of 0.05 has a logarithm of -1.3, which floors to -2 and gives two decimals. Steps of
    // 1 and above give none.
    int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 0.000000001)));
    return fixedText(value, std::min(decimals, 12));
}

} // namespace

std::string formatTick(double value, double step, TickNotation notation) {
    return withMinusSign(plainTick(value, step, notation));
}

// Picks the notation from this one value, so neighbours around a million may differ; along an
// axis, choose it once with tickNotation and pass it in.
std::string formatTick(double value, double step) {
    double a = std::fabs(value);
    return formatTick(value, step, a >= 1000000 || a < 0.0001 ? TickNotation::Exponent : TickNotation::Plain);
}

std::string formatPiTick(long long k, int num, int den) {
    long long n = k * num;
    long long d = den;
    if (n == 0) return "0";
    // gcd gets the absolute value and den is taken as positive, so the sign stays in n: k = -3
    // with 1/12 reduces to -1/4 and reads as minus π/4.
    long long g = std::gcd(n < 0 ? -n : n, d);
    n /= g;
    d /= g;
    std::string out = n < 0 ? "\u2212" : "";
    long long an = n < 0 ? -n : n;
    if (an != 1) out += std::to_string(an);
    out += "\u03c0";
    if (d != 1) out += "/" + std::to_string(d);
    return out;
}

// A scale of 0 stands for no zoom level and gives three decimals.
std::string formatCoord(double value) { return formatCoord(value, 0); }

std::string formatCoord(double value, double scale) {
    // Whole numbers skip the decimals. Below 1e15 they have at most 15 digits, which fit the small
    // buffer.
    if (std::isfinite(value) && value == std::round(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::string s(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0).ptr);
        return s == "-0" ? "0" : s;
    }
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    if (std::fabs(value) >= 1e15) return exponentText(value);
    int decimals = 3;
    // Decimals follow the zoom so that points a pixel apart get different texts: at scale 40000 a
    // pixel is 0.000025 units and ceil(4.6) gives 5 decimals.
    if (std::isfinite(scale) && scale > 1000)
        decimals = std::min(15, static_cast<int>(std::ceil(std::log10(scale))));
    return fixedText(value, decimals);
}

} // namespace graph
