// Compiled functions against a hand-written C++ lambda and against the
// tree-walking evaluator, sampled as a graph samples them. The counter
// "per_eval" is the time of one evaluation.
#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/eval/evaluator.h"
#include "engine/syntax/parser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace engine;

// One pass over points() is this many evaluations. It must stay at least 2, because points()
// divides by kPoints - 1.
constexpr int kPoints = 1000;

// f and g repeat in C++ the two definitions that environment() parses. The last formula calls them
// on both sides, so a change here must be made there too, or the native and engine timings cover
// different work.
double f(double x) { return x * x - 1; }
double g(double x) { return std::sin(x) + f(x) / 2; }

// The same formula twice: text goes through the parser, native is called directly. Nothing
// compares their values, so the two are kept in step by hand.
struct Formula {
    const char* text;
    double (*native)(double);
};

// The position in this table is the benchmark argument, so argument 4 is tan(x) for the native,
// compiled, sampled and tree-walking runs alike. Inserting a row in the middle shifts the numbers
// of those after it.
const Formula kFormulas[] = {
    {"x^3 - 3x", [](double x) { return x * x * x - 3 * x; }},
    {"sin(x)cos(2x) + x/3", [](double x) { return std::sin(x) * std::cos(2 * x) + x / 3; }},
    {"sqrt(abs(x))exp(-x^2/10)", [](double x) { return std::sqrt(std::fabs(x)) * std::exp(-(x * x) / 10); }},
    {"(x^2 + 1)/(x - 2)", [](double x) { return (x * x + 1) / (x - 2); }},
    {"tan(x)", [](double x) { return std::tan(x); }},
    {"floor(x) + x^2", [](double x) { return std::floor(x) + x * x; }},
    {"ln(x^2 + 1) - arctan(x)", [](double x) { return std::log(x * x + 1) - std::atan(x); }},
    {"{x < -1: -x, x < 1: x^2, 2x - 1}", [](double x) { return x < -1  ? -x
                                                               : x < 1 ? x * x
                                                                       : 2 * x - 1; }},
    {"sin(x)*x^2 + 3x - 1", [](double x) { return std::sin(x) * x * x + 3 * x - 1; }},
    {"g(f(x)) - f(g(x))", [](double x) { return g(f(x)) - f(g(x)); }},
};
constexpr int kFormulaCount = static_cast<int>(std::size(kFormulas));

// What the formulas may refer to: x, held in a field so that BM_Evaluate can change it between
// evaluations, and the user functions. Other names come back as nullopt or null.
class BenchEnvironment final : public Environment {
public:
    std::map<std::string, std::shared_ptr<const UserFunction>> functions;
    double x = 0;

    std::optional<Value> value(const std::string& name) const override {
        if (name == "x") return Value::number(x);
        return std::nullopt;
    }
    std::shared_ptr<const UserFunction> func(const std::string& name) const override {
        auto it = functions.find(name);
        return it == functions.end() ? nullptr : it->second;
    }
};

// Built on the first call and shared from then on. The reference is mutable because BM_Evaluate
// writes x through it, so benchmarks using it can't run on several threads at once.
BenchEnvironment& environment() {
    static BenchEnvironment env = [] {
        BenchEnvironment e;
        for (const char* text : {"let f(x) = x^2 - 1", "let g(x) = sin(x) + f(x)/2"}) {
            Statement s = parseStatement(text);
            // A text added to the list above has to be a definition with parameters, since both
            // the statement and its parameter list are dereferenced here.
            const auto& def = *s.as<DefineStatement>();
            e.functions[def.name] = std::make_shared<UserFunction>(UserFunction{*def.params, def.body});
        }
        return e;
    }();
    return env;
}

// Declares x as the one variable; planeFunction() replaces that list with x and y. The lookup
// needs no capture because the environment is static.
CompileContext context() {
    CompileContext c;
    c.vars = {"x"};
    c.func = [](const std::string& name) { return environment().func(name); };
    return c;
}

