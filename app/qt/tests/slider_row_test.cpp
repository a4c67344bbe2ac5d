// The slider row, the playback clock and the table row's fit buttons, driven
// through their widgets with a fake owner that records what the rows ask for.
#include "app/qt/side/block_rows.h"
#include "app/qt/side/slider_player.h"
#include "app/qt/side/slider_row.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::RecordingOwner;

// Builds each RowInput by hand, gives it to a row widget, sends key and mouse events, and reads
// the requests that the recording owner kept. The owner feeds nothing back, so where the list
// would store a change and redraw, the test calls setInput again with the new state. SliderPlayer
// is tested without rows: a function supplies the range for an id, frame() gets made-up
// milliseconds and signal spies collect the values, apart from one test that lets the real timer
// run.
const Catalogue& english() { return *textsFor(Language::En).main; }

// The slider comes from sliderOf(), so a source such as "a = 1 + 1" gives an input without one.
// The settings go on the line only and aren't passed to sliderOf(). `texts` points at a shared
// catalogue that must outlive the input.
RowInput sliderInput(const std::string& source, std::optional<SliderSettings> settings = {},
                     bool playing = false) {
    RowInput in;
    in.line.id = "s1";
    in.line.source = source;
    in.line.slider = settings;
    in.slider = graph::sliderOf(source);
    in.playing = playing;
    in.texts = &english();
    return in;
}

class SliderRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        row = std::make_unique<SliderRow>(owner, "s1");
        row->resize(360, row->sizeHint().height());
    }
    // For the first input of a test: key events and focus need a shown, active window. Later
    // states go straight to row->setInput().
    void show(const RowInput& in) {
        row->setInput(in);
        row->show();
        row->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(row.get()));
    }

    // Declared before the row and so destroyed after it; the row is built on this owner.
    RecordingOwner owner;
    std::unique_ptr<SliderRow> row;
};

TEST_F(SliderRowTest, ShowsTheBoundsAndNamesItsControls) {
    show(sliderInput("let a = 3/4"));
    // The labels write negative numbers with the minus sign U+2212, not the hyphen. Without
    // settings the bounds are −10 and 10.
    EXPECT_EQ(row->minLabel()->text(), QString::fromUtf8("\u221210"));
    EXPECT_EQ(row->maxLabel()->text(), QStringLiteral("10"));
    EXPECT_EQ(row->slider()->accessibleName(), QStringLiteral("a slider"));
    EXPECT_EQ(row->playButton()->accessibleName(), QStringLiteral("Play a"));
    EXPECT_EQ(row->settingsButton()->accessibleName(), QStringLiteral("Slider settings for a"));
    // 0.75 sits between ticks of 0.1: the handle shows a nearest one.
    EXPECT_NEAR(graph::sliderTickValue(graph::SliderRange{}, row->slider()->value()), 0.75, 0.051);
    EXPECT_TRUE(owner.slides.empty()); // showing a value is not a slide

    // 12.5 lies beyond the usual maximum of 10, so the range widens to 13. By steps of 0.5 that is
    // (13 + 10) / 0.5 = 46 ticks.
    row->setInput(sliderInput("a = 12.5", SliderSettings{{}, {}, 0.5, {}}, true));
    EXPECT_EQ(row->maxLabel()->text(), QStringLiteral("13"));
    EXPECT_EQ(row->slider()->maximum(), 46); // -10…13 by 0.5
    EXPECT_EQ(row->playButton()->accessibleName(), QStringLiteral("Pause a"));
}

TEST_F(SliderRowTest, MovingTheControlSlidesToAValueOnTheStep) {
    show(sliderInput("a = 2", SliderSettings{{}, {}, 0.25, {}}));
    QSlider* slider = row->slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_EQ(owner.slides.size(), 1u);
    EXPECT_EQ(owner.slides[0].name, "a");
    // The value 2 is tick 48, as −10 + 48 × 0.25 = 2, and one key press goes to tick 49, which is
    // 2.25.
    EXPECT_DOUBLE_EQ(owner.slides[0].value, 2.25);
    EXPECT_TRUE(owner.plays.empty()); // it was not playing

    slider->setValue(7); // -10 + 7 × 0.25
    EXPECT_DOUBLE_EQ(owner.slides.back().value, -8.25);
}

