// Exporting the pan benchmark's plane (1280 × 820 px, the same eight curves,
// implicit inequality and ten points) as the graph panel does: the export
// scene at half-pixel samples, then a PNG at 3× (3840 × 2460) and a raster
// PDF at 4×, and the export scene alone. "peak_mb" is the process's peak
// resident memory after the runs.
#include "app/qt/graph/figure_export.h"
#include "bench/bench_graph_view.h"
#include "graph/export/pdf_writer.h"
#include "graph/qt/scene_image.h"
#include "graph/scene/build_scene.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

graph::Scene exportScene(BenchGraphView& plane) {
    graph::SceneOptions options = plane.view->options();
    options.sampleStep = 0.5;
    options.sampleBeyond = graph::kSampleBeyond;
    // The hidden view has not taken its size yet: give the viewport the plane's.
    graph::Viewport view = plane.view->viewport();
    view.width = 1280;
    view.height = 820;
    return graph::buildScene(plane.view->shownGraphables(), view, options);
}

// VmHWM of /proc/self/status in MB where there is one (Linux), else 0.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The part the panel does on the interface thread before drawing moves off it.
void BM_ExportScene(benchmark::State& state) {
    BenchGraphView plane(panWorksheet(), QSize(1280, 820));
    for (auto _ : state) benchmark::DoNotOptimize(exportScene(plane));
}
BENCHMARK(BM_ExportScene)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PngAt3x(benchmark::State& state) {
    BenchGraphView plane(panWorksheet(), QSize(1280, 820));
    const graph::Theme theme = graph::exportTheme(graph::FigureStyle::Screen, graph::ThemeMode::Light);
    for (auto _ : state) {
        auto png = app::figureBytes(app::ExportFormat::Png, exportScene(plane), theme);
        if (!png) state.SkipWithError("the PNG could not be drawn");
        benchmark::DoNotOptimize(png);
        state.counters["pixels_w"] = png ? QImage::fromData(*png).width() : 0;
    }
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(BM_PngAt3x)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RasterPdfAt4x(benchmark::State& state) {
    BenchGraphView plane(panWorksheet(), QSize(1280, 820));
    const graph::Theme theme = graph::exportTheme(graph::FigureStyle::Screen, graph::ThemeMode::Light);
    for (auto _ : state) {
        const graph::Scene scene = exportScene(plane);
        const QImage rgb = graph::sceneImage(scene, theme, 4).convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
        const std::size_t row = static_cast<std::size_t>(rgb.width()) * 3;
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), row, pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
        auto pdf = graph::rasterPdf(pixels, rgb.width(), rgb.height(), scene.width, scene.height);
        if (!pdf) state.SkipWithError("the PDF could not be written");
        benchmark::DoNotOptimize(pdf);
        state.counters["pixels_w"] = rgb.width();
    }
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(BM_RasterPdfAt4x)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
