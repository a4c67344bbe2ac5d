// mathloom-cli gesture: replays pointer and key events on the graph of the
// lines through the same gesture rules as the window, prints every action
// they ask for, carries it out on the lines and prints the result.
#include "cli/command.h"
#include "cli/drawing.h"
#include "cli/graph_options.h"
#include "cli/value_json.h"

#include "app/list/expression_list.h"
#include "engine/display/exact_form.h"
#include "engine/support/visit.h"
#include "graph/interaction/graph_gestures.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/scene/build_scene.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace cli {

namespace {

// Turns a one-line script of events into calls on GraphGestures and applies the actions that come
// back. parseEvent fills an Event, runGesture passes it to the gesture machine together with a
// GestureContext, carryOut prints and applies the returned actions, and rebuild refreshes the
// scene and the context from the changed lines. The context holds the current view, selection and
// box-zoom state, so a later event sees what earlier ones did. A closing JSON line reports the
// final state.
struct Event {
    std::string kind; // down move up hover leave dblclick wheel key finish tool
    double x = 0, y = 0, amount = 0;
    bool shift = false, touch = false;
    int id = 0;
    std::string word;
};

// Empty parts between two separators are kept, while a separator at the very end adds none:
// "a;;b;" gives "a", "" and "b". parseEvent lets the empty ones pass.
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// Returns nothing in two cases that the caller tells apart by `error`: blank text leaves it
// untouched, a malformed event fills it. Options may stand anywhere after the kind.
std::optional<Event> parseEvent(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return std::nullopt;
    Event e;
    e.kind = words[0];
    std::vector<double> numbers;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // The options are tested before the key and tool names, so shift, touch and id=N never end
        // up in `word`, whatever the kind. With several names the last one wins.
        if (w == "shift") e.shift = true;
        else if (w == "touch") e.touch = true;
        else if (w.rfind("id=", 0) == 0) e.id = std::atoi(w.c_str() + 3);
        else if (e.kind == "key" || e.kind == "tool") e.word = w;
        else {
            try {
                std::size_t used = 0;
                numbers.push_back(std::stod(w, &used));
                // stod stops quietly at the first character it can't use, so "12px" would pass as
                // 12. Here used is 2 and the size is 4, and the throw sends it to the same handler
                // as text with no number in it.
                if (used != w.size()) throw std::invalid_argument(w);
            } catch (const std::exception&) {
                error = "can't read \"" + w + "\" in the event \"" + text + "\"";
                return std::nullopt;
            }
        }
    }
    // These kinds need exactly two numbers; a missing or a third number falls through to the usage
    // message below.
    const bool pointer =
        e.kind == "down" || e.kind == "move" || e.kind == "up" || e.kind == "hover" || e.kind == "dblclick";
    if (pointer && numbers.size() == 2) {
        e.x = numbers[0];
        e.y = numbers[1];
    } else if (e.kind == "wheel" && numbers.size() == 3) {
        // The amount comes first: "wheel -1 400 300" gives amount -1 at x 400, y 300.
        e.amount = numbers[0];
        e.x = numbers[1];
        e.y = numbers[2];
    } else if (!((e.kind == "key" || e.kind == "tool") && !e.word.empty()) && e.kind != "leave" &&
               e.kind != "finish") {
        error = "the event \"" + text +
                "\" is not one of: down|move|up|hover|dblclick X Y [shift] [touch] [id=N], "
                "wheel LINES X Y, key NAME, tool select|point|pen, finish, leave";
        return std::nullopt;
    }
    return e;
}

std::optional<graph::GraphTool> toolNamed(const std::string& name) {
    if (name == "select") return graph::GraphTool::Select;
    if (name == "point") return graph::GraphTool::Point;
    if (name == "pen") return graph::GraphTool::Pen;
    return std::nullopt;
}

const char* toolName(graph::GraphTool tool) {
    switch (tool) {
    case graph::GraphTool::Select: return "select";
    case graph::GraphTool::Point: return "point";
    case graph::GraphTool::Pen: return "pen";
    }
    // Reached only for a value outside the three enumerators; it keeps the function from ending
    // without a result.
    return "select";
}

