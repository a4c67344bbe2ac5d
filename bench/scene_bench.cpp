// Scene building at 1280×820: a panning frame with eight explicit curves,
// ten labelled points and the grid, and implicit relations with contour
// and region at 4 px cells.
#include "engine/compile/compiled_function.h"
#include "engine/program/graphable.h"
#include "engine/syntax/parser.h"
#include "graph/scene/build_scene.h"
#include "graph/scene/curve_sampling.h"
#include "graph/scene/region_sampling.h"
#include "graph/viewport/frame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::RelOp;

// Times scene building at one fixed window size. Formula text is compiled by fnOf and wrapped in
// Graphables before a timing loop starts, so parsing and compiling stay out of the figures. The
// pan and implicit benchmarks run buildScene while the viewport moves; the frame and curve
// benchmarks call buildFrame and sampleCurve alone on a still viewport.
constexpr double kWidth = 1280, kHeight = 820;

engine::CompiledFunction fnOf(const std::string& formula, std::vector<std::string> vars) {
    engine::CompileContext context;
    context.vars = std::move(vars);
    return engine::compileReal(engine::parseExpression(formula), context);
}

// Leaves the curve's last slot, its edges, empty; a formula with breakpoints needs them set
// afterwards, as panScene does for c8.
engine::Graphable curve(std::string id, const std::string& formula, RelOp op = RelOp::Eq) {
    engine::Graphable g;
    g.id = std::move(id);
    g.label = "y = " + formula;
    g.data = engine::CurveGraph{engine::CurveDir::Y, fnOf(formula, {"x"}), op, {}};
    return g;
}

engine::Graphables panScene() {
    engine::Graphables list{
        curve("c1", "sin(x)"),      curve("c2", "x^2/4 - 3"),
        curve("c3", "cos(2x) + 1"), curve("c4", "1/x"),
        curve("c5", "tan(x)"),      curve("c6", "sqrt(abs(x)) - 2"),
        curve("c7", "3 exp(-x^2)"), curve("c8", "{x < 1: x, x + 1}"),
    };
    // The breakpoints of the piecewise curve, as the line program finds them.
    std::get<engine::CurveGraph>(list.back().data).edges = [](double a, double b) {
        engine::Edges e;
        // Both ends count, so a range that just touches 1 still reports the cut, while one from 2
        // to 5 returns empty Edges.
        if (a <= 1 && 1 <= b) {
            e.cuts = {1};
            // At x = 1 the test x < 1 fails, so the curve takes 1 + 1 = 2 and the left branch only
            // approaches 1; the flag is false for the value reached and true for the one
            // approached.
            e.dots = {{1, 2, false}, {1, 1, true}};
        }
        return e;
    };
    // Points go in after the edges are set, because list.back() must still be c8 there; on a
    // PointGraph the std::get would throw.
    for (int i = 0; i < 10; ++i) {
        engine::Graphable p;
        p.id = "p" + std::to_string(i);
        p.label = std::string(1, static_cast<char>('A' + i));
        p.data = engine::PointGraph{i - 4.5, (i % 3) - 1.0, true};
        list.push_back(std::move(p));
    }
    return list;
}

void BM_PanFrameEightCurvesTenPoints(benchmark::State& state) {
    const engine::Graphables list = panScene();
    graph::SceneOptions options;
    double cx = 0;
    for (auto _ : state) {
        // The shift adds up within a run: 1000 frames move cx by 37, so longer runs also time
        // views further from the points, which lie between x = -4.5 and 4.5.
        cx += 0.037; // a new viewport every frame, as while panning
        graph::Viewport vp{cx, 0.5, 40, kWidth, kHeight};
        graph::Scene scene = graph::buildScene(list, vp, options);
        benchmark::DoNotOptimize(scene.curves.data());
    }
}
BENCHMARK(BM_PanFrameEightCurvesTenPoints)->Unit(benchmark::kMillisecond);

void BM_FrameOnly(benchmark::State& state) {
    graph::Viewport vp{0.3, 0.2, 40, kWidth, kHeight};
    for (auto _ : state) {
        graph::Frame f = graph::buildFrame(vp, {});
        benchmark::DoNotOptimize(f.labels.data());
    }
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMicrosecond);

void BM_SampleCurveSin(benchmark::State& state) {
    const auto fn = fnOf("sin(x)", {"x"});
    graph::Viewport vp{0.3, 0.2, 40, kWidth, kHeight};
    for (auto _ : state) {
        auto lines = graph::sampleCurve(fn, engine::CurveDir::Y, vp, 1, {}, {}, {});
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_SampleCurveSin)->Unit(benchmark::kMicrosecond);

void implicitScene(benchmark::State& state, const std::string& formula, RelOp op) {
    engine::Graphable g;
    g.id = "i";
    g.data = engine::ImplicitGraph{fnOf(formula, {"x", "y"}), op};
    const engine::Graphables list{g};
    // One pool for the run, as the window keeps one: as many threads as the
    // process may use cores (taskset -c 0 for one core, -c 0,1 for two).
    static graph::WorkPool pool(graph::WorkPool::helpersForThisProcess());
    graph::SceneOptions options;
    // The pool is static, so it outlives these options, is shared by the three implicit benchmarks
    // and starts up outside the timing loop.
    options.pool = &pool;
    double cx = 0;
    for (auto _ : state) {
        cx += 0.037;
        graph::Viewport vp{cx, 0.5, 40, kWidth, kHeight};
        graph::Scene scene = graph::buildScene(list, vp, options);
        benchmark::DoNotOptimize(scene.curves.data());
    }
}

void BM_ImplicitCircleInside(benchmark::State& state) { implicitScene(state, "x^2 + y^2 - 9", RelOp::Lt); }
// Wall-clock time is used because CPU time counts the calling thread alone and would miss work
// done by the pool's helpers.
BENCHMARK(BM_ImplicitCircleInside)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImplicitSinXYEquals(benchmark::State& state) { implicitScene(state, "sin(x y) - 0.5", RelOp::Eq); }
BENCHMARK(BM_ImplicitSinXYEquals)->Unit(benchmark::kMillisecond)->UseRealTime();

// Differs from the Equals benchmark only in the operator, so the gap between the two is the cost
// of the inequality.
void BM_ImplicitSinXYBelow(benchmark::State& state) { implicitScene(state, "sin(x y) - 0.5", RelOp::Lt); }
BENCHMARK(BM_ImplicitSinXYBelow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
