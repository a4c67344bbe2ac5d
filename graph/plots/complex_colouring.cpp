// Domain colouring of a complex function: one batch evaluation per row of
// cells, rows shared out in contiguous bands across the machine's threads.
#include "graph/plots/complex_colouring.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace graph {

namespace {

constexpr double kTwoPi = 2 * engine::kPi;

// The colouring runs once per cell of the plane, hundreds of thousands of
// times per frame, so the arctangent of the angle and the lightness of the
// modulus come from small tables with linear interpolation, accurate to
// about 1e-6: far below one step of a colour byte.
constexpr int kAtanBins = 256;
constexpr int kOctaveBins = 64;                   // per doubling of the modulus
constexpr int kLowOctave = -32, kHighOctave = 32; // moduli 2^-32 … 2^32 use the table

// Lightness before clamping: dark at 0, light towards infinity, a faint
// band per doubling (`band` is the fractional part of log2 m).
double rawLightness(double m, double band) {
    return 0.08 + (2 / engine::kPi) * 0.84 * std::atan(m) - 0.07 * band;
}

// The HSL ramp over k taken modulo 12, for k in 0 … 24: the copy shifted out
// of range is always −1, so a max wraps without a branch.
[[gnu::always_inline]] inline double hueRamp(double k) {
    auto ramp = [](double x) { return std::max(-1.0, std::min(std::min(x - 3, 9 - x), 1.0)); };
    return std::max(ramp(k), ramp(k - 12));
}

constexpr int kHueBins = 1536; // a multiple of 12: the ramps' corners fall on bins, so interpolation is exact

struct ColourTables {
    float atan[kAtanBins + 1];
    float ramp[3][kHueBins + 1]; // red, green, blue ramps over the turn
    float lightness[kHighOctave - kLowOctave][kOctaveBins + 1];

