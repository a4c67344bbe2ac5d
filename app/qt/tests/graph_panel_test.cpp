// The graph panel on the offscreen platform: zoom buttons and the window
// fields move the plane, fit waits for something to fit, the options and
// settings send figure changes, exam figures trade the point and pen tools
// for guide buttons, and crossings of a selected line become buttons.
#include "app/qt/graph/graph_panel.h"

#include "app/qt/common/segmented_control.h"
#include "app/qt/graph/crossing_buttons.h"
#include "app/qt/graph/empty_graph_card.h"
#include "app/qt/graph/graph_options_menu.h"
#include "app/qt/graph/graph_settings_dialog.h"
#include "app/qt/graph/guide_buttons.h"
#include "app/qt/graph/info_panel.h"
#include "app/qt/graph/tool_bar.h"
#include "app/qt/graph/zoom_bar.h"
#include "app/qt/tests/widget_app.h"
#include "app/qt/window/app_palette.h"
#include "engine/program/line_program.h"
#include "graph/qt/graph_view.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace app {
namespace {

// The fixture shows a 640 by 480 panel over an empty program and plays the part of the window
// around it. Helpers put lines into the program and refresh the panel, and hand figure changes
// back to it, because the panel reports a change by signal and leaves applying it to its owner.
// Tests click the panel's own controls and check the viewport, the signals and the widgets. Others
// grab the panel as a picture and compare pixels, with plane coordinates turned into picture
// coordinates through the current viewport.
class GraphPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        m_panel = std::make_unique<GraphPanel>(m_program);
        m_panel->setTexts(*textsFor(Language::En).main);
        m_panel->setLineNumber([this](const std::string& id) { return id == "L1" ? 1 : id == "L2" ? 2 : 0; });
        m_panel->resize(640, 480);
        m_panel->show();
        QApplication::processEvents();
    }

    void clearLines() {
        // All ids go in one batch, and labels are emptied before the refresh so that no label
        // outlasts its line. Tests call this before a new set of lines, because setLines only adds
        // or replaces by id: an old L3 would stay when the new set ends at L2.
        engine::LineProgram::Batch batch;
        batch.remove = m_program.ids();
        m_program.apply(batch);
        m_panel->setGraphLabels({});
        m_panel->refresh();
    }

    void setLines(std::initializer_list<std::pair<const char*, const char*>> lines) {
        // Labels are collected in the order of the lines and handed over before refresh, which
        // brings the panel up to date with both. The whole line text is the label here, so the
        // view's accessible name reads "Graph of let P = (30, 20)".
        std::vector<QString> labels;
        for (auto [id, text] : lines) {
            m_program.set(id, text);
            labels.push_back(QString::fromUtf8(text));
        }
        m_panel->setGraphLabels(labels);
        m_panel->refresh();
    }

    // What the window does with a figure change: store it and draw with it.
    void applyFigureChange(const FigureRecord& figure) {
        // Built from defaults, not from the view's current options, so what the view draws depends
        // on the figure record alone and nothing carries over from an earlier figure.
        graph::SceneOptions options;
        applyFigure(figure, options);
        m_panel->view()->setOptions(options);
        m_panel->setFigure(figure);
        m_panel->refresh();
    }

    // Replaces the field's text through key presses, as a person types.
    static void typeInto(QLineEdit* field, const QString& text) {
        field->selectAll();
        // Clears the selected text with a key as well. With an empty `text` the loop does nothing
        // and the field stays empty, which the range cases use.
        QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar c : text) {
            // The event is made by hand because the character form of QTest::keyClick takes a
            // plain char, and the minus sign "−" in some cases is not ASCII. The field reads the
            // text carried by the event, so the key code can stay unknown.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }

    // The panel as drawn, also written beside the test program to look at.
    QImage save(const char* name) {
        // Events are run and the view settled before the grab, because the pictures are compared
        // pixel by pixel and a late repaint would count as a difference.
        QApplication::processEvents();
        m_panel->view()->settleNow();
        const QImage shot = m_panel->grab().toImage();
        // The result of saving is not checked: the tests judge the returned image, so a folder
        // that cannot be written does not fail them.
        shot.save(QStringLiteral(APP_QT_TEST_OUT "/%1.png").arg(QLatin1String(name)));
        return shot;
    }
    // Where a point of the plane is in the panel's picture (device pixels).
    QPoint inPicture(const QImage& shot, double x, double y) const {
        const graph::GraphView* view = m_panel->view();
        // Goes from plane units to view pixels, then to panel pixels through mapTo, which needs
        // the panel to be an ancestor of the view. The ratio comes last, since grabbed images are
        // in device pixels: at ratio 2, panel point (100, 50) is image point (200, 100).
        const QPoint p =
            view->mapTo(m_panel.get(), QPoint(static_cast<int>(graph::toScreenX(view->viewport(), x)),
                                              static_cast<int>(graph::toScreenY(view->viewport(), y))));
        return p * shot.devicePixelRatio();
    }
    QRect inPicture(const QImage& shot, const QWidget* part) const {
        const QRect r(part->mapTo(m_panel.get(), QPoint(0, 0)), part->size());
        // Position and size are both scaled, so the rectangle covers the same widget at any pixel
        // ratio.
        const qreal ratio = shot.devicePixelRatio();
        return QRect(r.topLeft() * ratio, r.size() * ratio);
    }
    // The largest difference of a channel between a pixel near `p` and `colour`.
    static int contrastNear(const QImage& shot, QPoint p, QColor colour, int radius = 2) {
        // Stays 0 when the whole neighbourhood lies outside the picture, so a misplaced point
        // fails the "greater than" checks instead of passing them.
        int best = 0;
        // A radius of 2 looks at 5 by 5 pixels, which makes up for cutting coordinates to whole
        // pixels and for thin, smoothed lines.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint q(p.x() + dx, p.y() + dy);
                if (!shot.valid(q)) continue;
                const QColor c = shot.pixelColor(q);
                // The largest single channel counts, not the sum. Against paper (250, 250, 250), a
                // pixel (200, 60, 50) differs by 50, 190 and 200, so it scores 200.
                best = std::max({best, std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                                 std::abs(c.blue() - colour.blue())});
            }
        return best;
    }
    // The share of the pixels of `area` that differ between two pictures.
    static double changedShare(const QImage& a, const QImage& b, QRect area) {
        // Clipped to both pictures so that each pixel read exists in each of them. An area with
        // nothing left gives 0, which also avoids dividing by zero below.
        area = area.intersected(a.rect()).intersected(b.rect());
        if (area.isEmpty()) return 0;
        int changed = 0;
        // QRect's bottom and right are the last row and column inside the rectangle, hence "<=".
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++changed;
        // Any difference counts as one changed pixel, however slight: 20 changed pixels in a 10 by
        // 10 area give 0.2.
        return static_cast<double>(changed) / (area.width() * area.height());
    }

    // Declared before the panel so that it is destroyed after it; the panel goes on reading the
    // program at each refresh.
    engine::LineProgram m_program;
    std::unique_ptr<GraphPanel> m_panel;
};

