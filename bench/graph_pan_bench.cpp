// Panning and zooming the live graph on a 1280 × 820 plane with eight
// curves, an implicit inequality and ten points: the full step (viewport,
// scene, exact frame), a pan step made from the last frame moved, and the
// step as a gesture runs it (the last frame moved on the GUI thread while
// the next is drawn on the pool); and a slider playing on a 50-line
// worksheet. Run once more with QT_SCALE_FACTOR=2 for a
// device pixel ratio of 2; "median_ms", "p99_ms" and "worst_ms" are per
// step, which must stay within one 60 Hz frame, and "late" is the share of
// steps that did not. With MATHLOOM_FRAME_TRACE=DIR the live
// runs also write a frame trace each (DIR/pan.csv, zoom.csv, slider.csv): each step's
// wall and GUI time and whether an exact frame reached the screen in it.
#include "bench/bench_graph_view.h"
#include "engine/program/line_program.h"
#include "graph/qt/frame_job.h"
#include "graph/qt/graph_view.h"
#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/style/series_slots.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#ifdef _WIN32
#define NOMINMAX // keeps windows.h from defining min and max as macros
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// Fifty lines played by the slider a: curves, a shaded region, a
// parametric curve and points built on it, with definitions and plain
// calculations around them as a class worksheet has.
std::vector<std::string> sliderWorksheet() {
    std::vector<std::string> lines = {"a = 1"};
    for (int k = -3; k <= 3; ++k) lines.push_back("y = a sin(x) + " + std::to_string(k));
    for (int k = 0; k < 4; ++k) lines.push_back("y = a x^2 - " + std::to_string(k + 1));
    lines.insert(lines.end(), {
                                  "y = x^3/10 + a",
                                  "y = a/x",
                                  "y = a cos(x + 1)",
                                  "y < a sin(x) - 4",
                                  "(a cos(t), 2 sin(t))",
                                  "f(x) = a x + 1",
                                  "g(x) = f(x)^2 / 10",
                                  "y = g(x)",
                                  "A = (a, 1)",
                                  "B = (-a, 2)",
                                  "C = (a, a^2)",
                                  "D = (0, a)",
                              });
    for (int i = 0; lines.size() < 40; ++i)
        lines.push_back("b_" + std::to_string(i) + " = a * " + std::to_string(i + 2));
    for (int i = 0; lines.size() < 50; ++i) lines.push_back(std::to_string(i + 3) + " * 7 - 2");
    return lines;
}

