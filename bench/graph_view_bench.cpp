// The live graph after a keystroke: a 50-line worksheet where one line's
// text changes, the program re-evaluates, and the view rebuilds its scene
// and repaints into an image the size of the window's graph area. Also the
// repaint alone (an expose) and the evaluation alone, to show the stages.
#include "bench/bench_graph_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fifty lines of a typical class worksheet: parameters, functions built on
// them, explicit curves, points, a parametric and a polar curve, a shaded
// inequality and plain calculations.
std::vector<std::string> worksheet() {
    std::vector<std::string> lines = {
        "a = 1.5",
        "b = -2",
        "c = 0.5",
        "k = 3",
        "f(x) = a x^2 + b x + c",
        "g(x) = sin(k x)",
        "h(x) = f(x) - g(x)",
        "y = f(x)",
        "y = g(x)",
        "y = h(x)",
        "y = 1/x",
        "y = tan(x)",
        "y = sqrt(abs(x)) - 2",
        "y = exp(-x^2) * 3",
        "y = ln(x)",
        "y = abs(x - 1) - 3",
        "y = x^3/10 - x",
        "y = cos(x) + sin(2x)",
        "y = floor(x)",
        "y < sin(x)",
        "(cos(3t), sin(2t))",
        "r = 1 + cos(θ)",
        "x^2 + y^2 = 9",
    };
    for (int i = 0; i < 10; ++i)
        lines.push_back("P_" + std::to_string(i) + " = (" + std::to_string(i - 5) + ", " +
                        std::to_string((i % 4) - 2) + ")");
    for (int i = 0; i < 10; ++i)
        lines.push_back("y = " + std::to_string(i + 1) + "/10 x + " + std::to_string(i % 3));
    while (lines.size() < 50) lines.push_back("f(" + std::to_string(lines.size()) + ")");
    return lines;
}

// The graph area of a 1280 × 820 window.
struct Sheet : BenchGraphView {
    Sheet() : BenchGraphView(worksheet(), QSize(860, 760)) {}
};

// Typing alternates the coefficient a between two values.
void BM_KeystrokeToRepaint(benchmark::State& state) {
    Sheet sheet;
    sheet.paint();
    int n = 0;
    for (auto _ : state) {
        sheet.program.set("L1", (n++ % 2) ? "a = 1.5" : "a = 1.25");
        sheet.view->refresh();
        sheet.paint();
        benchmark::DoNotOptimize(sheet.image.constBits());
    }
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond);

void BM_EvaluateOnly(benchmark::State& state) {
    Sheet sheet;
    int n = 0;
    for (auto _ : state) {
        sheet.program.set("L1", (n++ % 2) ? "a = 1.5" : "a = 1.25");
        benchmark::DoNotOptimize(sheet.program.graphables().size());
    }
}
BENCHMARK(BM_EvaluateOnly)->Unit(benchmark::kMillisecond);

void BM_RebuildAndRepaint(benchmark::State& state) {
    Sheet sheet;
    sheet.paint();
    for (auto _ : state) {
        sheet.view->refresh();
        sheet.paint();
        benchmark::DoNotOptimize(sheet.image.constBits());
    }
}
BENCHMARK(BM_RebuildAndRepaint)->Unit(benchmark::kMillisecond);

void BM_RepaintFromCachedScene(benchmark::State& state) {
    Sheet sheet;
    sheet.paint();
    for (auto _ : state) {
        sheet.paint();
        benchmark::DoNotOptimize(sheet.image.constBits());
    }
}
BENCHMARK(BM_RepaintFromCachedScene)->Unit(benchmark::kMillisecond);

} // namespace
