// The analysis runs on one fixed grid of 8001 samples over [−R, R] (each x
// computed from its index, so no error builds up), finds the special points
// on it and refines them with the shared bracket searches. Every tolerance
// scales with c, the median size of the function, so the answer does not
// depend on the function's units.
#include "graph/explain/explain_function.h"

#include "graph/numeric/bracket_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace graph {

const char* asymptoteSideText(AsymptoteSide side) {
    switch (side) {
    case AsymptoteSide::Both: return "both";
    case AsymptoteSide::Left: return "left";
    case AsymptoteSide::Right: return "right";
    }
    // Reached only by a value outside the enumeration; the caller still gets a valid text.
    return "both";
}

namespace {

constexpr int kSteps = 8000;

// A stretch between neighbouring cuts in the domain. With aInfinite or bInfinite set, a or b is
// merely the edge of the sampled range, and the interval is reported without an end on that side.
struct Piece {
    double a = 0, b = 0;
    bool aInfinite = false, bInfinite = false; // the piece reaches −R or R
};

// A cut of a piece: where it ends or where it is cut (an extremum, an
// inflection), with its exact form.
struct Cut {
    double x = 0;
    Recognised r;
};

// Meant for one run() per object: the steps append to the member lists without clearing them, and
// later steps read what earlier ones left. The function is held by reference and must outlive the
// object.
class Analyser {
public:
    Analyser(const engine::CompiledFunction& f, double R) : m_f(f), m_R(R), m_h(2 * R / kSteps) {}

    FunctionExplanation run();

private:
    // Turns infinities into NaN so that a sum or difference of two values cannot pass as a number.
    // Code that needs to see an infinity calls m_f directly.
    double f(double x) const {
        double y = m_f(x);
        return std::isfinite(y) ? y : std::numeric_limits<double>::quiet_NaN();
    }
    // The last sample is R itself, because -R + 8000 * h may miss it by a rounding error.
    double x(int k) const { return k == kSteps ? m_R : -m_R + k * m_h; }
    // Looks just beside t rather than at t, which separates poles from holes. For 1/x at 0 both
    // sides are about 1e9, above 1e6 * m_c with m_c = 1; for sin(x)/x both are about 1, so that is
    // a hole. Needs m_c, hence sample() first.
    bool isPole(double t) const {
        double d = 1e-9 * std::max(1.0, std::abs(t));
        double a = std::abs(m_f(t - d)), b = std::abs(m_f(t + d));
        return !std::isfinite(a) || !std::isfinite(b) || std::max(a, b) > 1e6 * m_c;
    }
    // The step must be small against the curve but large enough for the division: with values near
    // 1 and a step of 1e-3, rounding of about 1e-16 grows to about 1e-10, still far below the 1e-6
    // * m_c that callers treat as zero.
    double secondDifference(double t) const {
        double eta = 1e-3 * std::max(1.0, std::abs(t));
        return (m_f(t + eta) - 2 * m_f(t) + m_f(t - eta)) / (eta * eta);
    }
    bool excludedBetween(double a, double b) const {
        for (double e : m_excluded)
            if (e > a && e < b) return true;
        return false;
    }
    // Compares with a tolerance because the value asked for has gone through recognise(), which
    // may have shifted it slightly from the stored one.
    bool isExcluded(double v) const {
        for (double e : m_excluded)
            if (std::abs(e - v) <= 1e-6 * std::max(1.0, std::abs(v))) return true;
        return false;
    }
    void sample();
    void findExcluded();
    void findDomain(FunctionExplanation& out);
    void findPieces();
    void scanSamples();
    void findInflections();
    std::optional<double> findPeriod() const;
    std::vector<ExplainInterval> monotony(const std::vector<double>& cuts, bool concavity, int sign) const;
    void asymptotes(FunctionExplanation& out) const;
    Symmetry symmetry() const;

