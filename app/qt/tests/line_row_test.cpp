// Line rows through their real math field: typing reaches the list and the
// program, outside changes come back silently, the correction hint replaces
// the line, dropped line numbers move lines, and the result area follows
// the line's status. Also writes pictures of a few rows in both themes.
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/slider_row.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"
#include "input/qt/math_field.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::CountingIds;
using testing::RecordingOwner;
using testing::records;

// The result of `source` as the last line of a program holding `before` too.
engine::LineResult resultOf(const std::string& source, const std::vector<std::string>& before = {}) {
    // The ids "b0", "b1" and so on follow the order of `before`, so none can clash with "last".
    // The program lives only for this call, and the result is returned by value, so a caller can
    // keep it.
    engine::LineProgram program;
    engine::LineIds order;
    for (std::size_t i = 0; i < before.size(); ++i) {
        order.push_back("b" + std::to_string(i));
        program.set(order.back(), before[i]);
    }
    program.set("last", source);
    order.push_back("last");
    // The sequence of the ids comes from this list. `last` was pushed after the `before` lines, so
    // the result asked for is that of a line with all of them above it.
    program.setOrder(order);
    return program.result("last");
}

RowInput inputFor(int index, const std::string& source, engine::LineResult result) {
    RowInput in;
    in.index = index;
    in.line.id = "row" + std::to_string(index);
    in.line.source = source;
    // `result` is taken by value and moved in, so callers can pass a temporary from resultOf or a
    // named result they go on using.
    in.result = std::move(result);
    in.texts = textsFor(Language::En).main;
    in.errorColour = QColor(0xc0, 0x20, 0x20);
    return in;
}

// A lines tab over a real list and program, shown and active so that focus is real.
class LineRowTest : public ::testing::Test {
protected:
    // Each test of this fixture calls this first, since `list` and `tab` are null until then. It
    // returns void because ASSERT_TRUE needs that; a failed assertion leaves only this function,
    // not the test that called it.
    void open(const std::vector<std::string>& texts) {
        testing::ensureApplication();
        list = std::make_unique<ExpressionList>(program, ids, records(texts));
        // The tab is built from *list, so the list has to exist first. The callback below uses
        // `tab`, so it is set only once the tab is there.
        tab = std::make_unique<LinesTab>(*list, program, history);
        // The list's owner hands each change back to the tab.
        list->setOnChanged([this](const ListChange& change) { tab->refresh(change); });
        tab->setTexts(*textsFor(Language::En).main, "en");
        tab->resize(420, 640);
        tab->show();
        tab->activateWindow();
        // A widget has keyboard focus in Qt only while its window is active. Without this wait,
        // setFocus() and the later hasFocus() check would depend on how quickly the window system
        // reacts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    }
    // Finds the row through the id of the line now at `index`, so after a move the same index can
    // give another widget. An index outside the list makes at() throw, and a row of another type
    // gives null.
    LineRow* row(int index) {
        return dynamic_cast<LineRow*>(tab->row(list->lines().at(static_cast<std::size_t>(index)).id));
    }
    std::vector<std::string> sources() const { return testing::sourcesOf(list->lines()); }

    // Members are destroyed from the last to the first: the tab goes before the list it shows, and
    // both go before the program, the ids and the history they were built from. Keep this order
    // when adding members.
    CountingIds ids;
    engine::LineProgram program;
    std::vector<HistoryEntry> history;
    std::unique_ptr<ExpressionList> list;
    std::unique_ptr<LinesTab> tab;
};

TEST_F(LineRowTest, TypingInTheFieldSetsTheLineAndShowsItsResult) {
    open({""});
    input::MathField* field = row(0)->field();
    field->setFocus();
    QTest::keyClicks(field, "3+4");

    EXPECT_EQ(sources(), std::vector<std::string>{"3 + 4"}) << "the field writes the line in its own spacing";
    EXPECT_EQ(program.source(list->lines()[0].id), "3 + 4");
    EXPECT_EQ(row(0)->result()->view().markup, "7");
    EXPECT_EQ(field->accessibleName(), "Line 1");
    EXPECT_EQ(field->accessibleDescription(), "7");
    EXPECT_FALSE(field->isInvalid());

    // The line is now "3 + 4 +", with nothing after the last sign. The accessible description then
    // joins the error and its hint into one text, where a moment ago it held the plain result 7.
    QTest::keyClicks(field, "+");
    EXPECT_TRUE(field->isInvalid()) << "a line that ends early is an error";
    EXPECT_EQ(
        field->accessibleDescription().toStdString(),
        "Expression ends too early. This line stops before it is finished: something is missing after the "
        "last sign or bracket.");
}

TEST_F(LineRowTest, RefusedKeysAndCommonErrorsSpeakTheInterfaceLanguage) {
    open({"1 +"});
    // The line is already there with its result worded in English. Setting other texts and then
    // refreshing has to word that same error anew, without any edit to the line.
    tab->setTexts(*textsFor(Language::Ko).main, "ko");
    tab->refresh();
    EXPECT_EQ(row(0)->result()->view().error, "식이 끝나기 전에 멈췄어요");

    input::MathField* field = row(0)->field();
    field->setFocus();
    field->toEnd();
    QSignalSpy refused(field, &input::MathField::refused);
    // The keys of \begin and the space after it lead to a single refusal, not one for each key.
    // Argument 1 of the signal carries the message for the user.
    QTest::keyClicks(field, "\\begin ");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(1).toString().toStdString(),
              "\\begin는 여기서 입력할 수 없어요: 블록은 cases나 pmatrix를 입력하세요.");
}