TEST_F(SliderRowTest, DraggingStopsPlaybackOnceAndKeepsTheHandleWhereThePersonHoldsIt) {
    show(sliderInput("a = 0", {}, true));
    QSlider* slider = row->slider();
    slider->setSliderDown(true);
    slider->setSliderPosition(150); // tracking: each move is a slide
    slider->setSliderPosition(151);
    // Two moves, one request to pause, although the row's input still says playing at the second
    // move.
    ASSERT_EQ(owner.plays.size(), 1u);
    EXPECT_EQ(owner.plays[0], std::make_pair(std::string("s1"), false));
    ASSERT_EQ(owner.slides.size(), 2u);
    // Tick 151 by the default step of 0.1: −10 + 15.1 = 5.1.
    EXPECT_DOUBLE_EQ(owner.slides[1].value, 5.1);

    // The list redraws with a value that lags behind the pointer.
    row->setInput(sliderInput("a = 5", {}, false));
    EXPECT_EQ(slider->value(), 151);
    slider->setSliderDown(false);
    // While the handle is held, the new input doesn't move it. On release it goes to that input's
    // value, 5, which is tick 150, and this correction isn't reported as a slide.
    EXPECT_EQ(slider->value(), 150); // released: the line's value again
    EXPECT_EQ(owner.slides.size(), 2u);
}

TEST_F(SliderRowTest, PlayButtonAsksToPlayOrPause) {
    show(sliderInput("a = 1"));
    QTest::mouseClick(row->playButton(), Qt::LeftButton);
    // The click only asks; it is the input that says whether the line plays. The test therefore
    // passes in the new state before it clicks again.
    row->setInput(sliderInput("a = 1", {}, true));
    QTest::mouseClick(row->playButton(), Qt::LeftButton);
    ASSERT_EQ(owner.plays.size(), 2u);
    EXPECT_TRUE(owner.plays[0].second);
    EXPECT_FALSE(owner.plays[1].second);
}

TEST_F(SliderRowTest, SettingsApplyWhenAFieldIsLeftAndResetClearsThem) {
    show(sliderInput("a = 1"));
    EXPECT_FALSE(row->settingsOpen());
    QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(row->settingsOpen());
    // The box writes a plain hyphen where the label has the minus sign.
    EXPECT_EQ(row->field(SliderRow::Field::Min)->text(), QStringLiteral("-10"));
    EXPECT_EQ(row->field(SliderRow::Field::Step)->text(), QStringLiteral("0.1"));

    // Replaces the whole content of a field: selectAll() lets the typed text overwrite the old
    // value, and Return ends the edit, which is when the row tells its owner.
    auto type = [&](SliderRow::Field which, const QString& text) {
        QDoubleSpinBox* box = row->field(which);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    type(SliderRow::Field::Min, QStringLiteral("5"));
    ASSERT_EQ(owner.settings.size(), 1u);
    // Only the edited member is set. The others stay empty and don't freeze the values the fields
    // were showing.
    EXPECT_EQ(owner.settings[0], (SliderSettings{5.0, {}, {}, {}}));

    // The list stores it and redraws; the next field keeps the first.
    row->setInput(sliderInput("a = 1", SliderSettings{5.0, {}, {}, {}}));
    EXPECT_EQ(row->minLabel()->text(), QStringLiteral("5"));
    EXPECT_EQ(row->maxLabel()->text(), QStringLiteral("10"));
    type(SliderRow::Field::Max, QStringLiteral("5"));
    ASSERT_EQ(owner.settings.size(), 2u);
    // The row sends the full settings each time, so the minimum from the last input goes along
    // with the new maximum. A maximum equal to the minimum is stored as typed; only the shown
    // bound is adjusted.
    EXPECT_EQ(owner.settings[1], (SliderSettings{5.0, 5.0, {}, {}}));
    row->setInput(sliderInput("a = 1", SliderSettings{5.0, 5.0, {}, {}}));
    EXPECT_EQ(row->maxLabel()->text(), QStringLiteral("6")); // max ≤ min: min + 1

    {
        // The minus sign (as pasted from a bound) reads as "-".
        QDoubleSpinBox* box = row->field(SliderRow::Field::Min);
        box->setFocus();
        box->selectAll();
        // keyClicks() turns characters into Latin-1, which has no U+2212, so this key event is
        // built by hand and carries the character as its text.
        QKeyEvent minus(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x2212)));
        QApplication::sendEvent(box, &minus);
        QTest::keyClicks(box, QStringLiteral("2.5"));
        QTest::keyClick(box, Qt::Key_Return);
    }
    ASSERT_EQ(owner.settings.size(), 3u);
    EXPECT_EQ(owner.settings[2], (SliderSettings{-2.5, 5.0, {}, {}}));

    QTest::mouseClick(row->resetButton(), Qt::LeftButton);
    ASSERT_EQ(owner.settings.size(), 4u);
    // Reset sends nullopt, not a SliderSettings with empty members.
    EXPECT_EQ(owner.settings[3], std::nullopt);
    EXPECT_FALSE(row->settingsOpen());
}