    const engine::CompiledFunction& m_f;
    double m_R, m_h;
    // Stays at 1 when there are no finite samples, so the tolerances built on it do not become
    // zero.
    double m_c = 1;
    std::vector<double> m_xs, m_ys;
    std::vector<char> m_finite;
    std::vector<double> m_poles, m_holes, m_excluded; // sorted
    // Filled in rising order, which the binary search in findDomain() relies on.
    std::vector<int> m_skipped;                       // non-finite samples that do not break a run
    std::vector<ExplainInterval> m_domain;
    // m_domain, m_runs and m_runInfinite get one entry each per run and share their index.
    std::vector<std::pair<double, double>> m_runs; // numeric ends of the domain intervals
    std::vector<std::pair<bool, bool>> m_runInfinite;
    std::vector<Piece> m_pieces;
    std::vector<int> m_pieceOf; // per sample: the piece it lies strictly inside, or −1
    std::vector<double> m_edgeZeros;
    std::vector<double> m_zeros, m_maxima, m_minima, m_inflections;
    bool m_straight = true;
    bool m_flat = false; // every finite sample has the same value
};

void Analyser::sample() {
    m_xs.resize(kSteps + 1);
    for (int k = 0; k <= kSteps; ++k) m_xs[k] = x(k);
    m_ys.resize(m_xs.size());
    m_f.sample(m_xs, m_ys);
    m_finite.resize(m_xs.size());
    std::vector<double> sizes;
    sizes.reserve(m_xs.size());
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t k = 0; k < m_xs.size(); ++k) {
        m_finite[k] = std::isfinite(m_ys[k]);
        if (!m_finite[k]) continue;
        sizes.push_back(std::abs(m_ys[k]));
        lo = std::min(lo, m_ys[k]);
        hi = std::max(hi, m_ys[k]);
    }
    if (!sizes.empty()) {
        auto mid = sizes.begin() + sizes.size() / 2;
        std::nth_element(sizes.begin(), mid, sizes.end());
        // The median rather than the maximum: the few huge samples beside a pole hardly move it,
        // so they do not inflate the tolerances. The floor of 1 keeps functions close to zero from
        // having tolerances below their rounding noise.
        m_c = std::max(1.0, *mid);
        m_flat = lo == hi;
    }
}

void Analyser::findExcluded() {
    // One pole can show up at two neighbouring samples, as a spike and as a jump. Finds within one
    // grid step are counted as the same pole.
    auto nearPole = [&](double t) {
        for (double p : m_poles)
            if (std::abs(p - t) <= m_h) return true;
        return false;
    };
    for (int k = 1; k < kSteps; ++k) {
        const double yl = m_ys[k - 1], y = m_ys[k], yr = m_ys[k + 1];
        // A single non-finite sample between two finite ones is a point cut out of the domain,
        // such as x = 0 for 1/x. It is remembered as skipped so that the run goes on across it.
        // Wider gaps are left to findDomain().
        if (!m_finite[k]) {
            if (m_finite[k - 1] && m_finite[k + 1]) {
                (isPole(m_xs[k]) ? m_poles : m_holes).push_back(m_xs[k]);
                m_skipped.push_back(k);
            }
            continue;
        }
        if (!m_finite[k - 1] || !m_finite[k + 1]) continue;
        // Strict on the left and not on the right, so that of two equal samples beside a pole only
        // the first counts as the spike.
        bool spike = std::abs(y) > std::abs(yl) && std::abs(y) >= std::abs(yr) && std::abs(y) > 50 * m_c;
        bool jump = oppositeSigns(y, yr) && std::abs(y - yr) > 100 * m_c;
        if (!spike && !jump) continue;
        std::optional<double> at;
        // At a pole with a sign change 1/f passes through 0, so plain bisection of the reciprocal
        // finds it.
        if (!spike) {
            auto inverse = [&](double t) { return 1 / m_f(t); };
            at = bisectSignChange(inverse, m_xs[k], m_xs[k + 1], 1 / y);
        } else {
            // Counts NaN as infinitely large, so the peak search is drawn to an undefined point
            // instead of losing its way there.
            auto size = [&](double t) {
                double v = std::abs(m_f(t));
                return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
            };
            // With a sign change to the right the pole must lie between this sample and the next,
            // so the bracket leaves out the left step.
            at = goldenSectionPeak(size, jump ? m_xs[k] : m_xs[k - 1], m_xs[k + 1], 1.0, 100);
        }
        // The sample tests only suggest candidates. A finite peak of 60 with m_c = 1 counts as a
        // spike but fails isPole(), and so does a steep continuous crossing, where the bisection
        // ends at a zero of f.
        if (at && isPole(*at) && !nearPole(*at)) m_poles.push_back(*at);
    }
    std::sort(m_poles.begin(), m_poles.end());
    m_excluded = m_poles;
    m_excluded.insert(m_excluded.end(), m_holes.begin(), m_holes.end());
    std::sort(m_excluded.begin(), m_excluded.end());
}

