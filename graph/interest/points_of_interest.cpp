// Zeros, extrema and intersections of an explicit curve, searched on a 2 px
// grid across the view and refined by bisection and golden-section search.
#include "graph/interest/points_of_interest.h"
#include "graph/numeric/bracket_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace graph {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The curve's value where it is drawn: NaN where it is undefined or where the
// line's restriction leaves it out.
struct MaskedCurve {
    const engine::CurveGraph* curve = nullptr;
    const engine::GraphMask* mask = nullptr;

    double masked(double x, double y) const {
        if (!std::isfinite(y)) return kNaN;
        if (*mask && !(*mask)(x, y, kNaN)) return kNaN;
        return y;
    }
    double operator()(double x) const { return masked(x, curve->fn(x)); }
    std::vector<double> sample(const std::vector<double>& xs) const {
        std::vector<double> out(xs.size());
        curve->fn.sample(xs, out);
        for (std::size_t i = 0; i < xs.size(); ++i) out[i] = masked(xs[i], out[i]);
        return out;
    }
};

// Zeros of g from its samples gs at xs. A sign change between values beyond
// four view heights is a pole or a jump, not a zero, and is not searched.
// Where g stops having values between a (finite there) and b (not), when it
// runs down to 0 there: sqrt(4 - x^2) meets the axis at the end of its domain.
template <class G> std::optional<double> zeroAtDomainEnd(const G& g, double a, double b, double ga) {
    double lo = a, hi = b;
    for (int i = 0; i < 80 && lo != hi; ++i) {
        double m = 0.5 * (lo + hi);
        if (m == lo || m == hi) break;
        if (std::isfinite(g(m))) lo = m;
        else hi = m;
    }
    double v = g(lo);
    if (std::isfinite(v) && std::abs(v) < 1e-6 * std::max(1.0, std::abs(ga))) return lo;
    return std::nullopt;
}

// domainEnds: also where g runs down to 0 at the end of its domain (for a
// curve's own zeros; two curves meeting where one of them ends are not
// searched for).
template <class G>
void zerosOf(const std::vector<double>& xs, const std::vector<double>& gs, const G& g, double H,
             std::vector<double>& out, bool domainEnds) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double ga = gs[i];
        const bool last = i + 1 == xs.size();
        double gb = last ? kNaN : gs[i + 1];
        if (ga == 0) {
            // A stretch lying on the axis (or two curves that coincide) is
            // not a list of zeros; only a zero sample on its own is, also
            // at the edge of the view or of the domain.
            bool run = (i > 0 && gs[i - 1] == 0) || gb == 0;
            if (!run) out.push_back(xs[i]);
            continue;
        }
        if (last) break;
        if (domainEnds && std::isfinite(ga) != std::isfinite(gb)) {
            const bool fromLeft = std::isfinite(ga);
            if (auto end = zeroAtDomainEnd(g, fromLeft ? xs[i] : xs[i + 1], fromLeft ? xs[i + 1] : xs[i],
                                           fromLeft ? ga : gb))
                out.push_back(*end);
            continue;
        }
        if (!std::isfinite(ga) || !std::isfinite(gb)) continue;
        if (!oppositeSigns(ga, gb) || std::abs(ga) >= 4 * H || std::abs(gb) >= 4 * H) continue;
        std::optional<double> m = bisectSignChange(g, xs[i], xs[i + 1], ga);
        if (m && std::abs(g(*m)) < 1e-6 * std::max({1.0, std::abs(ga), std::abs(gb)})) out.push_back(*m);
    }
}

struct Extremum {
    double x = 0;
    bool max = false;
};

std::vector<Extremum> extremaOf(const MaskedCurve& f, const std::vector<double>& xs,
                                const std::vector<double>& ys, std::size_t count, double h, double H) {
    std::vector<Extremum> out;
    for (std::size_t i = 1; i + 1 < count; ++i) {
        double yl = ys[i - 1], y = ys[i], yr = ys[i + 1];
        if (!std::isfinite(yl) || !std::isfinite(yr) || !std::isfinite(y)) continue;
        bool isMax = y > yl && y >= yr;
        bool isMin = y < yl && y <= yr;
        if (!isMax && !isMin) continue;
        if (y == yr) {
            // Two equal samples either side of a peak make an extremum; a
            // longer flat run (a step of floor(x)) does not, nor a run that
            // goes on the same way after the tie.
            double after = i + 2 < ys.size() ? ys[i + 2] : kNaN;
            if (!std::isfinite(after) || after == y || (isMax ? after > y : after < y)) continue;
        }
        double left = xs[i - 1], right = xs[i + 1];
        double x = goldenSectionPeak(f, left, right, isMax ? 1.0 : -1.0, 90);
        // The golden section stalls wherever f is flat to the last bit; the
        // slope's sign change pins the extremum far more precisely.
        const double delta = 1e-6 * std::max(1.0, std::abs(x));
        auto slope = [&](double t) { return (f(t + delta) - f(t - delta)) / (2 * delta); };
        double lo = std::max(left, x - h), hi = std::min(right, x + h);
        double slo = slope(lo), shi = slope(hi);
        if (std::isfinite(slo) && std::isfinite(shi) && oppositeSigns(slo, shi)) {
            if (std::optional<double> root = bisectSignChange(slope, lo, hi, slo)) x = *root;
        }
        double fx = f(x);
        // Next to a pole the search runs off to huge values: not an extremum.
        if (!(std::abs(fx - y) <= H)) continue;
        out.push_back({x, isMax});
    }
    return out;
}

} // namespace