// Only describes the action; carryOut applies it. The outer visit picks the view or the worksheet
// group, the inner one the concrete kind. Each inner lambda names J as its return type so that
// they all agree, and the ordered JSON keeps "action" as the first key.
nlohmann::ordered_json describe(const graph::GestureAction& action) {
    using J = nlohmann::ordered_json;
    auto viewAction = [](const graph::ViewAction& view) {
        return engine::visitKinds(
            view,
            [](const graph::ViewChange& a) -> J {
                return J{{"action", "view"}, {"cx", a.view.cx}, {"cy", a.view.cy}, {"scale", a.view.scale}};
            },
            [](const graph::SelectLine& a) -> J {
                // An absent id is written as null, which tells clearing the selection apart from
                // selecting a line. The pin's index below works the same way.
                return J{{"action", "select"}, {"id", a.id ? J(*a.id) : J(nullptr)}};
            },
            [](const graph::PinInterest& a) -> J {
                return J{{"action", "pin"}, {"index", a.index ? J(*a.index) : J(nullptr)}};
            },
            [](const graph::ToolChange& a) -> J {
                return J{{"action", "tool"}, {"tool", toolName(a.tool)}};
            },
            [](const graph::BoxZoomChange& a) -> J {
                return J{{"action", "box-zoom"}, {"armed", a.armed}};
            });
    };
    auto worksheetAction = [](const graph::WorksheetAction& sheet) {
        return engine::visitKinds(
            sheet,
            [](const graph::AddSeed& a) -> J {
                return J{{"action", "add-seed"}, {"id", a.id}, {"x", a.x}, {"y", a.y}};
            },
            [](const graph::AddPoint& a) -> J {
                return J{{"action", "add-point"}, {"x", a.x}, {"y", a.y}};
            },
            [](const graph::MovePoint& a) -> J {
                return J{{"action", "move-point"}, {"name", a.name}, {"x", a.x}, {"y", a.y}};
            },
            [](const graph::SetSource& a) -> J {
                return J{{"action", "set-source"}, {"id", a.id}, {"text", a.text}};
            },
            [](const graph::InsertLine& a) -> J {
                return J{{"action", "insert-line"}, {"text", a.text}};
            },
            [](const graph::DeleteLine& a) -> J {
                return J{{"action", "delete-line"}, {"id", a.id}};
            },
            [](const graph::ClickedEmpty& a) -> J {
                return J{{"action", "clicked-empty"}, {"x", a.x}, {"y", a.y}};
            });
    };
    return engine::visitKinds(action, viewAction, worksheetAction);
}

} // namespace