void Analyser::findDomain(FunctionExplanation& out) {
    auto skipped = [&](int k) { return std::binary_search(m_skipped.begin(), m_skipped.end(), k); };
    // The end of a run: between a finite sample and its non-finite neighbour,
    // halved 80 times keeping the end where f is finite.
    auto edge = [&](double finiteX, double otherX) {
        // Eighty halvings shrink one grid step to below what a double can resolve. finiteX moves
        // only to points where f is finite, so the result is one too.
        for (int i = 0; i < 80; ++i) {
            double m = 0.5 * (finiteX + otherX);
            if (std::isfinite(f(m))) finiteX = m;
            else otherX = m;
        }
        return finiteX;
    };
    int k = 0;
    while (k <= kSteps) {
        if (!m_finite[k]) {
            ++k;
            continue;
        }
        int s = k;
        while (k + 1 <= kSteps && (m_finite[k + 1] || skipped(k + 1))) ++k;
        // The run ends on a finite sample, as edge() needs: a skipped sample has a finite right
        // neighbour, so the loop above cannot stop on it.
        int e = k;
        ExplainInterval interval;
        double lo = -m_R, hi = m_R;
        if (s > 0) {
            // The numeric edge is replaced by its recognised value before asking whether the end
            // is closed. For sqrt(x - 1) the edge near 1 becomes 1, where f is 0 and the end is
            // closed; for ln(x) an edge recognised as 0 is open.
            interval.lo = recognise(edge(m_xs[s], m_xs[s - 1]), 1e-7);
            lo = interval.lo->value;
            interval.loClosed = std::isfinite(f(lo));
        }
        if (e < kSteps) {
            interval.hi = recognise(edge(m_xs[e], m_xs[e + 1]), 1e-7);
            hi = interval.hi->value;
            interval.hiClosed = std::isfinite(f(hi));
        }
        // A closed end where f is 0 is a zero the scan inside the pieces cannot see.
        for (const auto& end : {interval.lo, interval.hi}) {
            if (end && std::abs(f(end->value)) < 1e-9 * m_c) m_edgeZeros.push_back(end->value);
        }
        m_domain.push_back(interval);
        m_runs.push_back({lo, hi});
        m_runInfinite.push_back({s == 0, e == kSteps});
        k = e + 1;
    }
    // Judged on the sampled range: one run that reaches both -R and R with no pole or hole in it.
    out.allReals = m_domain.size() == 1 && !m_domain[0].lo && !m_domain[0].hi && m_excluded.empty();
}

void Analyser::findPieces() {
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        Piece p{m_runs[i].first, m_runs[i].second, m_runInfinite[i].first, m_runInfinite[i].second};
        // Cuts the run from left to right, which needs m_excluded sorted. A run over [-10, 10]
        // with poles at -1 and 1 gives (-10, -1), (-1, 1) and (1, 10); only the first keeps
        // aInfinite and only the last bInfinite.
        for (double e : m_excluded) {
            if (e <= p.a || e >= p.b) continue;
            Piece left = p;
            left.b = e;
            left.bInfinite = false;
            m_pieces.push_back(left);
            p.a = e;
            p.aInfinite = false;
        }
        m_pieces.push_back(p);
    }
    m_pieceOf.assign(m_xs.size(), -1);
    // Samples and pieces both rise, so j moves forward only. A sample exactly on an end belongs to
    // no piece, which includes the first sample at -R.
    std::size_t j = 0;
    for (int k = 0; k <= kSteps; ++k) {
        while (j < m_pieces.size() && m_pieces[j].b <= m_xs[k]) ++j;
        if (j < m_pieces.size() && m_pieces[j].a < m_xs[k] && m_xs[k] < m_pieces[j].b && m_finite[k])
            m_pieceOf[k] = int(j);
    }
}

