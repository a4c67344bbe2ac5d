// The live graph on the offscreen platform: a line's curve shows where the
// viewport puts it and follows edits; wheel, drag, keys and touch move the
// view, clicks select, named points are dragged through the worksheet, and
// the selection, zoom box and pen are drawn over the plane; all through real
// widget events. A pan shows the last frame moved until the next one, drawn
// off the GUI thread, arrives.
#include "graph/qt/graph_view.h"
#include "graph/qt/scene_painter.h"

#include "graph/qt/tests/test_app.h"
#include "graph/style/colour.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

namespace graph {
namespace {

// Runs the view's queued call that hands a frame to the pool, and nothing
// else: the frame is then in flight until its answer is delivered.
void startQueuedFrame(GraphView& view) { QCoreApplication::sendPostedEvents(&view, QEvent::MetaCall); }

// Lets every frame on the pool finish and delivers what they hand back.
void finishFrames() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

class GraphViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override {
        m_view.resize(200, 160);
        m_view.show(); // sized and polished like a real window
    }

    // Images are read in the widget's own pixels: at a pixel ratio above 1
    // (the X11 run at a scale of 2) one device pixel of each is taken.
    static QImage inWidgetPixels(const QImage& image, QSize size) {
        return image.size() == size ? image
                                    : image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    QImage picture() { return inWidgetPixels(m_view.grab().toImage(), m_view.size()); }

    // Pixels alike, whatever the formats the images came in.
    static bool samePixels(const QImage& a, const QImage& b) {
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    }

    // What the window shows now, as its own paint would draw it.
    static QImage shown(GraphView& view) {
        const double ratio = view.devicePixelRatioF();
        QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            view.paintShown(painter);
        }
        return inWidgetPixels(image, view.size());
    }

    static bool near(const QColor& got, const std::string& css, int tolerance = 6) {
        auto want = parseColour(css);
        return want && std::abs(got.red() - want->r) <= tolerance &&
               std::abs(got.green() - want->g) <= tolerance && std::abs(got.blue() - want->b) <= tolerance;
    }

    // The screen row of world y, and whether it shows the first curve colour.
    bool curveAt(const QImage& image, double worldY, double worldX = 1.3) {
        const Viewport& vp = m_view.viewport();
        int px = static_cast<int>(std::floor(toScreenX(vp, worldX)));
        int py = static_cast<int>(std::floor(toScreenY(vp, worldY)));
        return near(image.pixelColor(px, py), screenColours(m_mode).curves[0]);
    }

    void wheel(QPointF at, int angleY) {
        QWheelEvent event(at, m_view.mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_view, &event);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, m_view.mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(&m_view, &event);
    }

    // A press, moves in steps of a few pixels, and a release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              bool release = true) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::NoButton, Qt::LeftButton,
                  modifiers);
        if (release) mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    void click(QPointF at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

    QPointF screenOf(double x, double y) {
        return {toScreenX(m_view.viewport(), x), toScreenY(m_view.viewport(), y)};
    }

    void save(const QImage& image, const char* name) {
        image.save(QStringLiteral(GRAPH_QT_TEST_OUT "/%1.png").arg(QLatin1String(name)));
    }

    engine::LineProgram m_program;
    GraphView m_view{m_program};
    ThemeMode m_mode = ThemeMode::Light;
};

// grab() right after show(), before the window has painted: its backing
// store has no memory yet. Under high-DPI scaling on a real window system
// asking for that store's device crashed (run under X11 at a scale of 2 by
// its own CTest case too).
TEST(GraphViewScaled, GrabBeforeTheWindowsFirstPaintGivesTheExactFrame) {
    testing::ensureApplication();
    engine::LineProgram program;
    program.set("L1", "y = 1");
    GraphView view(program);
    view.resize(200, 160);
    view.show();
    const QImage image = view.grab().toImage();
    const double ratio = view.devicePixelRatioF();
    ASSERT_EQ(image.size(), view.size() * ratio);
    const QColor curve =
        image.pixelColor(QPointF(150 * ratio, toScreenY(view.viewport(), 1) * ratio).toPoint());
    const auto want = parseColour(screenColours(ThemeMode::Light).curves[0]);
    ASSERT_TRUE(want);
    EXPECT_NEAR(curve.red(), want->r, 8);
    EXPECT_NEAR(curve.green(), want->g, 8);
    EXPECT_NEAR(curve.blue(), want->b, 8);
}

TEST_F(GraphViewTest, CurveIsDrawnWhereTheViewportPutsItAndFollowsEdits) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    ASSERT_EQ(m_view.viewport().width, 200);
    ASSERT_EQ(m_view.viewport().height, 160);
    QImage image = picture();
    EXPECT_TRUE(curveAt(image, 1));
    EXPECT_FALSE(curveAt(image, -1));
    // Away from lines and grid the paper colour shows.
    EXPECT_TRUE(near(image.pixelColor(157, 133), screenColours(m_mode).paper));