const char* interestKindText(InterestKind kind) {
    switch (kind) {
    case InterestKind::XIntercept: return "x-intercept";
    case InterestKind::YIntercept: return "y-intercept";
    case InterestKind::Max: return "max";
    case InterestKind::Min: return "min";
    case InterestKind::Intersection: return "intersection";
    }
    return "x-intercept";
}

double cleanCoordinate(double v) {
    if (!std::isfinite(v)) return v;
    double r = std::round(v);
    double out = v;
    if (std::abs(v - r) < 1e-9 * std::max(1.0, std::abs(v))) {
        out = r;
    } else {
        // Through text, so the result is the double nearest the printed value.
        std::array<char, 40> buf{};
        auto written = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 12);
        if (written.ec == std::errc()) std::from_chars(buf.data(), written.ptr, out);
    }
    return out == 0 ? 0.0 : out;
}

std::vector<PointOfInterest> findPointsOfInterest(const engine::Graphables& graphables, const Viewport& vp,
                                                  const std::string& id) {
    auto selected = std::find_if(graphables.begin(), graphables.end(),
                                 [&](const engine::Graphable& g) { return g.id == id; });
    if (selected == graphables.end()) return {};
    const auto* curve = selected->as<engine::CurveGraph>();
    if (!curve || curve->dir != engine::CurveDir::Y) return {};
    if (!(vp.scale > 0) || !(vp.width > 0) || !(vp.height > 0) || !std::isfinite(vp.cx) ||
        !std::isfinite(vp.cy))
        return {};

    const MaskedCurve f{curve, &selected->mask};
    const double h = 2 / vp.scale;
    const double x0 = xmin(vp), x1 = xmax(vp);
    const double H = ymax(vp) - ymin(vp);

    // One grid serves both searches: zeros run to xmax + h/2, extrema to xmax.
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(vp.width / 2) + 3);
    std::size_t extremaCount = 0;
    for (std::size_t k = 0;; ++k) {
        double x = x0 + static_cast<double>(k) * h;
        if (!(x <= x1 + h / 2)) break;
        if (x <= x1) extremaCount = k + 1;
        xs.push_back(x);
    }
    const std::vector<double> ys = f.sample(xs);

    std::vector<PointOfInterest> points;
    auto add = [&](double x, InterestKind kind, const std::vector<std::string>& ids) {
        double y = f(x);
        if (!std::isfinite(y)) return;
        double cx = cleanCoordinate(x);
        for (const PointOfInterest& p : points) {
            if (p.kind == kind && p.ids == ids && std::abs(p.x - cx) < 1e-7) return;
        }
        points.push_back({cx, cleanCoordinate(y), kind, ids});
    };

    const std::vector<std::string> own{selected->id};
    std::vector<double> found;
    zerosOf(xs, ys, f, H, found, true);
    for (double x : found) add(x, InterestKind::XIntercept, own);

    for (const Extremum& e : extremaOf(f, xs, ys, extremaCount, h, H)) {
        add(e.x, e.max ? InterestKind::Max : InterestKind::Min, own);
        if (std::abs(f(e.x)) < 1e-9) add(e.x, InterestKind::XIntercept, own);
    }

    if (x0 <= 0 && 0 <= x1) add(0, InterestKind::YIntercept, own);

    std::vector<double> diff(xs.size());
    for (const engine::Graphable& other : graphables) {
        if (&other == &*selected) continue;
        const auto* oc = other.as<engine::CurveGraph>();
        if (!oc || oc->dir != engine::CurveDir::Y) continue;
        const MaskedCurve g{oc, &other.mask};
        const std::vector<double> gs = g.sample(xs);
        // Differences at rounding level are zero, so the same curve written
        // twice (y = f(x) beside let f(x) = …) is seen to coincide.
        for (std::size_t i = 0; i < xs.size(); ++i) {
            diff[i] = ys[i] - gs[i];
            if (std::abs(diff[i]) <= 1e-12 * std::max(1.0, std::abs(ys[i]))) diff[i] = 0;
        }
        found.clear();
        zerosOf(
            xs, diff, [&](double x) { return f(x) - g(x); }, H, found, false);
        const std::vector<std::string> ids{selected->id, other.id};
        for (double x : found) add(x, InterestKind::Intersection, ids);
    }

    std::stable_sort(points.begin(), points.end(), [](const PointOfInterest& a, const PointOfInterest& b) {
        if (a.x != b.x) return a.x < b.x;
        return std::strcmp(interestKindText(a.kind), interestKindText(b.kind)) < 0;
    });
    return points;
}

} // namespace graph
