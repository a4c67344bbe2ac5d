// The side panel driven as a person would: keys into the rows, clicks on the
// bar, the tabs and their entries; checked against the list, the program and
// what the rows show.
#include "app/qt/side/block_rows.h"
#include "app/qt/side/history_tab.h"
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/lines_toolbar.h"
#include "app/qt/side/names_tab.h"
#include "app/qt/side/side_panel.h"
#include "app/qt/side/slider_player.h"
#include "app/qt/side/style_menu.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"
#include "input/qt/keypad_widget.h"
#include "input/qt/math_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::CountingIds;
using testing::records;

// A panel over a real list and program, shown and active so that focus is real.
class SidePanelTest : public ::testing::Test {
protected:
    // Starts a list and a panel from the given texts. The window must be active before a test goes
    // on, because Qt gives keyboard focus only inside an active window and many checks here ask
    // hasFocus(). The program, ids and history are members and aren't reset, so a second open() in
    // one test builds a new list and panel on the same program, with ids counting on. A failed
    // ASSERT in here ends open() but not the test that called it.
    void open(const std::vector<std::string>& texts = {}) {
        testing::ensureApplication();
        list = std::make_unique<ExpressionList>(program, ids, records(texts));
        panel = std::make_unique<SidePanel>(*list, program, history);
        // What the window does as the workspace's view: each change of the
        // list, and each new history entry, comes back to the panel.
        list->setOnChanged([this](const ListChange& change) {
            WorkspaceChange w;
            w.lines = change;
            panel->refresh(w);
        });
        // The panel is both sender and context object, so the connection ends with it and the
        // lambda can't run on a panel that is gone.
        QObject::connect(panel.get(), &SidePanel::historyChanged, panel.get(), [this] {
            WorkspaceChange w;
            w.history = true;
            panel->refresh(w);
        });
        panel->setTexts(textsFor(Language::En));
        panel->resize(420, 720);
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }

    LinesTab& lines() { return *panel->linesTab(); }
    // Finds the row by the line's current place in the list, so the same index can give another
    // widget after a move or a delete. Gives null when the line has no row at the moment, or has
    // one of another kind, such as a note or a table. An index past the end throws from at()
    // instead.
    LineRow* row(int index) {
        return dynamic_cast<LineRow*>(lines().row(list->lines().at(static_cast<std::size_t>(index)).id));
    }
    // Passes the null of row() on, so tests assert on it where a row may be missing.
    input::MathField* edit(int index) {
        LineRow* r = row(index);
        return r ? r->field() : nullptr;
    }
    std::vector<std::string> sources() const { return testing::sourcesOf(list->lines()); }

    // The order of these members matters at the end of a test: they are destroyed from last to
    // first, so the panel goes before the list, and both go before the history, program and ids
    // they were built on.
    CountingIds ids;
    engine::LineProgram program;
    std::vector<HistoryEntry> history;
    std::unique_ptr<ExpressionList> list;
    std::unique_ptr<SidePanel> panel;
};

TEST_F(SidePanelTest, TypingChangesTheProgramAndShowsTheResultWithoutLosingTheCaret) {
    open();
    // Kept from before the typing and compared with row(0) afterwards: equal pointers show that
    // the widget survived each redraw, and with it the focus and the caret.
    LineRow* first = row(0);
    ASSERT_NE(first, nullptr);
    first->field()->setFocus();
    QTest::keyClicks(first->field(), "2+3");

    // The keys were "2+3"; the field writes its content with its own spacing, and this spaced text
    // is what the list and the program hold.
    EXPECT_EQ(sources(), std::vector<std::string>{"2 + 3"});
    EXPECT_EQ(program.source(list->lines()[0].id), "2 + 3");
    EXPECT_EQ(row(0), first) << "the row is updated in place, not rebuilt";
    EXPECT_TRUE(first->field()->hasFocus());
    EXPECT_TRUE(first->field()->caretAtEnd());
    EXPECT_TRUE(first->result()->isVisibleTo(first));
    EXPECT_EQ(first->result()->view().markup, "5");

    // A caret in the middle stays where it is while the result changes.
    QTest::keyClick(first->field(), Qt::Key_Left);
    // From the end, the first step passes the 3 and the second the plus, so the caret stands right
    // after the 2. Typing 0 there gives 20 + 3 = 23, whereas a caret thrown to the end would give
    // 2 + 30.
    QTest::keyClick(first->field(), Qt::Key_Left);
    QTest::keyClicks(first->field(), "0");
    EXPECT_EQ(sources(), std::vector<std::string>{"20 + 3"});
    EXPECT_EQ(first->result()->view().markup, "23");
    // A second key shows that the caret also stayed put through the redraw caused by the first:
    // 201 + 3, not 20 + 31.
    QTest::keyClicks(first->field(), "1");
    EXPECT_EQ(sources(), std::vector<std::string>{"201 + 3"});
}