TEST_F(LineRowTest, ResultChangesAndTheInvalidStateAreAnnounced) {
    open({""});
    input::MathField* field = row(0)->field();
    field->setFocus();
    QSignalSpy announced(row(0), &LineRow::announced);
    // Counts the announcements of one kind so far; argument 0 of the signal is the event type as
    // an int. The spy is never cleared, so the numbers below are running totals.
    auto count = [&](QAccessible::Event type) {
        return std::count_if(announced.begin(), announced.end(),
                             [&](const QList<QVariant>& args) { return args.at(0).toInt() == int(type); });
    };
    // Qt keeps this interface in its own cache and owns it, so the test must not delete it. Its
    // state is read again after each key, to show that the field itself agrees with what was
    // announced.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(face, nullptr);

    QTest::keyClicks(field, "3+4");
    // At least one, not exactly one: the line also has a value after the first key, when it is
    // just "3".
    EXPECT_GE(count(QAccessible::ValueChanged), 1) << "the result 7 is heard";
    EXPECT_EQ(row(0)->result()->accessibleName(), "7");
    // Traced key by key: "3" is valid like the empty line, "3+" turns invalid (1), "3+4" turns
    // valid (2). The next "+" makes it 3 and the backspace 4, so only real changes of the state
    // are counted.
    EXPECT_EQ(count(QAccessible::StateChanged), 2) << "\"3+\" was invalid for a moment";
    EXPECT_FALSE(face->state().invalid);
    QTest::keyClicks(field, "+");
    EXPECT_EQ(count(QAccessible::StateChanged), 3) << "the field turned invalid";
    EXPECT_TRUE(face->state().invalid);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(count(QAccessible::StateChanged), 4) << "and valid again";
    EXPECT_FALSE(face->state().invalid);
}

TEST_F(LineRowTest, UndoRewritesTheFieldWithoutReportingAnEdit) {
    open({""});
    input::MathField* field = row(0)->field();
    field->setFocus();
    QTest::keyClicks(field, "12");
    // The spy starts after the typing, so its count must stay at zero: only the rewriting by undo
    // and redo could add to it. A rewrite reported as textEdited would look like typing.
    QSignalSpy edited(field, &input::MathField::textEdited);

    // One undo takes back both typed digits, so "1" and "2" form a single step. The same holds for
    // redo, which brings back "12" at once.
    list->undo();
    tab->refresh();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(sources(), std::vector<std::string>{""});

    list->redo();
    tab->refresh();
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(row(0), dynamic_cast<LineRow*>(tab->row(list->lines()[0].id)));
}

