// Bracketed one-dimensional searches over a function that may be undefined in
// places: bisection of a sign change and golden-section search for a peak.
// Shared by the points of interest and the graph explanation.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace graph {

inline bool oppositeSigns(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

// A root of g in [a, b] where g(a) = ga and g(b) have opposite signs; an
// exact zero met on the way is returned at once. At most 80 halvings, until
// the bracket is below 1e-13·max(1, |a|). Nothing when g is undefined at a
// midpoint.
template <class G> std::optional<double> bisectSignChange(const G& g, double a, double b, double ga) {
    double lo = a, hi = b, glo = ga;
    const double tol = 1e-13 * std::max(1.0, std::abs(a));
    for (int i = 0; i < 80 && hi - lo >= tol; ++i) {
        double m = 0.5 * (lo + hi);
        double gm = g(m);
        if (gm == 0) return m;
        if (std::isnan(gm)) return std::nullopt;
        if ((gm < 0) == (glo < 0)) {
            lo = m;
            glo = gm;
        } else {
            hi = m;
        }
    }
    return 0.5 * (lo + hi);
}

// The x in [lo, hi] where sign·f is largest, for a single peak; at most
// maxSteps steps, until the bracket is below 1e-12·max(1, |lo|).
template <class F> double goldenSectionPeak(const F& f, double lo, double hi, double sign, int maxSteps) {
    const double r = (std::sqrt(5.0) - 1) / 2;
    double a = lo, b = hi;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = sign * f(c), fd = sign * f(d);
    for (int i = 0; i < maxSteps && b - a > 1e-12 * std::max(1.0, std::abs(a)); ++i) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - r * (b - a);
            fc = sign * f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + r * (b - a);
            fd = sign * f(d);
        }
    }
    return 0.5 * (a + b);
}

} // namespace graph
