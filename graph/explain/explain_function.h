// The explanation of a curve y = f(x): its domain, period, intercepts,
// monotony, extrema, concavity, asymptotes and symmetry, found numerically
// over −R ≤ x ≤ R and written in exact form where one is recognised.
#pragma once

#include "engine/compile/compiled_function.h"
#include "graph/explain/recognise.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace graph {

struct ExplainInterval {
    std::optional<Recognised> lo, hi; // none for −∞ / +∞
    bool loClosed = false, hiClosed = false;
};

struct ExplainPoint {
    Recognised x, y;
};

enum class AsymptoteSide { Both, Left, Right };
const char* asymptoteSideText(AsymptoteSide side); // "both", "left", "right"

struct HorizontalAsymptote {
    AsymptoteSide side = AsymptoteSide::Both;
    Recognised y;
};

struct ObliqueAsymptote {
    AsymptoteSide side = AsymptoteSide::Both;
    Recognised m, b;
};

enum class Symmetry { None, Even, Odd };

struct ExcludedEvery {
    Recognised start, step;
};

// At most this many zeros, extrema and inflections are listed; the counts
// keep how many there are.
inline constexpr std::size_t kExplainListCap = 12;

struct FunctionExplanation {
    double range = 50;
    std::vector<ExplainInterval> domain;
    bool allReals = false;
    std::vector<Recognised> excluded;
    std::optional<ExcludedEvery> excludedEvery;
    std::optional<Recognised> yIntercept;
    std::vector<Recognised> xIntercepts;
    std::vector<ExplainInterval> increasing, decreasing;
    bool constant = false;
    std::vector<ExplainPoint> maxima, minima, inflections;
    std::vector<ExplainInterval> concaveUp, concaveDown;
    bool straight = false;
    std::vector<Recognised> vertical;
    std::vector<HorizontalAsymptote> horizontal;
    std::vector<ObliqueAsymptote> oblique;
    Symmetry symmetry = Symmetry::None;
    std::optional<Recognised> period;
    // Before the cap (after the restriction to one period).
    std::size_t xInterceptCount = 0, maximumCount = 0, minimumCount = 0, inflectionCount = 0;
};

FunctionExplanation explainFunction(const engine::CompiledFunction& f, double R = 50);

} // namespace graph
