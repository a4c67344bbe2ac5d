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