TEST_F(GraphPanelTest, ZoomButtonsChangeTheViewport) {
    graph::GraphView* view = m_panel->view();
    ZoomBar* zoom = m_panel->zoomBar();
    const double start = view->viewport().scale;
    zoom->zoomInButton()->click();
    // One step is a factor of 1.25 either way. From 40 px a unit, one step in gives 50, and two
    // steps out give 40 and then 32, which is 0.8 of the start.
    EXPECT_NEAR(view->viewport().scale, start * 1.25, 1e-9);
    zoom->zoomOutButton()->click();
    zoom->zoomOutButton()->click();
    EXPECT_NEAR(view->viewport().scale, start * 0.8, 1e-9);

    graph::Viewport moved = view->viewport();
    // Moves the centre off the origin so that reset has a position to put back as well as the
    // scale.
    moved.cx = 7;
    view->setViewport(moved);
    zoom->resetButton()->click();
    EXPECT_EQ(view->viewport().cx, 0);
    EXPECT_EQ(view->viewport().scale, 40);

    // The area toggle arms the plane's box zoom, and follows it back.
    zoom->boxButton()->click();
    EXPECT_TRUE(view->boxZoomArmed());
    // Disarmed on the view, not on the button, to check the other direction: the button has to
    // follow a change it did not make.
    view->setBoxZoomArmed(false);
    EXPECT_FALSE(zoom->boxButton()->isChecked());
}