    m_program.set("L1", "y = -1");
    m_view.refresh();
    image = picture();
    EXPECT_TRUE(curveAt(image, -1));
    EXPECT_FALSE(curveAt(image, 1)); // the old scene is not reused
}

// A steep line leaving through the left edge: its stroke reaches the edge
// whole, as far along as the line passes within a pen's reach of it.
// Sampled only from the edge on, it ended there in a round cap.
TEST_F(GraphViewTest, SteepCurvesLeaveThroughTheEdgeWhole) {
    m_program.set("L1", "y = 12(x + 2.47)"); // crosses y = 0 at 1.2 px from the left edge
    m_view.refresh();
    const QImage image = picture();
    const int crossing = static_cast<int>(std::lround(toScreenY(m_view.viewport(), 0)));
    // The edge column, 22 rows below the crossing, against the same column
    // further down where the line is well away (paper or a grid line).
    const QColor stroke = image.pixelColor(0, crossing + 22), clear = image.pixelColor(0, crossing + 35);
    EXPECT_GT(clear.green() - stroke.green(), 60);
}

TEST_F(GraphViewTest, DarkModeRepaintsWithTheDarkColours) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    m_view.setDark(true);
    m_mode = ThemeMode::Dark;
    QImage image = picture();
    EXPECT_TRUE(near(image.pixelColor(157, 133), screenColours(ThemeMode::Dark).paper));
    EXPECT_TRUE(curveAt(image, 1));
}

TEST_F(GraphViewTest, WheelZoomsAboutThePointer) {
    QSignalSpy changed(&m_view, &GraphView::viewportChanged);
    const QPointF at(50, 40);
    WorldPoint before = toWorld(m_view.viewport(), at.x(), at.y());
    wheel(at, 120); // one notch away from the person: zoom in
    const Viewport& vp = m_view.viewport();
    EXPECT_NEAR(vp.scale, 40 * std::exp(0.05 * QApplication::wheelScrollLines()), 1e-9);
    WorldPoint after = toWorld(vp, at.x(), at.y());
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_EQ(changed.count(), 1);
    wheel(at, -240); // two notches back: smaller than at the start
    EXPECT_LT(m_view.viewport().scale, 40);
}

TEST_F(GraphViewTest, DragPansPastTheThresholdAndRedraws) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    QSignalSpy changed(&m_view, &GraphView::viewportChanged);
    mouse(QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {102, 82}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0); // within 4 px a press stays a click
    mouse(QEvent::MouseMove, {100, 120}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {100, 120}, Qt::LeftButton, Qt::NoButton);
    // Dragged 40 px down: the world moved one unit down with the pointer.
    EXPECT_NEAR(m_view.viewport().cx, 0, 1e-12);
    EXPECT_NEAR(m_view.viewport().cy, 1, 1e-12);
    EXPECT_GE(changed.count(), 1);
    QImage image = picture();
    EXPECT_TRUE(near(image.pixelColor(150, 80), screenColours(m_mode).curves[0])); // y = 1 now at mid-height
    // Moves after the release do nothing.
    mouse(QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(m_view.viewport().cy, 1, 1e-12);
}