TEST_F(SliderRowTest, FieldsLeftUnchangedOrNonsenseStoreNothing) {
    show(sliderInput("a = 1"));
    QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
    QDoubleSpinBox* speed = row->field(SliderRow::Field::Speed);
    speed->setFocus();
    // Return on an untouched value ends an edit that changed nothing, so nothing may be stored.
    QTest::keyClick(speed, Qt::Key_Return); // Enter on the shown value
    speed->selectAll();
    QTest::keyClicks(speed, QStringLiteral("abc"));
    // Moving the focus ends the edit as Return would. The letters give no number, and the box
    // shows its last value again.
    row->field(SliderRow::Field::Step)->setFocus(); // leaving it
    EXPECT_TRUE(owner.settings.empty());
    EXPECT_EQ(speed->text(), QStringLiteral("1"));

    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Up); // speed moves in quarters
    QTest::keyClick(speed, Qt::Key_Return);
    ASSERT_EQ(owner.settings.size(), 1u);
    // One step up from 1 is 1.25, stored once, with the members that weren't touched left empty.
    EXPECT_EQ(owner.settings[0], (SliderSettings{{}, {}, {}, 1.25}));
}

// A row torn down while one of its fields holds an edit: a window loses
// focus as it goes, and the field finishes editing then, when the row's own
// parts are already gone. What it finishes reaches neither the row nor its
// owner.
TEST_F(SliderRowTest, ARowGoingAwayWhileAFieldHasFocusSendsNothing) {
    show(sliderInput("a = 1"));
    QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
    QDoubleSpinBox* min = row->field(SliderRow::Field::Min);
    min->setFocus();
    min->selectAll();
    QTest::keyClicks(min, QStringLiteral("-4"));
    ASSERT_TRUE(min->hasFocus());
    // Destroys the row with "-4" typed but not yet entered. The owner lives on, so a late call
    // would show up in its settings.
    row.reset();
    EXPECT_TRUE(owner.settings.empty());
}

TEST_F(SliderRowTest, ALineThatIsNoLongerASliderHidesTheRow) {
    show(sliderInput("a = 1"));
    RowInput gone = sliderInput("a = 1 + 1");
    ASSERT_FALSE(gone.slider);
    // The row has to cope with an input that has no range at all; it hides and doesn't show the
    // old slider.
    row->setInput(gone);
    EXPECT_FALSE(row->isVisible());
}