TEST_F(LineRowTest, DidYouMeanReplacesTheLineByItsCorrection) {
    open({"sinx"});
    const ResultView& view = row(0)->result()->view();
    EXPECT_EQ(view.error, "sinx is not defined");
    ASSERT_TRUE(view.fix.has_value());
    EXPECT_EQ(view.fix->label, "Did you mean sin(x)?");

    auto* fix = row(0)->result()->findChild<QToolButton*>("resultFix");
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), "Did you mean sin(x)?");
    // The click changes the line and so its result; the checks after it ask row(0) again instead
    // of using `view`.
    QTest::mouseClick(fix, Qt::LeftButton);

    EXPECT_EQ(sources(), std::vector<std::string>{"sin(x)"});
    EXPECT_EQ(row(0)->field()->text(), "sin(x)");
    // The correction settles only the function name. "sin(x)" as a line of its own still has an
    // unknown x, so an error stays, but there is no further correction to offer. The focus goes
    // back to the field, ready for more typing.
    EXPECT_EQ(row(0)->result()->view().error, "x is not defined");
    EXPECT_FALSE(row(0)->result()->view().fix.has_value());
    EXPECT_TRUE(row(0)->field()->hasFocus());
}

TEST_F(LineRowTest, PlainHintsForLinesThatEndEarlyOrUsePercent) {
    open({"(1 + 2", "2 +", "5 % 2"});
    EXPECT_EQ(row(0)->result()->view().error, "Missing \")\"");
    // Here the error already names what is missing, so the hint stays empty. The next two lines
    // have errors that need an explanation, and get one.
    EXPECT_EQ(row(0)->result()->view().hint, "");
    EXPECT_EQ(row(1)->result()->view().hint,
              "This line stops before it is finished: something is missing after the last sign or bracket.");
    EXPECT_EQ(row(2)->result()->view().hint,
              "For a remainder write mod(a, b); for a percentage, divide by 100.");
    auto* hint = row(2)->result()->findChild<QLabel*>("resultHint");
    ASSERT_NE(hint, nullptr);
    // isVisibleTo asks whether the label would be seen if the row were, so a label that holds the
    // right text but is hidden fails here.
    EXPECT_TRUE(hint->isVisibleTo(row(2)));
}