TEST_F(SidePanelTest, EnterOnTheLastRowAddsARowAndFocusesIt) {
    open({"1+1"});
    edit(0)->setFocus();
    // There is no wait after the key, so the new row has to exist and hold the focus by the time
    // keyClick returns.
    QTest::keyClick(edit(0), Qt::Key_Return);

    ASSERT_EQ(list->lines().size(), 2u);
    ASSERT_NE(edit(1), nullptr);
    EXPECT_TRUE(edit(1)->hasFocus());
    EXPECT_EQ(lines().rows().size(), 2u);
}

TEST_F(SidePanelTest, RowKeysMoveFocusDeleteAndReorderThroughTheList) {
    open({"a", "b", ""});
    edit(2)->setFocus();
    QTest::keyClick(edit(2), Qt::Key_Backspace); // empty line among several: deleted
    // The focus goes to the line above the deleted one, now the last, so typing can go on without
    // a click.
    EXPECT_EQ(sources(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(edit(1)->hasFocus());

    QTest::keyClick(edit(1), Qt::Key_Up);
    EXPECT_TRUE(edit(0)->hasFocus());
    EXPECT_TRUE(edit(0)->caretAtEnd()) << "moving up puts the caret at the end";

    // With Alt held, Down moves the line and not the caret: a, b becomes b, a. The fields are
    // looked up again by index afterwards, so these checks hold whether the widgets moved or were
    // filled anew, while the number labels must follow the position and not the line.
    QTest::keyClick(edit(0), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(sources(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(edit(1)->hasFocus()) << "the moved line keeps the focus";
    EXPECT_EQ(edit(1)->text(), "a");
    EXPECT_EQ(edit(0)->text(), "b");
    EXPECT_EQ(row(0)->numberLabel()->text(), "1");
    EXPECT_EQ(row(1)->numberLabel()->text(), "2");
}

TEST_F(SidePanelTest, DeletingTheOnlyLineLeavesOneEmptyFocusedLine) {
    open({"x^2"});
    LineRow* only = row(0);
    // `only` isn't used after this click, because its line is deleted and the widget may go with
    // it; the checks fetch row(0) again.
    QTest::mouseClick(only->deleteButton(), Qt::LeftButton);

    // Deleting the last line must not leave an empty list, or there would be no field to type in.
    // A blank line stands there instead, numbered 1.
    EXPECT_EQ(sources(), std::vector<std::string>{""});
    ASSERT_NE(edit(0), nullptr);
    EXPECT_EQ(edit(0)->text(), "");
    EXPECT_TRUE(edit(0)->hasFocus());
    EXPECT_EQ(row(0)->deleteButton()->accessibleName(), "Delete line 1");
}

TEST_F(SidePanelTest, UndoAndRedoButtonsGoThroughTheListAndRestoreTheRowText) {
    open();
    LinesToolbar* bar = lines().toolbar();
    EXPECT_FALSE(bar->undoButton()->isEnabled());
    EXPECT_EQ(bar->undoButton()->toolTip(), "Undo (Ctrl+Z)");
    EXPECT_EQ(bar->redoButton()->toolTip(), "Redo (Ctrl+Shift+Z)");

    edit(0)->setFocus();
    // Three keys, but one undo step: a single click takes "abc" back to an empty line, and a
    // single redo brings the whole word back.
    QTest::keyClicks(edit(0), "abc");
    ASSERT_TRUE(bar->undoButton()->isEnabled());
    QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
    EXPECT_EQ(sources(), std::vector<std::string>{""});
    // The list alone isn't enough here. The field is checked too, since undo changes the text from
    // outside the field, against the usual direction.
    EXPECT_EQ(edit(0)->text(), "");
    EXPECT_TRUE(bar->redoButton()->isEnabled());

    QTest::mouseClick(bar->redoButton(), Qt::LeftButton);
    EXPECT_EQ(edit(0)->text(), "abc");
    EXPECT_EQ(program.source(list->lines()[0].id), "abc");
}

TEST_F(SidePanelTest, ErrorRowsShowTheMessageAndOfferToDefineOneLetterNames) {
    open({"2k + 1"});
    // A reference into the result widget, so it is read only here, before the refresh and the
    // click below change the rows.
    const ResultView& view = row(0)->result()->view();
    EXPECT_FALSE(view.error.empty());
    // 2k reads as 2 times k, and k has no value yet. It is the one unknown name in the line, hence
    // one button.
    ASSERT_EQ(view.buttons.size(), 1u);
    EXPECT_EQ(view.buttons[0].label, "Define k");

    // The window sets its theme's error colour on itself; rows follow it.
    panel->setProperty("errorColor", QColor(0x12, 0x34, 0x56));
    panel->refresh();
    auto* error = row(0)->result()->findChild<QLabel*>("resultError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    auto* define = row(0)->result()->findChild<QPushButton*>();
    ASSERT_NE(define, nullptr);
    QTest::mouseClick(define, Qt::LeftButton);
    // The definition goes in before the line that needs it, which moves that line from row 0 to
    // row 1. With k = 1 its result is 2 × 1 + 1 = 3.
    EXPECT_EQ(sources(), (std::vector<std::string>{"let k = 1", "2k + 1"}));
    EXPECT_EQ(row(1)->result()->view().markup, "3");
    EXPECT_TRUE(edit(0)->hasFocus());
}

TEST_F(SidePanelTest, TabRowArrowKeysWrapAroundAndCarryTheFocus) {
    open();
    QSignalSpy changed(panel.get(), &SidePanel::tabChanged);
    SideTabBar* tabs = panel->tabBar();
    tabs->button(SideTab::Lines)->setFocus();

    // Left from Lines wraps round to History, Right wraps back to Lines, and one more Right goes
    // on to Definitions. Each key is sent to the button that should hold the focus by then.
    QTest::keyClick(tabs->button(SideTab::Lines), Qt::Key_Left);
    EXPECT_EQ(panel->tab(), SideTab::History);
    EXPECT_TRUE(tabs->button(SideTab::History)->hasFocus());

    QTest::keyClick(tabs->button(SideTab::History), Qt::Key_Right);
    EXPECT_EQ(panel->tab(), SideTab::Lines);
    QTest::keyClick(tabs->button(SideTab::Lines), Qt::Key_Right);
    EXPECT_EQ(panel->tab(), SideTab::Definitions);
    EXPECT_TRUE(tabs->button(SideTab::Definitions)->hasFocus());
    // One signal for each of the three switches: a wrap counts as one change and doesn't announce
    // the tabs in between.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(SidePanelTest, NamesListsDefinitionsAndChoosingOneFocusesItsLine) {
    open({"1 + 1", "let a = 2", "a^2"});
    // Of the three lines only the middle one defines a name; a^2 merely uses it, so the badge is
    // 1.
    EXPECT_EQ(panel->tabBar()->button(SideTab::Definitions)->badge(), 1);
    panel->setTab(SideTab::Definitions);

    NamesTab* names = panel->namesTab();
    ASSERT_EQ(names->entries().size(), 1u);
    QWidget* entry = names->entries()[0];
    EXPECT_EQ(entry->accessibleName(), "Go to the line that defines a");
    // Without an object name findChild takes the first QLabel it meets, so a label placed before
    // the tag in the entry would be picked up instead.
    auto* tag = entry->findChild<QLabel*>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text(), "let");
    EXPECT_FALSE(names->emptyText()->isVisibleTo(names));

    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(panel->tab(), SideTab::Lines);
    EXPECT_TRUE(edit(1)->hasFocus());
    // The list must know the focused line as well as the widget does, and it keeps it by id, which
    // stays true when lines move.
    EXPECT_EQ(list->lastFocused(), list->lines()[1].id);
}

TEST_F(SidePanelTest, NamesShowsItsEmptyTextWithoutDefinitions) {
    open({"1 + 1"});
    EXPECT_EQ(panel->tabBar()->button(SideTab::Definitions)->badge(), 0);
    EXPECT_TRUE(panel->namesTab()->entries().empty());
    EXPECT_EQ(panel->namesTab()->emptyText()->text().toStdString(),
              "Nothing defined yet. Start a line with let or const to name a value or a function.");
    // The keyword goes together with the spaces before it, but only as a whole word: "letter"
    // begins with let and is still left alone.
    EXPECT_EQ(withoutKeyword("  const g(x) = 2x"), "g(x) = 2x");
    EXPECT_EQ(withoutKeyword("letter = 3"), "letter = 3");
}

TEST_F(SidePanelTest, EnterKeepsAHistoryEntryAndChoosingItAppendsItsSource) {
    open();
    QSignalSpy changed(panel.get(), &SidePanel::historyChanged);
    edit(0)->setFocus();
    QTest::keyClicks(edit(0), "2+3");
    QTest::keyClick(edit(0), Qt::Key_Return);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].source, "2 + 3");
    EXPECT_EQ(changed.count(), 1);

    // Enter on a line whose result is not a value keeps nothing.
    QTest::keyClicks(edit(1), "x = ");
    // The first Enter added row 1, which is why the text above can be typed into edit(1). This
    // second Enter adds no entry and sends no signal, so both counts stay at 1.
    QTest::keyClick(edit(1), Qt::Key_Return);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(changed.count(), 1);

    panel->setTab(SideTab::History);
    HistoryTab* tab = panel->historyTab();
    ASSERT_EQ(tab->entries().size(), 1u);
    EXPECT_EQ(tab->entries()[0]->accessibleName(), "Insert 2 + 3 as a new line");
    QTest::mouseClick(tab->entries()[0], Qt::LeftButton);
    EXPECT_EQ(panel->tab(), SideTab::Lines);
    // Choosing the entry fills the blank line that the second Enter left, or adds one if there is
    // none; either way the source ends up third and last.
    EXPECT_EQ(sources(), (std::vector<std::string>{"2 + 3", "x =", "2 + 3"}));
    EXPECT_TRUE(edit(2)->hasFocus());

    // The panel is back on Lines by now, so the click is sent straight to the button of a tab that
    // isn't the current one.
    QTest::mouseClick(tab->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(history.empty());
    // Up from 1 by the clearing alone, which shows that choosing an entry did not count as a
    // change of the history.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(tab->entries().empty());
}

TEST_F(SidePanelTest, SwitchingTheLanguageRelabelsThePanel) {
    open({"1"});
    LinesToolbar* bar = lines().toolbar();
    EXPECT_TRUE(bar->newLineButton()->text().contains("New line"));

    // The expected labels are read from the Korean catalogue and not written out, so a reworded
    // translation doesn't break the test. What is checked is that the panel uses the catalogue it
    // was given.
    const Texts korean = textsFor(Language::Ko);
    panel->setTexts(korean);
    const QString newLine = QString::fromStdString(korean.main->text("newLine"));
    EXPECT_TRUE(bar->newLineButton()->text().contains(newLine));
    // Guards against a label that merely gained the new text beside the old one.
    EXPECT_FALSE(bar->newLineButton()->text().contains("New line"));
    EXPECT_EQ(panel->tabBar()->button(SideTab::History)->text().toStdString(), korean.main->text("history"));
    // The row was built while the panel was in English, so this shows that the new texts reach
    // existing rows too, with the line number filled in again.
    EXPECT_EQ(row(0)->deleteButton()->accessibleName().toStdString(),
              korean.main->fill("deleteLine", {{"n", "1"}}));
}

TEST_F(SidePanelTest, ExampleButtonsAppendTheirTextAndShowOnlyOnAnEmptyList) {
    const std::vector<std::string> examples = {"let f(x) = x^3 - 6x^2 + 11x - 6",
                                               "f'(x)",
                                               "factor(f(x))",
                                               "x^2 - 5x + 6 = 0",
                                               "integrate(x^2, x, 0, 1)",
                                               "det([[1, 2], [3, 4]])"};
    for (std::size_t i = 0; i < examples.size(); ++i) {
        SCOPED_TRACE(examples[i]);
        // Each example needs a new panel, because the buttons disappear as soon as a line has
        // text.
        open();
        const auto& buttons = lines().exampleButtons();
        // Checked before buttons[i] is used, so a missing button fails the test instead of reading
        // past the end. The buttons must also come in the order of `examples`.
        ASSERT_EQ(buttons.size(), examples.size());
        ASSERT_TRUE(buttons[i]->isVisibleTo(panel.get()));
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        // One line and not two: the example takes the place of the blank line. Its text arrives
        // exactly as written, without the spacing that typing would give it.
        EXPECT_EQ(sources(), std::vector<std::string>{examples[i]});
        // The button is hidden but still exists, since the pointer is used again after the click.
        EXPECT_FALSE(buttons[i]->isVisibleTo(panel.get()));
    }
}

TEST_F(SidePanelTest, BarAddsLinesTablesNotesAndFolders) {
    open({"1"});
    LinesToolbar* bar = lines().toolbar();
    QTest::mouseClick(bar->newLineButton(), Qt::LeftButton);
    EXPECT_EQ(sources(), (std::vector<std::string>{"1", ""}));
    EXPECT_TRUE(edit(1)->hasFocus());

    bar->tableAction()->trigger(); // replaces the empty last line
    ASSERT_EQ(list->lines().size(), 2u);
    // Null both when the line has no row and when the row is of another kind, so the assertion
    // below covers the two cases.
    auto* table = dynamic_cast<TableRow*>(lines().row(list->lines()[1].id));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->cell(0, 0)->hasFocus());
    QTest::keyClicks(table->cell(0, 0), "1");
    QTest::keyClick(table->cell(0, 0), Qt::Key_Tab);
    QTest::keyClicks(table->cell(0, 1), "2");
    // Only the filled pair gets into the source, whatever blank rows the table shows: x values in
    // the first list, y values in the second.
    EXPECT_EQ(list->lines()[1].source, "points([1], [2])");

    bar->noteAction()->trigger();
    auto* note = dynamic_cast<NoteRow*>(lines().row(list->lines().back().id));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->edit()->hasFocus());
    QTest::keyClicks(note->edit(), "hello");
    // A note keeps its text in `note`, not in `source`, and as an optional, so a line that isn't a
    // note can be told from a note with no text.
    EXPECT_EQ(list->lines().back().note, std::optional<std::string>("hello"));

    bar->folderAction()->trigger();
    auto* folder = dynamic_cast<FolderRow*>(lines().row(list->lines().back().id));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->title()->hasFocus());
}

TEST_F(SidePanelTest, FoldingAFolderHidesItsLinesFromTheList) {
    open({"1"});
    lines().toolbar()->folderAction()->trigger();
    list->append("x^2");
    // The list is now 1, the folder, x^2, 2x. Lines that follow a folder belong to it, so both of
    // the last two are inside.
    list->insertAfter(static_cast<int>(list->lines().size()) - 1, "2x");
    panel->refresh();
    ASSERT_EQ(lines().rows().size(), 4u);
    auto* folder = dynamic_cast<FolderRow*>(lines().row(list->lines()[1].id));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->foldButton()->accessibleName(), "Fold Folder away");

    QTest::mouseClick(folder->foldButton(), Qt::LeftButton);
    EXPECT_TRUE(list->lines()[1].folder->collapsed);
    // Four rows become two, the line before the folder and the folder itself. Folding takes away
    // rows, not lines: the list still holds all four, which is why unfolding can bring them back.
    EXPECT_EQ(lines().rows().size(), 2u);
    // The same `folder` pointer is used after the fold, so the folder's own row has to outlive the
    // change it causes.
    EXPECT_EQ(folder->foldButton()->accessibleName(), "Open Folder");
    QTest::mouseClick(folder->foldButton(), Qt::LeftButton);
    EXPECT_EQ(lines().rows().size(), 4u);
}

