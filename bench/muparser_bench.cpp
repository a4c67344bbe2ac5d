// The eight plotting formulas of compile_bench evaluated by muparser, a
// well-known expression evaluator, for comparison (same points, same order).
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <vector>

namespace {

// Measures muparser on one formula per benchmark argument, evaluating it at 1000 fixed points in
// each iteration. The parser is set up once and reads x through a pointer, so the loop just stores
// a new x and evaluates again.
const char* const kFormulas[] = {
    "x^3 - 3*x",
    "sin(x)*cos(2*x) + x/3",
    "sqrt(abs(x))*exp(-x^2/10)",
    "(x^2 + 1)/(x - 2)",
    "tan(x)",
    "floor(x) + x^2",
    "ln(x^2 + 1) - atan(x)",
    "x < -1 ? -x : (x < 1 ? x^2 : 2*x - 1)",
};

// std::floor is overloaded; this gives DefineFun one plain function of a double.
double floorOf(double x) { return std::floor(x); }

const std::vector<double>& points() {
    static const std::vector<double> xs = [] {
        std::vector<double> out;
        // Both ends are included: k = 0 gives -10 and k = 999 gives 10.
        for (int k = 0; k < 1000; ++k) out.push_back(-10 + 20.0 * k / 999);
        return out;
    }();
    return xs;
}

void BM_MuParser(benchmark::State& state) {
    mu::Parser parser;
    double x = 0;
    parser.DefineVar("x", &x);
    parser.DefineFun("floor", floorOf);
    parser.SetExpr(kFormulas[state.range(0)]);
    state.SetLabel(kFormulas[state.range(0)]);
    for (auto _ : state)
        for (double p : points()) {
            x = p;
            benchmark::DoNotOptimize(parser.Eval());
        }
    // The inverted rate is seconds per evaluation: 100 iterations in 0.01 s are 100,000
    // evaluations, shown as 100 ns.
    state.counters["per_eval"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Both bounds are included and index kFormulas, so a ninth formula needs the upper bound raised to
// 8.
BENCHMARK(BM_MuParser)->DenseRange(0, 7);

} // namespace