void Analyser::scanSamples() {
    // The difference of three samples is about f'' * h * h, so this limit treats a curvature up to
    // 1e-7 * m_c as straight.
    const double bend = 1e-7 * m_c * m_h * m_h;
    for (int k = 1; k < kSteps; ++k) {
        int piece = m_pieceOf[k];
        // All three samples must lie in one piece; otherwise a bracket could span a pole, a hole
        // or the end of the domain.
        if (piece < 0 || m_pieceOf[k - 1] != piece || m_pieceOf[k + 1] != piece) continue;
        const double l = m_ys[k - 1], u = m_ys[k], d = m_ys[k + 1];
        if (std::abs(l - 2 * u + d) > bend) m_straight = false;
        // A zero that falls on a sample is taken here. The sign-change branch requires d != 0, so
        // a zero at the next sample is not found twice.
        if (u == 0) {
            // A stretch lying on the axis is not a list of zeros.
            if (l != 0 && d != 0) m_zeros.push_back(m_xs[k]);
        } else if (d != 0 && oppositeSigns(u, d)) {
            auto g = [&](double t) { return m_f(t); };
            if (auto z = bisectSignChange(g, m_xs[k], m_xs[k + 1], u)) m_zeros.push_back(*z);
        }
        // Strict on one side only, so a top made of two equal samples counts once. The minimum
        // height of 1e-12 * m_c discards ripples that come from rounding.
        bool isMax = u > l && u >= d && u - std::min(l, d) > 1e-12 * m_c;
        bool isMin = u < l && u <= d && std::max(l, d) - u > 1e-12 * m_c;
        if (!isMax && !isMin) continue;
        // An undefined point gets the worst value for the search, minus infinity for a maximum and
        // plus infinity for a minimum, so it cannot win.
        auto g = [&](double t) {
            double v = m_f(t);
            return std::isnan(v) ? -std::numeric_limits<double>::infinity() * (isMax ? 1 : -1) : v;
        };
        double at = goldenSectionPeak(g, m_xs[k - 1], m_xs[k + 1], isMax ? 1.0 : -1.0, 100);
        // A zero where the curve only touches the axis, like x^2 at 0, has no sign change and is
        // caught as an extremum of height 0. It is not added again if the zero branch has just
        // stored it.
        if (std::abs(f(at)) < 1e-9 * m_c) {
            if (m_zeros.empty() || std::abs(m_zeros.back() - at) > m_h) m_zeros.push_back(at);
        }
        (isMax ? m_maxima : m_minima).push_back(at);
    }
    m_zeros.insert(m_zeros.end(), m_edgeZeros.begin(), m_edgeZeros.end());
    std::sort(m_zeros.begin(), m_zeros.end());
}

void Analyser::findInflections() {
    // On a straight line the second difference is rounding noise, whose sign changes would look
    // like inflections.
    if (m_straight) return;
    std::optional<std::pair<double, double>> last; // x and s there
    int lastPiece = -1;
    for (int k = 0; k <= kSteps; k += 4) {
        int piece = m_pieceOf[k];
        // The last sign is forgotten at each new piece: 1/x changes its bending across 0, but a
        // pole is not an inflection.
        if (piece < 0 || piece != lastPiece) last.reset();
        lastPiece = piece;
        if (piece < 0) continue;
        double t = m_xs[k], s = secondDifference(t);
        // Values near 0 are passed over without touching last, so the bracket spans them. For x^3
        // with R = 10 the point 0 is skipped, and the signs at -0.01 and 0.01 enclose the
        // inflection.
        if (!std::isfinite(s) || std::abs(s) <= 1e-6 * m_c) continue;
        if (last && oppositeSigns(last->second, s) && !excludedBetween(last->first, t)) {
            auto g = [&](double v) { return secondDifference(v); };
            if (auto at = bisectSignChange(g, last->first, t, last->second)) m_inflections.push_back(*at);
        }
        last = {t, s};
    }
}

