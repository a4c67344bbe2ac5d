// The keypad widget on the offscreen platform: clicked keys reach the field
// that has the focus and leave the focus there, the tab row wraps under the
// arrow keys, and spoken names come from the texts the owner hands in.
#include "input/qt/keypad_widget.h"

#include "input/qt/math_field.h"
#include "input/qt/tests/test_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace input {
namespace {

using testing::ensureApplication;

// A window as the owners build it: a field above the docked keypad, the
// keypad's actions routed to the field.
class KeypadTest : public ::testing::Test {
protected:
    // Runs once before the suite's first fixture is built. The fixture holds a QWidget by value,
    // and Qt needs the application object before any widget is constructed, so SetUp would be too
    // late.
    static void SetUpTestSuite() { ensureApplication(); }

    // Both children belong to `window`, which deletes them when the fixture goes. The window is
    // shown before any test body runs because button() finds visible buttons only.
    void SetUp() override {
        auto* column = new QVBoxLayout(&window);
        field = new MathField(&window);
        keypad = new KeypadWidget(&window);
        column->addWidget(field);
        column->addWidget(keypad);
        QObject::connect(keypad, &KeypadWidget::keyPressed, &window,
                         [this](const KeyAction& action) { applyKeyAction(*field, action); });
        window.resize(360, 320);
        window.show();
        window.activateWindow();
        // The tests click without focusing the field first, so the focus they expect to be kept is
        // set here.
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The shown button with this label (keys of other tabs are hidden).
    QAbstractButton* button(const char* label) {
        // A missing label records a failure and returns null without ending the test. click()
        // skips such a label, while a caller that dereferences the result directly relies on the
        // button being shown.
        for (QAbstractButton* b : keypad->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QString::fromUtf8(label)) return b;
        ADD_FAILURE() << "no shown button " << label;
        return nullptr;
    }
    // Each label is looked up just before its click, so a key that changes what is shown may be
    // followed by one from the new set.
    void click(std::initializer_list<const char*> labels) {
        for (const char* label : labels)
            if (QAbstractButton* b = button(label)) QTest::mouseClick(b, Qt::LeftButton);
    }

    QWidget window;
    MathField* field = nullptr;
    KeypadWidget* keypad = nullptr;
};

TEST_F(KeypadTest, ClickedKeysTypeIntoTheFocusedFieldWhichKeepsTheFocus) {
    // The arrow leaves the parentheses after `2x`, so the power applies to the whole call:
    // `sin(2x)`, then `^3`.
    click({"sin", "2", "x", "→", "xⁿ", "3"});
    EXPECT_EQ(field->text(), "sin(2x)^3");
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(field->hasFocus());

    field->setText("");
    // The left arrow puts the caret between 8 and 9, backspace removes the 8, and the plus lands
    // between 7 and 9.
    click({"7", "8", "9", "←", "⌫", "+"});
    EXPECT_EQ(field->text(), "7 + 9");

    // The function key selects its hole, so the next key fills it.
    field->setText("");
    click({"√", "9"});
    EXPECT_EQ(field->text(), "sqrt(9)");
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(KeypadTest, KeysOfOtherTabsReachTheField) {
    keypad->setTab(KeypadTab::Calc);
    click({"{ ⋯", "∞", "+ ⋯"});
    EXPECT_NE(field->tex().find("\\begin{cases}"), std::string::npos);
    // Two rows were inserted and one added: three rows, two row breaks.
    const std::string tex = field->tex();
    int breaks = 0;
    // The literal is two backslashes, one row break. Stepping by 2 passes the whole break, so none
    // is counted twice, and the single backslash of `\begin` does not match.
    for (std::size_t at = tex.find("\\\\"); at != std::string::npos; at = tex.find("\\\\", at + 2)) ++breaks;
    EXPECT_EQ(breaks, 2) << tex;

    field->setText("");
    keypad->setTab(KeypadTab::Abc);
    click({"f", "x′"});
    keypad->setTab(KeypadTab::Sym);
    click({"%"});
    EXPECT_EQ(field->text(), "f'%");
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(KeypadTest, EnterIsLeftToTheOwner) {
    QSignalSpy pressed(keypad, &KeypadWidget::keyPressed);
    field->setText("1 + 2");
    // The enter key's label is read from the last button in child order instead of being spelled
    // out. A button created after it would be picked instead, and the action check below would
    // then fail.
    const QString enter = keypad->findChildren<QAbstractButton*>().back()->text();
    QAbstractButton* key = button(enter.toUtf8().constData());
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key, Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<KeyAction>(), (KeyAction{KeyAction::Kind::Action, "enter"}));
    // The action also went through applyKeyAction, as every key does, and left the text as it was.
    EXPECT_EQ(field->text(), "1 + 2");
}

TEST_F(KeypadTest, ArrowKeysInTheTabRowWrapAround) {
    QSignalSpy changed(keypad, &KeypadWidget::tabChanged);
    keypad->setTab(KeypadTab::Sym);
    // Arrow keys go to the focused widget, so the focus has to be on a tab button first.
    button("≤ π")->setFocus(Qt::TabFocusReason);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(keypad->tab(), KeypadTab::Num);
    // Focus moves along with the tab, which lets the next keyClick on the focus widget continue
    // from there.
    EXPECT_EQ(QApplication::focusWidget(), button("123"));
    EXPECT_TRUE(button("123")->isChecked());
    EXPECT_NE(button("7"), nullptr); // the numbers are shown

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(keypad->tab(), KeypadTab::Sym);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(keypad->tab(), KeypadTab::Calc);
    EXPECT_EQ(QApplication::focusWidget(), button("∫ d/dx"));

    // The setTab call above counts too: Sym, Num, Sym, Calc. Index 1 is therefore the wrap to the
    // right and index 3 the last step left.
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed.at(1).at(0).value<KeypadTab>(), KeypadTab::Num);
    EXPECT_EQ(changed.at(3).at(0).value<KeypadTab>(), KeypadTab::Calc);
    keypad->setTab(KeypadTab::Calc);
    EXPECT_EQ(changed.count(), 4); // no change, no signal
}

TEST_F(KeypadTest, ClickingATabLeavesTheFocusInTheField) {
    click({"f(x)"});
    EXPECT_EQ(keypad->tab(), KeypadTab::Func);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(KeypadTest, SpokenNamesComeFromTheOwnersTexts) {
    keypad->setTexts([](const std::string& key, const std::string& sub) -> std::string {
        if (key == "keyMatrix") return "{n} by {n} matrix";
        if (key == "enter") return "Enter";
        // Echoes the key and sub-key asked for, so the expectations below show exactly which text
        // was looked up.
        return sub.empty() ? "<" + key + ">" : "<" + key + "." + sub + ">";
    });
    EXPECT_EQ(keypad->accessibleName(), "<keypad>");
    EXPECT_EQ(button("abc")->accessibleName(), "<keypadTab.abc>");
    EXPECT_EQ(button("xⁿ")->accessibleName(), "<power>");
    EXPECT_EQ(button("xⁿ")->toolTip(), "<power>");
    EXPECT_EQ(button("←")->accessibleName(), "<moveLeft>");
    EXPECT_NE(button("Enter"), nullptr);
    // Keys without a text of their own are read by their label.
    EXPECT_EQ(button("7")->accessibleName(), "7");
    EXPECT_TRUE(button("7")->toolTip().isEmpty());

    keypad->setTab(KeypadTab::Calc);
    // Both `{n}` places in the text are filled with the matrix size, here 3.
    EXPECT_EQ(button("[3×3]")->accessibleName(), "3 by 3 matrix");
}

TEST_F(KeypadTest, EveryTabDrawsAtTheNarrowWidth) {
    keypad->setTexts([](const std::string& key, const std::string& sub) -> std::string {
        return key == "enter" ? "Enter" : key + sub;
    });
    // The 30 extra pixels leave room for the column's margins and spacing around the two widgets.
    window.resize(360, keypad->sizeHint().height() + field->sizeHint().height() + 30);
    for (KeypadTab tab : kKeypadTabs) {
        keypad->setTab(tab);
        // Lets pending layout work finish, so the sizes read below belong to the tab just set.
        QApplication::processEvents();
        SCOPED_TRACE(keypadTabName(tab));
        for (QAbstractButton* b : keypad->findChildren<QAbstractButton*>()) {
            if (!b->isVisible()) continue;
            EXPECT_GE(b->width(), 36) << b->text().toStdString();
            EXPECT_GE(b->height(), 24) << b->text().toStdString();
        }
        // The result of save() is not checked, so only the size checks decide the test. The tab
        // name in the path gives each tab its own picture.
        keypad->grab().save(QString::fromUtf8(INPUT_QT_TEST_OUT) + "/keypad_" + keypadTabName(tab) + ".png");
    }
}

} // namespace
} // namespace input
