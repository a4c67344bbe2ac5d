// Frame costs of the special plots at a typical window size (1280×820):
// the complex colouring, a vector field with solution curves, and point
// labels placed among each other.
#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/syntax/parser.h"
#include "graph/plots/complex_colouring.h"
#include "graph/plots/point_labels.h"
#include "graph/plots/special_plots.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the special plots by calling the graph code directly, without a window. Formulas are
// compiled and graphables built before each loop, so an iteration covers just the making of an
// image or scene. The complex images share one work pool, while the last two benchmarks split that
// work into evaluation and colour on the calling thread.
const graph::Viewport kView{0, 0, 40, 1280, 820};

// One pool for the run, as the window keeps one, as wide as the cores the
// process may use (taskset -c 0 for one core, -c 0,1 for two).
graph::WorkPool* pool() {
    // A local static is built on the first call, so every complex image benchmark reuses the same
    // pool and its start-up is not repeated per frame.
    static graph::WorkPool shared(graph::WorkPool::helpersForThisProcess());
    return &shared;
}

// Takes x and y even where the formula uses one of them, as the field's "y" does, so both
// components are called alike.
engine::CompiledFunction realFn(const std::string& formula) {
    engine::CompileContext context;
    context.vars = {"x", "y"};
    return engine::compileReal(engine::parseExpression(formula), context);
}

void BM_ComplexImageStep2(benchmark::State& state) {
    auto fn = engine::compileComplex(engine::parseExpression("(z^3 - 1)/(z^2 + i)"),
                                     engine::ComplexCompileContext{});
    for (auto _ : state) {
        graph::ColourImage image = graph::complexImage(fn, kView, 2, pool());
        benchmark::DoNotOptimize(image.data.data());
    }
}
// Real time is used because helper threads share the work; the CPU time of the calling thread
// would leave their part out.
BENCHMARK(BM_ComplexImageStep2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame for f(z) = z: the colouring alone, nearly no evaluation.
void BM_ComplexImageIdentityStep2(benchmark::State& state) {
    auto fn = engine::compileComplex(engine::parseExpression("z"), engine::ComplexCompileContext{});
    for (auto _ : state) {
        graph::ColourImage image = graph::complexImage(fn, kView, 2, pool());
        benchmark::DoNotOptimize(image.data.data());
    }
}
BENCHMARK(BM_ComplexImageIdentityStep2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same formula as the step 2 benchmark, so the two times show what the finer step costs.
void BM_ComplexImageExportStep1(benchmark::State& state) {
    auto fn = engine::compileComplex(engine::parseExpression("(z^3 - 1)/(z^2 + i)"),
                                     engine::ComplexCompileContext{});
    for (auto _ : state) {
        graph::ColourImage image = graph::complexImage(fn, kView, 1, pool());
        benchmark::DoNotOptimize(image.data.data());
    }
}
BENCHMARK(BM_ComplexImageExportStep1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The field is (y, -sin(x) - 0.2y), a damped pendulum, with four seeds for solution curves. Each
// iteration starts from an empty scene, so nothing is carried over from the one before.
void BM_VectorFieldWithSeeds(benchmark::State& state) {
    engine::FieldGraph field;
    field.vector = true;
    field.p = realFn("y");
    field.q = realFn("-sin(x) - 0.2y");
    field.seeds = {{1, 0}, {-2, 1}, {0, 3}, {4, -2}};
    engine::Graphable g;
    g.id = "f";
    g.data = field;
    for (auto _ : state) {
        graph::Scene scene;
        graph::addSpecialPlot(scene, g, kView, graph::SceneOptions{});
        benchmark::DoNotOptimize(scene.curves.data());
    }
}
BENCHMARK(BM_VectorFieldWithSeeds)->Unit(benchmark::kMillisecond);

void BM_FiftyPointLabels(benchmark::State& state) {
    engine::Graphables points;
    for (int k = 0; k < 50; ++k) {
        engine::Graphable g;
        g.id = "p" + std::to_string(k);
        g.label = "P" + std::to_string(k);
        // Ten columns by five rows, 1.5 apart; k / 10 is integer division and gives the row. For k
        // = 37 the point is (7 * 1.5 - 7, 3 * 1.5 - 3) = (3.5, 1.5).
        g.data = engine::PointGraph{(k % 10) * 1.5 - 7, (k / 10) * 1.5 - 3, false};
        points.push_back(std::move(g));
    }
    for (auto _ : state) {
        graph::Scene scene;
        scene.width = kView.width;
        scene.height = kView.height;
        graph::addPoints(scene, points, kView, graph::SceneOptions{});
        benchmark::DoNotOptimize(scene.labels.data());
    }
}
BENCHMARK(BM_FiftyPointLabels)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The two halves of the colouring, on one thread: evaluation and colour.
void BM_ComplexSampleOneThread(benchmark::State& state) {
    auto fn = engine::compileComplex(engine::parseExpression("(z^3 - 1)/(z^2 + i)"),
                                     engine::ComplexCompileContext{});
    // 640 by 410 is the 1280 by 820 view halved each way. Both buffers are allocated once, outside
    // the timing.
    std::vector<engine::Complex> zs(640), out(640);
    for (int i = 0; i < 640; ++i) zs[i] = {(i - 320) * 0.05, 0.3};
    for (auto _ : state) {
        // The same row, from -16 to 15.95 at height 0.3, is evaluated 410 times, making 262,400
        // samples per iteration.
        for (int row = 0; row < 410; ++row) fn.sample(zs, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ComplexSampleOneThread)->Unit(benchmark::kMillisecond);

void BM_ComplexColorOneThread(benchmark::State& state) {
    std::vector<engine::Complex> zs(640);
    // The imaginary part climbs from 0.3 to 6.69 along the row, so the colours are taken on a
    // slanted line.
    for (int i = 0; i < 640; ++i) zs[i] = {(i - 320) * 0.05, 0.3 + i * 0.01};
    for (auto _ : state) {
        unsigned sum = 0;
        for (int row = 0; row < 410; ++row)
            for (const auto& z : zs) sum += graph::complexColor(z).g;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ComplexColorOneThread)->Unit(benchmark::kMillisecond);

} // namespace
