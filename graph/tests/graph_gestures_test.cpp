// The plane's gestures as sequences of pointer, wheel and key events turned
// into actions: when a drag starts, what a click picks, points and shapes
// following the pointer, the zoom box and the pen.
#include "graph/interaction/graph_gestures.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace graph {
namespace {

using testing::curveOf;
using testing::fnOf;
using testing::graphableOf;

// One world unit is 40 px, the minor step is 0.5 and the origin is at pixel (400, 300); the pixel
// distances in the tests below follow from this.
const Viewport kView{0, 0, 40, 800, 600};

// Returns the first action of type T, or null when there is none. The pointer leads into the list,
// so keep the list in a variable if the action is to be read later; on a temporary the result is
// good for a null test within the same expression.
template <class T> const T* first(const GestureActions& actions) {
    for (const GestureAction& a : actions)
        if (const T* t = actionAs<T>(a)) return t;
    return nullptr;
}

// Complements the lookup above when a test has to show that a kind of action did not occur.
template <class T> std::size_t count(const GestureActions& actions) {
    std::size_t n = 0;
    for (const GestureAction& a : actions) n += actionAs<T>(a) ? 1 : 0;
    return n;
}

// Builds a pointer event at a pixel position. The id tells fingers apart in a pinch; the defaults
// describe one pointer that is not a touch.
PointerInput at(double x, double y, bool shift = false, int id = 0, bool touch = false) {
    PointerInput p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.shift = shift;
    p.touch = touch;
    return p;
}

// A draggable named point, as `let P = (x, y)` gives.
engine::Graphable namedPoint(const std::string& id, double x, double y, const std::string& name) {
    // The name travels as the graphable's label, and the drag flag is set whatever the name is.
    return graphableOf(id, engine::PointGraph{x, y, true}, name);
}

// World to pixel in the fixed view. Screen y grows downwards, so a larger world y gives a smaller
// pixel value: sy(1) is 260.
double sx(double x) { return toScreenX(kView, x); }
double sy(double y) { return toScreenY(kView, y); }

// Centre and scale come out of arithmetic and get a tolerance; the size is compared exactly
// because a gesture must leave it alone.
void expectView(const Viewport& got, const Viewport& want) {
    EXPECT_NEAR(got.cx, want.cx, 1e-9);
    EXPECT_NEAR(got.cy, want.cy, 1e-9);
    EXPECT_NEAR(got.scale, want.scale, 1e-9);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

// A plane with its context; tests add graphables, records and sources.
class Gestures : public ::testing::Test {
protected:
    // The context holds the addresses of the scene and the graphables, so what a test adds later
    // is seen by the next event without setting the context again. Nothing applies the returned
    // actions: the view stays kView and points stay where they were until a test changes them
    // itself.
    Gestures() {
        ctx.view = kView;
        ctx.scene = &scene;
        ctx.graphables = &graphables;
        // An id without an entry gives no source, which is how a test describes a line that cannot
        // be edited or deleted.
        ctx.source = [this](const std::string& id) -> std::optional<std::string> {
            auto it = sources.find(id);
            if (it == sources.end()) return std::nullopt;
            return it->second;
        };
    }

    // Press and release at the same spot, with the actions of both joined in order, so a test sees
    // everything the click caused.
    GestureActions click(double x, double y, bool shift = false) {
        GestureActions out = g.press(at(x, y, shift), ctx);
        GestureActions up = g.release(at(x, y, shift), ctx);
        out.insert(out.end(), up.begin(), up.end());
        return out;
    }

    // A horizontal line y = c drawn across the view as the record `id`.
    void addHorizontal(const std::string& id, double y) {
        // Clicks on curves are matched against drawn pixels and not against formulas, so a test
        // that wants a curve hit has to add this record as well as the graphable. The numbers are
        // x, y pairs.
        CurveRecord r;
        r.id = id;
        r.lines.push_back({0, sy(y), 400, sy(y), 800, sy(y)});
        scene.curves.push_back(r);
    }

    // The context is declared before the objects it points to. That works because the constructor
    // body runs after all the members exist.
    GraphGestures g;
    GestureContext ctx;
    Scene scene;
    engine::Graphables graphables;
    std::map<std::string, std::string> sources;
};

// ---- navigation ---------------------------------------------------------------

TEST_F(Gestures, DragPansOnlyPastFourPixelsAndIsNoClick) {
    g.press(at(100, 100), ctx);
    EXPECT_TRUE(g.move(at(102, 102), ctx).empty()); // 2.8 px: still a possible click
    GestureActions moved = g.move(at(110, 100), ctx);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_TRUE(first<ViewChange>(moved));
    // The pan covers the whole way from the press at (100, 100). The 2 px swallowed by the
    // threshold are not lost; otherwise the shift would be (8, -2).
    expectView(first<ViewChange>(moved)->view, panBy(kView, 10, 0));
    // Every later move pans by its own delta.
    GestureActions next = g.move(at(110, 130), ctx);
    ASSERT_TRUE(first<ViewChange>(next));
    // The view in the context was not updated, so the expected result starts from kView again and
    // holds just the new 30 px.
    expectView(first<ViewChange>(next)->view, panBy(kView, 0, 30));
    EXPECT_TRUE(g.release(at(110, 130), ctx).empty());
}

TEST_F(Gestures, SmallWiggleIsAClickOnNothing) {
    g.press(at(100, 100), ctx);
    EXPECT_TRUE(g.move(at(103, 100), ctx).empty());
    GestureActions out = g.release(at(102, 101), ctx);
    ASSERT_TRUE(first<SelectLine>(out));
    // A selection without an id clears the current one. The click on empty ground is reported as a
    // second action, at the place of the release, (102, 101), and not of the press.
    EXPECT_FALSE(first<SelectLine>(out)->id);
    ASSERT_TRUE(first<ClickedEmpty>(out));
    EXPECT_NEAR(first<ClickedEmpty>(out)->x, toWorldX(kView, 102), 1e-12);
    EXPECT_NEAR(first<ClickedEmpty>(out)->y, toWorldY(kView, 101), 1e-12);
    EXPECT_EQ(count<ViewChange>(out), 0u);
}

TEST_F(Gestures, TwoFingersPinchAboutTheirMidpointAndNeverClick) {
    g.press(at(300, 300, false, 1, true), ctx);
    g.press(at(500, 300, false, 2, true), ctx);
    GestureActions out = g.move(at(600, 300, false, 2, true), ctx); // 200 → 300 px apart
    ASSERT_TRUE(first<ViewChange>(out));
    const Viewport& zoomed = first<ViewChange>(out)->view;
    // The fingers are now at x = 300 and 600: the midpoint is 450 and the distance grew from 200
    // to 300, hence the factor 1.5.
    expectView(zoomed, zoomAt(kView, 1.5, 450, 300));
    EXPECT_NEAR(zoomed.scale, 60, 1e-9);
    // Lifting the fingers one by one neither clicks nor pans.
    EXPECT_TRUE(g.release(at(600, 300, false, 2, true), ctx).empty());
    // The finger left behind moves 50 px, far past the drag threshold, and still must not pan: the
    // end of a pinch would otherwise make the view jump.
    EXPECT_TRUE(g.move(at(350, 300, false, 1, true), ctx).empty());
    EXPECT_TRUE(g.release(at(350, 300, false, 1, true), ctx).empty());
    // The next single tap is an ordinary click again.
    EXPECT_TRUE(first<SelectLine>(click(100, 100)));
}

TEST_F(Gestures, WheelDoubleClickAndKeysMoveTheView) {
    GestureActions wheel = g.wheel(WheelInput{-40, 0, 3}, 400, 300, ctx); // one line down
    ASSERT_TRUE(first<ViewChange>(wheel));
    // The zoom is exponential in the wheel movement, so equal steps up and down cancel out. This
    // step takes the scale from 40 to about 38.05.
    EXPECT_NEAR(first<ViewChange>(wheel)->view.scale, 40 * std::exp(-0.05), 1e-9);

    GestureActions dbl = g.doubleClick(at(sx(1), sy(2)), ctx);
    ASSERT_TRUE(first<ViewChange>(dbl));
    const Viewport& twice = first<ViewChange>(dbl)->view;
    EXPECT_NEAR(twice.scale, 80, 1e-9);
    // The scale doubles about the pointer, so the world point under it must read the same in both
    // views.
    EXPECT_NEAR(toWorldX(twice, sx(1)), 1, 1e-12); // the clicked point stays put
    EXPECT_NEAR(toWorldY(twice, sy(2)), 2, 1e-12);

    // A view unlike the default, so that a key acting on a fixed view instead of the current one
    // would be noticed. Only "0" goes back to centre (0, 0) and scale 40, keeping the size.
    Viewport moved{3, -2, 13, 800, 600};
    ctx.view = moved;
    struct Row {
        const char* key;
        Viewport want;
    };
    const Row rows[] = {
        {"ArrowLeft", panBy(moved, 40, 0)},   {"ArrowRight", panBy(moved, -40, 0)},
        {"ArrowUp", panBy(moved, 0, 40)},     {"ArrowDown", panBy(moved, 0, -40)},
        {"+", zoomAt(moved, 1.25, 400, 300)}, {"=", zoomAt(moved, 1.25, 400, 300)},
        {"-", zoomAt(moved, 0.8, 400, 300)},  {"0", Viewport{0, 0, 40, 800, 600}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Starts false so the handler has to set it. Below it starts true, so that an unknown key
        // has to clear it.
        bool handled = false;
        GestureActions out = g.key(KeyInput{row.key}, ctx, &handled);
        EXPECT_TRUE(handled);
        ASSERT_TRUE(first<ViewChange>(out));
        expectView(first<ViewChange>(out)->view, row.want);
    }
    // Left moves the drawing 40 px to the right, which lowers the centre from 3 to about -0.08.
    EXPECT_NEAR(panBy(moved, 40, 0).cx, 3 - 40.0 / 13, 1e-12); // Left shows smaller x
    bool handled = true;
    EXPECT_TRUE(g.key(KeyInput{"x"}, ctx, &handled).empty());
    EXPECT_FALSE(handled);
}

TEST_F(Gestures, ShiftDragZoomsToTheBoxWhenItIsLargeEnough) {
    g.press(at(100, 100, true), ctx);
    g.move(at(300, 250, true), ctx);
    ASSERT_TRUE(g.box());
    // The box runs from the press to the current position and exists just while the drag lasts;
    // after the release it is gone.
    EXPECT_EQ(g.box()->x0, 100);
    EXPECT_EQ(g.box()->y1, 250);
    GestureActions out = g.release(at(300, 250, true), ctx);
    EXPECT_FALSE(g.box());
    ASSERT_TRUE(first<ViewChange>(out));
    // The range wants its lower bound first, and pixel y runs downwards, so the bottom edge at 250
    // gives the smaller value, 1.25, and the top edge at 100 gives 5.
    Range want{toWorldX(kView, 100), toWorldX(kView, 300), toWorldY(kView, 250), toWorldY(kView, 100)};
    expectView(first<ViewChange>(out)->view, fitRange(kView, want, 1));
    ASSERT_TRUE(first<BoxZoomChange>(out));
    // A finished box also switches the box zoom off, so the next drag pans again.
    EXPECT_FALSE(first<BoxZoomChange>(out)->armed);

    // 8 px or less in either direction does nothing, and never pans or clicks.
    for (ScreenPoint end : {ScreenPoint{108, 300}, ScreenPoint{300, 92}}) {
        SCOPED_TRACE(end.x);
        g.press(at(100, 100, true), ctx);
        // The first box is 8 px wide and 200 high, the second 200 wide and 8 high. One short side
        // is enough to refuse it, and exactly 8 px still counts as too small.
        EXPECT_TRUE(g.move(at(end.x, end.y, true), ctx).empty());
        EXPECT_TRUE(g.release(at(end.x, end.y, true), ctx).empty());
    }
}

TEST_F(Gestures, ArmedBoxZoomNeedsNoShift) {
    ctx.boxZoomArmed = true;
    g.press(at(500, 400), ctx);
    g.move(at(400, 300), ctx); // dragged up and left
    GestureActions out = g.release(at(400, 300), ctx);
    ASSERT_TRUE(first<ViewChange>(out));
    // The corners arrive in reverse order and must be sorted. The view ends up centred on the
    // middle of the box, pixel (450, 350).
    EXPECT_NEAR(first<ViewChange>(out)->view.cx, toWorldX(kView, 450), 1e-12);
    EXPECT_NEAR(first<ViewChange>(out)->view.cy, toWorldY(kView, 350), 1e-12);
    EXPECT_TRUE(first<BoxZoomChange>(out));
}

// ---- clicks ---------------------------------------------------------------------

TEST_F(Gestures, ClickSelectsTheNearestCurveOrNothing) {
    graphables.push_back(curveOf("a", "1"));
    graphables.push_back(curveOf("b", "1.25"));
    addHorizontal("a", 1);
    addHorizontal("b:marks", 1.25); // 10 px above a
    struct Row {
        double y;
        std::optional<std::string> want;
    };
    // Line a is at pixel 260 and b at 250. At 256 both are within reach, 4 px and 6 px away, so
    // the distance decides and not the order of the records.
    const Row rows[] = {
        {sy(1) + 6, "a"},      // within 10 px of a only
        {sy(1.25) - 9, "b"},   // an auxiliary record selects its owner
        {sy(1.125) + 1, "a"},  // within reach of both: the nearer one
        {sy(0), std::nullopt}, // 40 px away from either
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        GestureActions out = click(200, row.y);
        ASSERT_TRUE(first<SelectLine>(out));
        EXPECT_EQ(first<SelectLine>(out)->id, row.want);
        // The click on empty ground is reported just when no curve was hit, together with the
        // cleared selection.
        EXPECT_EQ(count<ClickedEmpty>(out), row.want ? 0u : 1u);
    }
}

TEST_F(Gestures, ClickNearAPointOfInterestPinsIt) {
    graphables.push_back(curveOf("c", "x^2 - 4"));
    addHorizontal("c", 0); // stands in for the drawn curve near its roots
    ctx.selected = "c";
    ctx.interest = {PointOfInterest{-2, 0, InterestKind::XIntercept, {"c"}},
                    PointOfInterest{2, 0, InterestKind::XIntercept, {"c"}}};
    GestureActions pinned = click(sx(2) + 5, sy(0) + 7); // 8.6 px away
    // A pin is the sole action: the line under the pointer is not selected as well, although it is
    // within reach. The index is the position in ctx.interest, here the second root.
    ASSERT_EQ(pinned.size(), 1u);
    ASSERT_TRUE(first<PinInterest>(pinned));
    EXPECT_EQ(first<PinInterest>(pinned)->index, std::optional<std::size_t>(1));
    // At 9.5 px the curve under the pointer is hit instead.
    GestureActions missed = click(sx(2), sy(0) + 9.5);
    // Points of interest have a slightly smaller reach than curves: 8.6 px was close enough and
    // 9.5 px is not, while the curve is still hit at that distance.
    EXPECT_FALSE(first<PinInterest>(missed));
    ASSERT_TRUE(first<SelectLine>(missed));
    EXPECT_EQ(first<SelectLine>(missed)->id, std::optional<std::string>("c"));
}

TEST_F(Gestures, ClickWithAFieldSelectedAddsASeedUnlessAnotherLineIsHit) {
    engine::FieldGraph field;
    field.slope = fnOf("x y", {"x", "y"});
    graphables.push_back(graphableOf("f", field));
    graphables.push_back(curveOf("c", "3"));
    addHorizontal("c", 3);
    ctx.selected = "f";
    // Minor step 0.5 at scale 40, so seeds land on multiples of 0.05.
    GestureActions seeded = click(sx(1.234), sy(-0.71));
    ASSERT_TRUE(first<AddSeed>(seeded));
    EXPECT_EQ(first<AddSeed>(seeded)->id, "f");
    // A seed snaps to a tenth of the minor step, so 1.234 becomes 1.25 and -0.71 becomes -0.7.
    EXPECT_NEAR(first<AddSeed>(seeded)->x, 1.25, 1e-12);
    EXPECT_NEAR(first<AddSeed>(seeded)->y, -0.7, 1e-12);
    // The field has to stay selected, so that several seeds can be placed one after another.
    EXPECT_EQ(count<SelectLine>(seeded), 0u);

    GestureActions other = click(sx(1), sy(3));
    EXPECT_FALSE(first<AddSeed>(other));
    ASSERT_TRUE(first<SelectLine>(other));
    // Another line under the pointer wins over the seed; otherwise nothing else could be selected
    // by clicking while a field is.
    EXPECT_EQ(first<SelectLine>(other)->id, std::optional<std::string>("c"));
}

TEST_F(Gestures, TouchTapSetsTheHoverForTheTrace) {
    graphables.push_back(curveOf("c", "x^2"));
    ctx.selected = "c";
    g.press(at(sx(1.5), 100, false, 7, true), ctx);
    g.release(at(sx(1.5), 100, false, 7, true), ctx);
    // A finger does not hover before it presses, so the tap itself has to leave a hover position
    // behind, and it must outlast the release.
    ASSERT_TRUE(g.hoverPoint());
    EXPECT_EQ(g.hoverPoint()->x, sx(1.5));
    std::optional<WorldPoint> traced = g.trace(ctx);
    ASSERT_TRUE(traced);
    // The traced point takes its x from the hover and its y from the selected curve's formula, 1.5
    // squared. No drawn record is needed, as the scene is empty here.
    EXPECT_NEAR(traced->x, 1.5, 1e-12);
    EXPECT_NEAR(traced->y, 2.25, 1e-12);
    g.leave();
    // Leaving the plane clears the hover position, and without one there is nothing to trace.
    EXPECT_FALSE(g.trace(ctx));
}

// ---- dragging points and shapes ---------------------------------------------------

TEST_F(Gestures, DraggedPointSnapsToTheMinorStepAndFinerWithShift) {
    graphables.push_back(namedPoint("p", 1, 2, "P"));
    // The pointer is 4.2 px from the point, which is close enough to grab it. The cursor shows
    // that before the button goes down.
    g.hover(at(sx(1) + 3, sy(2) - 3));
    EXPECT_EQ(g.cursor(ctx), GraphCursor::Move);

    g.press(at(sx(1) + 3, sy(2) - 3), ctx);
    // A grabbed point counts as dragged from the press on, before any movement.
    EXPECT_TRUE(g.isDragging());
    EXPECT_EQ(g.cursor(ctx), GraphCursor::Grabbing);
    GestureActions out = g.move(at(sx(1.23), sy(2.61)), ctx);
    ASSERT_TRUE(first<MovePoint>(out));
    EXPECT_EQ(first<MovePoint>(out)->name, "P");
    // Snapping goes to the nearest 0.5: 1.23 becomes 1 and 2.61 becomes 2.5.
    EXPECT_DOUBLE_EQ(first<MovePoint>(out)->x, 1);
    EXPECT_DOUBLE_EQ(first<MovePoint>(out)->y, 2.5);
    // A move that snaps to the same place sends nothing.
    EXPECT_TRUE(g.move(at(sx(1.2), sy(2.6)), ctx).empty());
    GestureActions fine = g.move(at(sx(1.23), sy(2.61), true), ctx);
    ASSERT_TRUE(first<MovePoint>(fine));
    // Shift refines the step to 0.05. The point goes to the pointer itself and the 3 px between
    // press and point are not kept: with them, x would be 1.155 and snap to 1.15.
    EXPECT_DOUBLE_EQ(first<MovePoint>(fine)->x, 1.25);
    EXPECT_DOUBLE_EQ(first<MovePoint>(fine)->y, 2.6);
    EXPECT_TRUE(g.release(at(sx(1.23), sy(2.61)), ctx).empty()); // no click after a drag
    EXPECT_FALSE(g.isDragging());
}

// A moved point is reported by its name, so one without a name cannot be dragged even though its
// flag allows it. The second point has a name but not the flag.
TEST_F(Gestures, PointsWithoutANameOrDragAreNotGrabbed) {
    graphables.push_back(graphableOf("p", engine::PointGraph{1, 2, true})); // unnamed
    engine::PointGraph fixed{2, 2, false};
    graphables.push_back(graphableOf("q", fixed, "Q"));
    for (double x : {1.0, 2.0}) {
        SCOPED_TRACE(x);
        g.press(at(sx(x), sy(2)), ctx);
        EXPECT_FALSE(g.isDragging());
        EXPECT_TRUE(first<ViewChange>(g.move(at(sx(x) + 20, sy(2)), ctx))); // pans instead
        g.release(at(sx(x) + 20, sy(2)), ctx);
    }
}

TEST_F(Gestures, DraggingASelectedShapeMovesItsLiteralsAndPoints) {
    // The segment runs from the named point A to a literal pair. Moving it therefore takes two
    // kinds of action: the source text is rewritten for the literal, and A is moved by name.
    graphables.push_back(namedPoint("a", 1, 1, "A"));
    engine::Shape segment;
    segment.a = {1, 1};
    segment.b = {3, 0};
    graphables.push_back(graphableOf("s", engine::ShapeGraph{segment}));
    sources["s"] = "segment(A, (3, 0))";
    // The press is matched against this drawn line, so its pixels have to agree with the shape's
    // world coordinates.
    CurveRecord drawn;
    drawn.id = "s";
    drawn.lines.push_back({sx(1), sy(1), sx(3), sy(0)});
    scene.curves.push_back(drawn);
    ctx.selected = "s";

    // Pressed on the middle of the segment, moved by (0.6, -1.1) world units.
    g.press(at(sx(2), sy(0.5)), ctx);
    EXPECT_TRUE(g.move(at(sx(2) + 3, sy(0.5)), ctx).empty()); // within 4 px
    GestureActions out = g.move(at(sx(2.6), sy(-0.6)), ctx);
    ASSERT_TRUE(first<SetSource>(out));
    EXPECT_EQ(first<SetSource>(out)->id, "s");
    // The shift (0.6, -1.1) becomes (0.5, -1) and is added to each part, so the shape keeps its
    // form: (3, 0) turns into (3.5, -1) and A moves from (1, 1) to (1.5, 0). The name A stays in
    // the text.
    EXPECT_EQ(first<SetSource>(out)->text, "segment(A, (3.5, -1))"); // offset rounded to 0.25
    ASSERT_TRUE(first<MovePoint>(out));
    EXPECT_EQ(first<MovePoint>(out)->name, "A");
    EXPECT_DOUBLE_EQ(first<MovePoint>(out)->x, 1.5);
    EXPECT_DOUBLE_EQ(first<MovePoint>(out)->y, 0);
    g.release(at(sx(2.6), sy(-0.6)), ctx);

    // A press on the literal's knob moves only that literal.
    g.press(at(sx(3) + 2, sy(0) + 2), ctx);
    GestureActions knob = g.move(at(sx(4.1), sy(1.9)), ctx);
    // Exactly one action: dragging one end must leave A alone. The knob is still at (3, 0) because
    // the earlier move was not applied to the graphables.
    ASSERT_EQ(knob.size(), 1u);
    ASSERT_TRUE(first<SetSource>(knob));
    EXPECT_EQ(first<SetSource>(knob)->text, "segment(A, (4, 2))");
}

TEST_F(Gestures, ShapesAreNotDraggedOnExamFigures) {
    engine::Shape segment;
    segment.b = {3, 0};
    graphables.push_back(graphableOf("s", engine::ShapeGraph{segment}));
    sources["s"] = "segment((0, 0), (3, 0))";
    addHorizontal("s", 0);
    ctx.selected = "s";
    // The set-up has all that a drag needs: the shape is selected, drawn and has a source. The
    // exam style alone turns the gesture into a pan.
    ctx.style = FigureStyle::Exam;
    g.press(at(sx(1), sy(0)), ctx);
    GestureActions out = g.move(at(sx(2), sy(0)), ctx);
    EXPECT_FALSE(first<SetSource>(out));
    EXPECT_TRUE(first<ViewChange>(out));
}

// ---- tools and keys -----------------------------------------------------------------

TEST_F(Gestures, PointToolDropsAPointOnClickOnly) {
    bool handled = false;
    GestureActions chosen = g.key(KeyInput{"d"}, ctx, &handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(first<ToolChange>(chosen));
    EXPECT_EQ(first<ToolChange>(chosen)->tool, GraphTool::Point);
    EXPECT_EQ(g.cursor(ctx), GraphCursor::Crosshair);

    GestureActions out = click(sx(1.1), sy(-2.2));
    ASSERT_TRUE(first<AddPoint>(out));
    EXPECT_DOUBLE_EQ(first<AddPoint>(out)->x, 1); // half the minor step: 0.25
    // The ordinate -2.2 goes to -2.25, the nearest quarter.
    EXPECT_DOUBLE_EQ(first<AddPoint>(out)->y, -2.25);
    g.hover(at(sx(1.1), sy(-2.2)));
    ASSERT_TRUE(g.ghost(ctx));
    // The preview uses the same snapping as the click, so it shows where the point will land.
    EXPECT_DOUBLE_EQ(g.ghost(ctx)->x, 1);
    // A drag in the point tool neither drops a point nor pans.
    g.press(at(100, 100), ctx);
    // The point is added on release and just when the pointer stayed put, so a drag in this tool
    // has no effect at all.
    EXPECT_TRUE(g.move(at(150, 100), ctx).empty());
    EXPECT_TRUE(g.release(at(150, 100), ctx).empty());
    // A named point is still dragged, not doubled.
    graphables.push_back(namedPoint("p", 1, 2, "P"));
    g.hover(at(sx(1), sy(2)));
    // Over an existing point the cursor changes from the crosshair to the move sign, and a press
    // grabs that point instead of adding one on top of it.
    EXPECT_EQ(g.cursor(ctx), GraphCursor::Move);
    g.press(at(sx(1), sy(2)), ctx);
    GestureActions dragged = g.move(at(sx(3), sy(2)), ctx);
    ASSERT_TRUE(first<MovePoint>(dragged));
    EXPECT_DOUBLE_EQ(first<MovePoint>(dragged)->x, 3);
    EXPECT_TRUE(g.release(at(sx(3), sy(2)), ctx).empty());
}

TEST_F(Gestures, PenTurnsClicksIntoABezierLine) {
    g.key(KeyInput{"p"}, ctx);
    ASSERT_EQ(g.tool(), GraphTool::Pen);
    click(sx(0), sy(0));
    click(sx(1.1), sy(0.9)); // anchors snap to 0.25
    // A quick second click arrives as a double-click: another anchor, no zoom.
    EXPECT_TRUE(g.doubleClick(at(sx(2), sy(0)), ctx).empty());
    g.release(at(sx(2), sy(0)), ctx);
    // The double-click takes the place of a press, so the release after it completes the third
    // anchor.
    EXPECT_EQ(g.penAnchors().size(), 3u);
    GestureActions out = g.key(KeyInput{"Enter"}, ctx);
    ASSERT_TRUE(first<InsertLine>(out));
    // Every anchor has a handle on each side, and a corner repeats its own position for them.
    // Three anchors give 3 * 3 - 2 = 7 pairs, as the first has no handle before it and the last
    // none after it.
    EXPECT_EQ(first<InsertLine>(out)->text, "bezier((0, 0), (0, 0), (1, 1), (1, 1), (1, 1), (2, 0), (2, 0))");
    ASSERT_TRUE(first<ToolChange>(out));
    EXPECT_EQ(first<ToolChange>(out)->tool, GraphTool::Select);
    EXPECT_EQ(g.tool(), GraphTool::Select);
    // Finishing empties the list and returns to the select tool, so a later curve starts afresh.
    EXPECT_TRUE(g.penAnchors().empty());
}

TEST_F(Gestures, PenDragSetsTheHandleAndTheFirstAnchorCloses) {
    g.setTool(GraphTool::Pen, ctx);
    g.press(at(sx(0), sy(0)), ctx);
    g.move(at(sx(0) + 2, sy(0)), ctx); // within 4 px: still a corner
    // A small tremor during a click must not create a handle, so out stays unset until the pointer
    // passes the threshold.
    EXPECT_FALSE(g.penAnchors().back().out);
    g.move(at(sx(1), sy(1)), ctx);
    g.release(at(sx(1), sy(1)), ctx);
    ASSERT_TRUE(g.penAnchors().back().out);
    EXPECT_DOUBLE_EQ(g.penAnchors().back().out->x, 1);
    click(sx(2), sy(0));
    // The click is 8.5 px from the first anchor. It closes the curve instead of adding a fourth
    // corner, and finishes it without Enter.
    GestureActions out = click(sx(0) + 6, sy(0) - 6); // within 10 px of the first anchor
    ASSERT_TRUE(first<InsertLine>(out));
    // The first anchor's handle points to (1, 1). On the way back into that anchor it is mirrored
    // to (-1, -1), so the closed curve passes through it smoothly.
    EXPECT_EQ(first<InsertLine>(out)->text,
              "bezier((0, 0), (1, 1), (2, 0), (2, 0), (2, 0), (-1, -1), (0, 0))");
    EXPECT_EQ(g.tool(), GraphTool::Select);
}

TEST_F(Gestures, PenWithFewerThanTwoAnchorsFinishesWithNothing) {
    g.setTool(GraphTool::Pen, ctx);
    EXPECT_TRUE(g.key(KeyInput{"Enter"}, ctx).empty());
    click(sx(1), sy(1));
    // One anchor is not a curve. Finishing is refused and the pen stays active, so more anchors
    // can follow.
    EXPECT_TRUE(g.finishPen(ctx).empty());
    EXPECT_EQ(g.tool(), GraphTool::Pen);
    // Escape still leaves the pen, without a line.
    GestureActions out = g.key(KeyInput{"Escape"}, ctx);
    EXPECT_FALSE(first<InsertLine>(out));
    EXPECT_EQ(g.tool(), GraphTool::Select);
    ASSERT_TRUE(first<SelectLine>(out));
    // Escape also clears the selection, as the empty id shows.
    EXPECT_FALSE(first<SelectLine>(out)->id);
}

TEST_F(Gestures, SwitchingToolsFinishesAnOpenPenCurve) {
    g.setTool(GraphTool::Pen, ctx);
    click(sx(0), sy(0));
    click(sx(1), sy(0));
    GestureActions out = g.key(KeyInput{"d"}, ctx);
    ASSERT_TRUE(first<InsertLine>(out));
    // The open curve is kept and not thrown away. Two corners give four pairs, following the same
    // pattern as above.
    EXPECT_EQ(first<InsertLine>(out)->text, "bezier((0, 0), (0, 0), (1, 0), (1, 0))");
    ASSERT_TRUE(first<ToolChange>(out));
    // The first tool change in the list is already the new tool, so no step back to select is
    // reported ahead of it.
    EXPECT_EQ(first<ToolChange>(out)->tool, GraphTool::Point);
}

TEST_F(Gestures, DeleteRemovesTheSelectedLineWhenItHasASource) {
    ctx.selected = "c";
    bool handled = true;
    // Without a source there is no line to delete. The key is reported as not handled, so the
    // caller can use it for something else.
    EXPECT_TRUE(g.key(KeyInput{"Delete"}, ctx, &handled).empty()); // no source known
    EXPECT_FALSE(handled);
    sources["c"] = "y = x";
    for (const char* key : {"Delete", "Backspace"}) {
        SCOPED_TRACE(key);
        GestureActions out = g.key(KeyInput{key}, ctx, &handled);
        EXPECT_TRUE(handled);
        // Deleting also clears the selection, which would otherwise still name a line that is
        // gone.
        ASSERT_EQ(out.size(), 2u);
        ASSERT_TRUE(first<DeleteLine>(out));
        EXPECT_EQ(first<DeleteLine>(out)->id, "c");
        ASSERT_TRUE(first<SelectLine>(out));
        EXPECT_FALSE(first<SelectLine>(out)->id);
    }
}

TEST_F(Gestures, ToolKeysNeedNoModifierAndExamFiguresOfferOnlySelect) {
    bool handled = true;
    // With a modifier held the letter belongs to some other shortcut, so the tool stays as it is
    // and the key is passed on.
    EXPECT_TRUE(g.key(KeyInput{"p", false, true}, ctx, &handled).empty());
    EXPECT_FALSE(handled);
    EXPECT_EQ(g.tool(), GraphTool::Select);

    ctx.style = FigureStyle::Exam;
    for (const char* key : {"d", "p"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(g.key(KeyInput{key}, ctx, &handled).empty());
        EXPECT_FALSE(handled);
        EXPECT_EQ(g.tool(), GraphTool::Select);
    }
    // A tool chosen before the switch to an exam figure acts as select there.
    ctx.style = FigureStyle::Screen;
    g.setTool(GraphTool::Point, ctx);
    ctx.style = FigureStyle::Exam;
    GestureActions out = click(200, 200);
    // The chosen tool is not what counts here: on an exam figure the click selects, even though
    // the point tool was set beforehand.
    EXPECT_FALSE(first<AddPoint>(out));
    EXPECT_TRUE(first<SelectLine>(out));
}

// ---- hit test ----------------------------------------------------------------------

TEST(HitCurve, NearestRecordWithinTheRadiusWins) {
    // Three ways of drawing: a polyline given as x, y pairs, loose segments of four numbers each,
    // and a polyline of one point, which has no segment to measure against.
    Scene scene;
    CurveRecord a;
    a.id = "a";
    a.lines.push_back({0, 100, 200, 100}); // y = 100 from x 0 to 200
    CurveRecord b;
    b.id = "b:path";
    // Each group of four stands alone, so the gap between the end of the first segment at x = 200
    // and the second at x = 500 is not part of the curve.
    b.segs = {0, 110, 200, 110, 500, 0, 500, 400}; // y = 110 and x = 500
    CurveRecord dot;
    dot.id = "d";
    dot.lines.push_back({300, 300}); // a single point
    scene.curves = {a, b, dot};
    struct Row {
        double x, y, radius;
        std::optional<std::string> want;
    };
    // The distance is measured to the segment itself and not to the endless line through it: at x
    // = 208 the end of a is 8 px away, at 212 it is 12 and too far. The same click beside b misses
    // at radius 10 and hits at 20.
    const Row rows[] = {
        {100, 104, 10, "a"},          // nearer to a
        {100, 106, 10, "b"},          // nearer to b, named by its owner
        {208, 100, 10, "a"},          // past the end: distance to the end point, 8
        {212, 100, 10, std::nullopt}, // 12 px past the end
        {512, 200, 10, std::nullopt}, // beside the second segment of b
        {512, 200, 20, "b"},          // with the touch radius
        {305, 305, 10, "d"},          // a one-point polyline
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // The result is the part of the record's id before the colon, so "b:path" comes back as
        // "b".
        EXPECT_EQ(hitCurve(scene, row.x, row.y, row.radius), row.want);
    }
    // With no records there is nothing to be nearest, and the result is empty.
    EXPECT_FALSE(hitCurve(Scene{}, 0, 0, 10));
}

} // namespace
} // namespace graph