// Evenly spaced from -5 (j = 0) to 5 (j = 999), both ends included. x = 2 would need j = 699.3, so
// the pole of (x^2 + 1)/(x - 2) is never sampled.
const std::vector<double>& points() {
    static const std::vector<double> xs = [] {
        std::vector<double> v;
        for (int j = 0; j < kPoints; ++j) v.push_back(-5 + 10.0 * j / (kPoints - 1));
        return v;
    }();
    return xs;
}

// Rate and invert together give elapsed time / (iterations * count): 2000 iterations of 1000
// points in one second show as 500 ns. Call it after the timing loop, when iterations() is final,
// with the exact number of evaluations in one pass.
void perEvaluation(benchmark::State& state, int count) {
    state.counters["per_eval"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Native(benchmark::State& state) {
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.text);
    for (auto _ : state)
        for (double x : points()) benchmark::DoNotOptimize(formula.native(x));
    perEvaluation(state, kPoints);
}
BENCHMARK(BM_Native)->DenseRange(0, kFormulaCount - 1);

void BM_Compiled(benchmark::State& state) {
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.text);
    // Parsed and compiled before the loop, so only the calls are timed; BM_CompileReal times the
    // compilation.
    CompiledFunction fn = compileReal(parseExpression(formula.text), context());
    for (auto _ : state)
        for (double x : points()) benchmark::DoNotOptimize(fn(x));
    perEvaluation(state, kPoints);
}
BENCHMARK(BM_Compiled)->DenseRange(0, kFormulaCount - 1);

void BM_CompiledSample(benchmark::State& state) {
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.text);
    CompiledFunction fn = compileReal(parseExpression(formula.text), context());
    std::vector<double> out(points().size());
    for (auto _ : state) {
        fn.sample(points(), out);
        // Letting the buffer's address escape and then clobbering memory makes the compiler treat
        // the stored results as read, so the writes can't be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perEvaluation(state, kPoints);
}
BENCHMARK(BM_CompiledSample)->DenseRange(0, kFormulaCount - 1);

void BM_Evaluate(benchmark::State& state) {
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.text);
    NodePtr tree = parseExpression(formula.text);
    BenchEnvironment& env = environment();
    EngineSettings settings;
    for (auto _ : state) {
        for (double x : points()) {
            env.x = x;
            benchmark::DoNotOptimize(evaluate(tree, env, settings));
        }
    }
    perEvaluation(state, kPoints);
}
BENCHMARK(BM_Evaluate)->DenseRange(0, kFormulaCount - 1);

// Parsing stays outside the loop. One iteration compiles the whole table, so the items per second
// are single compilations.
void BM_CompileReal(benchmark::State& state) {
    std::vector<NodePtr> trees;
    for (const auto& formula : kFormulas) trees.push_back(parseExpression(formula.text));
    CompileContext c = context();
    for (auto _ : state)
        for (const auto& tree : trees) benchmark::DoNotOptimize(compileReal(tree, c));
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_CompileReal);

// The complex benchmarks register the literal range 0 to 3, so a formula added here runs only once
// those ranges are widened.
const char* const kComplexFormulas[] = {"z^2", "sin(z)", "exp(1/z)", "(z^3 - 1)/(z^2 + i)"};

void BM_CompiledComplex(benchmark::State& state) {
    const char* text = kComplexFormulas[state.range(0)];
    state.SetLabel(text);
    CompiledComplexFunction fn = compileComplex(parseExpression(text), ComplexCompileContext{});
    std::vector<Complex> zs;
    // A 32 x 32 grid over -2 to 2 on both axes. The even count straddles zero (j = 15 gives about
    // -0.065, j = 16 about 0.065), so exp(1/z) is never evaluated at z = 0.
    for (int j = 0; j < 32; ++j)
        for (int k = 0; k < 32; ++k) zs.emplace_back(-2 + 4.0 * j / 31, -2 + 4.0 * k / 31);
    for (auto _ : state)
        for (Complex z : zs) benchmark::DoNotOptimize(fn(z));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(zs.size()));
    perEvaluation(state, static_cast<int>(zs.size()));
}
BENCHMARK(BM_CompiledComplex)->DenseRange(0, 3);

