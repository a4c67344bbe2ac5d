// The geometry tool in the window on the offscreen platform: the stored
// tool opens it, a drag with the segment tool makes a segment that is
// stored, undo takes it back, and Send to graph adds its lines.
#include "app/qt/geometry/geometry_board_view.h"
#include "app/qt/geometry/geometry_tool.h"
#include "app/qt/tests/widget_app.h"
#include "app/qt/window/main_window.h"
#include "app/qt/window/notice_bar.h"
#include "geometry/board/board_document.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace app;

namespace {

// The fixture opens a settings store in a temporary folder, names the geometry tool in it and
// builds the whole main window, which then comes up with that tool. Tests work as a user would,
// with keys and mouse events on the board given in board coordinates, and read the results from
// the document, the store, the hint line and the notice bar. The store and id source are declared
// before the window, so they outlive it.
class GeometryBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::testing::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(store.open(dir.filePath(QStringLiteral("mathloom.db")).toStdString()), StoreOpenResult::Ok);
        // Must be written before the window is built, because the stored value decides which tool
        // it opens with.
        store.set(kToolKey, "geo");
        window = std::make_unique<MainWindow>(store, ids, MainWindowOptions{});
        window->resize(1200, 800);
        window->show();
        tool = window->geometryTool();
        ASSERT_NE(tool, nullptr);
    }
    QPoint at(double x, double y) {
        // Board coordinates go through the current mapping, and the result is rounded to the
        // nearest pixel rather than cut off.
        auto p = tool->board()->mapping().toScreen({x, y});
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    void drag(QPoint from, QPoint to) {
        QWidget* b = tool->board();
        QTest::mousePress(b, Qt::LeftButton, {}, from);
        // Multiplying before dividing makes the last of the six moves land exactly on the release
        // point.
        for (int i = 1; i <= 6; ++i) QTest::mouseMove(b, from + (to - from) * i / 6);
        QTest::mouseRelease(b, Qt::LeftButton, {}, to);
    }

    QTemporaryDir dir;
    SettingsStore store;
    RandomIdSource ids;
    std::unique_ptr<MainWindow> window;
    GeometryTool* tool = nullptr;
};

TEST_F(GeometryBoardTest, DraggedSegmentIsStoredUndoneAndSentToTheGraph) {
    QTest::keyClick(tool, Qt::Key_L);
    EXPECT_EQ(tool->tools().tool(), geometry::ToolId::Segment);
    EXPECT_EQ(tool->hintLine()->text(),
              QStringLiteral("Drag from one end to the other (Shift: 15° steps), or click both ends."));
    drag(at(0, 0), at(3, 2));
    geometry::BoardDocument& doc = window->workspace().geometry();
    ASSERT_EQ(doc.objects().size(), 3u);
    // State is written out first, so that the store read below holds the new segment.
    window->flushState();
    EXPECT_NE(store.get(geometry::kBoardKey).value_or("").find("\"segment\""), std::string::npos);

    tool->sendButton()->click();
    // Nine characters reach just past the number, so the count is checked without the rest of the
    // sentence.
    EXPECT_EQ(window->noticeBar()->shownText().left(9), QStringLiteral("Added 3 l"));

    // One undo empties all three objects: the drag is a single step, and sending to the graph puts
    // no other step in front of it.
    QTest::keyClick(tool, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc.objects().empty());
}

TEST_F(GeometryBoardTest, IntersectShowsTheMessageWhenNothingCrosses) {
    QTest::keyClick(tool, Qt::Key_O);
    drag(at(-4, 0), at(-3, 0));
    drag(at(4, 0), at(5, 0));
    QTest::keyClick(tool, Qt::Key_X);
    QWidget* b = tool->board();
    // Each click lies one unit from a drag's start, on the side away from its end: -4 - 1 = -5 and
    // 4 - 1 = 3. Those spots are on circles of radius 1 around (-4, 0) and (4, 0), whose centres
    // are 8 units apart, so they share no point.
    QTest::mouseClick(b, Qt::LeftButton, {}, at(-5, 0));
    EXPECT_TRUE(tool->hintLine()->text().endsWith(QStringLiteral("(1/2)")));
    QTest::mouseClick(b, Qt::LeftButton, {}, at(3, 0));
    EXPECT_EQ(tool->hintLine()->text(), QStringLiteral("Those two don’t cross."));
}

} // namespace