TEST_F(GraphViewTest, ResizeKeepsTheCentreAndResetRestoresTheDefault) {
    Viewport v;
    v.cx = 3;
    v.cy = -2;
    v.scale = 10;
    m_view.setViewport(v);
    m_view.resize(300, 100);
    EXPECT_EQ(m_view.viewport().width, 300);
    EXPECT_EQ(m_view.viewport().cx, 3);
    EXPECT_EQ(m_view.viewport().scale, 10);
    m_view.resetView();
    EXPECT_EQ(m_view.viewport().cx, 0);
    EXPECT_EQ(m_view.viewport().scale, 40);
    EXPECT_EQ(m_view.viewport().height, 100);
}

TEST_F(GraphViewTest, ClickOnACurveSelectsItAndShowsItsPointsOfInterest) {
    m_program.set("L1", "y = x^2 - 4");
    m_view.resize(400, 400);
    m_view.refresh();
    QSignalSpy selection(&m_view, &GraphView::selectionChanged);
    QSignalSpy interest(&m_view, &GraphView::interestChanged);
    click(screenOf(2.5, 2.25));
    ASSERT_EQ(selection.count(), 1);
    ASSERT_EQ(m_view.selected(), std::optional<std::string>("L1"));
    EXPECT_GE(interest.count(), 1);

    struct Want {
        double x, y;
        InterestKind kind;
    };
    const Want wanted[] = {{-2, 0, InterestKind::XIntercept},
                           {0, -4, InterestKind::Min},
                           {0, -4, InterestKind::YIntercept},
                           {2, 0, InterestKind::XIntercept}};
    const auto& found = m_view.pointsOfInterest();
    for (const auto& w : wanted) {
        SCOPED_TRACE(interestKindText(w.kind));
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const PointOfInterest& p) {
            return p.kind == w.kind && p.x == w.x && p.y == w.y;
        }));
    }

    // Rings: paper inside, the curve colour on the ring, over the axis.
    QImage image = picture();
    QPointF ring = screenOf(2, 0);
    EXPECT_TRUE(near(image.pixelColor(ring.toPoint()), screenColours(m_mode).paper));
    EXPECT_TRUE(near(image.pixelColor(QPoint(int(ring.x()), int(ring.y() - 5))),
                     screenColours(m_mode).curves[0], 40));

    // Hovering over the curve traces it; within 9 px of a ring it is the hovered point.
    hover(screenOf(1, 0) + QPointF(0, 30));
    ASSERT_TRUE(m_view.tracePoint().has_value());
    EXPECT_NEAR(m_view.tracePoint()->y, -3, 0.05);
    hover(screenOf(2, 0) + QPointF(3, 4));
    ASSERT_TRUE(m_view.hoveredInterest().has_value());
    EXPECT_EQ(found[*m_view.hoveredInterest()].x, 2);
    save(picture(), "selected_curve");

    // A click on empty paper selects nothing again.
    click(screenOf(-4, 4));
    EXPECT_EQ(selection.count(), 2);
    EXPECT_FALSE(m_view.selected().has_value());
    EXPECT_TRUE(m_view.pointsOfInterest().empty());
}

TEST_F(GraphViewTest, PointsOfInterestWaitForTheViewToSettle) {
    m_program.set("L1", "y = x^2 - 4");
    m_view.resize(400, 400);
    m_view.refresh();
    m_view.setSelected("L1");
    QSignalSpy interest(&m_view, &GraphView::interestChanged);
    drag({200, 200}, {300, 200});   // 2.5 units to the right: x = 2 leaves the view
    EXPECT_EQ(interest.count(), 0); // a pan step does not search again
    EXPECT_TRUE(interest.wait(1000));
    EXPECT_EQ(interest.count(), 1);
    for (const auto& p : m_view.pointsOfInterest()) EXPECT_LT(p.x, 2.5);
}

