// mathloom-cli scene, export, poi and crossings: the graph of the lines in a
// FILE, built headlessly by the same scene builder as the window.
#include "cli/command.h"
#include "cli/drawing.h"
#include "cli/graph_options.h"
#include "cli/output_file.h"
#include "cli/program_session.h"
#include "cli/scene_json.h"
#include "cli/value_json.h"

#include "graph/export/pdf_writer.h"
#include "graph/export/svg_writer.h"
#include "graph/export/tikz_writer.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/qt/png_export.h"
#include "graph/scene/build_scene.h"
#include "graph/style/series_slots.h"
#include "graph/templates/graph_templates.h"

#include <iostream>
#include <memory>

namespace cli {

using namespace engine;

// Runs four commands on one pattern: parse the options, load the drawing, compute from its
// graphables, write the result. Option changes must come before loadDrawing, which takes the
// options; later ones go to drawing->scene, which buildScene reads. Bad usage ends through
// usageError, and a drawing that can't be loaded gives exit code 1.
int runScene(const Args& args) {
    std::string error;
    auto options = parseGraphOptions(args, {"--sample-step"}, {"--json"}, error);
    if (!options) return usageError(error);
    if (auto step = extraOption(*options, "--sample-step")) {
        try {
            options->scene.sampleStep = std::stod(*step);
        } catch (const std::exception&) {
            // Text that isn't a number becomes 0, which the range test below rejects, so both
            // mistakes share one message.
            options->scene.sampleStep = 0;
        }
        // Written as a negated "within range" so that NaN, which stod accepts and which fails
        // every comparison, is refused too.
        if (!(options->scene.sampleStep >= 0.25 && options->scene.sampleStep <= 16))
            return usageError("--sample-step takes pixels between samples, from 0.25 to 16");
    }
    auto drawing = loadDrawing(*options);
    if (!drawing) return 1;
    graph::Scene scene = graph::buildScene(drawing->graphables(), options->view, drawing->scene);
    // The graphables form the base object and the scene is added to it under its own key.
    auto j = graphablesToJson(drawing->session->program());
    j["scene"] = sceneToJson(scene);
    std::cout << dumpLine(j) << "\n";
    return 0;
}

int runExport(const Args& args) {
    std::string error;
    auto options = parseGraphOptions(args, {"--format", "--out", "--template"}, {}, error);
    if (!options) return usageError(error);
    // Stays empty unless --template is given; loadDrawing then gets a null pointer in place of the
    // template's lines.
    std::optional<std::vector<std::string>> templateLines;
    if (auto id = extraOption(*options, "--template")) {
        const auto* t = graph::findGraphTemplate(*id);
        if (!t) return usageError("there is no template " + *id + " (mathloom-cli templates lists them)");
        // Tested after the lookup, so an unknown template is reported first even when a FILE is
        // given as well.
        if (options->file) return usageError("give FILE or --template, not both");
        templateLines = t->lines;
        // A template brings its own figure style and axes, which replace whatever the options set.
        // An explicit --range still wins over the template's range.
        options->scene.style = graph::FigureStyle::Exam;
        options->scene.axes = t->axes;
        // The window fits a template's range with the same margin.
        if (!options->range) options->view = graph::fitRange(options->view, t->range, 0.92);
    }
    auto format = extraOption(*options, "--format");
    auto out = extraOption(*options, "--out");
    if (!format || (*format != "svg" && *format != "png" && *format != "pdf" && *format != "tikz"))
        return usageError("export needs --format svg, png, pdf or tikz");
    if (!out) return usageError("export needs --out FILE (or - for standard output)");
    // Before the algebra host, which would otherwise make a plain application.
    bool canDraw = *format != "png" || graph::prepareDrawing();
    auto drawing = loadDrawing(*options, templateLines ? &*templateLines : nullptr);
    if (!drawing) return 1;
    // Set on drawing->scene because the drawing is already loaded; a change to options->scene
    // would no longer reach buildScene.
    drawing->scene.sampleStep = 0.5; // exports sample at half pixels
    drawing->scene.sampleBeyond = graph::kSampleBeyond;
    graph::Scene scene = graph::buildScene(drawing->graphables(), options->view, drawing->scene);
    graph::Theme theme = graph::exportTheme(options->scene.style, options->theme);
    if (*format == "png") {
        // PNG figures are drawn at three times the drawing size.
        if (auto problem = graph::pngSizeProblem(scene, 3)) {
            std::cerr << "mathloom-cli: " << *problem << "\n";
            return 1;
        }
        // Both a failed set-up and a failed drawing leave png empty, so one message covers them.
        auto png = canDraw ? graph::scenePngBytes(scene, theme, 3) : std::nullopt;
        if (!png) {
            std::cerr << "mathloom-cli: The figure could not be drawn as an image\n";
            return 1;
        }
        return writeOutput(*png, *out);
    }
    // The last branch can only be tikz, because the format was checked above. A new format needs a
    // branch here as well as in that check, or it would be written as TikZ.
    std::string bytes = *format == "svg"   ? graph::sceneToSvg(scene, theme)
                        : *format == "pdf" ? graph::vectorPdf(scene, theme)
                                           : graph::tikz(scene, theme);
    return writeOutput(bytes, *out);
}

int runPoi(const Args& args) {
    std::string error;
    auto options = parseGraphOptions(args, {"--line"}, {}, error);
    if (!options) return usageError(error);
    auto line = extraOption(*options, "--line");
    if (!line) return usageError("poi needs --line ID, like --line L2");
    auto drawing = loadDrawing(*options);
    if (!drawing) return 1;
    // Whether the line exists is known only after loading, so this usage error comes later than
    // the others.
    if (!drawing->session->program().has(*line)) return usageError("there is no line " + *line);
    // One JSON object per line; a line without points of interest prints nothing and still exits
    // with 0.
    for (const auto& p : graph::findPointsOfInterest(drawing->graphables(), options->view, *line)) {
        nlohmann::ordered_json j{
            {"x", p.x}, {"y", p.y}, {"kind", graph::interestKindText(p.kind)}, {"ids", p.ids}};
        std::cout << dumpLine(j) << "\n";
    }
    return 0;
}

int runCrossings(const Args& args) {
    std::string error;
    auto options = parseGraphOptions(args, {"--selected"}, {}, error);
    if (!options) return usageError(error);
    auto selected = extraOption(*options, "--selected");
    auto drawing = loadDrawing(*options);
    if (!drawing) return 1;
    graph::Scene scene = graph::buildScene(drawing->graphables(), options->view, drawing->scene);
    // `selected` may be empty and is passed on as it is. Unlike runPoi's --line, the id isn't
    // checked against the program.
    for (const auto& c : graph::findCrossings(scene, drawing->graphables(), options->view, selected))
        std::cout << dumpLine(nlohmann::ordered_json{{"x", c.x}, {"y", c.y}}) << "\n";
    return 0;
}

} // namespace cli
