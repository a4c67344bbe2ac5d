// The calculator tool in the window on the offscreen platform: the stored
// tool opens it, Enter commits what can be kept and nothing else, Up and
// Escape walk the tape and leave it, undo takes back tape changes and never
// the graph's lines, and Send to graph adds a line with "Open graph".
#include "app/qt/calculator/answer_view.h"
#include "app/qt/calculator/calculator_tool.h"
#include "app/qt/tests/widget_app.h"
#include "app/qt/window/main_window.h"
#include "app/qt/window/notice_bar.h"
#include "input/qt/keypad_widget.h"
#include "input/qt/math_field.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace app;

namespace {

// Each test gets its own temporary folder, store and window. The window is declared after the
// store and the id source it uses, so it is destroyed before them. The tool and field pointers are
// borrowed from it.
class CalculatorToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget is made.
        app::testing::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(store.open(dir.filePath(QStringLiteral("mathloom.db")).toStdString()), StoreOpenResult::Ok);
        // Stored before the window is built, so that the window starts on the calculator.
        store.set(kToolKey, "calc");
        window = std::make_unique<MainWindow>(store, ids, MainWindowOptions{});
        window->show();
        tool = window->calculatorTool();
        ASSERT_NE(tool, nullptr);
        field = tool->field();
    }

    // Keys are sent straight to the field, whichever widget has the focus.
    void type(const char* text) { QTest::keyClicks(field, QString::fromUtf8(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(field, k, mods); }
    input::Calculator& calc() { return window->workspace().calculator(); }

    QTemporaryDir dir;
    SettingsStore store;
    RandomIdSource ids;
    std::unique_ptr<MainWindow> window;
    CalculatorTool* tool = nullptr;
    input::MathField* field = nullptr;
};

// The live answer shows 5 before Enter, which then empties the field and makes ans available. With
// ans at 5, "ans*2" gives 10 both live and on the tape.
TEST_F(CalculatorToolTest, EnterCommitsAndAnsCarriesTheAnswer) {
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(tool->ansButton()->isEnabled());
    type("2+3");
    EXPECT_EQ(tool->live()->shownText(), QStringLiteral("5"));
    key(Qt::Key_Return);
    ASSERT_EQ(calc().tape().size(), 1u);
    EXPECT_TRUE(field->isEmpty());
    EXPECT_TRUE(tool->ansButton()->isEnabled());
    tool->ansButton()->click();
    type("*2");
    EXPECT_EQ(field->text(), "ans*2");
    EXPECT_EQ(tool->live()->shownText(), QStringLiteral("10"));
    key(Qt::Key_Return);
    EXPECT_EQ(calc().tape().back().text, "10");
}

// Emits the keypad's signal directly, so this covers the link from keypad to tool and not the
// drawing or pressing of keys.
TEST_F(CalculatorToolTest, TheKeypadTypesIntoTheFieldAndItsEnterCommits) {
    EXPECT_FALSE(tool->copyButton()->isEnabled()); // nothing to copy or send yet
    EXPECT_FALSE(tool->sendButton()->isEnabled());
    emit tool->keypad()->keyPressed(input::KeyAction{input::KeyAction::Kind::Type, "7"});
    EXPECT_EQ(field->text(), "7");
    EXPECT_TRUE(tool->copyButton()->isEnabled());
    emit tool->keypad()->keyPressed(input::KeyAction{input::KeyAction::Kind::Action, "enter"});
    ASSERT_EQ(calc().tape().size(), 1u);
    EXPECT_TRUE(field->isEmpty());
    EXPECT_TRUE(tool->sendButton()->isEnabled()); // the last entry's source
}

// The 7 gives the tape one entry to keep, so a count of 1 shows that the failed input was neither
// added nor took anything away.
TEST_F(CalculatorToolTest, AnInputThatCannotBeKeptLeavesTheTapeAlone) {
    type("7");
    key(Qt::Key_Return);
    type("nosuchname+1");
    key(Qt::Key_Return);
    EXPECT_EQ(calc().tape().size(), 1u);
    EXPECT_TRUE(field->isInvalid());
    EXPECT_EQ(field->text(), "nosuchname + 1"); // still there to mend
}

// With 1 and 2 on the tape, the first Up opens the 2 and Escape drops it. Two more Ups reach the
// 1, which is replaced by 5: the tape still has two entries, and the first now reads 5.
TEST_F(CalculatorToolTest, UpEditsInPlaceAndEscapeLeaves) {
    type("1");
    key(Qt::Key_Return);
    type("2");
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    EXPECT_EQ(field->text(), "2");
    EXPECT_EQ(tool->bannerText(), QStringLiteral("Editing line 2: Enter puts it back in place"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(field->isEmpty());
    EXPECT_TRUE(tool->bannerText().isEmpty());
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Backspace);
    type("5");
    key(Qt::Key_Return);
    ASSERT_EQ(calc().tape().size(), 2u);
    EXPECT_EQ(calc().tape()[0].source, "5");
}

// The graph line is added first, so there is a line that undo could wrongly remove. Ctrl+Z takes
// the 4 off the tape and Ctrl+Y puts it back.
TEST_F(CalculatorToolTest, UndoTakesBackTheTapeNotTheGraphLines) {
    window->list()->append("y = x");
    const std::size_t lines = window->list()->lines().size();
    type("4");
    key(Qt::Key_Return);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(calc().tape().empty());
    EXPECT_EQ(window->list()->lines().size(), lines);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(calc().tape().size(), 1u);
}

// The expression is sent from the field without Enter, so nothing needs to be on the tape.
TEST_F(CalculatorToolTest, SendToGraphAddsALineAndOffersTheGraph) {
    type("sin(x)");
    tool->sendButton()->click();
    const auto& lines = window->list()->lines();
    bool found = false;
    // Searches all the lines, so the test does not depend on what else the list holds or where the
    // new one lands.
    for (const auto& line : lines) found = found || line.source == "sin(x)";
    EXPECT_TRUE(found);
    EXPECT_EQ(window->noticeBar()->shownText(), QStringLiteral("Added to the graph as a new line"));
    ASSERT_NE(window->noticeBar()->actionButton(), nullptr);
    window->noticeBar()->actionButton()->click();
    EXPECT_EQ(window->tool(), Tool::Graph);
    EXPECT_FALSE(tool->isVisible());
    // Has the window write its state out before the store is read; the notice's button must have
    // changed the stored tool as well as the visible one.
    window->flushState();
    EXPECT_EQ(store.get(kToolKey).value_or(""), "graph");
}

} // namespace
