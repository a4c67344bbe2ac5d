// A live graph widget over a line program, painted into an image the way
// the window paints it, for the widget benchmarks. The image has the
// screen's pixel ratio (QT_SCALE_FACTOR=2 gives 2).
#pragma once

#include "bench/offscreen_app.h"
#include "engine/program/line_program.h"
#include "graph/qt/graph_view.h"
#include "graph/style/series_slots.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

// The pan benchmark's plane: eight curves, a shaded implicit region and ten
// points, also drawn by the figure export benchmark.
inline std::vector<std::string> panWorksheet() {
    std::vector<std::string> lines = {
        "y = x^2/4 - 2",  "y = 2 sin(x)",         "y = cos(2x) + 1",
        "y = x^3/20 - x", "y = 3 exp(-x^2)",      "y = 1/x",
        "y = tan(x)",     "y = sqrt(abs(x)) - 3", "x^2 + y^2 < 9 + sin(3x) sin(3y)",
    };
    for (int i = 0; i < 10; ++i)
        lines.push_back("P_" + std::to_string(i) + " = (" + std::to_string(i - 5) + ", " +
                        std::to_string((i % 4) - 2) + ")");
    return lines;
}

struct BenchGraphView {
    BenchGraphView(const std::vector<std::string>& lines, QSize size) {
        ensureBenchApplication();
        for (std::size_t i = 0; i < lines.size(); ++i) program.set("L" + std::to_string(i + 1), lines[i]);
        view = std::make_unique<graph::GraphView>(program, resources);
        view->resize(size);
        graph::SceneOptions options;
        auto palette = std::make_shared<graph::SeriesSlots>();
        options.series = [palette](const std::string& id) { return palette->seriesOf(id); };
        view->setOptions(options);
        const double ratio = view->devicePixelRatioF();
        image = QImage(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
    }
    // The exact frame, as render() and grab() get it.
    void paint() {
        QPainter painter(&image);
        view->render(&painter);
    }
    engine::LineProgram program;
    graph::FrameResources resources = graph::FrameResources::forWindow(); // as the window makes them
    std::unique_ptr<graph::GraphView> view;
    QImage image;
};
