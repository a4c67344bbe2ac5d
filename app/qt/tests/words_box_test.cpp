/*
 * Types phrases into the box of a real lines tab and checks both ends: the preview with its add
 * button, and the sources of the list's lines. Enter and the button both add the reading of the
 * phrase as a line, and an unreadable phrase or one still being composed must leave the list as it
 * was. The program has no resolver here, so the tests compare line sources and never results.
 */
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/words_box.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"
#include "typeset/qt/math_label.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace app {
namespace {

using testing::CountingIds;

// The list and tab are given the ids, program and history declared above them, so those must stay
// first in order to be destroyed last. The box belongs to the tab and is only pointed to.
class WordsBoxTest : public ::testing::Test {
protected:
    void open(const std::vector<std::string>& texts) {
        testing::ensureApplication();
        list = std::make_unique<ExpressionList>(program, ids, testing::records(texts));
        tab = std::make_unique<LinesTab>(*list, program, history);
        list->setOnChanged([this](const ListChange& change) { tab->refresh(change); });
        tab->setTexts(*textsFor(Language::En).main, "en");
        tab->resize(420, 640);
        tab->show();
        tab->activateWindow();
        // Keyboard focus is given only inside an active window, so the box cannot take it before
        // this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        box = tab->wordsBox();
        box->edit()->setFocus();
    }
    std::vector<std::string> sources() const { return testing::sourcesOf(list->lines()); }

    CountingIds ids;
    engine::LineProgram program;
    std::vector<HistoryEntry> history;
    std::unique_ptr<ExpressionList> list;
    std::unique_ptr<LinesTab> tab;
    WordsBox* box = nullptr;
};

TEST_F(WordsBoxTest, EnterAddsWhatThePhraseReadsAsAndEmptiesTheBox) {
    open({"let a = 2"});
    QTest::keyClicks(box->edit(), "derivative of sin x squared");
    EXPECT_EQ(box->previewLabel()->text(), "Reads as");
    EXPECT_TRUE(box->previewMath()->isVisibleTo(tab.get()));
    EXPECT_TRUE(box->addButton()->isEnabled());
    QTest::keyClick(box->edit(), Qt::Key_Return);
    // The square binds to x and not to the sine: the reading is sin(x^2), differentiated in x.
    EXPECT_EQ(sources(), (std::vector<std::string>{"let a = 2", "diff(sin(x^2), x)"}));
    EXPECT_TRUE(box->edit()->text().isEmpty());
    EXPECT_FALSE(box->addButton()->isEnabled());
    // The box keeps its own undo: the phrase comes back, the list is left alone.
    box->edit()->setFocus();
    // This works only if Enter empties the box with an undoable edit; QLineEdit::setText would
    // wipe the undo history.
    QTest::keyClick(box->edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->edit()->text(), "derivative of sin x squared");
    EXPECT_EQ(sources().size(), 2u);
}

TEST_F(WordsBoxTest, TheButtonAddsAKoreanRequestIntoAnEmptyList) {
    open({""});
    box->edit()->setText(QString::fromUtf8("x^2-5x+6=0 풀어"));
    QTest::mouseClick(box->addButton(), Qt::LeftButton);
    // One line and not two: the request takes the place of the blank line. The equation also gains
    // its spacing and the unknown x.
    EXPECT_EQ(sources(), (std::vector<std::string>{"solve(x^2 - 5x + 6 = 0, x)"}));
}

TEST_F(WordsBoxTest, AnUnreadablePhraseExplainsAndCannotBeAdded) {
    open({""});
    QTest::keyClicks(box->edit(), "one half");
    EXPECT_TRUE(box->previewLabel()->text().startsWith(QString::fromUtf8("Couldn’t read that as math yet.")));
    EXPECT_FALSE(box->previewMath()->isVisibleTo(tab.get()));
    EXPECT_FALSE(box->addButton()->isEnabled());
    // Enter must respect the same rule as the disabled button, and the phrase stays in the box to
    // be corrected.
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_EQ(sources(), (std::vector<std::string>{""}));
    EXPECT_EQ(box->edit()->text(), "one half");
}

TEST_F(WordsBoxTest, EnterWhileHangulIsComposingAddsNothing) {
    open({""});
    box->edit()->setText(QString::fromUtf8("x^2 미분"));
    // Text being composed is not part of text(), which stays a readable phrase. Enter must be
    // refused because composition is under way, not because the phrase fails to read.
    QInputMethodEvent composing(QString::fromUtf8("해"), {});
    QApplication::sendEvent(box->edit(), &composing);
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_EQ(sources(), (std::vector<std::string>{""}));
    QInputMethodEvent committed;
    // Committing nothing ends the composition and leaves the phrase unchanged, so the same key now
    // adds the line.
    committed.setCommitString(QString());
    QApplication::sendEvent(box->edit(), &committed);
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_EQ(sources(), (std::vector<std::string>{"diff(x^2, x)"}));
}

TEST_F(WordsBoxTest, TheBoxSpeaksTheListsLanguage) {
    open({""});
    // The language is set on the tab alone, which has to pass it on to the box.
    tab->setTexts(*textsFor(Language::Ko).main, "ko");
    EXPECT_EQ(box->addButton()->text(), QString::fromUtf8("줄로 추가"));
    EXPECT_EQ(box->edit()->placeholderText(), QString::fromUtf8("예: sin x 제곱 미분"));
}

} // namespace
} // namespace app