TEST_F(GraphViewTest, DraggingANamedPointAsksToMoveIt) {
    m_program.set("L1", "P = (1, 2)");
    m_view.refresh();
    std::vector<MovePoint> moves;
    m_view.setActionHandler([&](const WorksheetAction& action) {
        if (auto move = std::get_if<MovePoint>(&action)) moves.push_back(*move);
    });
    const Viewport before = m_view.viewport();
    drag(screenOf(1, 2), screenOf(2, 1));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().name, "P");
    EXPECT_DOUBLE_EQ(moves.back().x, 2);
    EXPECT_DOUBLE_EQ(moves.back().y, 1);
    EXPECT_EQ(m_view.viewport().cx, before.cx); // the plane did not pan
    EXPECT_EQ(m_view.viewport().cy, before.cy);
}

TEST_F(GraphViewTest, KeysPanZoomAndChooseTools) {
    m_view.setFocus();
    QSignalSpy tools(&m_view, &GraphView::toolChanged);
    QTest::keyClick(&m_view, Qt::Key_Left);
    EXPECT_NEAR(m_view.viewport().cx, -1, 1e-12); // 40 px at 40 px per unit
    QTest::keyClick(&m_view, Qt::Key_Up);
    EXPECT_NEAR(m_view.viewport().cy, 1, 1e-12);
    QTest::keyClick(&m_view, Qt::Key_Plus);
    EXPECT_NEAR(m_view.viewport().scale, 50, 1e-9);
    QTest::keyClick(&m_view, Qt::Key_0);
    EXPECT_EQ(m_view.viewport().cx, 0);
    EXPECT_EQ(m_view.viewport().scale, 40);
    QTest::keyClick(&m_view, Qt::Key_D);
    EXPECT_EQ(m_view.tool(), GraphTool::Point);
    EXPECT_EQ(tools.count(), 1);
    QTest::keyClick(&m_view, Qt::Key_Escape);
    EXPECT_EQ(m_view.tool(), GraphTool::Select);
}

TEST_F(GraphViewTest, PinchZoomsAboutTheMidpoint) {
    static QPointingDevice* device = QTest::createTouchDevice();
    const WorldPoint middle = toWorld(m_view.viewport(), 100, 80);
    QTest::touchEvent(&m_view, device).press(0, QPoint(80, 80)).press(1, QPoint(120, 80));
    QTest::touchEvent(&m_view, device).move(0, QPoint(70, 80)).move(1, QPoint(130, 80));
    QTest::touchEvent(&m_view, device).move(0, QPoint(60, 80)).move(1, QPoint(140, 80));
    QTest::touchEvent(&m_view, device).release(0, QPoint(60, 80)).release(1, QPoint(140, 80));
    // From 40 px apart to 80 px: twice the scale, the midpoint kept.
    EXPECT_NEAR(m_view.viewport().scale, 80, 1e-6);
    const WorldPoint after = toWorld(m_view.viewport(), 100, 80);
    // Each finger's move zooms about the midpoint of that moment, so the
    // middle drifts by a pixel or two.
    EXPECT_NEAR(after.x, middle.x, 0.05);
    EXPECT_NEAR(after.y, middle.y, 0.05);
}