TEST_F(SidePanelTest, ANewLineAfterAFoldedFolderIsInSightAndTakesTheKeys) {
    open({"1"});
    lines().toolbar()->folderAction()->trigger();
    list->append("x^2");
    panel->refresh();
    auto* folder = dynamic_cast<FolderRow*>(lines().row(list->lines()[1].id));
    ASSERT_NE(folder, nullptr);
    QTest::mouseClick(folder->foldButton(), Qt::LeftButton);
    ASSERT_TRUE(list->lines()[1].folder->collapsed);

    // The new line goes to the end, which is inside the folded folder. Left folded, it would have
    // no row in sight and the next keys would go nowhere.
    QTest::mouseClick(lines().toolbar()->newLineButton(), Qt::LeftButton);
    ASSERT_EQ(list->lines().size(), 4u);
    EXPECT_FALSE(list->lines()[1].folder->collapsed) << "the folder the line belongs to opened";
    // Index 3: after 1, the folder and x^2.
    input::MathField* field = edit(3);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "7");
    EXPECT_EQ(list->lines()[3].source, "7");
}

// Not a check of pixels: it renders one row of each kind of result so that
// the picture can be looked at (written next to the test program).
TEST_F(SidePanelTest, RendersEveryKindOfResult) {
    open({"let a = 2", "a^2 + 1/3", "sin(x)", "x^2 + y^2 = 4", "2 > 1", "(1, 2)", "sqr(4)",
          "[[1, 2], [3, 4]]", "(cos(t), sin(t))", "factor(x^2 - 1)"});
    list->newNote();
    list->setNote(list->lines().back().id, "A note between lines");
    panel->refresh();
    // A row squeezed to nothing would be missing from the picture without making grab() fail, so
    // the heights are checked separately.
    for (RowWidget* r : lines().rows()) EXPECT_GT(r->height(), 0);
    // Lets pending layout and painting finish before the picture is taken.
    QTest::qWait(20);
    lines().scrollArea()->verticalScrollBar()->setValue(0);
    const QImage image = panel->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // APP_QT_TEST_OUT has to be a string literal, as it is joined to the file name at compile
    // time. The result of save() isn't checked, so a folder that can't be written to loses the
    // picture but doesn't fail the test.
    image.save(QStringLiteral(APP_QT_TEST_OUT "/side_panel.png"));
    panel->setTab(SideTab::Definitions);
    QTest::qWait(20);
    panel->grab().save(QStringLiteral(APP_QT_TEST_OUT "/side_panel_names.png"));
}