// Thread CPU time of the calling thread (the GUI thread here).
double threadMs() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& f) { // 100 ns each
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                   f.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e4;
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Per-step times as counters: the median, the 99th percentile, the slowest
// step, and the share of steps longer than one 60 Hz refresh ("late").
void stepCounters(benchmark::State& state, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    const auto p99 = static_cast<std::size_t>(0.99 * static_cast<double>(times.size() - 1));
    state.counters["p99_ms"] = times[p99];
    state.counters["worst_ms"] = times.back();
    const auto late = std::count_if(times.begin(), times.end(), [](double t) { return t > 1000.0 / 60; });
    state.counters["late"] = static_cast<double>(late) / static_cast<double>(times.size());
}

// The plane of 1280 × 820 pixels, drawn once.
struct Plane : BenchGraphView {
    explicit Plane(const std::vector<std::string>& lines = panWorksheet())
        : BenchGraphView(lines, QSize(1280, 820)) {
        paint();
    }
};

// Times each step by hand as well, for the median and the slowest one.
template <class Step> void runSteps(benchmark::State& state, Plane& plane, Step step) {
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        step();
        plane.paint();
        benchmark::DoNotOptimize(plane.image.constBits());
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stepCounters(state, times);
    state.counters["dpr"] = plane.view->devicePixelRatioF();
}

// A gesture as the window runs it, one step per 60 Hz frame: the input
// event and the events due (the window's repaint when the view asked for
// one, into the offscreen platform's backing store), then the event loop
// until the next step (frames handed back by the pool shown and the next
// one started as they arrive). "median_ms" and "worst_ms" are the wall time
// from the input event to its repaint, "gui_ms" the GUI thread's CPU time
// over the whole step; the pool draws meanwhile. "exact_per_s" is how many
// exact frames reached the screen per second.
template <class Step> void runLiveSteps(benchmark::State& state, Plane& plane, const char* trace, Step step) {
    int ready = 0;
    plane.view->show();
    QCoreApplication::processEvents();
    auto counting = QObject::connect(plane.view.get(), &graph::GraphView::frameReady, [&ready] { ++ready; });
    std::vector<double> wall, cpu;
    std::vector<int> arrived; // exact frames put on screen during each step
    const auto period = std::chrono::microseconds(16667);
    const auto begin = std::chrono::steady_clock::now();
    auto next = begin;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMs();
        const int before = ready;
        step();
        QCoreApplication::processEvents();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(wall.back() / 1e3);
        // The rest of the period runs the event loop as the window's does:
        // a frame handed back by the pool is shown, and the next one
        // started, as soon as it arrives.
        next += period;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        if (left.count() > 0) {
            QEventLoop wait;
            QTimer::singleShot(left, Qt::PreciseTimer, &wait, &QEventLoop::quit);
            wait.exec();
        }
        std::this_thread::sleep_until(next);
        cpu.push_back(threadMs() - cpuStart);
        arrived.push_back(ready - before);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (const char* dir = std::getenv("MATHLOOM_FRAME_TRACE")) {
        if (std::FILE* out = std::fopen((std::string(dir) + "/" + trace + ".csv").c_str(), "w")) {
            std::fprintf(out, "step,wall_ms,gui_ms,exact_frames\n");
            for (std::size_t i = 0; i < wall.size(); ++i)
                std::fprintf(out, "%zu,%.3f,%.3f,%d\n", i, wall[i], cpu[i], arrived[i]);
            std::fclose(out);
        }
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    state.counters["gui_ms"] = median(cpu);
    stepCounters(state, wall);
    QObject::disconnect(counting);
    state.counters["exact_per_s"] = seconds > 0 ? ready / seconds : 0;
    state.counters["dpr"] = plane.view->devicePixelRatioF();
}

void sendMouse(graph::GraphView& view, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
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

// A pan step as the pool draws it during a drag: the scene for the new view
// built, then the frame made from the last one moved by whole pixels with
// only what the pan changed drawn again ("moved" is the share of steps done
// that way; the rest are drawn whole).
void BM_PanStepMoved(benchmark::State& state) {
    Plane plane;
    const double ratio = plane.view->devicePixelRatioF();
    const graph::Theme theme = graph::screenTheme(graph::ThemeMode::Light);
    graph::Viewport view = plane.view->viewport();
    auto job = [&](const graph::Viewport& at) {
        auto next = std::make_shared<graph::FrameJob>();
        next->scene = std::make_shared<const graph::Scene>(
            graph::buildScene(plane.program.graphables(), at, plane.view->options()));
        next->theme = theme;
        next->view = at;
        next->ratio = ratio;
        next->pixels = plane.view->size() * ratio;
        next->paper = QColor(QString::fromStdString(graph::screenColours(graph::ThemeMode::Light).paper));
        next->bands = plane.resources.bands;
        next->labels = plane.resources.labels;
        return next;
    };
    auto last = job(view);
    last->draw();
    QImage spare;
    int n = 0, moved = 0;
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const double dx = (n++ / 40) % 2 ? -7 : 7;
        const graph::Viewport at = graph::panBy(view, dx, dx * 4 / 7);
        auto next = job(at);
        next->image = std::move(spare);
        next->previous = last->image;
        next->previousScene = last->scene;
        next->shift =
            QPoint(static_cast<int>(std::lround(graph::toScreenX(at, graph::toWorldX(view, 0)) * ratio)),
                   static_cast<int>(std::lround(graph::toScreenY(at, graph::toWorldY(view, 0)) * ratio)));
        next->draw();
        moved += next->patched;
        spare = std::move(last->image);
        last = next;
        view = at;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stepCounters(state, times);
    state.counters["moved"] = n > 0 ? static_cast<double>(moved) / n : 0;
    state.counters["dpr"] = ratio;
}
BENCHMARK(BM_PanStepMoved)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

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

// A drag pan: the pointer moves a few whole pixels per frame, as a mouse
// reports it, back and forth.
void BM_PanStepLive(benchmark::State& state) {
    Plane plane;
    QPointF at(640, 410);
    sendMouse(*plane.view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    int n = 0;
    runLiveSteps(state, plane, "pan", [&] {
        const double dx = (n++ / 40) % 2 ? -7 : 7;
        at += QPointF(dx, dx * 4 / 7);
        sendMouse(*plane.view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    });
    sendMouse(*plane.view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_PanStepLive)->UseManualTime()->Unit(benchmark::kMillisecond);

// A touchpad pinch or wheel: 3% per frame about the pointer, in and out.
void BM_ZoomStepLive(benchmark::State& state) {
    Plane plane;
    const QPointF at(700, 380);
    int n = 0;
    runLiveSteps(state, plane, "zoom", [&] {
        const int pixels = (n++ / 30) % 2 ? -20 : 20;
        QWheelEvent event(at, plane.view->mapToGlobal(at), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton,
                          Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(plane.view.get(), &event);
    });
}
BENCHMARK(BM_ZoomStepLive)->UseManualTime()->Unit(benchmark::kMillisecond);

// A slider playing: its value set (the line rewritten and the program
// recomputed), the scene rebuilt and the exact frame painted, every frame.
// "program_ms" and "scene_ms" are the medians of the first two stages.
void BM_SliderPlayback(benchmark::State& state) {
    Plane plane(sliderWorksheet());
    int n = 0;
    std::vector<double> program, scene;
    runSteps(state, plane, [&] {
        const int phase = n++ % 80;
        auto start = std::chrono::steady_clock::now();
        plane.program.setValue("a", 1 + 0.05 * (phase < 40 ? phase : 80 - phase));
        plane.program.graphables();
        auto built = std::chrono::steady_clock::now();
        plane.view->refresh();
        plane.view->scene();
        program.push_back(std::chrono::duration<double, std::milli>(built - start).count());
        scene.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count());
    });
    state.counters["program_ms"] = median(program);
    state.counters["scene_ms"] = median(scene);
    state.counters["curves"] = static_cast<double>(plane.view->scene().curves.size());
}
BENCHMARK(BM_SliderPlayback)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The same as the window plays it: the value set, the lines redrawn with the
// last frame kept on screen while the pool draws the next one.
void BM_SliderPlaybackLive(benchmark::State& state) {
    Plane plane(sliderWorksheet());
    int n = 0;
    runLiveSteps(state, plane, "slider", [&] {
        const int phase = n++ % 80;
        plane.program.setValue("a", 1 + 0.05 * (phase < 40 ? phase : 80 - phase));
        plane.view->refreshAnimated();
    });
}
BENCHMARK(BM_SliderPlaybackLive)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    // With the window's label caches and work pool, as its frames are drawn.
    const graph::PaintHelpers helpers{plane.resources.labels.get(), plane.resources.bands.get()};
    for (auto _ : state) {
        QSemaphore done;
        QThreadPool::globalInstance()->start([&] {
            {
                QPainter painter(&plane.image);
                if (state.range(0) == 0) graph::drawSceneBase(painter, part, theme, {}, helpers);
                else graph::drawSceneContent(painter, part, theme, helpers);
            } // the painter ends before the image is handed back
            done.release();
        });
        done.acquire();
        benchmark::DoNotOptimize(plane.image.constBits());
    }
}
BENCHMARK(BM_PaintPart)
    ->DenseRange(0, 3)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(plane.view->pointsOfInterest().size());
    }
}
BENCHMARK(BM_InterestWhenSettled)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