TEST_F(GraphViewTest, ZoomBoxIsDrawnWhileDraggedAndFitsOnRelease) {
    m_view.setBoxZoomArmed(true);
    QSignalSpy armed(&m_view, &GraphView::boxZoomChanged);
    // Corners away from the grid lines (every 20 px from the centre).
    drag({43, 43}, {123, 103}, Qt::NoModifier, false);
    QImage image = picture();
    save(image, "zoom_box");
    EXPECT_FALSE(near(image.pixelColor(43, 70), screenColours(m_mode).paper, 40)); // the box's left edge
    mouse(QEvent::MouseButtonRelease, {123, 103}, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(m_view.viewport().scale, 40);
    ASSERT_EQ(armed.count(), 1);
    EXPECT_FALSE(armed.at(0).at(0).toBool());
    EXPECT_FALSE(m_view.boxZoomArmed());
}

TEST_F(GraphViewTest, PenAnchorsAndTheirPathAreDrawnAndFinishedIntoALine) {
    m_view.resize(300, 240);
    std::vector<std::string> inserted;
    m_view.setActionHandler([&](const WorksheetAction& action) {
        if (auto line = std::get_if<InsertLine>(&action)) inserted.push_back(line->text);
    });
    m_view.setTool(GraphTool::Pen);
    click(screenOf(-2, -1));
    drag(screenOf(0, 1), screenOf(1, 1.5)); // an anchor with a handle
    click(screenOf(2, -1));
    hover(screenOf(3, 1));
    QImage image = picture();
    save(image, "pen");
    EXPECT_FALSE(near(image.pixelColor(screenOf(2, -1).toPoint()), screenColours(m_mode).paper, 20));
    m_view.finishPen();
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].rfind("bezier((-2, -1)", 0), 0u) << inserted[0];
}

TEST_F(GraphViewTest, SelectedShapeShowsKnobsAndAKnobDragRewritesItsLine) {
    const std::string source = "polygon((0, 0), (2, 0), (1, 1.5))";
    m_program.set("L1", source);
    m_view.resize(300, 240);
    m_view.refresh();
    std::vector<SetSource> rewrites;
    m_view.setSourceLookup([&](const std::string& id) -> std::optional<std::string> {
        if (id == "L1") return source;
        return std::nullopt;
    });
    m_view.setActionHandler([&](const WorksheetAction& action) {
        if (auto set = std::get_if<SetSource>(&action)) rewrites.push_back(*set);
    });
    m_view.setSelected("L1");
    QImage image = picture();
    save(image, "shape_knobs");
    // A knob is a ring filled with paper, over the polygon's corner.
    EXPECT_TRUE(near(image.pixelColor(screenOf(2, 0).toPoint()), screenColours(m_mode).paper, 12));
    EXPECT_FALSE(
        near(image.pixelColor(screenOf(2, 0).toPoint() + QPoint(5, 0)), screenColours(m_mode).paper, 40));

    drag(screenOf(2, 0), screenOf(3, -1));
    ASSERT_FALSE(rewrites.empty());
    EXPECT_EQ(rewrites.back().id, "L1");
    EXPECT_EQ(rewrites.back().text, "polygon((0, 0), (3, -1), (1, 1.5))");
}