// A long worksheet makes rows only around what is in view; focusing a line
// far below makes its row, scrolls to it and gives it the caret.
TEST_F(SidePanelTest, LongWorksheetsMakeRowsOnlyNearTheView) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) texts.push_back(std::to_string(i) + " + 1");
    open(texts);
    QApplication::processEvents();
    const std::size_t made = lines().rows().size();
    // How many rows are made depends on the row height in a panel 720 pixels tall, so the bounds
    // are wide: more than 5 means the view is filled, fewer than 60 that most of the 300 lines
    // have no row.
    EXPECT_GT(made, 5u);
    EXPECT_LT(made, 60u);
    EXPECT_EQ(lines().row(list->lines()[250].id), nullptr);

    lines().focusLine(list->lines()[250].id);
    // Runs the pending layout and scrolling before the row is looked up and its visible region is
    // read.
    QApplication::processEvents();
    ASSERT_NE(edit(250), nullptr);
    EXPECT_TRUE(edit(250)->hasFocus());
    EXPECT_FALSE(edit(250)->visibleRegion().isEmpty()); // scrolled into view
    QTest::keyClicks(edit(250), "0");
    // The caret was put at the end, so the 0 follows the 1: 250 + 1 becomes 250 + 10.
    EXPECT_EQ(list->lines()[250].source, "250 + 10");
    EXPECT_LT(lines().rows().size(), 80u);

    // Scrolling back to the top makes the first rows again.
    lines().scrollArea()->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_NE(lines().row(list->lines()[0].id), nullptr);
    EXPECT_TRUE(edit(250)->hasFocus()); // the row with the caret stays
}