TEST(SliderPlayer, AdvancesPlayingSlidersAndBouncesAtTheEnds) {
    testing::ensureApplication();
    // From 0 to 1 in steps of 0.1 at speed 1. A full crossing takes 6000 ms, so a frame of 100 ms
    // moves 0.0167.
    std::optional<graph::SliderRange> range = graph::SliderRange{0, 1, 0.1, 1};
    SliderPlayer player(
        [&](const std::string& id) { return id == "s1" ? range : std::optional<graph::SliderRange>{}; });
    QSignalSpy values(&player, &SliderPlayer::valueDue);
    QSignalSpy frames(&player, &SliderPlayer::frameDone);
    player.play("s1", "a", 0.5);
    EXPECT_TRUE(player.isPlaying("s1"));

    player.frame(60);   // 1 × 1 × 60/6000 = 0.01: rounded to the step, still 0.5
    player.frame(3000); // capped at 100 ms: 0.51 + 0.0167 → 0.5
    // A value is sent for each frame even when rounding leaves it at 0.5, while the exact position
    // goes on adding up underneath.
    ASSERT_EQ(values.count(), 2);
    EXPECT_EQ(values[0][0].toString(), QStringLiteral("s1"));
    EXPECT_EQ(values[0][1].toString(), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(values[0][2].toDouble(), 0.5);
    EXPECT_EQ(frames.count(), 2);

    // 0.0167 a frame: up to 1 in about 29 frames, down to 0 in 60, up again.
    std::vector<double> seen;
    // Starting near 0.527, some 29 frames reach 1 and 60 more reach 0. The last 11 climb to about
    // 0.18, which the step rounds to 0.2, so the final value is above 0.
    for (int i = 0; i < 100; ++i) {
        player.frame(100);
        seen.push_back(values.last()[2].toDouble());
    }
    const auto top = std::find(seen.begin(), seen.end(), 1.0);
    // Searches from the top onwards, so the 0 must come after the 1. If 1 was never reached, `top`
    // is already the end and so is `bottom`, and the assertion below catches both failures.
    const auto bottom = std::find(top, seen.end(), 0.0);
    ASSERT_NE(bottom, seen.end());
    EXPECT_GT(seen.back(), 0.0); // turned round at both ends
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 1.0);

    player.stop("s1");
    EXPECT_FALSE(player.isPlaying("s1"));
    const int before = values.count();
    player.frame(16);
    EXPECT_EQ(values.count(), before);
}

TEST(SliderPlayer, StopsALineThatIsNoLongerASlider) {
    testing::ensureApplication();
    bool slider = true;
    // The range is asked for again as frames come in, and `slider` is captured by reference, so
    // changing the flag later takes the range away from every line.
    SliderPlayer player([&](const std::string&) {
        return slider ? std::optional<graph::SliderRange>(graph::SliderRange{}) : std::nullopt;
    });
    QSignalSpy stopped(&player, &SliderPlayer::stopped);
    QSignalSpy values(&player, &SliderPlayer::valueDue);
    player.play("s1", "a", 0);
    // Two lines, so that both must be dropped within the same frame, each with its own stopped
    // signal and without a last value.
    player.play("s2", "b", 0);
    player.frame(16);
    EXPECT_EQ(values.count(), 2);
    slider = false;
    player.frame(16);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_TRUE(player.playing().empty());
}

TEST(SliderPlayer, TheTimerDrivesPlaybackWhileASliderPlays) {
    testing::ensureApplication();
    // The fine step makes short frames show: 16 ms moves 20 × 16 / 6000 ≈ 0.05, which a step of
    // 0.1 could round away.
    SliderPlayer player([](const std::string&) { return graph::SliderRange{-10, 10, 0.01, 1}; });
    QSignalSpy values(&player, &SliderPlayer::valueDue);
    player.play("s1", "a", 0);
    ASSERT_TRUE(values.wait(500));
    QTest::qWait(100);
    EXPECT_GT(values.count(), 2);
    EXPECT_GT(values.last()[2].toDouble(), 0);
    player.stopAll();
    // Counted after stopAll(); the wait that follows would let a timer still running add more.
    const int count = values.count();
    QTest::qWait(60);
    EXPECT_EQ(values.count(), count);
}

// ---- table row ---------------------------------------------------------------

RowInput tableInput(Table table) {
    RowInput in;
    in.line.id = "t1";
    in.line.table = std::move(table);
    in.texts = &english();
    return in;
}

// Leaves the row hidden: which buttons are enabled and what they say can be read without a window.
// Tests that click or type call show() themselves. As above, the owner is declared first and so
// outlives the row.
class TableRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        row = std::make_unique<TableRow>(owner, "t1");
        row->resize(380, 240);
    }
    RecordingOwner owner;
    std::unique_ptr<TableRow> row;
};