std::optional<double> Analyser::findPeriod() const {
    if (m_flat) return std::nullopt;
    // Extrema come before zeros because zeros may repeat more often than the function: those of
    // sin are π apart, its maxima 2π. Poles serve functions such as tan that have no extrema. Four
    // points are needed to compare at least three gaps.
    for (const std::vector<double>* list : {&m_maxima, &m_minima, &m_poles, &m_zeros}) {
        if (list->size() < 4) continue;
        double gap = (*list)[1] - (*list)[0];
        if (!(gap > 0)) continue;
        bool even = true;
        for (std::size_t i = 1; i + 1 < list->size() && even; ++i)
            even = std::abs((*list)[i + 1] - (*list)[i] - gap) <= 1e-5 * std::max(1.0, gap);
        if (!even) continue;
        // Even spacing is not enough, so the values are compared one gap apart. For sin a gap of π
        // would fail, as f(t + π) = -f(t). Probes where f is undefined are passed over, but at
        // least one has to count.
        int checked = 0;
        bool holds = true;
        for (double t : {0.3, 1.7, 2.9, -4.1, 5.3}) {
            double a = f(t), b = f(t + gap);
            if (!std::isfinite(a) || !std::isfinite(b)) continue;
            ++checked;
            if (!(std::abs(b - a) < 1e-7 * m_c)) holds = false;
        }
        if (holds && checked > 0) return gap;
    }
    return std::nullopt;
}

// The intervals of a sign of the pieces cut at `cuts`: rising (sign 1) or
// falling (−1) by the values at a quarter and three quarters, or for
// concavity by the second difference at the middle.
std::vector<ExplainInterval> Analyser::monotony(const std::vector<double>& cuts, bool concavity,
                                                int sign) const {
    std::vector<ExplainInterval> out;
    // An end without a value means the interval is unbounded there. The excluded list is checked
    // as well as f, because rounding can make f finite at a pole.
    auto end = [&](double v, bool infinite, std::optional<Recognised>& r, bool& closed) {
        if (infinite) return;
        r = recognise(v, 1e-6);
        closed = std::isfinite(f(r->value)) && !isExcluded(r->value);
    };
    for (const Piece& piece : m_pieces) {
        // The cuts must arrive sorted, since neighbours in this list become the intervals.
        std::vector<double> ends{piece.a};
        for (double c : cuts)
            if (c > piece.a && c < piece.b) ends.push_back(c);
        ends.push_back(piece.b);
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            double a = ends[i], b = ends[i + 1];
            // Stays 0 where the change is too small to call, which matches neither sign, so a flat
            // stretch appears in neither list. For x^2 on (-10, 0) the values at -2.5 and -7.5
            // give 6.25 - 56.25 < 0, so it falls.
            int s = 0;
            if (concavity) {
                double v = secondDifference(0.5 * (a + b));
                if (std::abs(v) >= 1e-6 * m_c) s = v > 0 ? 1 : -1;
            } else {
                double v = f(a + 0.75 * (b - a)) - f(a + 0.25 * (b - a));
                if (std::abs(v) >= 1e-10 * m_c) s = v > 0 ? 1 : -1;
            }
            if (s != sign) continue;
            ExplainInterval interval;
            end(a, i == 0 && piece.aInfinite, interval.lo, interval.loClosed);
            end(b, i + 2 == ends.size() && piece.bInfinite, interval.hi, interval.hiClosed);
            out.push_back(interval);
        }
    }
    return out;
}

