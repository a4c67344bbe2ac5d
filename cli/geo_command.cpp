// mathloom-cli geo: a geometry construction from a JSON file (the stored
// board record, or a bare list of objects) evaluated, written as graph
// lines, or exported as a figure.
#include "cli/command.h"
#include "cli/output_file.h"
#include "cli/value_json.h"

#include "geometry/figure/decorations.h"
#include "geometry/figure/svg_export.h"
#include "geometry/kernel/board_record.h"
#include "geometry/kernel/evaluate.h"
#include "geometry/kernel/graph_lines.h"
#include "geometry/kernel/measures.h"
#include "geometry/qt/figure_export.h"
#include "graph/qt/png_export.h"

#include "engine/support/visit.h"

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace cli {

namespace {

using geometry::Vec2;
using Json = nlohmann::ordered_json;

// Loads a geometry construction from a JSON file, evaluates it to shapes, and prints them, turns
// them into graph lines or exports a figure. The subcommands share one loader, which reports its
// own errors, so callers just return 1 when it gives nothing. Shapes are looked up by object id,
// and an object may have none. Export checks its whole command line before it touches the file,
// then goes from shapes to decorations to a figure, and from there to SVG text or image bytes.
struct LoadedConstruction {
    geometry::Construction objects;
    geometry::DisplayProps defaults;
};

std::optional<LoadedConstruction> loadConstruction(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "mathloom-cli: can't read " << path << "\n";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    // The last argument turns exceptions off: malformed JSON comes back as a discarded value,
    // which the next test catches before anything reads it.
    nlohmann::json value = nlohmann::json::parse(buffer.str(), nullptr, false);
    LoadedConstruction out;
    if (value.is_discarded() || !geometry::readConstruction(value, out.objects, out.defaults)) {
        std::cerr << "mathloom-cli: " << path
                  << " holds no construction (a list of objects, or an object with "
                  << "\"objects\")\n";
        return std::nullopt;
    }
    return out;
}

Json xy(Vec2 v) { return Json{{"x", v.x}, {"y", v.y}}; }

Json pointsJson(const std::vector<Vec2>& pts) {
    Json out = Json::array();
    for (Vec2 p : pts) out.push_back(xy(p));
    return out;
}

std::string_view extentText(geometry::Extent e) {
    switch (e) {
    case geometry::Extent::Segment: return "segment";
    case geometry::Extent::Ray: return "ray";
    case geometry::Extent::Line: return "line";
    }
    // Reached only by a value outside the three listed; it is then written as a segment.
    return "segment";
}

// "type" tells a reader which other keys to expect, since each kind of shape has its own set.
Json shapeJson(const geometry::Shape& shape) {
    using namespace geometry;
    return engine::visitKinds(
        shape,
        [](const PointShape& s) {
            return Json{{"type", "point"}, {"at", xy(s.at)}, {"free", s.free}};
        },
        [](const TextShape& s) {
            return Json{{"type", "text"}, {"at", xy(s.at)}, {"text", s.text}};
        },
        [](const ImageShape& s) {
            return Json{{"type", "image"}, {"c", xy(s.c)}, {"w", s.w}, {"h", s.h}, {"opacity", s.opacity}};
        },
        [](const LineShape& s) {
            return Json{{"type", "line"}, {"a", xy(s.a)}, {"b", xy(s.b)}, {"extent", extentText(s.extent)}};
        },
        [](const CircleShape& s) {
            return Json{{"type", "circle"}, {"c", xy(s.c)}, {"r", s.r}};
        },
        [](const EllipseShape& s) {
            return Json{{"type", "ellipse"}, {"c", xy(s.c)}, {"rx", s.rx}, {"ry", s.ry}, {"rot", s.rot}};
        },
        [](const PolygonShape& s) {
            return Json{{"type", "polygon"}, {"pts", pointsJson(s.pts)}};
        },
        [](const PathShape& s) {
            return Json{{"type", "path"}, {"controls", pointsJson(s.controls)}, {"closed", s.closed}};
        },
        [](const AngleShape& s) {
            return Json{
                {"type", "angle"}, {"a", xy(s.a)}, {"v", xy(s.v)}, {"c", xy(s.c)}, {"degrees", s.degrees}};
        });
}

// "value" is the measured number itself, while "text" and "approx" come from formatting it with
// the display properties. "exact" and "trig" are left out when the measure has none.
Json measureJson(const std::string& name, const geometry::Measure& m, const geometry::DisplayProps& props) {
    auto shown = geometry::show(m, props);
    Json j{{"name", name}, {"kind", geometry::measureKindText(m.kind)}, {"value", m.value}};
    // The pi entry sits inside "exact" in the JSON but comes from the measure, not from its exact
    // part.
    if (m.exact) j["exact"] = Json{{"a", m.exact->a}, {"b", m.exact->b}, {"c", m.exact->c}, {"pi", m.pi}};
    if (m.trig) j["trig"] = *m.trig;
    j["text"] = shown.text;
    j["approx"] = shown.approx;
    return j;
}

int runGeoEval(const Args& args) {
    if (args.size() != 1) return usageError("geo eval takes one FILE.json");
    auto loaded = loadConstruction(args[0]);
    if (!loaded) return 1;
    geometry::Shapes shapes = geometry::evaluate(loaded->objects);
    for (const geometry::Object& o : loaded->objects) {
        Json j{{"id", o.id}, {"kind", geometry::kindText(o.kind())}, {"name", o.name}};
        auto found = shapes.find(o.id);
        // An object without a shape still gets its line, with a null shape and no measures, so the
        // output has one line for each object.
        if (found == shapes.end()) {
            j["shape"] = nullptr;
        } else {
            j["shape"] = shapeJson(found->second);
            // The board's defaults are combined with the object's own properties first, because
            // the measures are formatted with the result.
            geometry::DisplayProps props = geometry::merge(loaded->defaults, o.props);
            Json measures = Json::array();
            for (const auto& [name, m] : geometry::measuresOf(o, found->second))
                measures.push_back(measureJson(name, m, props));
            if (!measures.empty()) j["measures"] = measures;
        }
        std::cout << dumpLine(j) << "\n";
    }
    return 0;
}

int runGeoLines(const Args& args) {
    if (args.size() != 1) return usageError("geo lines takes one FILE.json");
    auto loaded = loadConstruction(args[0]);
    if (!loaded) return 1;
    // The objects are passed along with their shapes, so both must come from the same loaded
    // construction.
    for (const std::string& line :
         geometry::linesForGraph(loaded->objects, geometry::evaluate(loaded->objects)))
        std::cout << line << "\n";
    return 0;
}

int runGeoExport(const Args& args) {
    std::optional<std::string> file, format, out, only, margin, factor;
    bool exam = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after an option and moves i past it, so the loop doesn't read it
        // again as FILE. At the end of the list it returns false and leaves both i and the target
        // alone.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--format") ok = value(format);
        else if (a == "--out") ok = value(out);
        else if (a == "--only") ok = value(only);
        else if (a == "--margin") ok = value(margin);
        else if (a == "--factor") ok = value(factor);
        else if (a == "--exam") exam = true;
        else if (a.rfind("--", 0) == 0 || file) return usageError("geo export does not take " + a);
        else file = a;
        // Here a still refers to the option, even after i has moved on to its value.
        if (!ok) return usageError(a + " needs a value");
    }
    if (!file) return usageError("geo export needs FILE.json");
    if (!format || (*format != "svg" && *format != "png" && *format != "pdf"))
        return usageError("geo export needs --format svg, png or pdf");
    if (!out) return usageError("geo export needs --out FILE (or - for standard output)");
    geometry::ExportOptions options;
    options.exam = exam;
    if (margin) {
        try {
            options.margin = std::stod(*margin);
        } catch (const std::exception&) {
            // Text that isn't a number becomes -1, so the range test below refuses it with the
            // same message as a margin that is too large.
            options.margin = -1;
        }
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The ends 0 and 5 are allowed.
        if (!(options.margin >= 0 && options.margin <= 5))
            return usageError("--margin takes units from 0 to 5");
    }
    double scale = 2;
    if (factor) {
        // Compares the text, not a number, so 4.0 is refused and the conversion below only meets
        // "2" or "4".
        if (*factor != "2" && *factor != "4") return usageError("--factor takes 2 or 4");
        if (*format != "png") return usageError("--factor is for PNG figures (PDF is drawn at 4)");
        scale = std::stod(*factor);
    }
    if (only) {
        std::set<geometry::Id> ids;
        std::stringstream list(*only);
        for (std::string id; std::getline(list, id, ',');)
            if (!id.empty()) ids.insert(id);
        // Empty pieces were skipped, so A,,B gives A and B. The set is stored even if no id is
        // left, which is not the same as giving no --only.
        options.only = ids;
    }
    // Before anything makes a plain application: text needs a GUI one.
    bool canDraw = *format == "svg" || graph::prepareDrawing();
    // Drawing may already have failed to start, but that is reported only after the file has been
    // read and a figure made, so problems with those are named first.
    auto loaded = loadConstruction(*file);
    if (!loaded) return 1;
    geometry::Shapes shapes = geometry::evaluate(loaded->objects);
    geometry::Decorations decorations = geometry::decorate(loaded->objects, shapes, loaded->defaults);
    auto figure = geometry::exportFigure(loaded->objects, shapes, decorations, options);
    if (!figure) {
        std::cerr << "mathloom-cli: " << geometry::exportFailureText(geometry::ExportFailure::NothingToExport)
                  << "\n";
        return 1;
    }
    // SVG is written as text and returns here, so it needs no drawing support.
    if (*format == "svg") return writeOutput(geometry::displayListToSvg(*figure), *out);
    // Without drawing support there are no bytes, which ends in the same image error as a failed
    // PNG or PDF. The scale reaches PNG only.
    auto bytes = !canDraw           ? std::nullopt
                 : *format == "png" ? geometry::figurePng(*figure, scale)
                                    : geometry::figurePdf(*figure);
    if (!bytes) {
        std::cerr << "mathloom-cli: " << geometry::exportFailureText(geometry::ExportFailure::Image) << "\n";
        return 1;
    }
    return writeOutput(*bytes, *out);
}

} // namespace

// Passes the arguments after the subcommand's name on to its handler. The empty test must come
// first, because begin() + 1 needs at least one argument.
int runGeo(const Args& args) {
    if (args.empty()) return usageError("geo needs eval, lines, export or draw");
    Args rest(args.begin() + 1, args.end());
    if (args[0] == "eval") return runGeoEval(rest);
    if (args[0] == "lines") return runGeoLines(rest);
    if (args[0] == "export") return runGeoExport(rest);
    if (args[0] == "draw") return runGeoDraw(rest);
    return usageError("geo needs eval, lines, export or draw, not " + args[0]);
}

} // namespace cli
