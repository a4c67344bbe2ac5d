/*
 * Collects the relations that choose cases in an expression tree, and separately locates the
 * breakpoints of a compiled curve. findEdges takes conditions already compiled to differences, not
 * the relations themselves. It samples each one, bisects its sign changes, merges the points
 * found, then compares the curve just left, just right and at each point to decide on cuts and
 * dots.
 */
#include "engine/program/graph_edges.h"

#include "engine/syntax/node_children.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {

// Descends through and/or only; a condition of another form adds nothing.
void collectRelations(const NodePtr& condition, std::vector<const RelNode*>& out) {
    if (const auto* rel = condition->as<RelNode>()) {
        out.push_back(rel);
        return;
    }
    const auto* call = condition->as<CallNode>();
    if (call && (call->name == "and" || call->name == "or"))
        for (const auto& a : call->args) collectRelations(a, out);
}

// Inlined formulas share subtrees; each shared one is walked once.
void walk(const NodePtr& tree, std::vector<const RelNode*>& out, std::unordered_set<const Node*>& seen) {
    if (!seen.insert(tree.get()).second) return;
    if (const auto* call = tree->as<CallNode>(); call && call->primes == 0) {
        if (call->name == "piecewise") {
            // Arguments alternate condition and value, and the bound skips a trailing default: of
            // five arguments, 0 and 2 are conditions and 4 is the default.
            for (size_t k = 0; k + 1 < call->args.size(); k += 2) collectRelations(call->args[k], out);
        } else if (call->name == "if" && !call->args.empty()) {
            collectRelations(call->args[0], out);
        }
    }
    forEachChild(*tree, [&](const NodePtr& child) { walk(child, out, seen); });
}

// Non-finite values are never close, not even two equal infinities.
bool close(double a, double b, double s) {
    return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-5 * s;
}

} // namespace

std::vector<const RelNode*> caseConditions(const NodePtr& tree) {
    std::vector<const RelNode*> out;
    std::unordered_set<const Node*> seen;
    walk(tree, out, seen);
    return out;
}

// Smaller denominators are tried first, so 0.75 gives 3/4, not 6/8. NaN fails every comparison and
// comes back unchanged.
double snapSmallFraction(double t) {
    for (int d = 1; d <= 64; ++d) {
        double k = std::round(t * d) / d;
        if (std::fabs(t - k) < 1e-10 * std::max(1.0, std::fabs(t))) return k;
    }
    return t;
}

Edges findEdges(const CompiledFunction& f, const std::vector<CompiledFunction>& gs, double a, double b) {
    constexpr int kSamples = 600;
    std::vector<double> found;
    std::vector<double> xs(kSamples + 1), vs(kSamples + 1);
    for (int k = 0; k <= kSamples; ++k) xs[k] = a + (b - a) * k / kSamples;
    for (const auto& g : gs) {
        g.sample(xs, vs);
        for (int k = 0; k < kSamples; ++k) {
            double p = vs[k], q = vs[k + 1];
            // A zero on a sample counts for the interval it starts. The q != 0 test below leaves a
            // zero at the right end to the next interval, or to the check after the loop for the
            // last sample.
            if (p == 0) {
                found.push_back(xs[k]);
            } else if (std::isfinite(p) && std::isfinite(q) && (p < 0) != (q < 0) && q != 0) {
                double lo = xs[k], hi = xs[k + 1], glo = p;
                double mid = (lo + hi) / 2;
                for (int step = 0; step < 80 && hi - lo > 1e-14 * std::max(1.0, std::fabs(lo)); ++step) {
                    mid = (lo + hi) / 2;
                    double gm = g(mid);
                    if (gm == 0) break;
                    if ((gm < 0) == (glo < 0)) {
                        lo = mid;
                        glo = gm;
                    } else {
                        hi = mid;
                    }
                    mid = (lo + hi) / 2;
                }
                found.push_back(snapSmallFraction(mid));
            }
        }
        if (vs[kSamples] == 0) found.push_back(xs[kSamples]);
    }
    // Positions equal to 9 decimals are one breakpoint; the kept value is
    // the unrounded one, so 1/3 stays 1/3 rather than 0.333333333.
    auto key = [](double t) { return std::round(t * 1e9) / 1e9; };
    // Sorting must come first, since unique compares neighbours only.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(), [&](double p, double q) { return key(p) == key(q); }),
                found.end());

    Edges edges;
    for (double t0 : found) {
        double t = snapSmallFraction(t0);
        double h = 1e-7 * std::max(1.0, std::fabs(t));
        double L = f(t - h), R = f(t + h), V = f(t);
        // The floor of 1 keeps the tolerance absolute for small values; larger ones make it
        // relative.
        double s = 1;
        for (double v : {L, R, V})
            if (std::isfinite(v)) s = std::max(s, std::fabs(v));
        bool jump = !close(L, R, s) && (std::isfinite(L) || std::isfinite(R));
        // With L = R = 2 and V = 5 there is no jump, but the point is isolated: it gets a filled
        // dot at 5 and one open dot at 2, as the second side is already known.
        bool isolated = (std::isfinite(V) && !close(V, L, s) && !close(V, R, s)) ||
                        (!std::isfinite(V) && (std::isfinite(L) || std::isfinite(R)));
        if (!jump && !isolated) continue;
        if (jump) edges.cuts.push_back(t);
        if (std::isfinite(V)) edges.dots.push_back({t, V, false});
        for (double side : {L, R}) {
            // A side that meets V is covered by the filled dot. For L = 0 and V = R = 1, only 0
            // gets an open dot.
            if (!std::isfinite(side) || close(side, V, s)) continue;
            bool known = std::any_of(edges.dots.begin(), edges.dots.end(),
                                     [&](const EdgeDot& d) { return d.t == t && close(d.v, side, s); });
            if (!known) edges.dots.push_back({t, side, true});
        }
    }
    return edges;
}

} // namespace engine
