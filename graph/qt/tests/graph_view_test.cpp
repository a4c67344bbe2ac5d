// The live graph on the offscreen platform: a line's curve shows where the
// viewport puts it and follows edits, the wheel zooms about the pointer and
// a drag pans, all through real widget events.
#include "graph/qt/graph_view.h"

#include "graph/style/colour.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace graph {
namespace {

void ensureWidgets() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "graph_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test program
}

class GraphViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgets(); }

    void SetUp() override {
        m_view.resize(200, 160);
        m_view.show(); // sized and polished like a real window
    }

    QImage picture() { return m_view.grab().toImage(); }

    static bool near(const QColor& got, const std::string& css, int tolerance = 6) {
        auto want = parseColour(css);
        return want && std::abs(got.red() - want->r) <= tolerance && std::abs(got.green() - want->g) <= tolerance &&
               std::abs(got.blue() - want->b) <= tolerance;
    }

    // The screen row of world y, and whether it shows the first curve colour.
    bool curveAt(const QImage& image, double worldY, double worldX = 1.3) {
        const Viewport& vp = m_view.viewport();
        int px = static_cast<int>(std::floor(toScreenX(vp, worldX)));
        int py = static_cast<int>(std::floor(toScreenY(vp, worldY)));
        return near(image.pixelColor(px, py), screenColours(m_mode).curves[0]);
    }

    void wheel(QPointF at, int angleY) {
        QWheelEvent event(at, m_view.mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_view, &event);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, m_view.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }

    engine::LineProgram m_program;
    GraphView m_view{m_program};
    ThemeMode m_mode = ThemeMode::Light;
};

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

} // namespace
} // namespace graph