TEST_F(GraphPanelTest, FitWaitsForSomethingToFitAndEmptyGraphOffersExamples) {
    EXPECT_FALSE(m_panel->zoomBar()->fitButton()->isEnabled());
    EXPECT_TRUE(m_panel->emptyCard()->isVisible());
    QSignalSpy inserted(m_panel.get(), &GraphPanel::insertLineRequested);
    // Clicking an example only asks for a line. Nobody answers the signal here, so the program
    // stays empty and the view is still named "Empty graph" below.
    m_panel->emptyCard()->exampleButtons().front()->click();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toString(), QStringLiteral("y = x^2 - 2x"));
    EXPECT_EQ(m_panel->view()->accessibleName(), QStringLiteral("Empty graph"));

    // The point lies outside the starting window of -8 to 8 by -6 to 6, so finding it in the
    // visible range afterwards shows that fit really moved the view.
    setLines({{"L1", "let P = (30, 20)"}});
    EXPECT_FALSE(m_panel->emptyCard()->isVisible());
    EXPECT_EQ(m_panel->view()->accessibleName(), QStringLiteral("Graph of let P = (30, 20)"));
    ASSERT_TRUE(m_panel->zoomBar()->fitButton()->isEnabled());
    m_panel->zoomBar()->fitButton()->click();
    const graph::Range shown = graph::visibleRange(m_panel->view()->viewport());
    EXPECT_LE(shown.xmin, 30);
    EXPECT_GE(shown.xmax, 30);
    EXPECT_LE(shown.ymin, 20);
    EXPECT_GE(shown.ymax, 20);
}

