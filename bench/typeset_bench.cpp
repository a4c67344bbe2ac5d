// Typesetting cost: a typical result line must lay out well under 0.2 ms,
// and a cached formula should cost a hash lookup.
#include "typeset/layout/formula_layout.h"

#include <benchmark/benchmark.h>

namespace {

// Times typesetTex on a plain line, a display formula and a matrix with cases, passing the TeX
// text anew on each iteration, then times fetching a formula through a FormulaCache.
void BM_LayoutResultLine(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(typeset::typesetTex("f\\left(x\\right)=x^{2}+2x+1"));
}
BENCHMARK(BM_LayoutResultLine)->Unit(benchmark::kMicrosecond);

// The options are set up once, outside the loop, so only the layout in display mode is timed.
void BM_LayoutQuadraticFormulaDisplay(benchmark::State& state) {
    typeset::LayoutOptions options;
    options.display = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(typeset::typesetTex("x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}", options));
}
BENCHMARK(BM_LayoutQuadraticFormulaDisplay)->Unit(benchmark::kMicrosecond);

void BM_LayoutMatrixAndCases(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(typeset::typesetTex("\\begin{pmatrix}1&2&3\\\\4&5&6\\\\7&8&9\\end{pmatrix}+"
                                                     "\\begin{cases}-x&(x<0)\\\\x&\\end{cases}"));
}
BENCHMARK(BM_LayoutMatrixAndCases)->Unit(benchmark::kMicrosecond);

void BM_CachedFormula(benchmark::State& state) {
    // Must stay outside the loop: only the first get can then find the cache empty, and its cost
    // is spread over the run's iterations.
    typeset::FormulaCache cache;
    for (auto _ : state) benchmark::DoNotOptimize(cache.get("\\int_{0}^{1}x^{2}\\,\\mathrm{d}x", false));
}
BENCHMARK(BM_CachedFormula)->Unit(benchmark::kMicrosecond);

} // namespace