int runGesture(const Args& args) {
    std::string error;
    auto options = parseGraphOptions(args, {"--events", "--tool", "--select"}, {"--box"}, error);
    if (!options) return usageError(error);
    const auto eventText = extraOption(*options, "--events");
    if (!eventText) return usageError("gesture needs --events \"down X Y; move X Y; up X Y\"");
    std::vector<Event> events;
    // ';' or '|' between events ('|' survives shells and build scripts alike).
    std::string joined = *eventText;
    std::replace(joined.begin(), joined.end(), '|', ';');
    // Every event is parsed before the drawing is loaded, so a malformed event ends the command
    // before any action is printed or applied.
    for (const std::string& part : splitOn(joined, ';')) {
        auto e = parseEvent(part, error);
        if (!error.empty()) return usageError(error);
        if (e) events.push_back(*e);
    }
    auto drawing = loadDrawing(*options);
    if (!drawing) return 1;
    engine::LineProgram& program = drawing->session->program();

    graph::GraphGestures gestures;
    graph::GestureContext ctx;
    // The view is copied into the context and changes there from now on; options->view keeps the
    // starting view.
    ctx.view = options->view;
    ctx.style = options->scene.style;
    ctx.selected = extraOption(*options, "--select");
    // --box is a flag, so its presence is what counts, not a value.
    ctx.boxZoomArmed = extraOption(*options, "--box").has_value();
    // The check comes first so that an unknown id yields nothing instead of reaching
    // program.source.
    ctx.source = [&program](const std::string& id) -> std::optional<std::string> {
        if (!program.has(id)) return std::nullopt;
        return program.source(id);
    };
    graph::Scene scene;
    const engine::NumberWriter write = [form = options->engine.form](double v) {
        return engine::formNumber(v, form);
    };
    int added = 0;
    // Counts up from G1 and skips ids the program already has: with G1 taken, the first new line
    // becomes G2. The counter never goes back, so an id handed out here isn't reused after its
    // line is deleted.
    auto freshId = [&] {
        std::string id;
        do id = "G" + std::to_string(++added);
        while (program.has(id));
        return id;
    };
    // Settles at once, so a later action in the same batch meets the new line already worked out.
    // Other edits wait for the settle at the end of carryOut.
    auto appendLine = [&](const std::string& text) {
        const std::string id = freshId();
        program.set(id, text);
        drawing->session->settle();
    };
    // Refills everything in the context that derives from the lines, the view, the selection or
    // the tool. It must run after any of these changes, or the next gesture would be judged
    // against an old picture. ctx.scene points at the local `scene`, which is overwritten in place
    // and has to outlive the gestures.
    auto rebuild = [&] {
        scene = graph::buildScene(program.graphables(), ctx.view, drawing->scene);
        ctx.scene = &scene;
        ctx.graphables = &program.graphables();
        // Points of interest belong to the selected line, so without a selection the list is
        // empty.
        ctx.interest = ctx.selected
                           ? graph::findPointsOfInterest(program.graphables(), ctx.view, *ctx.selected)
                           : std::vector<graph::PointOfInterest>{};
        ctx.snapInterest.clear();
        if (gestures.tool() == graph::GraphTool::Point) {
            int curves = 0;
            for (const auto& g : program.graphables()) {
                const auto* c = g.as<engine::CurveGraph>();
                // The counter is reached only for curves of direction Y, because the earlier tests
                // short-circuit. The first eight such curves contribute points to snap to; the
                // ninth and later ones are skipped, which bounds the work on long lists.
                if (!c || c->dir != engine::CurveDir::Y || ++curves > 8) continue;
                const auto found = graph::findPointsOfInterest(program.graphables(), ctx.view, g.id);
                ctx.snapInterest.insert(ctx.snapInterest.end(), found.begin(), found.end());
            }
        }
        // The pen never gets crossings. The point tool gets them even with no selection, the
        // select tool only with one.
        const bool crossingsShown = gestures.tool() != graph::GraphTool::Pen &&
                                    (ctx.selected || gestures.tool() == graph::GraphTool::Point);
        ctx.crossings = crossingsShown
                            ? graph::findCrossings(scene, program.graphables(), ctx.view, ctx.selected)
                            : std::vector<graph::Crossing>{};
    };
    // Fills the context before setTool or any event reads it. The second rebuild, after --tool, is
    // needed because the snap points and crossings depend on the tool. The actions of this first
    // setTool are not printed.
    rebuild();
    if (auto t = extraOption(*options, "--tool")) {
        auto tool = toolNamed(*t);
        if (!tool) return usageError("--tool takes select, point or pen");
        gestures.setTool(*tool, ctx);
        rebuild();
    }

    // Prints and applies the actions in order, then settles and rebuilds once for the whole batch.
    // Actions of one batch therefore share the scene from before the event. An empty batch still
    // rebuilds, which matters when an event changed only the gesture machine's own state.
    auto carryOut = [&](const graph::GestureActions& actions) {
        for (const auto& action : actions) {
            // Described before it is applied, so the line shows what was asked for; a refusal is
            // added to it afterwards.
            auto j = describe(action);
            std::optional<std::string> refused;
            auto onView = [&](const graph::ViewAction& view) {
                engine::visitKinds(
                    view, [&](const graph::ViewChange& a) { ctx.view = a.view; },
                    [&](const graph::SelectLine& a) { ctx.selected = a.id; },
                    [&](const graph::BoxZoomChange& a) { ctx.boxZoomArmed = a.armed; },
                    // The tool is the gesture machine's own; a pin only marks a point.
                    [](const graph::ToolChange&) {}, [](const graph::PinInterest&) {});
            };
            auto onWorksheet = [&](const graph::WorksheetAction& sheet) {
                engine::visitKinds(
                    sheet,
                    [&](const graph::MovePoint& a) {
                        try {
                            program.movePoint(a.name, a.x, a.y, write);
                        } catch (const std::exception& e) {
                            // A move the program rejects by throwing is reported in the output and
                            // the replay goes on with the next action.
                            refused = e.what();
                        }
                    },
                    [&](const graph::SetSource& a) { program.set(a.id, a.text); },
                    [&](const graph::AddPoint& a) {
                        // The name is chosen before the line is added, from the names the program
                        // has at that moment. The text has the form NAME = (x, y).
                        appendLine(app::ExpressionList::nextPointName(program) + " = (" + write(a.x) + ", " +
                                   write(a.y) + ")");
                    },
                    [&](const graph::InsertLine& a) { appendLine(a.text); },
                    [&](const graph::DeleteLine& a) { program.remove(a.id); },
                    [&](const graph::AddSeed& a) {
                        const std::string text = program.source(a.id);
                        // Puts the seed inside the call's closing bracket, dropping trailing
                        // spaces: "field(a) " with a seed at 1, 2 becomes "field(a, (1, 2))". A
                        // source that is blank or doesn't end in ")" stays as it is, though the
                        // action is still printed.
                        const auto close = text.find_last_not_of(' ');
                        if (close != std::string::npos && text[close] == ')')
                            program.set(a.id, text.substr(0, close) + ", (" + write(a.x) + ", " + write(a.y) +
                                                  "))");
                    },
                    // Nothing on the lines answers a click on empty paper here.
                    [](const graph::ClickedEmpty&) {});
            };
            engine::visitKinds(action, onView, onWorksheet);
            if (refused) j["refused"] = *refused;
            std::cout << dumpLine(j) << "\n";
        }
        drawing->session->settle();
        rebuild();
    };

    for (const Event& e : events) {
        graph::PointerInput p{e.id, e.x, e.y, e.shift, e.touch, true};
        if (e.kind == "down") carryOut(gestures.press(p, ctx));
        else if (e.kind == "move") carryOut(gestures.move(p, ctx));
        else if (e.kind == "up") carryOut(gestures.release(p, ctx));
        else if (e.kind == "dblclick") carryOut(gestures.doubleClick(p, ctx));
        else if (e.kind == "hover") gestures.hover(p);
        else if (e.kind == "leave") gestures.leave();
        else if (e.kind == "finish") carryOut(gestures.finishPen(ctx));
        else if (e.kind == "wheel")
            carryOut(gestures.wheel(graph::WheelInput{e.amount * 40, 0, 3}, e.x, e.y, ctx));
        else if (e.kind == "tool") {
            auto tool = toolNamed(e.word);
            // Tool names are checked only when their turn comes, so the actions of earlier events
            // are already printed when this ends the command.
            if (!tool) return usageError("tool takes select, point or pen");
            carryOut(gestures.setTool(*tool, ctx));
        } else if (e.kind == "key") {
            graph::KeyInput k{e.word, e.shift, false};
            carryOut(gestures.key(k, ctx));
        }
    }

    nlohmann::ordered_json end;
    end["view"] = {{"cx", ctx.view.cx}, {"cy", ctx.view.cy}, {"scale", ctx.view.scale}};
    end["selected"] = ctx.selected ? nlohmann::ordered_json(*ctx.selected) : nlohmann::ordered_json(nullptr);
    // The "trace" key is left out when there is no trace, whereas "selected" is always present and
    // null when empty.
    if (auto t = gestures.trace(ctx)) end["trace"] = {{"x", t->x}, {"y", t->y}};
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const auto& id : program.ids()) lines.push_back({{"id", id}, {"source", program.source(id)}});
    end["lines"] = lines;
    std::cout << dumpLine(end) << "\n";
    return 0;
}

} // namespace cli