TEST_F(GraphPanelTest, WindowFieldsShowTheViewAndApplyOnlyAValidRange) {
    m_panel->optionsButton()->click();
    ASSERT_TRUE(m_panel->optionsMenu()->settingsButton()->isVisible());
    m_panel->optionsMenu()->settingsButton()->click();
    GraphSettingsDialog* dialog = m_panel->settingsDialog();
    ASSERT_TRUE(dialog->isOpen());
    const auto& fields = dialog->rangeFields();
    // 640 × 480 at 40 px per unit around the origin.
    EXPECT_EQ(fields[0]->text(), QStringLiteral("-8"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("8"));
    EXPECT_EQ(fields[2]->text(), QStringLiteral("-6"));
    EXPECT_EQ(fields[3]->text(), QStringLiteral("6"));
    EXPECT_TRUE(dialog->applyButton()->isEnabled());

    struct Case {
        const char* xmin;
        const char* xmax;
        const char* ymin;
        const char* ymax;
        bool valid;
    };
    // The second row uses the typographic minus. The invalid rows are, in order, equal bounds,
    // reversed bounds, an empty field and a letter; each must leave the Apply button disabled.
    const Case cases[] = {
        {"0", "100", "0", "10", true}, {"−2", "2", "−1", "1", true}, {"5", "5", "0", "1", false},
        {"0", "1", "3", "-3", false},  {"0", "1", "", "1", false},   {"a", "1", "0", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xmin) + " " + c.xmax + " " + c.ymin + " " + c.ymax);
        // Same order as rangeFields(): xmin, xmax, ymin, ymax.
        const char* texts[] = {c.xmin, c.xmax, c.ymin, c.ymax};
        for (int i = 0; i < 4; ++i) typeInto(fields[i], QString::fromUtf8(texts[i]));
        EXPECT_EQ(dialog->applyButton()->isEnabled(), c.valid);
        if (!c.valid) continue;
        dialog->applyButton()->click();
        const graph::Range shown = graph::visibleRange(m_panel->view()->viewport());
        // Reads the expected bounds with the panel's own parser, as it accepts the typographic
        // minus. Dereferencing is fine here because rows with unreadable fields were skipped
        // above.
        const double xmin = *rangeFieldValue(QString::fromUtf8(c.xmin)),
                     xmax = *rangeFieldValue(QString::fromUtf8(c.xmax));
        const double ymin = *rangeFieldValue(QString::fromUtf8(c.ymin)),
                     ymax = *rangeFieldValue(QString::fromUtf8(c.ymax));
        // The whole range shows, and one axis fits it exactly.
        EXPECT_LE(shown.xmin, xmin + 1e-9);
        EXPECT_GE(shown.xmax, xmax - 1e-9);
        EXPECT_LE(shown.ymin, ymin + 1e-9);
        EXPECT_GE(shown.ymax, ymax - 1e-9);
        // Both axes share one scale, so usually just one can match. For 0 to 100 by 0 to 10, the
        // width allows 6.4 px a unit and the height 48; 6.4 is used, x fits exactly and y shows
        // 480 / 6.4 = 75 units. The tolerance is relative to the span asked for.
        const bool xTight = std::abs((shown.xmax - shown.xmin) - (xmax - xmin)) < 1e-6 * (xmax - xmin);
        const bool yTight = std::abs((shown.ymax - shown.ymin) - (ymax - ymin)) < 1e-6 * (ymax - ymin);
        EXPECT_TRUE(xTight || yTight);
    }

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(GraphPanelTest, RangeFieldsRoundToFourDigitsAndReadTypedMinus) {
    // Negative zero must not show a sign.
    EXPECT_EQ(rangeFieldText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(rangeFieldText(-0.00001), QStringLiteral("-1e-05"));
    EXPECT_EQ(rangeFieldText(12.34567), QStringLiteral("12.35"));
    // Four significant digits, not four decimals, and large numbers are written out in full:
    // -1234567 becomes -1235000, while -0.00001 above does take an exponent.
    EXPECT_EQ(rangeFieldText(-1234567), QStringLiteral("-1235000"));
    // Spaces around the number are ignored and the typographic minus counts as a sign.
    EXPECT_EQ(rangeFieldValue(QStringLiteral(" −2.5 ")), -2.5);
    EXPECT_FALSE(rangeFieldValue(QStringLiteral("2..5")));
    // "inf" is refused although number parsers often take it; a window needs finite bounds.
    EXPECT_FALSE(rangeFieldValue(QStringLiteral("inf")));
}

TEST_F(GraphPanelTest, OptionsSendWholeFigureChanges) {
    QSignalSpy changed(m_panel.get(), &GraphPanel::figureChanged);
    m_panel->optionsButton()->click();
    GraphOptionsMenu* menu = m_panel->optionsMenu();
    ASSERT_TRUE(menu->isVisible());
    // Pictures and the 3D view do nothing yet: nothing offers them.
    EXPECT_FALSE(menu->imageButton()->isVisible());
    EXPECT_FALSE(menu->styleChoice()->button(QStringLiteral("3d"))->isVisible());
    EXPECT_FALSE(menu->axisNumbersBox()->isVisible()); // exam-only options

    menu->axesBox()->click();
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the whole record, not just the field that changed, so a receiver can
    // store it as it is.
    EXPECT_FALSE(changed.last().at(0).value<FigureRecord>().axes);

    menu->styleChoice()->button(QStringLiteral("exam"))->click();
    ASSERT_EQ(changed.count(), 2);
    FigureRecord exam = changed.last().at(0).value<FigureRecord>();
    EXPECT_EQ(exam.style, FigureStyleChoice::Exam);
    EXPECT_FALSE(exam.axes); // earlier changes are kept
    EXPECT_FALSE(menu->settingsButton()->isVisible());
    ASSERT_TRUE(menu->axisNumbersBox()->isVisible());
    menu->axisNumbersBox()->click();
    menu->curveLabelsBox()->click();
    ASSERT_EQ(changed.count(), 4);
    exam = changed.last().at(0).value<FigureRecord>();
    EXPECT_TRUE(exam.axisNumbers);
    EXPECT_FALSE(exam.curveLabels);

    // Hidden guides come back all at once; stored texts stay.
    exam.guides = {{"L1:x", std::nullopt}, {"L1:y", std::string("b")}, {"L2:x", std::nullopt}};
    // Setting the figure from outside sends no signal: the count goes from 4 to 5 with the click
    // below alone. Otherwise an owner that answers each change with setFigure would set off
    // another one.
    m_panel->setFigure(exam);
    ASSERT_TRUE(menu->hiddenButton()->isVisible());
    EXPECT_EQ(menu->hiddenButton()->text(), QStringLiteral("Show 2 hidden"));
    menu->hiddenButton()->click();
    ASSERT_EQ(changed.count(), 5);
    const FigureRecord back = changed.last().at(0).value<FigureRecord>();
    EXPECT_EQ(back.guides.size(), 1u);
    EXPECT_EQ(back.guides.at("L1:y"), std::optional<std::string>("b"));
    EXPECT_FALSE(menu->hiddenButton()->isVisible());
}

TEST_F(GraphPanelTest, SettingsChoicesSendFigureChanges) {
    QSignalSpy changed(m_panel.get(), &GraphPanel::figureChanged);
    m_panel->optionsButton()->click();
    m_panel->optionsMenu()->settingsButton()->click();
    GraphSettingsDialog* dialog = m_panel->settingsDialog();
    dialog->gridChoice()->button(QStringLiteral("polar"))->click();
    dialog->numbersChoice()->button(QStringLiteral("pi"))->click();
    dialog->pointLabelsBox()->click();
    ASSERT_EQ(changed.count(), 3);
    // No change was handed back in between, yet the last record holds all three, so the panel
    // builds each change on its own latest figure.
    const FigureRecord last = changed.last().at(0).value<FigureRecord>();
    EXPECT_EQ(last.grid, graph::GridKind::Polar);
    EXPECT_TRUE(last.piTicks);
    EXPECT_FALSE(last.pointLabels);
}

TEST_F(GraphPanelTest, ExamFigureTradesPointAndPenToolsForGuideButtons) {
    // Chosen before the exam style so that the switch has an active tool to take away; the view
    // must fall back to Select.
    m_panel->view()->setTool(graph::GraphTool::Point);
    EXPECT_TRUE(m_panel->toolBar()->hint()->isVisible());
    setLines({{"L1", "let P = (2, 3)"}});
    EXPECT_TRUE(m_panel->guideButtons()->buttons().empty() ||
                !m_panel->guideButtons()->buttons().front()->isVisible());

    FigureRecord exam;
    exam.style = FigureStyleChoice::Exam;
    applyFigureChange(exam);
    EXPECT_FALSE(m_panel->toolBar()->toolSwitch()->isVisible());
    EXPECT_FALSE(m_panel->toolBar()->hint()->isVisible());
    EXPECT_EQ(m_panel->view()->tool(), graph::GraphTool::Select);

    GuideButtons* guides = m_panel->guideButtons();
    // Guide keys are the line id and an axis. For P = (2, 3), "L1:x" is the number 2 on the x axis
    // and "L1:y" the number 3 on the y axis.
    QToolButton* x = guides->button("L1:x");
    QToolButton* y = guides->button("L1:y");
    ASSERT_TRUE(x && y);
    EXPECT_TRUE(x->isVisible());
    EXPECT_EQ(x->accessibleName(), QStringLiteral("Length 2: click to select, double-click to edit"));
    // Over the label "2" under x = 2 on the x-axis: one character, 16 wide plus the margins.
    const graph::Viewport& vp = m_panel->view()->viewport();
    EXPECT_NEAR(x->geometry().center().x(), graph::toScreenX(vp, 2), 2);
    EXPECT_EQ(x->width(), 22);
    EXPECT_EQ(x->height(), 22);

    // Select, edit in place, store the trimmed text.
    QSignalSpy changed(m_panel.get(), &GraphPanel::figureChanged);
    x->click();
    ASSERT_EQ(guides->selected(), std::optional<std::string>("L1:x"));
    EXPECT_TRUE(guides->menu()->isVisible());
    EXPECT_FALSE(guides->resetButton()->isVisible()); // nothing stored yet
    guides->editButton()->click();
    ASSERT_TRUE(guides->editor()->isVisible());
    EXPECT_EQ(guides->editor()->text(), QStringLiteral("2"));
    // The spaces around the text check the trimming: "  a  " must be stored as "a".
    guides->editor()->setText(QStringLiteral("  a  "));
    QTest::keyClick(guides->editor(), Qt::Key_Return);
    ASSERT_EQ(changed.count(), 1);
    FigureRecord stored = changed.last().at(0).value<FigureRecord>();
    EXPECT_EQ(stored.guides.at("L1:x"), std::optional<std::string>("a"));
    // Handed back as the window would do it, so the guides are rebuilt from the stored record
    // before the next edit.
    applyFigureChange(stored);

    // Escape leaves the text as it was; Delete on the button hides the guide.
    QToolButton* ybutton = guides->button("L1:y");
    ASSERT_TRUE(ybutton);
    QTest::mouseDClick(ybutton, Qt::LeftButton);
    ASSERT_TRUE(guides->editor()->isVisible());
    EXPECT_EQ(guides->editor()->text(), QStringLiteral("3"));
    QTest::keyClick(guides->editor(), Qt::Key_Escape);
    EXPECT_FALSE(guides->editor()->isVisible());
    EXPECT_EQ(changed.count(), 1);
    ybutton = guides->button("L1:y");
    ASSERT_TRUE(ybutton);
    ybutton->setFocus();
    QTest::keyClick(ybutton, Qt::Key_Delete);
    ASSERT_EQ(changed.count(), 2);
    stored = changed.last().at(0).value<FigureRecord>();
    // The entry has to be present with no value, since at() throws on a missing key. Missing and
    // hidden are different states: a missing entry shows the plain number.
    EXPECT_EQ(stored.guides.at("L1:y"), std::nullopt);
    EXPECT_EQ(stored.guides.at("L1:x"), std::optional<std::string>("a"));

    // An emptied text hides the guide as well.
    applyFigureChange(stored);
    QToolButton* again = guides->button("L1:x");
    ASSERT_TRUE(again);
    again->click();
    // The reset button appears now because "a" is stored for this guide; it was hidden on the
    // first selection, when nothing was.
    EXPECT_TRUE(guides->resetButton()->isVisible());
    guides->startEditing();
    EXPECT_EQ(guides->editor()->text(), QStringLiteral("a"));
    // Blanks alone trim to an empty text, so this takes the same path as clearing the field.
    guides->editor()->setText(QStringLiteral("   "));
    QTest::keyClick(guides->editor(), Qt::Key_Return);
    EXPECT_EQ(changed.last().at(0).value<FigureRecord>().guides.at("L1:x"), std::nullopt);
}

TEST_F(GraphPanelTest, CrossingsOfTheSelectedLineBecomeButtons) {
    // Crossings with other explicit curves are intersections in the details;
    // a line x = c is not one of those, so its crossing gets a button.
    setLines({{"L1", "y = x"}, {"L2", "x = 2"}});
    EXPECT_TRUE(m_panel->crossingButtons()->buttons().empty());
    graph::GraphView* view = m_panel->view();
    view->setSelected(std::string("L1"));
    // Crossings appear only once the view has settled and events have run; reading the buttons
    // straight after the selection could find none.
    view->settleNow();
    QApplication::processEvents();
    const auto buttons = m_panel->crossingButtons()->buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Mark the crossing (2, 2)"));
    const graph::Viewport& vp = view->viewport();
    EXPECT_NEAR(buttons[0]->geometry().center().x(), graph::toScreenX(vp, 2), 1.5);
    EXPECT_NEAR(buttons[0]->geometry().center().y(), graph::toScreenY(vp, 2), 1.5);

    QSignalSpy add(m_panel.get(), &GraphPanel::addPointRequested);
    buttons[0]->click();
    ASSERT_EQ(add.count(), 1);
    // The signal gives plane coordinates of the crossing itself, far more exact than the button's
    // place, which is rounded to whole pixels and so gets a tolerance of 1.5.
    EXPECT_NEAR(add.at(0).at(0).toDouble(), 2, 1e-9);
    EXPECT_NEAR(add.at(0).at(1).toDouble(), 2, 1e-9);

    // Buttons keep their place on the plane while it moves.
    view->zoomBy(1.25);
    // The button is read right after the zoom, with no event processing in between, so it has to
    // be moved as part of the viewport change. With the origin centred at pixel 320, x = 2 goes
    // from 320 + 2 · 40 = 400 to 320 + 2 · 50 = 420.
    EXPECT_NEAR(m_panel->crossingButtons()->buttons()[0]->geometry().center().x(),
                graph::toScreenX(view->viewport(), 2), 1.5);
}

TEST_F(GraphPanelTest, DetailsListPointsOfInterestToPinAndMark) {
    setLines({{"L1", "y = x^2 - 4"}, {"L2", "y = 5"}});
    graph::GraphView* view = m_panel->view();
    view->setSelected(std::string("L1"));
    m_panel->setLineInfo(
        LineInfo{"L1", QStringLiteral("y = x^2 - 4"), QColor(200, 60, 50), LineInfoKind::ExplicitCurve});
    view->settleNow();
    QApplication::processEvents();
    InfoPanel* info = m_panel->infoPanel();
    ASSERT_TRUE(info->isVisible());
    const auto& entries = info->interestEntries();
    ASSERT_FALSE(entries.empty());
    QStringList texts;
    for (auto* e : entries) texts << e->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Local minimum  (0, -4)")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("Intersection with line 2")).size() == 2)
        << texts.join(QLatin1Char('|')).toStdString();

    entries.front()->click();
    // Entries follow the order of the view's points of interest, so the first entry pins index 0.
    // Clicking the same entry again takes the pin off.
    EXPECT_EQ(view->pinned(), std::optional<std::size_t>(0));
    EXPECT_TRUE(m_panel->tip()->isVisible());
    // The list is asked for again because the pin may have changed the entries.
    info->interestEntries().front()->click();
    EXPECT_EQ(view->pinned(), std::nullopt);

    QSignalSpy add(m_panel.get(), &GraphPanel::addPointRequested);
    info->markButtons().front()->click();
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add.at(0).at(0).toDouble(), view->pointsOfInterest().front().x);

    // A field says how to draw solutions instead.
    m_panel->setLineInfo(LineInfo{"L1", QStringLiteral("field"), QColor(0, 0, 0), LineInfoKind::Field});
    EXPECT_TRUE(info->fieldHint()->isVisible());
    EXPECT_TRUE(info->interestEntries().empty());
}

TEST_F(GraphPanelTest, AnimationSectionShowsOnlyWithAChoiceAndKeepsTheChosenSlider) {
    m_panel->setSliders({QStringLiteral("a")});
    InfoPanel* info = m_panel->infoPanel();
    EXPECT_FALSE(info->isVisible()) << "one slider leaves nothing to choose: no card over the plane";
    EXPECT_EQ(m_panel->animatedSlider(), QStringLiteral("a"));
    m_panel->setSliders({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(info->sliderChooser()->isVisible());
    info->sliderChooser()->setCurrentIndex(1);
    EXPECT_EQ(m_panel->animatedSlider(), QStringLiteral("b"));
    // The chosen slider is kept by name as long as the new list contains it. When "b" is gone as
    // well, the choice falls back to the one slider left.
    m_panel->setSliders({QStringLiteral("c"), QStringLiteral("b")});
    EXPECT_EQ(m_panel->animatedSlider(), QStringLiteral("b"));
    m_panel->setSliders({QStringLiteral("c")});
    EXPECT_EQ(m_panel->animatedSlider(), QStringLiteral("c"));
}

// The pictures of the panel in both themes show what they are of: paper of
// the theme's lightness with the selected curve on it, the options menu and
// the settings over it, an exam figure with its guide and the guide's menu,
// and the empty graph's card.
TEST_F(GraphPanelTest, PanelPicturesShowThePlaneMenusGuidesAndEmptyCardInBothThemes) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The style belongs to the application and the dark flag to the panel, so both are set for
        // each round.
        applyApplicationStyle(dark);
        m_panel->setDark(dark);
        const std::string theme = dark ? "dark" : "light";
        clearLines();
        setLines({{"L1", "y = x^2 - 4"}, {"L2", "y = 5 - x"}, {"L3", "let a = 2"}});
        m_panel->view()->setSelected(std::string("L1"));
        m_panel->setLineInfo(
            LineInfo{"L1", QStringLiteral("y = x^2 - 4"), QColor(200, 60, 50), LineInfoKind::ExplicitCurve});
        m_panel->setSliders({QStringLiteral("a")});
        const QImage screen = save(("graph_panel_screen_" + theme).c_str());
        // Mid-cell of the grid, away from both curves and the details card: the paper.
        const QColor paper = screen.pixelColor(inPicture(screen, 5.25, -3.25));
        if (dark) EXPECT_LT(paper.lightness(), 90);
        else EXPECT_GT(paper.lightness(), 200);
        // Both probe points lie on their curves: 3^2 - 4 = 5 and 5 - 2 = 3.
        EXPECT_GT(contrastNear(screen, inPicture(screen, 3, 5), paper), 60) << "the parabola is drawn";
        EXPECT_GT(contrastNear(screen, inPicture(screen, 2, 3), paper), 60) << "the line y = 5 - x is drawn";

        m_panel->optionsButton()->click();
        const QImage options = save(("graph_panel_options_" + theme).c_str());
        ASSERT_TRUE(m_panel->optionsMenu()->isVisible());
        EXPECT_GT(changedShare(screen, options, inPicture(options, m_panel->optionsMenu())), 0.2)
            << "the menu is drawn over the plane";
        m_panel->optionsMenu()->settingsButton()->click();
        const QImage settings = save(("graph_panel_settings_" + theme).c_str());
        ASSERT_TRUE(m_panel->settingsDialog()->isVisible());
        EXPECT_GT(changedShare(screen, settings, settings.rect()), 0.3) << "the settings cover the panel";
        // Closed before the exam part, or the dialog would cover the figure in the pictures that
        // follow.
        m_panel->settingsDialog()->close();

        FigureRecord exam;
        exam.style = FigureStyleChoice::Exam;
        clearLines();
        setLines({{"L1", "let P = (2, 3)"}, {"L2", "let Q = (-3, 1.5)"}, {"L3", "y = x/2"}});
        applyFigureChange(exam);
        const QImage plain = save(("graph_panel_exam_plain_" + theme).c_str());
        // The dashed guide runs down from P = (2, 3) to its number on the x axis.
        const QColor examPaper = plain.pixelColor(inPicture(plain, 5.25, -3.25));
        int guideContrast = 0;
        for (double y = 0.4; y < 2.7; y += 0.1)
            guideContrast =
                std::max(guideContrast, contrastNear(plain, inPicture(plain, 2, y), examPaper, 1));
        EXPECT_GT(guideContrast, 60) << "the guide from P to the x axis is drawn";
        QToolButton* guide = m_panel->guideButtons()->button("L1:x");
        ASSERT_NE(guide, nullptr) << "P's guide to the x axis has its number button";
        guide->click();
        const QImage chosen = save(("graph_panel_exam_" + theme).c_str());
        // Widened by 80 picture pixels on each side to take in the menu, which opens beside the
        // button and not over it.
        const QRect around = inPicture(chosen, guide).adjusted(-80, -80, 80, 80);
        EXPECT_GT(changedShare(plain, chosen, around), 0.02) << "the number's menu shows beside it";

        // The default record ends the exam style, and the sliders and line details are cleared
        // too, so that nothing but the card is left over the plane and the next theme starts
        // afresh.
        applyFigureChange(FigureRecord{});
        m_panel->setSliders({});
        m_panel->setLineInfo(std::nullopt);
        clearLines();
        const QImage empty = save(("graph_panel_empty_" + theme).c_str());
        ASSERT_TRUE(m_panel->emptyCard()->isVisible());
        const QRect card = inPicture(empty, m_panel->emptyCard());
        // The search reaches a third of the card's height from its centre, which stays within its
        // top and bottom edges.
        EXPECT_GT(contrastNear(empty, card.center(), paper, card.height() / 3), 30) << "the card is drawn";
    }
    // The application style outlives this test, so the light one is put back for the tests that
    // run after it.
    applyApplicationStyle(false);
}

} // namespace
} // namespace app