void BM_CompiledComplexSample(benchmark::State& state) {
    const char* text = kComplexFormulas[state.range(0)];
    state.SetLabel(text);
    CompiledComplexFunction fn = compileComplex(parseExpression(text), ComplexCompileContext{});
    std::vector<Complex> zs;
    for (int j = 0; j < 32; ++j)
        for (int k = 0; k < 32; ++k) zs.emplace_back(-2 + 4.0 * j / 31, -2 + 4.0 * k / 31);
    std::vector<Complex> out(zs.size());
    for (auto _ : state) {
        fn.sample(zs, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(zs.size()));
    perEvaluation(state, static_cast<int>(zs.size()));
}
BENCHMARK(BM_CompiledComplexSample)->DenseRange(0, 3);

// Implicit plots over a 320 x 205 grid of cell centres: row by row, and as
// one grid that does work on x alone or y alone once per column or row.
const char* const kPlaneFormulas[] = {"x^2 + y^2 - 9 - sin(3x) sin(3y)", "sin(x y) - 0.5", "x^2 + y^2 - 9",
                                      "{x < y: x^2, y^2} - 4"};

// Both ends of each range are included, and y runs downwards from 5 to -5. out is stored row by
// row: the value for column i and row j is at j * 320 + i, 65600 values in all.
struct PlaneGrid {
    std::vector<double> xs, ys, out;
    PlaneGrid() {
        for (int i = 0; i < 320; ++i) xs.push_back(-8 + 16.0 * i / 319);
        for (int j = 0; j < 205; ++j) ys.push_back(5 - 10.0 * j / 204);
        out.resize(xs.size() * ys.size());
    }
};

CompiledFunction planeFunction(const char* text) {
    CompileContext c = context();
    // The order matters: the callers pass the x values first and the y values second.
    c.vars = {"x", "y"};
    return compileReal(parseExpression(text), c);
}

void BM_CompiledPlaneRows(benchmark::State& state) {
    const char* text = kPlaneFormulas[state.range(0)];
    state.SetLabel(text);
    CompiledFunction fn = planeFunction(text);
    PlaneGrid grid;
    for (auto _ : state) {
        // Each call takes 320 x values with a single y and fills that row's slice of out; row 2
        // covers elements 640 to 959.
        for (std::size_t j = 0; j < grid.ys.size(); ++j)
            fn.sample(grid.xs, std::span<const double>(&grid.ys[j], 1),
                      std::span<double>(grid.out).subspan(j * grid.xs.size(), grid.xs.size()));
        benchmark::DoNotOptimize(grid.out.data());
        benchmark::ClobberMemory();
    }
    perEvaluation(state, static_cast<int>(grid.out.size()));
}
BENCHMARK(BM_CompiledPlaneRows)->DenseRange(0, 3);

// Same formulas, grid and evaluation count as BM_CompiledPlaneRows, so the two per_eval figures
// compare directly.
void BM_CompiledPlaneGrid(benchmark::State& state) {
    const char* text = kPlaneFormulas[state.range(0)];
    state.SetLabel(text);
    CompiledFunction fn = planeFunction(text);
    PlaneGrid grid;
    for (auto _ : state) {
        fn.sampleGrid(grid.xs, grid.ys, grid.out);
        benchmark::DoNotOptimize(grid.out.data());
        benchmark::ClobberMemory();
    }
    perEvaluation(state, static_cast<int>(grid.out.size()));
}
BENCHMARK(BM_CompiledPlaneGrid)->DenseRange(0, 3);

} // namespace