// Delivers one drag event straight to `target`, without a real mouse drag. The event only points
// to `data`, which must outlive the call; sendEvent returns after the handling, so a local event
// is enough. A type other than DragEnter and DragMove is sent as a drop, so leaving the row needs
// its own QDragLeaveEvent.
void sendDrag(QWidget* target, QEvent::Type type, const QMimeData& data, QPoint at) {
    if (type == QEvent::DragEnter) {
        QDragEnterEvent e(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent e(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    } else {
        QDropEvent e(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
}

TEST_F(LineRowTest, DroppingLineOneOnTheLowerHalfOfLineThreeMovesItThere) {
    open({"1", "2", "3", "4"});
    // This pointer stays with the line "3" and is used after the drop too, when that line is at
    // index 1. row(2) by then finds the row of the moved line "1".
    LineRow* third = row(2);
    std::unique_ptr<QMimeData> data(RowWidget::lineMimeData(0));
    // Four pixels from the top and four from the bottom edge: the points fall in different halves
    // whatever height the font gives the row.
    const QPoint upper(20, 4), lower(20, third->height() - 4);

    sendDrag(third, QEvent::DragEnter, *data, upper);
    EXPECT_EQ(third->dropMark(), RowWidget::DropMark::Above);
    sendDrag(third, QEvent::DragMove, *data, lower);
    EXPECT_EQ(third->dropMark(), RowWidget::DropMark::Below);
    QDragLeaveEvent leave;
    QApplication::sendEvent(third, &leave);
    EXPECT_EQ(third->dropMark(), RowWidget::DropMark::None);

    // The leave has ended the first drag, so a new enter must come before the drop.
    sendDrag(third, QEvent::DragEnter, *data, lower);
    sendDrag(third, QEvent::Drop, *data, lower);
    EXPECT_EQ(sources(), (std::vector<std::string>{"2", "3", "1", "4"}));
    EXPECT_EQ(third->dropMark(), RowWidget::DropMark::None);
    EXPECT_EQ(row(2)->numberLabel()->text(), "3");
}

TEST(LineRowDrop, TargetPositionFollowsTheHalfAndTheSource) {
    testing::ensureApplication();
    struct Case {
        int from, onRow;
        bool lowerHalf;
        // The pair is the old and the new index; nullopt means the drop leaves the order as it was
        // and no move may be asked for.
        std::optional<std::pair<int, int>> move;
    };
    // The gap is onRow, plus one for the lower half; it drops by one when the line comes from
    // above it. So 0 on 2 below gives gap 3, then 2, while 3 on 1 below gives gap 2 and stays 2.
    // If the outcome equals `from` there is no move: 1 on 0 below gives gap 1, where the line
    // already is.
    const std::vector<Case> cases = {
        {0, 2, true, std::pair{0, 2}}, {0, 2, false, std::pair{0, 1}}, {3, 1, false, std::pair{3, 1}},
        {3, 1, true, std::pair{3, 2}}, {1, 1, true, std::nullopt},     {1, 0, true, std::nullopt},
        {0, 1, false, std::nullopt},   {2, 0, false, std::pair{2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " on " + std::to_string(c.onRow) +
                     (c.lowerHalf ? " below" : " above"));
        // A new owner for each case, so that its list of drops starts empty and a size of one
        // means this case's move.
        RecordingOwner owner;
        LineRow row(owner, "r");
        row.setInput(inputFor(c.onRow, "1", resultOf("1")));
        // With a height of 60 the halves meet at 30, so the drops at y 50 and y 10 below are
        // clearly in the lower and the upper half.
        row.resize(300, 60);
        std::unique_ptr<QMimeData> data(RowWidget::lineMimeData(c.from));
        EXPECT_EQ(row.dropLine(*data, QPointF(10, c.lowerHalf ? 50 : 10)), c.move.has_value());
        if (c.move) {
            ASSERT_EQ(owner.drops.size(), 1u);
            EXPECT_EQ(owner.drops[0], *c.move);
        } else {
            EXPECT_TRUE(owner.drops.empty());
        }
    }
}

TEST(LineRowDrop, OtherDragTypesAreIgnored) {
    testing::ensureApplication();
    RecordingOwner owner;
    LineRow row(owner, "r");
    row.setInput(inputFor(1, "1", resultOf("1")));
    row.resize(300, 60);
    QMimeData text;
    text.setText(QStringLiteral("0"));
    QDragEnterEvent enter(QPoint(10, 50), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(row.dropMark(), RowWidget::DropMark::None);
    EXPECT_FALSE(row.dropLine(text, QPointF(10, 50)));
    EXPECT_TRUE(owner.drops.empty());

    // The line number starts such drags: it is titled and shows an open hand.
    EXPECT_EQ(row.numberLabel()->toolTip(), "Drag to move this line (or Alt+↑ / Alt+↓ while typing in it)");
    EXPECT_EQ(row.numberLabel()->cursor().shape(), Qt::OpenHandCursor);
}

TEST(LineRowView, ResultAreaFollowsTheLinesStatus) {
    testing::ensureApplication();
    struct Case {
        std::string line;
        std::vector<std::string> before;
        // `slider` says that the input carries a slider, `shown` that the result area is visible,
        // and `buttons` lists the Define labels alone. The defaults let a case leave out what does
        // not matter to it.
        bool slider = false;
        bool shown = true;
        std::vector<std::string> buttons = {};
    };
    const std::vector<Case> cases = {
        {"2k + 1", {}, false, true, {"Define k"}},
        {"y = k x", {}, false, true, {"Define k"}}, // not x or y: they belong to the plane
        {"let a = 2", {}, true, false},             // the slider row stands in
        {"const a = 2", {}, false, true},
        {"P = (1, 2)", {}, false, false},  // a point literal already says its value
        {"P = (0.5, 2)", {}, false, true}, // ... unless the exact form differs
        {"", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingOwner owner;
        LineRow row(owner, "r");
        RowInput in = inputFor(1, c.line, resultOf(c.line, c.before));
        if (c.slider) in.slider = graph::sliderOf(c.line);
        row.setInput(in);
        EXPECT_EQ(row.result()->view().shown(), c.shown);
        // The row is never shown in this test, so isVisible() would be false throughout;
        // isVisibleTo(&row) still tells a hidden child from one that would appear with its row.
        EXPECT_EQ(row.result()->isVisibleTo(&row), c.shown);
        std::vector<std::string> labels;
        for (const ResultButton& b : row.result()->view().buttons)
            if (b.kind == ResultButton::Kind::Define) labels.push_back(b.label);
        EXPECT_EQ(labels, c.buttons);
        // A row may have no slider row at all, so the pointer is tested before it is used; both a
        // missing and a hidden one count as no slider.
        EXPECT_EQ(row.sliderRow() != nullptr && row.sliderRow()->isVisibleTo(&row), c.slider);
        EXPECT_EQ(row.field()->text(), c.line);
        EXPECT_TRUE(owner.edits.empty()) << "writing the line in is not an edit";
    }
}

TEST(LineRowView, MatricesAreTypesetWithEntriesInTheNumberForm) {
    testing::ensureApplication();
    // The determinant is 1*4 - 2*3 = -2, so the inverse is [[-2, 1], [3/2, -1/2]]. It mixes whole
    // numbers with fractions, which lets the two number forms differ in the second row only.
    const std::string line = "[[1, 2], [3, 4]]^-1";
    struct Case {
        engine::NumberForm form;
        std::string tex;
    };
    // In these literals four backslashes stand for the TeX row break of two, and the two after
    // them begin \frac.
    const std::vector<Case> cases = {
        {engine::NumberForm::Exact, "\\begin{pmatrix}-2&1\\\\\\frac{3}{2}&-\\frac{1}{2}\\end{pmatrix}"},
        {engine::NumberForm::Decimal, "\\begin{pmatrix}-2&1\\\\1.5&-0.5\\end{pmatrix}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::numberFormText(c.form)));
        RecordingOwner owner;
        LineRow row(owner, "r");
        RowInput in = inputFor(0, line, resultOf(line));
        in.form = c.form;
        row.setInput(in);
        const ResultView& view = row.result()->view();
        EXPECT_EQ(view.main, ResultView::Main::Math);
        EXPECT_TRUE(view.mathIsTex);
        EXPECT_EQ(view.math, c.tex);
        EXPECT_NE(resultText(view).find("2 \u00d7 2"), std::string::npos) << "read out as words, not TeX";
    }
}

TEST(HistoryMatrix, KeptMatricesAreTypesetInTheNumberForm) {
    // The kept text holds decimals only, so the exact form has to turn 1.5 back into 3/2 and -0.5
    // into -1/2. The decimal form can leave them as they are.
    const std::string kept = "2 \u00d7 2: [[-2, 1], [1.5, -0.5]]";
    EXPECT_EQ(matrixTextTex(kept, engine::NumberForm::Exact),
              "\\begin{pmatrix}-2&1\\\\\\frac{3}{2}&-\\frac{1}{2}\\end{pmatrix}");
    EXPECT_EQ(matrixTextTex(kept, engine::NumberForm::Decimal),
              "\\begin{pmatrix}-2&1\\\\1.5&-0.5\\end{pmatrix}");
    // Two texts that must not be typeset: a plain list without the leading size, and a matrix text
    // in which the entry x is not a number. Both give nullopt instead of partial TeX.
    EXPECT_EQ(matrixTextTex("[1, 2, 3]", engine::NumberForm::Exact), std::nullopt);
    EXPECT_EQ(matrixTextTex("2 \u00d7 1: [[x], [1]]", engine::NumberForm::Exact), std::nullopt);
}

TEST(LineRowView, SymbolicAndPendingResults) {
    testing::ensureApplication();
    RecordingOwner owner;
    LineRow row(owner, "r");
    // The result is filled in by hand, so the test covers only what the row makes of it and does
    // no symbolic work. A result of "factor" offers the opposite step, "Expand".
    engine::LineResult factored;
    factored.status = engine::LineStatus::Symbolic;
    factored.text = "(x - 1)(x + 1)";
    factored.op = "factor";
    row.setInput(inputFor(0, "factor(x^2 - 1)", factored));
    ASSERT_EQ(row.result()->view().buttons.size(), 1u);
    EXPECT_EQ(row.result()->view().buttons[0].label, "Expand");
    EXPECT_EQ(row.result()->view().buttons[0].arg, "expand");

    engine::LineResult pending;
    pending.status = engine::LineStatus::Pending;
    RowInput in = inputFor(0, "factor(x^2 - 1)", pending);
    // The note comes with the row's input, not with the result. The same row is used again, so
    // this also shows that a pending input takes the place of the factored result.
    in.pendingNote = "Calculating…";
    row.setInput(in);
    EXPECT_EQ(row.result()->view().main, ResultView::Main::Pending);
    EXPECT_EQ(row.result()->view().note, "Calculating…");
    EXPECT_TRUE(row.result()->isVisibleTo(&row));
}

TEST(LineRowView, SwatchAsksForTheStyleMenuAndTheRowKeepsItsInput) {
    testing::ensureApplication();
    RecordingOwner owner;
    LineRow row(owner, "r");
    RowInput in = inputFor(2, "y = x", resultOf("y = x"));
    in.swatch = SwatchKind::Colour;
    in.swatchColour = QColor(0x20, 0x60, 0xc0);
    in.slot = 3;
    row.setInput(in);
    row.show();
    QSignalSpy style(&row, &RowWidget::styleRequested);
    ASSERT_TRUE(row.swatch()->isVisibleTo(&row));
    EXPECT_EQ(row.swatch()->accessibleName(), "Colour and style of line 3");
    QTest::mouseClick(row.swatch(), Qt::LeftButton);
    EXPECT_EQ(style.count(), 1);
    // After the click the row still holds the input it was given, so whoever answers
    // styleRequested can read the line and its slot from the row.
    EXPECT_EQ(row.input().slot, 3);
    EXPECT_EQ(row.input().line.source, "y = x");
}

// Not a check of pixels: rows of several kinds in both themes, written next
// to the test program to be looked at.
TEST(LineRowView, RendersRowsInLightAndDarkThemes) {
    testing::ensureApplication();
    engine::LineResult pending;
    pending.status = engine::LineStatus::Pending;
    engine::LineResult factored;
    factored.status = engine::LineStatus::Symbolic;
    factored.text = "(x - 1)(x + 1)";
    factored.op = "factor";
    for (const bool dark : {false, true}) {
        // Declared before `column`, so it is destroyed after it: the rows are children of the
        // column and refer to this owner.
        RecordingOwner owner;
        QWidget column;
        if (dark) {
            QPalette p;
            p.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x22));
            p.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
            p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
            p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
            p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
            p.setColor(QPalette::Button, QColor(0x2b, 0x2d, 0x31));
            p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
            p.setColor(QPalette::Midlight, QColor(0x34, 0x36, 0x3a));
            p.setColor(QPalette::Mid, QColor(0x50, 0x52, 0x58));
            p.setColor(QPalette::Highlight, QColor(0x5b, 0x9b, 0xff));
            p.setColor(QPalette::Link, QColor(0x7a, 0xb0, 0xff));
            // The rows are children of the column and take over its palette. The error colour is
            // not part of it, so it is set on each input below.
            column.setPalette(p);
        }
        column.setAutoFillBackground(true);
        // The layout and the rows created with `new` belong to the column, which deletes them at
        // the end of each pass.
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The order matters: index 1 gets the colour swatch and index 7 the pending note in the
        // loop below. A row put in between has to move those numbers too.
        const std::vector<std::pair<std::string, engine::LineResult>> rows = {
            {"", resultOf("")},
            {"let f(x) = x^2 - 1", resultOf("let f(x) = x^2 - 1")},
            {"1/3 + 1/4", resultOf("1/3 + 1/4")},
            {"sinx", resultOf("sinx")},
            {"2k + 1", resultOf("2k + 1")},
            {"2 +", resultOf("2 +")},
            {"factor(x^2 - 1)", factored},
            {"integrate(x^2, x)", pending},
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* row = new LineRow(owner, "r" + std::to_string(i), &column);
            RowInput in = inputFor(static_cast<int>(i), rows[i].first, rows[i].second);
            if (dark) in.errorColour = QColor(0xff, 0x8a, 0x80);
            if (i == 1) {
                in.swatch = SwatchKind::Colour;
                in.swatchColour = QColor(0x2d, 0x70, 0xb3);
            }
            if (i == 7) in.pendingNote = "Loading the symbolic engine, first time only…";
            row->setInput(in);
            layout->addWidget(row);
        }
        // The stretch takes the height that is left over, so the rows stay at the top in their own
        // heights instead of being spread over the 760 pixels.
        layout->addStretch(1);
        column.resize(400, 760);
        column.show();
        // Runs the event loop for a moment so that layout and first painting are done before the
        // picture is taken.
        QTest::qWait(30);
        const QImage image = column.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // APP_QT_TEST_OUT has to be a string literal, since it is joined with the file name at
        // compile time. The two passes write line_rows_light.png and line_rows_dark.png.
        image.save(QStringLiteral(APP_QT_TEST_OUT "/line_rows_%1.png").arg(dark ? "dark" : "light"));
    }
}

} // namespace
} // namespace app
