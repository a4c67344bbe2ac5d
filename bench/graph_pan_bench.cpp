// Panning and zooming the live graph: one step is a new viewport, the scene
// rebuilt for it and the frame painted, on a 1280 × 820 plane with eight
// curves, an implicit inequality and ten points. Run once more with
// QT_SCALE_FACTOR=2 for a device pixel ratio of 2; "worst_ms" is the slowest
// step of the run, which must stay within one 60 Hz frame too.
#include "engine/program/line_program.h"
#include "graph/qt/graph_view.h"
#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/style/series_slots.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

void ensureWidgets() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "graph_pan_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

std::vector<std::string> worksheet() {
    std::vector<std::string> lines = {
        "y = x^2/4 - 2",     "y = 2 sin(x)",    "y = cos(2x) + 1", "y = x^3/20 - x",
        "y = 3 exp(-x^2)",   "y = 1/x",         "y = tan(x)",      "y = sqrt(abs(x)) - 3",
        "x^2 + y^2 < 9 + sin(3x) sin(3y)",
    };
    for (int i = 0; i < 10; ++i)
        lines.push_back("P_" + std::to_string(i) + " = (" + std::to_string(i - 5) + ", " +
                        std::to_string((i % 4) - 2) + ")");
    return lines;
}

struct Plane {
    Plane() {
        ensureWidgets();
        auto lines = worksheet();
        for (size_t i = 0; i < lines.size(); ++i) program.set("L" + std::to_string(i + 1), lines[i]);
        view = std::make_unique<graph::GraphView>(program);
        view->resize(1280, 820);
        graph::SceneOptions options;
        auto palette = std::make_shared<graph::SeriesSlots>();
        options.series = [palette](const std::string& id) { return palette->seriesOf(id); };
        view->setOptions(options);
        const double ratio = view->devicePixelRatioF();
        image = QImage(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        paint();
    }
    void paint() {
        QPainter painter(&image);
        view->render(&painter);
    }
    engine::LineProgram program;
    std::unique_ptr<graph::GraphView> view;
    QImage image;
};

// Times each step by hand as well, for the slowest one.
template <class Step> void runSteps(benchmark::State& state, Plane& plane, Step step) {
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        step();
        plane.paint();
        benchmark::DoNotOptimize(plane.image.constBits());
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["dpr"] = plane.view->devicePixelRatioF();
}

// A drag of a few pixels per frame, back and forth so the view stays near
// the origin where every curve is on screen.
void panStep(benchmark::State& state, bool selected) {
    Plane plane;
    if (selected) plane.view->setSelected("L1");
    int n = 0;
    runSteps(state, plane, [&] {
        const double dx = (n++ / 40) % 2 ? -7 : 7;
        plane.view->setViewport(graph::panBy(plane.view->viewport(), dx, dx * 0.6));
    });
}
void BM_PanStep(benchmark::State& state) { panStep(state, false); }
BENCHMARK(BM_PanStep)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_PanStepWithSelection(benchmark::State& state) { panStep(state, true); }
BENCHMARK(BM_PanStepWithSelection)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// A pinch or wheel: 3% per frame, in and out.
void BM_ZoomStep(benchmark::State& state) {
    Plane plane;
    int n = 0;
    runSteps(state, plane, [&] {
        const double factor = (n++ / 30) % 2 ? 1 / 1.03 : 1.03;
        plane.view->setViewport(graph::zoomAt(plane.view->viewport(), factor, 700, 380));
    });
}
BENCHMARK(BM_ZoomStep)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The stages of a step, to see where the time goes.
void BM_SceneOnly(benchmark::State& state) {
    Plane plane;
    graph::Viewport vp = plane.view->viewport();
    int n = 0;
    for (auto _ : state) {
        vp = graph::panBy(vp, (n++ / 40) % 2 ? -7 : 7, 4);
        auto scene = graph::buildScene(plane.program.graphables(), vp, plane.view->options());
        benchmark::DoNotOptimize(scene.curves.size());
    }
}
BENCHMARK(BM_SceneOnly)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RepaintCachedFrame(benchmark::State& state) {
    Plane plane;
    runSteps(state, plane, [] {});
}
BENCHMARK(BM_RepaintCachedFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// One part of the frame painted alone, on a pool thread as the view paints:
// 0 paper and grid, 1 fills, 2 curves, 3 axes, points and labels.
void BM_PaintPart(benchmark::State& state) {
    Plane plane;
    const graph::Scene& full = plane.view->scene();
    graph::Scene part;
    part.width = full.width;
    part.height = full.height;
    part.style = full.style;
    switch (state.range(0)) {
    case 0:
        part.gridMinor = full.gridMinor;
        part.gridMajor = full.gridMajor;
        break;
    case 1: part.fills = full.fills; break;
    case 2: part.curves = full.curves; break;
    default:
        part.axes = full.axes;
        part.ticks = full.ticks;
        part.arrows = full.arrows;
        part.points = full.points;
        part.labels = full.labels;
        break;
    }
    const graph::Theme theme = graph::screenTheme(graph::ThemeMode::Light);
    for (auto _ : state) {
        QSemaphore done;
        QThreadPool::globalInstance()->start([&] {
            {
                QPainter painter(&plane.image);
                if (state.range(0) == 0)
                    graph::drawSceneBase(painter, part, theme);
                else
                    graph::drawSceneContent(painter, part, theme);
            } // the painter ends before the image is handed back
            done.release();
        });
        done.acquire();
        benchmark::DoNotOptimize(plane.image.constBits());
    }
}
BENCHMARK(BM_PaintPart)->DenseRange(0, 3)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Points of interest and crossings of a selected curve, searched when the
// view settles after a gesture.
void BM_InterestWhenSettled(benchmark::State& state) {
    Plane plane;
    plane.view->setSelected("L1");
    int n = 0;
    for (auto _ : state) {
        plane.view->setViewport(graph::panBy(plane.view->viewport(), (n++ / 40) % 2 ? -7 : 7, 4));
        plane.view->scene();
        auto start = std::chrono::steady_clock::now();
        plane.view->settleNow();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(plane.view->pointsOfInterest().size());
    }
}
BENCHMARK(BM_InterestWhenSettled)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
