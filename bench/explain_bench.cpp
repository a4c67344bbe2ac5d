// The explanation of one selected function over −50 ≤ x ≤ 50: the sheet's
// examples, a fast wave and the hard cases that must still answer quickly.
#include "graph/explain/explain_function.h"

#include "engine/compile/compiled_function.h"
#include "engine/syntax/parser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFormulas = {
    "1/(x - 2)", "(x^2 - 1)/(x - 1)", "sin(x)",   "tan(x)",       "x^2",      "2x + 1",
    "sqrt(x)",   "sin(100x)",         "sin(x^2)", "floor(1e9 x)", "sin(1/x)", "x^1000",
};

void BM_ExplainFunction(benchmark::State& state) {
    const std::string& formula = kFormulas[static_cast<std::size_t>(state.range(0))];
    engine::CompileContext context;
    context.vars = {"x"};
    engine::CompiledFunction f = engine::compileReal(engine::parseExpression(formula), context);
    state.SetLabel(formula);
    for (auto _ : state) benchmark::DoNotOptimize(graph::explainFunction(f));
}
BENCHMARK(BM_ExplainFunction)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

} // namespace