void Analyser::asymptotes(FunctionExplanation& out) const {
    struct Tail {
        bool horizontal = false, slant = false;
        Recognised y, m, b;
    };
    // Reads four points far outside [-R, R], so the result does not depend on R. One undefined
    // value ends the search on that side, as for ln(x) on the left.
    auto tail = [&](double dir) {
        Tail t;
        std::array<double, 4> xs{1e3 * dir, 1e4 * dir, 1e5 * dir, 1e6 * dir}, ys;
        for (int i = 0; i < 4; ++i) {
            ys[i] = m_f(xs[i]);
            if (!std::isfinite(ys[i])) return t;
        }
        auto close = [](double a, double b) { return std::abs(a - b) < 1e-3 * std::max(1.0, std::abs(b)); };
        // Horizontal if the last three values agree and their steps do not grow. (2x + 1)/x gives
        // 2.0001, 2.00001, 2.000001 and is recognised near 2.
        if (close(ys[2], ys[3]) && close(ys[1], ys[2]) &&
            std::abs(ys[3] - ys[2]) <= std::abs(ys[2] - ys[1]) + 1e-12) {
            t.horizontal = true;
            t.y = recognise(ys[3], 1e-4);
            return t;
        }
        double s3 = ys[2] / xs[2], s4 = ys[3] / xs[3];
        if (!close(s3, s4) || !(std::abs(s4) > 1e-6)) return t;
        // The slope is recognised before the intercept is taken, because an error in it is
        // multiplied by up to 1e6. For x + 3 the quotient at 1e6 is 1.000003; with the slope taken
        // as 1 the intercept comes out as 3.
        t.m = recognise(s4, 1e-4);
        double b3 = ys[2] - t.m.value * xs[2], b4 = ys[3] - t.m.value * xs[3];
        if (!close(b3, b4)) return t;
        t.slant = true;
        t.b = recognise(b4, 1e-3);
        return t;
    };
    Tail right = tail(1), left = tail(-1);
    // The tails are compared by their recognised texts, since their raw values differ a little.
    // 1/x^2 gives one entry for both sides; the arctangent gives two.
    if (right.horizontal && left.horizontal && right.y.text == left.y.text) {
        out.horizontal.push_back({AsymptoteSide::Both, right.y});
    } else {
        if (left.horizontal) out.horizontal.push_back({AsymptoteSide::Left, left.y});
        if (right.horizontal) out.horizontal.push_back({AsymptoteSide::Right, right.y});
    }
    if (right.slant && left.slant && right.m.text == left.m.text && right.b.text == left.b.text) {
        out.oblique.push_back({AsymptoteSide::Both, right.m, right.b});
    } else {
        if (left.slant) out.oblique.push_back({AsymptoteSide::Left, left.m, left.b});
        if (right.slant) out.oblique.push_back({AsymptoteSide::Right, right.m, right.b});
    }
}

Symmetry Analyser::symmetry() const {
    // A constant would pass as even, but it is reported without symmetry, just as it is without a
    // period.
    if (m_flat) return Symmetry::None;
    int pairs = 0;
    bool even = true, odd = true;
    for (double t : {0.31, 0.77, 1.13, 1.91, 2.63, 3.37, 5.21}) {
        double a = f(t), b = f(-t);
        if (!std::isfinite(a) || !std::isfinite(b)) continue;
        ++pairs;
        if (!(std::abs(a - b) < 1e-9 * m_c)) even = false;
        if (!(std::abs(a + b) < 1e-9 * m_c)) odd = false;
    }
    // Too few points where both f(t) and f(-t) exist prove nothing, for instance for sqrt(x),
    // where no pair exists.
    if (pairs < 3) return Symmetry::None;
    return even ? Symmetry::Even : odd ? Symmetry::Odd : Symmetry::None;
}

// Recognised points in [0, period) (all of them without a period), merged
// where they nearly coincide.
std::vector<Recognised> listed(const std::vector<double>& xs, std::optional<double> period, double tol) {
    std::vector<Recognised> out;
    for (double v : xs) {
        // The window is shifted down by a small tolerance: a point at -1e-12 still counts as 0,
        // and one just below the period is dropped as the repeat of 0.
        if (period && (v < -1e-7 * std::max(1.0, *period) || v >= *period - 1e-7 * std::max(1.0, *period)))
            continue;
        Recognised r = recognise(v, tol);
        // Compares with the last entry only, so xs has to be sorted.
        if (!out.empty() && std::abs(out.back().value - r.value) <= 1e-6 * std::max(1.0, std::abs(r.value)))
            continue;
        out.push_back(r);
    }
    return out;
}

bool overlapsPeriod(const ExplainInterval& i, double period) {
    // A missing end counts as infinite. The comparison is strict, so an interval that only touches
    // 0 or the period is dropped.
    double lo = i.lo ? i.lo->value : -std::numeric_limits<double>::infinity();
    double hi = i.hi ? i.hi->value : std::numeric_limits<double>::infinity();
    return lo < period && hi > 0;
}