// Keypad keys go to the field that had the focus last: typed text, TeX with
// its placeholder, Enter as on a line, Backspace on an empty line deletes it.
TEST_F(SidePanelTest, KeypadKeysReachTheLastFocusedLine) {
    open({"", "x"});
    panel->setKeypadShown(true, input::KeypadTab::Num);
    ASSERT_NE(panel->keypad(), nullptr);
    EXPECT_TRUE(panel->keypad()->isVisible());
    edit(0)->setFocus();
    // keypadKey() is given no target, so the focus change must have arrived before the first key
    // is sent.
    QApplication::processEvents();
    using K = input::KeyAction::Kind;
    lines().keypadKey({K::Type, "7"});
    lines().keypadKey({K::Type, "+"});
    lines().keypadKey({K::Tex, "\\sqrt{#?}"});
    lines().keypadKey({K::Type, "4"});
    // The inserted root leaves the caret in its placeholder, so the 4 lands under it: 7 + √4 = 9.
    // A caret left after the root would give another result.
    EXPECT_EQ(program.result(list->lines()[0].id).text, "9");
    EXPECT_TRUE(edit(0)->hasFocus());

    lines().keypadKey({K::Action, "enter"}); // a line with content: a new line after it
    ASSERT_EQ(list->lines().size(), 3u);
    // The old second line moved from index 1 to 2, which shows that the new line went in between
    // and not at the end.
    EXPECT_EQ(list->lines()[2].source, "x");
    EXPECT_TRUE(edit(1)->hasFocus());
    lines().keypadKey({K::Action, "backspace"}); // on the new empty line: deletes it
    EXPECT_EQ(list->lines().size(), 2u);

    panel->setTab(SideTab::History); // docked under the lines only
    EXPECT_FALSE(panel->keypad()->isVisible());
}