TEST_F(GraphViewTest, DragPanShowsTheMovedFrameAtOnceAndTheExactFrameWhenItIsDrawn) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    const QColor axis = picture().pixelColor(100, 10); // the y axis runs the whole height
    ASSERT_FALSE(near(axis, screenColours(m_mode).paper, 20));
    QSignalSpy ready(&m_view, &GraphView::frameReady);

    mouse(QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {100, 120}, Qt::NoButton, Qt::LeftButton); // 40 px down, still held
    ASSERT_NEAR(m_view.viewport().cy, 1, 1e-12);
    EXPECT_FALSE(m_view.isFrameExact());
    QImage moved = shown(m_view);
    save(moved, "pan_moved_frame");
    EXPECT_TRUE(near(moved.pixelColor(150, 80), screenColours(m_mode).curves[0])); // y = 1 came down 40 px
    for (int x = 0; x < 200; x += 7) { // the strip the old frame does not reach is bare paper
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(moved.pixelColor(x, 10), screenColours(m_mode).paper));
    }

    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(m_view.isFrameExact());
    QImage exact = shown(m_view);
    EXPECT_TRUE(near(exact.pixelColor(150, 80), screenColours(m_mode).curves[0]));
    EXPECT_EQ(exact.pixelColor(100, 10).rgb(), axis.rgb()); // the axis reaches the top again
    EXPECT_TRUE(samePixels(exact, picture()));
    mouse(QEvent::MouseButtonRelease, {100, 120}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(GraphViewTest, WheelAndKeysKeepTheFrameUntilTheNextOneArrives) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    picture();
    QSignalSpy ready(&m_view, &GraphView::frameReady);
    // Zoomed in about the pointer: the curve's point under it stays put in
    // the scaled frame as it will in the exact one.
    const QPointF at = screenOf(1, 1);
    wheel(at, 120);
    EXPECT_FALSE(m_view.isFrameExact());
    const QImage zoomed = shown(m_view);
    save(zoomed, "zoom_moved_frame");
    EXPECT_TRUE(near(zoomed.pixelColor(at.toPoint()), screenColours(m_mode).curves[0]));
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(m_view.isFrameExact());

    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Down);
    EXPECT_FALSE(m_view.isFrameExact());
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(m_view.isFrameExact());
    EXPECT_TRUE(samePixels(shown(m_view), picture()));
}

TEST_F(GraphViewTest, GrabDuringAndAfterAPanIsTheExactFrame) {
    m_program.set("L1", "y = x^2/4 - 1");
    m_program.set("L2", "x^2 + y^2 < 4");
    m_view.refresh();
    m_view.setSelected("L1");
    picture();
    auto fresh = [&] {
        GraphView other(m_program);
        other.resize(m_view.size());
        other.setOptions(m_view.options());
        other.setSelected("L1");
        other.setViewport(m_view.viewport());
        other.settleNow();
        return inWidgetPixels(other.grab().toImage(), other.size());
    };
    // The pointer leaves before each grab, or its trace point would be drawn too.
    QEvent leave(QEvent::Leave);
    drag({100, 80}, {130, 95}, Qt::NoModifier, false); // still held: frames run behind
    shown(m_view);
    QApplication::sendEvent(&m_view, &leave);
    EXPECT_TRUE(samePixels(picture(), fresh()));
    mouse(QEvent::MouseButtonRelease, {130, 95}, Qt::LeftButton, Qt::NoButton);
    m_view.settleNow(); // rings searched again for the new view
    QApplication::sendEvent(&m_view, &leave);
    EXPECT_TRUE(samePixels(picture(), fresh()));
}