FunctionExplanation Analyser::run() {
    FunctionExplanation out;
    out.range = m_R;
    // The order is fixed: sample() sets m_c for all later tolerances, findDomain() needs the
    // skipped samples, findPieces() the runs and exclusions, and both scans need m_pieceOf.
    // findInflections() also reads m_straight from scanSamples().
    sample();
    findExcluded();
    findDomain(out);
    out.domain = m_domain;
    findPieces();
    scanSamples();
    findInflections();
    // With no values at all there is no line to call straight.
    out.straight = m_straight && !m_pieces.empty();
    // Sorted before use, because findPeriod() measures the gaps between neighbours and listed()
    // merges neighbours.
    std::sort(m_maxima.begin(), m_maxima.end());
    std::sort(m_minima.begin(), m_minima.end());
    std::sort(m_inflections.begin(), m_inflections.end());

    std::optional<double> period = findPeriod();
    if (period) out.period = recognise(*period, 1e-6);

    auto points = [&](const std::vector<double>& xs, std::vector<ExplainPoint>& to, std::size_t& count) {
        for (const Recognised& r : listed(xs, period, 1e-6)) to.push_back({r, recognise(f(r.value), 1e-7)});
        // The full count is stored before the list is cut, so a reader can tell that there are
        // more.
        count = to.size();
        if (to.size() > kExplainListCap) to.resize(kExplainListCap);
    };
    points(m_maxima, out.maxima, out.maximumCount);
    points(m_minima, out.minima, out.minimumCount);
    points(m_inflections, out.inflections, out.inflectionCount);
    out.xIntercepts = listed(m_zeros, period, 1e-6);
    out.xInterceptCount = out.xIntercepts.size();
    if (out.xIntercepts.size() > kExplainListCap) out.xIntercepts.resize(kExplainListCap);
    out.vertical = listed(m_poles, period, 1e-7);

    std::vector<double> extrema = m_maxima;
    extrema.insert(extrema.end(), m_minima.begin(), m_minima.end());
    std::sort(extrema.begin(), extrema.end());
    out.increasing = monotony(extrema, false, 1);
    out.decreasing = monotony(extrema, false, -1);
    // Neither rising nor falling on any piece; a function without a piece is not called constant.
    out.constant = !m_pieces.empty() && out.increasing.empty() && out.decreasing.empty();
    if (!m_straight) {
        out.concaveUp = monotony(m_inflections, true, 1);
        out.concaveDown = monotony(m_inflections, true, -1);
    }
    if (period) {
        // The intervals were found on the whole range and are now reduced to those that overlap
        // one period. They are kept whole, so for sin the rise from -π/2 to π/2 stays.
        for (auto* list : {&out.increasing, &out.decreasing, &out.concaveUp, &out.concaveDown})
            std::erase_if(*list, [&](const ExplainInterval& i) { return !overlapsPeriod(i, *period); });
    }

    asymptotes(out);
    out.symmetry = symmetry();
    double y0 = f(0);
    if (std::isfinite(y0)) out.yIntercept = recognise(y0);

    bool noEnds = !m_domain.empty() && std::all_of(m_domain.begin(), m_domain.end(),
                                                   [](const ExplainInterval& i) { return !i.lo && !i.hi; });
    // Excluded points are listed when the domain has no ends, so that it reads as all reals except
    // these.
    if (noEnds) {
        std::vector<Recognised> excluded = listed(m_excluded, period, 1e-7);
        // A repeating rule needs more than two exclusions on the whole range. For tan with R = 10
        // there are six, and the rule becomes π/2 with period π.
        if (period && excluded.size() >= 1 && listed(m_excluded, std::nullopt, 1e-7).size() > 2) {
            out.excludedEvery = ExcludedEvery{excluded.front(), *out.period};
        }
        out.excluded = std::move(excluded);
    }
    return out;
}

} // namespace

FunctionExplanation explainFunction(const engine::CompiledFunction& f, double R) {
    return Analyser(f, R).run();
}

} // namespace graph
