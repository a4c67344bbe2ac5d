// Lines drawn on a small plane and written in every vector format: each line
// is drawn, kept off the graph with a sentence, or has nothing to draw, and
// the writers take whatever the scene holds.
#include "engine/fuzz/harnesses.h"
#include "engine/fuzz/program_text.h"

#include "engine/program/line_program.h"
#include "graph/export/pdf_writer.h"
#include "graph/export/svg_writer.h"
#include "graph/export/tikz_writer.h"
#include "graph/scene/build_scene.h"
#include "graph/style/theme.h"

namespace fuzz {

int scene(const std::uint8_t* data, std::size_t size) {
    auto lines = programLines(data, size);
    if (lines.empty()) return 0;
    engine::LineProgram program;
    engine::LineProgram::Batch batch;
    batch.set = lines;
    program.apply(batch);
    graph::Viewport view{0, 0, 20, 160, 120};
    for (graph::FigureStyle style : {graph::FigureStyle::Screen, graph::FigureStyle::Exam}) {
        graph::SceneOptions options;
        options.style = style;
        graph::Scene scene = graph::buildScene(program.graphables(), view, options);
        graph::Theme theme = graph::exportTheme(style, graph::ThemeMode::Light);
        if (graph::sceneToSvg(scene, theme).rfind("<svg", 0) != 0)
            fail("an SVG that does not start with <svg");
        if (graph::vectorPdf(scene, theme).rfind("%PDF-", 0) != 0) fail("a PDF without its header");
        (void)graph::tikz(scene, theme);
    }
    return 0;
}

} // namespace fuzz
