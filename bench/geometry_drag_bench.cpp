// One frame of dragging a free point on the board with 200 objects built on
// it: the move, evaluation, decorations, drawing, the snap under the
// pointer and painting, at pixel ratio 1 and 2.
#include "geometry/board/board_document.h"
#include "geometry/board/snapping.h"
#include "geometry/figure/decorations.h"
#include "geometry/figure/draw.h"
#include "geometry/qt/figure_painter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

using namespace geometry;

Object make(std::string id, ObjectDef def, std::string name = "") {
    Object o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.def = std::move(def);
    return o;
}

// P and 200 objects that all follow it: midpoints with fixed points,
// segments, circles and perpendiculars through them.
Construction dependantsOfOnePoint() {
    // P must stay first: the drag loop finds it with front().
    Construction c{make("P", PointDef{0, 0}, "P")};
    // Six objects per pass after P: 40 passes give 241, of which 40 are the fixed q points and 200
    // depend on P directly or through m and s.
    for (int i = 0; c.size() < 241; ++i) {
        std::string k = std::to_string(i);
        c.push_back(make("q" + k, PointDef{(i % 8) * 1.5 - 6, (i / 8) * 1.5 - 4}, "Q_" + k));
        c.push_back(make("m" + k, MidpointDef{"P", "q" + k}, "M_" + k));
        c.push_back(make("s" + k, SegmentDef{"P", "q" + k}, "s" + k));
        c.push_back(make("c" + k, CircleDef{"m" + k, "q" + k}, "c" + k));
        c.push_back(make("n" + k, PerpendicularDef{"s" + k, "m" + k}, "n" + k));
        c.push_back(make("g" + k, AngleDef{"q" + k, "P", "m" + k}));
    }
    return c;
}

// Text is drawn, so fonts need a GUI application (offscreen unless chosen).
void ensureGuiApplication() {
    // The benchmark function is entered more than once, for each ratio at least, but a process may
    // hold only one application object.
    if (QGuiApplication::instance()) return;
    // The platform is chosen when the application is constructed, so this has to come first; a
    // value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives, which here is until the process ends.
    static int argc = 1;
    static char name[] = "geometry_drag_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

void BM_DragFrame200Dependants(benchmark::State& state) {
    ensureGuiApplication();
    const double ratio = static_cast<double>(state.range(0));
    BoardDocument doc;
    doc.setObjects(dependantsOfOnePoint());
    BoardMapping map{{0, 0, 50}, 1000, 700};
    // The image is sized in device pixels, 2000 × 1400 at ratio 2, while the device pixel ratio
    // lets the painter keep working in the board's 1000 × 700 coordinates.
    QImage target(int(1000 * ratio), int(700 * ratio), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    DrawOptions options;
    options.toScreen = [&](Vec2 p) { return map.toScreen(p); };
    options.scale = map.view.s;
    const std::set<Id> moving{"P"};
    int frame = 0;
    for (auto _ : state) {
        // A copy of the objects is edited and then moved back into the document, so copying the
        // construction is part of the frame time.
        Construction next = doc.objects();
        auto& p = std::get<PointDef>(next.front().def);
        // Pointer positions step through 40 columns and 17 rows, x from 500 to 617 and y from 350
        // to 382. The pair repeats only after 680 frames, so successive frames differ.
        Vec2 pointer{500.0 + (frame % 40) * 3, 350.0 + (frame % 17) * 2};
        ++frame;
        Vec2 at = map.toBoard(pointer);
        p.x = at.x;
        p.y = at.y;
        // Has to precede the snap, decorations and drawing, which all read the document's objects
        // and shapes for the new position.
        doc.setObjects(std::move(next), true);
        SnapResult snap =
            snapPointer({doc.objects(), doc.shapes(), doc.crossings(), map, moving}, pointer, {});
        // The snap result is not applied to P; it is computed for its cost alone, and the figure
        // is drawn with P at the raw pointer position.
        Decorations d = decorate(doc.objects(), doc.shapes(), doc.record().defaults);
        DisplayList list{map.width, map.height, std::nullopt, draw(doc.objects(), doc.shapes(), d, options)};
        target.fill(Qt::white);
        // Declared inside the loop so that painting ends with the iteration, before the next one
        // fills the same image.
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDisplayList(painter, list);
        benchmark::DoNotOptimize(snap);
    }
    state.counters["objects"] = static_cast<double>(doc.objects().size());
}
BENCHMARK(BM_DragFrame200Dependants)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond);

} // namespace