// A pan by whole pixels moves the last frame and draws only what the pan
// changed; once the view rests the frame is drawn whole (a strict
// inequality's dashes are measured along its edge from where the edge
// starts, which a pan changes).
TEST_F(GraphViewTest, AFrameMovedDuringAPanIsDrawnWholeOnceTheViewRests) {
    m_program.set("L1", "y = x^2/4 - 1");
    m_program.set("L2", "x^2 + y^2 < 4");
    m_view.refresh();
    picture();
    QSignalSpy ready(&m_view, &GraphView::frameReady);
    QPointF at(100, 80);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (int step = 0; step < 6; ++step) {
        at += QPointF(5, 3);
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        shown(m_view); // the window's paint asks for the next frame
        ASSERT_TRUE(ready.wait(5000));
        EXPECT_TRUE(m_view.isFrameExact());
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_view, &leave);
    GraphView other(m_program);
    other.resize(m_view.size());
    other.setOptions(m_view.options());
    other.setViewport(m_view.viewport());
    const QImage whole = inWidgetPixels(other.grab().toImage(), other.size());
    // Once the view rests (a frame in flight may finish first): a generous
    // bound for slow builds, not a timing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return samePixels(shown(m_view), whole); }, 10000));
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

TEST_F(GraphViewTest, EditWhileAFrameIsInFlightShowsTheNewContent) {
    m_view.resize(800, 600); // a frame that takes a while to draw
    m_program.set("L1", "y = 1");
    m_view.refresh();
    picture();
    QSignalSpy ready(&m_view, &GraphView::frameReady);
    wheel({400, 300}, -120);
    shown(m_view);
    startQueuedFrame(m_view);
    m_program.set("L1", "y = -1");
    m_view.refresh();
    QImage edited = shown(m_view); // the edit is drawn at once, here
    EXPECT_TRUE(m_view.isFrameExact());
    EXPECT_TRUE(curveAt(edited, -1));
    EXPECT_FALSE(curveAt(edited, 1));
    finishFrames(); // the frame of the old line arrives and is dropped
    EXPECT_EQ(ready.count(), 0);
    QImage image = shown(m_view);
    EXPECT_TRUE(curveAt(image, -1));
    EXPECT_FALSE(curveAt(image, 1));
    EXPECT_TRUE(samePixels(image, picture()));
}

TEST_F(GraphViewTest, DestroyingTheViewWithAFrameInFlightIsSafe) {
    m_program.set("L1", "y = sin(x)");
    m_program.set("L2", "x^2 + y^2 < 9 + sin(3x) sin(3y)");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto view = std::make_unique<GraphView>(m_program);
        view->resize(800, 600);
        view->show();
        view->grab();
        view->zoomBy(1.25);
        shown(*view);
        startQueuedFrame(*view);
        if (round == 1) QThreadPool::globalInstance()->waitForDone(); // answered but not delivered
        view.reset();
        finishFrames(); // drawn after the view is gone, handed back to nobody
    }
    SUCCEED();
}

// A large frame is drawn as two bands of rows at once: the seam must not
// show. The frame is compared with the same scene drawn in one pass.
TEST_F(GraphViewTest, LargeFramesDrawnInTwoHalvesMatchOnePass) {
    m_view.resize(1000, 700);
    for (const char* line : {"y = 2 sin(x)", "y = x^2/4 - 2", "x^2 + y^2 < 9 + sin(3x) sin(3y)", "y = 1/x"})
        m_program.set("L" + std::to_string(std::strlen(line)), line);
    m_program.set("P", "(1, 0.3)");
    m_view.refresh();
    m_view.setViewport(graph::panBy(m_view.viewport(), 3, 7)); // a seam through curves and labels
    const QImage halves = m_view.grab().toImage();
    const Scene& drawn = m_view.scene();
    const double ratio = m_view.devicePixelRatioF();
    QImage whole(m_view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    {
        Theme theme = screenTheme(m_mode);
        Theme ground = theme;
        ground.background = screenColours(m_mode).paper;
        QPainter painter(&whole);
        drawSceneBase(painter, drawn, ground);
        drawSceneContent(painter, drawn, theme);
    }
    // Labels may come from cached bitmaps placed to a quarter of a pixel on
    // one side and from outlines on the other; a seam would shift whole
    // grid lines and curves.
    const QImage a = halves.convertToFormat(QImage::Format_RGB32),
                 b = whole.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            apart += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))}) > 24;
        }
    EXPECT_LT(apart, 1500);
}

// A playing slider changes the lines many times a second: the last frame
// stays on screen, the new lines arrive with the next frame drawn off the
// GUI thread, and grab() always shows the new lines.
TEST_F(GraphViewTest, AnimatedChangesKeepTheLastFrameUntilTheNewOneIsDrawn) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    shown(m_view);
    QSignalSpy ready(&m_view, &GraphView::frameReady);
    m_program.set("L1", "y = -1");
    m_view.refreshAnimated();
    EXPECT_FALSE(m_view.isFrameExact());
    startQueuedFrame(m_view);    // asked for without a repaint: the screen has not changed
    QImage kept = shown(m_view); // the old line meanwhile
    EXPECT_TRUE(curveAt(kept, 1));
    EXPECT_FALSE(curveAt(kept, -1));
    finishFrames();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(m_view.isFrameExact());
    QImage arrived = shown(m_view);
    EXPECT_TRUE(curveAt(arrived, -1));
    EXPECT_FALSE(curveAt(arrived, 1));

    m_program.set("L1", "y = 2");
    m_view.refreshAnimated();
    QImage grabbed = picture(); // grab() is exact however far the frames are
    EXPECT_TRUE(curveAt(grabbed, 2));
    EXPECT_FALSE(curveAt(grabbed, -1));
}