// A playing slider moves its line's value each frame and stops on pause.
TEST_F(SidePanelTest, PlayingASliderMovesItsValue) {
    open({"let a = 2", "y = a x"});
    LineRow* slider = row(0);
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->input().slider.has_value());
    // Searches row(0) afresh on each call, because the button's name switches between Play and
    // Pause and the widget may change too. Hidden buttons are skipped, and no match gives null.
    auto button = [&](const char* name) {
        for (auto* b : row(0)->findChildren<QAbstractButton*>())
            if (b->accessibleName() == QString::fromUtf8(name) && b->isVisible()) return b;
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(button("Play a"), nullptr);
    QTest::mouseClick(button("Play a"), Qt::LeftButton);
    EXPECT_TRUE(lines().sliderPlayer()->isPlaying(list->lines()[0].id));
    lines().sliderPlayer()->frame(100); // 20 × 100 / 6000 ≈ 0.33 across −10…10
    // Compared with the old text only, since the player's own timer may add frames to the one sent
    // by hand. The next check makes sure that the program got the same text as the list.
    EXPECT_NE(list->lines()[0].source, "let a = 2");
    EXPECT_EQ(program.source(list->lines()[0].id), list->lines()[0].source);
    EXPECT_TRUE(row(0)->input().playing);
    ASSERT_NE(button("Pause a"), nullptr);
    QTest::mouseClick(button("Pause a"), Qt::LeftButton);
    EXPECT_FALSE(lines().sliderPlayer()->isPlaying(list->lines()[0].id));

    // Editing the line into something else stops playback by itself.
    QTest::mouseClick(button("Play a"), Qt::LeftButton);
    list->setText(list->lines()[0].id, "let a = 2 + 1");
    // The player finds out that the line is no slider any more when a frame comes due, hence a
    // frame before the check.
    lines().sliderPlayer()->frame(16);
    EXPECT_FALSE(lines().sliderPlayer()->isPlaying(list->lines()[0].id));
}

// The swatch opens the style menu for its line; a chip there restyles the
// line and the menu follows an undo.
TEST_F(SidePanelTest, SwatchOpensTheStyleMenuOfItsLine) {
    open({"y = x"});
    LineRow* curve = row(0);
    ASSERT_TRUE(curve->swatch()->isVisible());
    QTest::mouseClick(curve->swatch(), Qt::LeftButton);
    // Reached while the menu is still open, so the click must show it without waiting for it to
    // close.
    StyleMenu* menu = lines().styleMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QAbstractButton* chip = nullptr;
    for (auto* b : menu->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("Colour 3")) chip = b;
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(list->lines()[0].look.has_value());
    // The chip stores the name "c3" and not a colour value.
    EXPECT_EQ(list->lines()[0].look->color, std::optional<std::string>("c3"));
    menu->close();
}

} // namespace
} // namespace app
