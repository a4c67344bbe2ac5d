// Explicit curves sampled along the screen. All regular samples are taken
// in one batch; the walk then splits at cuts, undefined or masked values,
// poles and jumps.
#include "graph/scene/curve_sampling.h"

#include "graph/scene/polyline_collector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

// Leaves four view widths on either side: a width of 800 allows -3200 to 4000. Values near a pole
// stay bounded while still lying far outside the view.
double clampScreenX(const Viewport& vp, double px) { return std::clamp(px, -4 * vp.width, 5 * vp.width); }
double clampScreenY(const Viewport& vp, double py) { return std::clamp(py, -4 * vp.height, 5 * vp.height); }

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two screen axes of one curve: "along" follows the independent
// variable, "across" shows the value.
struct Axes {
    // Held by reference, so an Axes must not outlive the viewport it was made from.
    const Viewport& vp;
    bool byX; // dir Y: along is screen x

    double world(double s) const { return byX ? toWorldX(vp, s) : toWorldY(vp, s); }
    double along(double t) const { return byX ? toScreenX(vp, t) : toScreenY(vp, t); }
    // Clamped, unlike `along`, because a function's value can be arbitrarily large.
    double across(double v) const {
        return byX ? clampScreenY(vp, toScreenY(vp, v)) : clampScreenX(vp, toScreenX(vp, v));
    }
};

// Polylines of (along, across) samples, written as screen (x, y).
class PolylineBuilder {
public:
    explicit PolylineBuilder(bool byX) : m_byX(byX) {}

    // Callers work in (along, across) order throughout; the swap to screen x, y happens only here.
    void append(double s, double a) {
        if (m_byX) m_lines.add(s, a);
        else m_lines.add(a, s);
    }
    void end() { m_lines.end(); }
    std::vector<Polyline> finish() { return m_lines.take(); }

private:
    bool m_byX;
    PolylineCollector m_lines;
};

// Absolute near zero and relative beyond 1: t = 0.2 gives 1e-7, t = 5000 gives 0.0005. A fixed
// offset would vanish in rounding for large t.
double tolerance(double t) { return 0.0000001 * std::max(1.0, std::fabs(t)); }

} // namespace

std::vector<Polyline> sampleCurve(const engine::CompiledFunction& fn, engine::CurveDir dir,
                                  const Viewport& vp, double step, const engine::GraphMask& mask,
                                  const std::vector<double>& cuts, const std::vector<double>& dotParams,
                                  double beyond) {
    const bool byX = dir == engine::CurveDir::Y;
    const Axes axes{vp, byX};
    const double n = byX ? vp.width : vp.height;
    const double e = byX ? vp.height : vp.width;
    // The negated test also rejects a NaN step, which would otherwise reach the sample count.
    if (!(step > 0) || !std::isfinite(n) || !(n >= 0)) return {};

    // Steps sampled before the first edge (and as many after the last).
    const double extra = beyond > 0 && std::isfinite(beyond) ? std::min(std::ceil(beyond / step), 64.0) : 0.0;
    // A length of 800 with step 1 gives 801 samples, both edges included. With step 4 and `beyond`
    // 10, `extra` is 3, adding six samples in all.
    const auto count = static_cast<std::size_t>(std::floor((n + step / 2) / step) + 1 + 2 * extra);
    auto along = [&](std::size_t k) { return (static_cast<double>(k) - extra) * step; };
    std::vector<double> params(count), values(count);
    for (std::size_t k = 0; k < count; ++k) params[k] = axes.world(along(k));
    fn.sample(params, values);

    // Samples that fall on an isolated value take the line's value beside it.
    for (double d : dotParams) {
        // A sample on an isolated value would draw a spike to the dot. As the sample lies within
        // tau of d, moving 2 tau to the right clears d by at least tau; the left side is tried
        // when the right is undefined.
        double tau = tolerance(d);
        for (std::size_t k = 0; k < count; ++k) {
            if (std::fabs(params[k] - d) > tau) continue;
            double v = fn(params[k] + 2 * tau);
            values[k] = std::isfinite(v) ? v : fn(params[k] - 2 * tau);
        }
    }

    std::vector<double> cutAt;
    cutAt.reserve(cuts.size());
    for (double c : cuts) cutAt.push_back(axes.along(c));
    // Cuts are visited in screen order, which for dir X runs against increasing y. Sorting indices
    // keeps each cut's exact world value at hand for evaluating beside it.
    std::vector<std::size_t> cutOrder(cuts.size());
    for (std::size_t i = 0; i < cutOrder.size(); ++i) cutOrder[i] = i;
    std::sort(cutOrder.begin(), cutOrder.end(),
              [&](std::size_t a, std::size_t b) { return cutAt[a] < cutAt[b]; });
    std::size_t nextCut = 0;

    PolylineBuilder out(byX);
    bool hasPrev = false;
    double prevS = 0, prevV = 0, prevA = 0;

    for (std::size_t k = 0; k < count; ++k) {
        const double s = along(k);
        bool skipSample = false;
        // Several cuts may fall between two samples, and each is handled before the sample itself.
        // `nextCut` only moves forward, so a cut is never applied twice.
        while (nextCut < cutOrder.size() && cutAt[cutOrder[nextCut]] <= s + 0.000001) {
            const double c = cuts[cutOrder[nextCut]];
            const double cs = cutAt[cutOrder[nextCut]];
            ++nextCut;
            if (!(cs >= along(0))) continue;
            const double tau = tolerance(c);
            // Walking down the screen means walking down in y for dir X.
            const double firstSide = byX ? c - tau : c + tau;
            const double secondSide = byX ? c + tau : c - tau;
            // Both branches are carried right up to the cut using values taken just beside it, so
            // no gap of up to a step is left. An undefined side simply adds no point.
            double before = fn(firstSide);
            if (hasPrev && std::isfinite(before)) out.append(cs, axes.across(before));
            out.end();
            hasPrev = false;
            double after = fn(secondSide);
            if (std::isfinite(after)) {
                out.append(cs, axes.across(after));
                hasPrev = true;
                prevS = cs;
                prevV = after;
                prevA = axes.across(after);
            }
            // A sample on the cut itself is dropped: the two side values already stand for it, and
            // its own value may belong to neither branch.
            if (std::fabs(cs - s) <= 0.000001) skipSample = true;
        }
        if (skipSample) continue;

        const double p = params[k];
        double v = values[k];
        if (std::isfinite(v) && mask) {
            bool inside = byX ? mask(p, v, kNaN) : mask(v, p, kNaN);
            if (!inside) v = kNaN;
        }
        if (!std::isfinite(v)) {
            out.end();
            hasPrev = false;
            continue;
        }
        const double a = axes.across(v);
        // A move of more than half the view is either a steep stretch or a break, and the midpoint
        // decides. Between -40 and 60, a middle value of 8 keeps the line joined; 900 or NaN
        // splits it. The test uses unclamped values, since clamping could make a pole look
        // ordinary.
        if (hasPrev && std::fabs(a - prevA) > e / 2) {
            double mid = fn(axes.world((prevS + s) / 2));
            bool between = std::isfinite(mid) && mid >= std::min(prevV, v) && mid <= std::max(prevV, v);
            if (!between) out.end();
        }
        out.append(s, a);
        hasPrev = true;
        prevS = s;
        prevV = v;
        prevA = a;
    }
    return out.finish();
}

} // namespace graph