    ColourTables() {
        for (int i = 0; i <= kAtanBins; ++i) atan[i] = static_cast<float>(std::atan(double(i) / kAtanBins));
        for (int i = 0; i <= kHueBins; ++i) {
            double h = double(i) / kHueBins;
            ramp[0][i] = static_cast<float>(hueRamp(12 * h));
            ramp[1][i] = static_cast<float>(hueRamp(8 + 12 * h));
            ramp[2][i] = static_cast<float>(hueRamp(4 + 12 * h));
        }
        for (int e = kLowOctave; e < kHighOctave; ++e)
            for (int k = 0; k <= kOctaveBins; ++k) {
                double f =
                    1 + double(k) / kOctaveBins; // the last entry is the limit from below the next doubling
                lightness[e - kLowOctave][k] =
                    static_cast<float>(rawLightness(std::ldexp(f, e), std::log2(f)));
            }
    }
};

const ColourTables& tables() {
    static const ColourTables instance;
    return instance;
}

// The turn of (x, y) in 0 … 1, 0 along the positive x-axis.
[[gnu::always_inline]] inline double turnOf(double x, double y, const ColourTables& t) {
    double ax = std::fabs(x), ay = std::fabs(y);
    double small = std::min(ax, ay), large = std::max(ax, ay);
    double ratio = large > 0 ? small / large : 0;
    double pos = ratio * kAtanBins;
    int i = std::min(static_cast<int>(pos), kAtanBins - 1);
    double lo = t.atan[i], hi = t.atan[i + 1];
    double a = lo + (hi - lo) * (pos - i); // 0 … π/4
    if (ay > ax) a = engine::kPi / 2 - a;
    if (x < 0) a = engine::kPi - a;
    double turn = a * (1 / kTwoPi);
    if (y < 0) turn = 1 - turn;
    return turn >= 1 ? turn - 1 : turn;
}

// Unclamped lightness of a finite modulus m ≥ 0.
[[gnu::always_inline]] inline double lightnessOf(double m, const ColourTables& t) {
    std::uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    if (e < kLowOctave || e >= kHighOctave) { // tiny, huge or zero: rare, so computed in full
        double band = 0;
        if (m > 0) {
            double lg = std::log2(m);
            band = lg - std::floor(lg);
        }
        return rawLightness(m, band);
    }
    constexpr int kFractionBits = 52 - 6; // the top 6 mantissa bits pick the bin
    static_assert(1 << (52 - kFractionBits) == kOctaveBins);
    std::uint64_t mantissa = bits & 0x000FFFFFFFFFFFFFull;
    int k = static_cast<int>(mantissa >> kFractionBits);
    double within = static_cast<double>(mantissa & ((std::uint64_t(1) << kFractionBits) - 1)) * 0x1p-46;
    const float* row = t.lightness[e - kLowOctave];
    double lo = row[k], hi = row[k + 1];
    return lo + (hi - lo) * within;
}

[[gnu::always_inline]] inline std::uint8_t channelByte(double v) {
    return static_cast<std::uint8_t>(static_cast<int>(std::min(std::max(255 * v + 0.5, 0.0), 255.0)));
}

[[gnu::always_inline]] inline Rgb colourOf(engine::Complex z, const ColourTables& t) {
    double m = std::sqrt(z.re * z.re + z.im * z.im);
    if (!std::isfinite(m) || m < 1e-150) m = std::hypot(z.re, z.im); // squares over- or underflowed
    if (!std::isfinite(m) || std::isnan(z.re) || std::isnan(z.im)) {
        if (std::isinf(m)) return {255, 255, 255};
        return {128, 128, 128};
    }
    double h = turnOf(z.re, z.im, t);
    double l = std::clamp(lightnessOf(m, t), 0.03, 0.97);
    double a = 0.85 * std::min(l, 1 - l);
    double pos = h * kHueBins;
    int i = std::min(static_cast<int>(pos), kHueBins - 1);
    double f = pos - i;
    auto ramp = [&](int c) {
        const double lo = t.ramp[c][i], hi = t.ramp[c][i + 1];
        return lo + (hi - lo) * f;
    };
    return {channelByte(l - a * ramp(0)), channelByte(l - a * ramp(1)), channelByte(l - a * ramp(2))};
}

// Colours rows [rowBegin, rowEnd) of the image.
void colourRows(const engine::CompiledComplexFunction& fn, const Viewport& vp, double step, int columns,
                int rowBegin, int rowEnd, std::uint8_t* data) {
    std::vector<engine::Complex> zs(static_cast<std::size_t>(columns));
    std::vector<engine::Complex> values(zs.size());
    std::vector<double> xs(zs.size());
    const ColourTables& colours = tables();
    for (int i = 0; i < columns; ++i) xs[i] = toWorldX(vp, (i + 0.5) * step);
    for (int j = rowBegin; j < rowEnd; ++j) {
        double y = toWorldY(vp, (j + 0.5) * step);
        for (int i = 0; i < columns; ++i) zs[i] = engine::Complex(xs[i], y);
        fn.sample(zs, values);
        std::uint8_t* out = data + static_cast<std::size_t>(j) * columns * 4;
        for (int i = 0; i < columns; ++i) {
            Rgb c = colourOf(values[i], colours);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = 255;
            out += 4;
        }
    }
}

} // namespace

Rgb complexColor(engine::Complex z) { return colourOf(z, tables()); }

ColourImage complexImage(const engine::CompiledComplexFunction& fn, const Viewport& vp, double step,
                         WorkPool* pool) {
    if (!(step > 0) || !std::isfinite(step)) step = 1;
    ColourImage image;
    image.step = step;
    double w = std::isfinite(vp.width) ? vp.width : 0;
    double h = std::isfinite(vp.height) ? vp.height : 0;
    image.width = std::max(1, static_cast<int>(std::ceil(w / step)));
    image.height = std::max(1, static_cast<int>(std::ceil(h / step)));
    image.data.resize(static_cast<std::size_t>(image.width) * image.height * 4);

    // As many bands as threads at most: a row costs about the same anywhere.
    forRowBands(
        pool, static_cast<std::size_t>(image.height), static_cast<std::size_t>(image.width),
        [&](std::size_t begin, std::size_t end) {
            colourRows(fn, vp, step, image.width, static_cast<int>(begin), static_cast<int>(end),
                       image.data.data());
        },
        pool ? pool->width() : 1);
    return image;
}

} // namespace graph