TEST_F(TableRowTest, FitButtonsNeedEnoughCompletePoints) {
    const FitModel models[] = {FitModel::Linreg, FitModel::Quadreg, FitModel::Expreg, FitModel::Logreg};
    struct Row {
        const char* what;
        Table table;
        // In the order of `models`.
        bool enabled[4];
    };
    // Each table lists its x cells, then its y cells. A point counts only if both cells at an
    // index hold numbers, so x = "x" with y = "4" adds none. Two points are enough for every fit
    // but the quadratic one, which needs three.
    const Row rows[] = {
        {"empty", {{"", "", ""}, {"", "", ""}}, {false, false, false, false}},
        {"one point", {{"1", "2", ""}, {"2", "", ""}}, {false, false, false, false}},
        {"two points", {{"1", "2", ""}, {"2", "3", ""}}, {true, false, true, true}},
        {"minus sign and spaces", {{"1", "\u22122 ", ""}, {"2", "3", ""}}, {true, false, true, true}},
        {"text is not a number", {{"1", "2", "x"}, {"2", "3", "4"}}, {true, false, true, true}},
        {"three points", {{"1", "2", "3", ""}, {"2", "3", "5", ""}}, {true, true, true, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        row->setInput(tableInput(r.table));
        for (int m = 0; m < 4; ++m) EXPECT_EQ(row->fitButton(models[m])->isEnabled(), r.enabled[m]) << m;
    }
    row->setInput(tableInput(rows[2].table));
    EXPECT_EQ(row->fitButton(FitModel::Linreg)->text(), QStringLiteral("Linear"));
    EXPECT_EQ(row->fitButton(FitModel::Logreg)->text(), QStringLiteral("Logarithmic"));
}

TEST_F(TableRowTest, FitButtonAsksTheListForThatFit) {
    row->setInput(tableInput({{"1", "2", ""}, {"2", "4", ""}}));
    row->show();
    QTest::mouseClick(row->fitButton(FitModel::Expreg), Qt::LeftButton);
    // Two points are too few for this fit, so the click must add nothing to the one request
    // already made.
    QTest::mouseClick(row->fitButton(FitModel::Quadreg), Qt::LeftButton); // disabled
    ASSERT_EQ(owner.fits.size(), 1u);
    EXPECT_EQ(owner.fits[0], std::make_pair(std::string("t1"), FitModel::Expreg));
}

TEST_F(TableRowTest, TypingInTheLastRowAddsAnEmptyRowAndEnterMovesDown) {
    row->setInput(tableInput({{"1", ""}, {"2", ""}}));
    row->show();
    row->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(row.get()));
    QLineEdit* cell = row->cell(1, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessibleName(), QStringLiteral("y, row 2"));
    cell->setFocus();
    QTest::keyClicks(cell, QStringLiteral("7"));
    ASSERT_FALSE(owner.tables.empty());
    // A copy, because later edits may grow owner.tables and move its elements.
    const Table grown = owner.tables.back();
    EXPECT_EQ(grown.x, (std::vector<std::string>{"1", "", ""}));
    EXPECT_EQ(grown.y, (std::vector<std::string>{"2", "7", ""}));

    // The list redraws with the new row; Enter goes to it in the same column.
    row->setInput(tableInput(grown));
    // The old `cell` pointer is used again after the redraw, so adding a row must keep the cells
    // that were already there.
    QTest::keyClick(cell, Qt::Key_Return);
    // Runs pending events, in case the move of the focus is put off until then.
    QTest::qWait(0);
    EXPECT_TRUE(row->cell(2, 1)->hasFocus());
    QTest::keyClick(row->cell(2, 1), Qt::Key_Up);
    EXPECT_TRUE(row->cell(1, 1)->hasFocus());
}

TEST(BlockRows, CompletePointsReadCellsLikeTheLineText) {
    EXPECT_EQ(completePoints(Table{{""}, {""}}), 0);
    // The middle pair has no y, which leaves two.
    EXPECT_EQ(completePoints(Table{{"1", "2", "3"}, {"1", "", "3"}}), 2);
    // The minus sign reads as a negative number, but "inf" isn't taken as one, so only the first
    // pair counts.
    EXPECT_EQ(completePoints(Table{{"\u22121.5", "inf"}, {"2", "3"}}), 1);
}

} // namespace
} // namespace app