// The screen shows one paint per refresh: a frame handed back right after
// the window painted waits for the next refresh rather than painting
// twice in one, and is then painted without waiting for another input.
TEST_F(GraphViewTest, AFrameArrivingRightAfterAPaintIsPaintedAtTheNextRefresh) {
    m_program.set("L1", "y = 1");
    m_view.refresh();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    m_view.installEventFilter(&counter);
    bool arrived = false;
    auto arrival = QObject::connect(&m_view, &GraphView::frameReady, [&] { arrived = true; });

    wheel(screenOf(1, 1), 120);
    // The window paints until the frame is back, so that it arrives within
    // a refresh of a paint.
    QElapsedTimer waited;
    waited.start();
    while (!arrived && waited.elapsed() < 10000) {
        m_view.repaint();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(arrived);
    const int before = counter.paints;
    // Painted without another input; the bound only catches a frame never painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 10000));
    EXPECT_TRUE(m_view.isFrameExact());
    QObject::disconnect(arrival);
    m_view.removeEventFilter(&counter);
}

// The frame's scene is built off the interface thread: palette slots, looks
// and hidden lines come from the options' lookups, asked on this thread
// only (the lines' list they read belongs to it).
TEST_F(GraphViewTest, FramesBuiltOffThisThreadTakeSlotsLooksAndHiddenLinesAskedHere) {
    m_program.set("L1", "y = 1.3");
    m_program.set("L2", "y = 0.7");
    m_program.set("L3", "y = -1.3");
    int elsewhere = 0;
    auto here = [&elsewhere] {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++elsewhere;
    };
    SceneOptions options;
    options.series = [here](const std::string& id) {
        here();
        return id == "L2" ? 1 : 0;
    };
    options.look = [here](const std::string& id) -> std::optional<Look> {
        here();
        if (id == "L1") return Look{"#00c000", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        return std::nullopt;
    };
    options.hidden = [here](const std::string& id) {
        here();
        return id == "L3";
    };
    m_view.setOptions(options);
    auto colourAt = [this](const QImage& image, double worldY) {
        return image.pixelColor(150, static_cast<int>(std::floor(toScreenY(m_view.viewport(), worldY))));
    };
    const QImage first = picture(); // drawn on a pool thread while this one waits
    EXPECT_TRUE(near(colourAt(first, 1.3), "#00c000"));
    EXPECT_TRUE(near(colourAt(first, 0.7), screenColours(m_mode).curves[1]));
    EXPECT_TRUE(near(colourAt(first, -1.3), screenColours(m_mode).paper));

    QSignalSpy ready(&m_view, &GraphView::frameReady);
    m_program.set("L2", "y = -0.6");
    m_view.refreshAnimated(); // drawn on the pool as a playing slider's frames are
    ASSERT_TRUE(ready.wait(5000));
    const QImage live = shown(m_view);
    EXPECT_TRUE(near(colourAt(live, 1.3), "#00c000"));
    EXPECT_TRUE(near(colourAt(live, -0.6), screenColours(m_mode).curves[1]));
    EXPECT_TRUE(near(colourAt(live, 0.7), screenColours(m_mode).paper));
    EXPECT_TRUE(near(colourAt(live, -1.3), screenColours(m_mode).paper));
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
} // namespace graph
