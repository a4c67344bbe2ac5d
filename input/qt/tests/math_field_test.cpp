// The math field widget on the offscreen platform: typed key events build
// the structure, the pointer places the caret and selects, the clipboard
// carries calculator text and TeX, and the list's keys pass through.
#include "input/qt/math_field.h"
#include "input/qt/tests/test_app.h"
#include "input/tests/typing_lines.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace input {
namespace {

using testing::ensureApplication;

// GoogleTest builds a new fixture object for each test, so the field's text, hooks and timer
// interval do not carry over. The application and its clipboard do.
class MathFieldTest : public ::testing::Test {
protected:
    // Runs before the first fixture object is built. The order matters because the field member is
    // a widget, and Qt needs a QApplication before any widget is constructed.
    static void SetUpTestSuite() { ensureApplication(); }

    void SetUp() override {
        field.resize(480, 64);
        field.show();
        field.activateWindow();
        field.setFocus();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test measures carets
        // or pixels on a window that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    }

    void type(const char* keys) { QTest::keyClicks(&field, QString::fromUtf8(keys)); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&field, key, mods);
    }
    // Sends a key and reports whether the field took it.
    bool accepted(Qt::Key key, Qt::KeyboardModifiers mods) {
        // A key event starts out accepted, so a false result means the field called ignore on it.
        // The field is a top-level window, so no parent is offered the event afterwards and the
        // flag is the field's own answer.
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&field, &event);
        return event.isAccepted();
    }
    MathField field;
};

TEST_F(MathFieldTest, TypedLinesBuildStructureAndText) {
    struct Row {
        const char* keys;
        const char* text;
        // Null where only the calculator text is checked.
        const char* tex;
    };
    // The last rows show how typing decides where a structure ends. In x^2/3 the slash takes the
    // whole power as numerator, so the text reads (x^2)/3. In sqrt(x+1) the typed parentheses
    // become the root's extent and vanish from the TeX. In sqrtx+1 the root takes x alone and the
    // plus lands behind it.
    const Row rows[] = {
        {"let f(x) = x^3 - 3x", "let f(x) = x^3 - 3x",
         "\\operatorname{let}\\:f\\left(x\\right)\\:=\\:x^{3}\\:-\\:3x"},
        {"y <= f(x) {y >= g(x)}", "y <= f(x) {y >= g(x)}", nullptr},
        {"y = f'(a)(x - a) + f(a)", "y = f'(a)(x - a) + f(a)", nullptr},
        {"x^2/3", "(x^2)/3", "\\frac{x^{2}}{3}"},
        {"sqrt(x+1)", "sqrt(x + 1)", "\\sqrt{x+1}"},
        {"sqrtx+1", "sqrt(x) + 1", "\\sqrt{x}+1"},
        {"2\\alpha \\pi r", "2α pi r", "2\\alpha\\pi r"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        // The rows share one field, so each must start from an empty line.
        field.setText("");
        type(r.keys);
        EXPECT_EQ(field.text(), r.text);
        if (r.tex) {
            EXPECT_EQ(field.tex(), r.tex);
        }
    }
}

// Typing means what it says in the window too: lines typed as key clicks
// read back, through the widget's text, as the typed characters do.
TEST_F(MathFieldTest, TypedLinesKeepTheirMeaning) {
    std::vector<std::string> lines;
    // The limit counts lines kept, not lines read: a skipped theta line does not use up one of the
    // 40. The random lines below are added on top of that.
    for (const std::string& line : test::everydayLines())
        if (lines.size() < 40 && line.find("theta") == std::string::npos) lines.push_back(line);
    for (const std::string& line : test::randomLines(7, 20))
        if (line.find("pi(") == std::string::npos) lines.push_back(line);
    for (const std::string& line : lines) {
        SCOPED_TRACE("typed: " + line);
        field.setText("");
        // Key clicks for what a keyboard types; other characters as the
        // key events an input method sends.
        for (const QChar c : QString::fromStdString(line)) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(&field, c.toLatin1());
            } else {
                // The character travels as the event's text, with no key code, because toLatin1
                // gives 0 for characters outside Latin-1. The loop steps through UTF-16 units, one
                // event per unit.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&field, &press);
            }
        }
        // Readings are compared instead of strings because the field writes its own spacing: 1+2
        // typed comes back as 1 + 2.
        EXPECT_EQ(test::statementReading(field.text()), test::statementReading(line))
            << "field text: " << field.text();
    }
}

TEST_F(MathFieldTest, ArrowKeysLeaveStructures) {
    type("1/2");
    // The caret is still in the denominator after the 2. Right takes it out behind the fraction,
    // so the plus follows the fraction.
    press(Qt::Key_Right);
    type("+x");
    EXPECT_EQ(field.tex(), "\\frac{1}{2}+x");
    press(Qt::Key_Home);
    type("3");
    EXPECT_EQ(field.tex(), "3\\frac{1}{2}+x");
}

TEST_F(MathFieldTest, CasesBlockAndMatrixFromInsertedTemplates) {
    // Inserting a template leaves its first placeholder ready to be typed over, so the first key
    // needs no caret move.
    field.insertTex(
        "\\begin{cases}\\placeholder{}&\\placeholder{}\\\\\\placeholder{}&\\placeholder{}\\end{cases}");
    type("-x");
    // Tab goes through the cells in reading order, value before condition. The text turns the pair
    // round: -x and then x<0 reads back as x < 0: -x.
    press(Qt::Key_Tab);
    type("x<0");
    press(Qt::Key_Tab);
    type("x");
    press(Qt::Key_Tab);
    type("x>0");
    // Return inside the block opens a third row. Its condition cell stays blank, so the text
    // writes the bare 0 as the last branch.
    press(Qt::Key_Return);
    type("0");
    EXPECT_EQ(field.text(), "{x < 0: -x, x > 0: x, 0}");
    EXPECT_TRUE(field.hasFocus()) << "Tab inside the cases block keeps the focus";

    field.setText("");
    field.insertTex(
        "\\begin{pmatrix}\\placeholder{}&\\placeholder{}\\\\\\placeholder{}&\\placeholder{}\\end{pmatrix}");
    type("1");
    // Right steps from cell to cell and, after the 2, from the end of the first row to the start
    // of the second.
    press(Qt::Key_Right);
    type("2");
    press(Qt::Key_Right);
    type("3");
    press(Qt::Key_Right);
    type("4");
    EXPECT_EQ(field.text(), "[[1, 2], [3, 4]]");
}

TEST_F(MathFieldTest, ClicksPlaceTheCaretAtTheStartAndEnd) {
    type("a+b+c");
    const int middle = field.height() / 2;
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(2, middle));
    // An empty path means the top level of the line, and offset 0 is the place before its first
    // atom.
    EXPECT_EQ(field.model().caret(), (FieldPosition{{}, 0}));
    type("z");
    EXPECT_EQ(field.tex(), "za+b+c");
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(field.width() - 3, middle));
    EXPECT_TRUE(field.caretAtEnd());
    // The caret stands where the click was.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(2, middle));
    // The click was at x = 2, so a caret within the first 10 pixels is at the start of the line,
    // not merely reported there by the model.
    EXPECT_LT(field.caretRect().center().x(), 10);
}

TEST_F(MathFieldTest, ClickInANumeratorAndDragSelects) {
    field.setTex("a+\\frac{123}{x}");
    // Find where the numerator's last caret place is drawn by walking to it.
    field.toStart();
    const QPointF start = field.caretRect().center();
    field.toEnd();
    press(Qt::Key_Left); // into the denominator
    press(Qt::Key_Up);   // and up into the numerator
    // The rectangle serves as a pixel target, so the test clicks where the numerator is really
    // drawn and needs no font sizes. The assertion below makes sure the walk ended one structure
    // deep.
    const QRectF numerator = field.caretRect();
    ASSERT_EQ(field.model().caret().path.size(), 1u);
    // Moves the caret away first. Without this it would already stand in the numerator, and the
    // check after the click would pass even if the click did nothing.
    field.toEnd();
    QTest::mouseClick(&field, Qt::LeftButton, {}, numerator.center().toPoint());
    // The step {2, 0} is atom 2 of the line, after a and +, and its branch 0, the numerator.
    EXPECT_EQ(field.model().caret().path, (std::vector<PathStep>{{2, 0}}));

    // Dragging from the start into the numerator selects a, + and the fraction.
    QTest::mousePress(&field, Qt::LeftButton, {}, start.toPoint());
    // A move changes no button, hence NoButton, while the held left button is given in the buttons
    // argument. That is what marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, numerator.center(), field.mapToGlobal(numerator.center()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &move);
    QTest::mouseRelease(&field, Qt::LeftButton, {}, numerator.center().toPoint());
    // The drag ends inside the fraction but began outside it. A selection covers whole atoms of
    // one row, so the fraction is taken in full and not cut at the numerator.
    EXPECT_EQ(field.model().selectedTex(), "a+\\frac{123}{x}");
}

TEST_F(MathFieldTest, ShiftArrowsSelectAndTypingReplaces) {
    type("abcd");
    // Two steps left from the end select c and d, and the x replaces both: abcd becomes abx.
    press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(field.hasSelection());
    type("x");
    EXPECT_EQ(field.tex(), "abx");
    type("+1");
    press(Qt::Key_Home, Qt::ShiftModifier);
    type("/");
    EXPECT_EQ(field.tex(), "\\frac{abx+1}{}") << "/ makes the selection a numerator";
    // After the slash the caret waits in the empty denominator, so the 2 goes there.
    type("2");
    press(Qt::Key_A, Qt::ControlModifier);
    type("(");
    // The inner parentheses come from writing the sum abx + 1 as a numerator in text, the outer
    // ones from the typed parenthesis, which wraps the selection instead of replacing it.
    EXPECT_EQ(field.text(), "((abx + 1)/2)");
}

TEST_F(MathFieldTest, CopyCarriesTextAndTexAndPasteConverts) {
    type("x^2");
    press(Qt::Key_Right);
    type("+1");
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    // The clipboard owns this object and may drop it when its content changes, so both formats are
    // checked before the cut below.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), "x^2 + 1");
    EXPECT_EQ(mime->data("application/x-latex"), "x^{2}+1");

    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(field.isEmpty());
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.tex(), "x^{2}+1") << "our own copy comes back as the same TeX";

    field.setText("");
    // This replaces the whole clipboard content, TeX format included, so the paste has to convert
    // plain text. The newline at the end must not show up in the line.
    QGuiApplication::clipboard()->setText("sqrt(x)/2 + 1\n");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "sqrt(x)/2 + 1");
    EXPECT_NE(field.tex().find("\\frac{\\sqrt{x}}{2}"), std::string::npos);
}

TEST_F(MathFieldTest, RawTexCommandsAreTypedByName) {
    type("\\alpha");
    EXPECT_TRUE(field.rawTexActive());
    EXPECT_TRUE(field.isEmpty()) << "nothing is inserted while the name is typed";
    // The space ends the name and is used up by it: the TeX is \alpha with no \: behind it.
    type(" ");
    EXPECT_FALSE(field.rawTexActive());
    EXPECT_EQ(field.tex(), "\\alpha");
    type("\\frac");
    // Return finishes a name as well. The fraction opens with the caret in its numerator, and Down
    // leads to the denominator.
    press(Qt::Key_Return);
    type("1");
    press(Qt::Key_Down);
    type("2");
    EXPECT_EQ(field.tex(), "\\alpha\\frac{1}{2}");
    type("\\gamma");
    // Escape drops the unfinished name, so the line stays as it was before the backslash.
    press(Qt::Key_Escape);
    EXPECT_EQ(field.tex(), "\\alpha\\frac{1}{2}");
}

TEST_F(MathFieldTest, UndoRedoAndSaveKeysAreLeftToTheOwner) {
    type("x");
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Key keys[] = {{Qt::Key_Z, Qt::ControlModifier},
                        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                        {Qt::Key_Y, Qt::ControlModifier},
                        {Qt::Key_S, Qt::ControlModifier}};
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
        EXPECT_FALSE(accepted(k.key, k.mods));
        QKeyEvent override(QEvent::ShortcutOverride, k.key, k.mods);
        // Qt sends ShortcutOverride before a shortcut fires, and a widget that accepts it gets the
        // key instead. Events start out accepted, so without this ignore the check below could not
        // tell whether the field had claimed the key.
        override.ignore();
        QApplication::sendEvent(&field, &override);
        EXPECT_FALSE(override.isAccepted()) << "the window's shortcut must win";
    }
    EXPECT_EQ(field.tex(), "x");
    // The counterpart to the refusals above: a key the field does use is reported as taken.
    EXPECT_TRUE(accepted(Qt::Key_Left, Qt::NoModifier));
}

TEST_F(MathFieldTest, SignalsForTheRow) {
    // The spies are attached before the first setText, so the check that it stays silent covers
    // that call.
    QSignalSpy edited(&field, &MathField::textEdited);
    QSignalSpy enter(&field, &MathField::enterPressed);
    QSignalSpy emptyBackspace(&field, &MathField::backspaceOnEmpty);
    QSignalSpy out(&field, &MathField::moveOut);
    QSignalSpy line(&field, &MathField::moveLine);

    field.setText("1+2");
    EXPECT_EQ(edited.count(), 0) << "outside changes are silent";
    EXPECT_EQ(field.text(), "1 + 2");
    type("3");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.last().at(0).toString(), "1 + 23");
    press(Qt::Key_Left); // a caret move is no edit
    EXPECT_EQ(edited.count(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    // A flat line has no row above or below the caret, so Up and Down leave the field, with -1 for
    // up and 1 for down. Alt+Up gives moveLine instead, with the same sign.
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.at(0).at(0).toInt(), -1);
    EXPECT_EQ(out.at(1).at(0).toInt(), 1);
    press(Qt::Key_Up, Qt::AltModifier);
    ASSERT_EQ(line.count(), 1);
    EXPECT_EQ(line.at(0).at(0).toInt(), -1);
    field.setText("");
    press(Qt::Key_Backspace);
    EXPECT_EQ(emptyBackspace.count(), 1);

    // The owner's hook sees keys first.
    field.setPreKeyHook([](QKeyEvent* e) { return e->key() == Qt::Key_Q; });
    type("qa");
    EXPECT_EQ(field.tex(), "a");
}

TEST_F(MathFieldTest, WordTimerReplacesAPendingWord) {
    field.setWordTimerInterval(20);
    type("x in");
    EXPECT_EQ(field.tex(), "x\\:in");
    // Attached after the typing, so it counts the edit made by the timer and not those of the
    // keys.
    QSignalSpy edited(&field, &MathField::textEdited);
    // Waiting runs the event loop, which the timer needs in order to fire. The 2000 ms are a
    // ceiling, a hundred times the interval, and the wait ends as soon as the TeX changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.tex() == "x\\:\\in"; }, 2000)) << field.tex();
    EXPECT_GE(edited.count(), 1) << "the replacement is an edit";
}

TEST_F(MathFieldTest, InputMethodCommitsTypeAndPreeditShowsAtTheCaret) {
    type("x+");
    QInputMethodEvent preedit(QStringLiteral("ㅎ"), {});
    QApplication::sendEvent(&field, &preedit);
    EXPECT_EQ(field.tex(), "x+") << "the preedit is shown, not inserted";
    // Read while the preedit is showing, since the commit below moves on to a line without one.
    const double caretWithPreedit = field.caretRect().center().x();
    // The event has an empty preedit besides its commit string, so it takes the composed character
    // off the screen and inserts the final one in a single step.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("한"));
    QApplication::sendEvent(&field, &commit);
    EXPECT_EQ(field.tex(), "x+한");
    EXPECT_TRUE(field.inputMethodQuery(Qt::ImEnabled).toBool());
    // Input methods place their candidate window by this rectangle, so it has to agree with the
    // drawn caret.
    EXPECT_EQ(field.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), field.caretRect());
    EXPECT_GT(caretWithPreedit, 0);
}

TEST_F(MathFieldTest, AccessibleValueIsTheCalculatorText) {
    field.setAccessibleName("Line 1");
    field.setAccessibleDescription("result-1");
    field.setText("x^2");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Line 1");
    EXPECT_EQ(iface->text(QAccessible::Description), "result-1");
    EXPECT_EQ(iface->text(QAccessible::Value), "x^2");
}

TEST_F(MathFieldTest, LongLinesScrollToKeepTheCaretInView) {
    // Eighty symbols are meant to be wider than the 480 pixel field, so the view has to follow the
    // caret to the right and come back on toStart.
    for (int i = 0; i < 40; ++i) type("x+");
    const QRectF caret = field.caretRect();
    EXPECT_GT(caret.left(), 0);
    EXPECT_LT(caret.right(), field.width());
    field.toStart();
    EXPECT_LT(field.caretRect().left(), 10);
}

// Pixels of the painted field: the caret, the selection and the placeholder
// squares are drawn where they belong. The pictures are kept for a look.
class MathFieldPicture : public MathFieldTest {
protected:
    QImage grab(const char* name) {
        QImage image = field.grab().toImage();
        image.save(QString::fromUtf8(INPUT_QT_TEST_OUT) + "/" + name + ".png");
        return image;
    }
    static int countColour(const QImage& image, const QRectF& area, QColor colour) {
        int n = 0;
        // toAlignedRect rounds outwards to whole pixels, and the intersection keeps every
        // pixelColor call inside the image. An area outside the image gives an empty rectangle and
        // the count 0.
        const QRect r = area.toAlignedRect().intersected(image.rect());
        // QRect's bottom and right are the last pixels inside the rectangle, hence <= in both
        // loops. The colour must match exactly, so blended pixels at smoothed edges are not
        // counted.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) == colour) ++n;
        return n;
    }
};

TEST_F(MathFieldPicture, CaretSelectionAndPlaceholdersArePainted) {
    // Fixed colours make the exact pixel comparisons independent of the platform's theme.
    QPalette pal = field.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(51, 102, 204));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    field.setPalette(pal);
    field.resize(480, 90);

    type("1/x+1");
    press(Qt::Key_Right);
    type("+sqrt2");
    grab("field_fraction_root");
    field.setInvalid(true);
    const QImage invalid = grab("field_invalid");
    // Column 0 at half height lies on the field's left edge, clear of the formula, so this pixel
    // shows the invalid marking.
    EXPECT_EQ(invalid.pixelColor(0, invalid.height() / 2), QColor(204, 0, 0));
    field.setInvalid(false);

    press(Qt::Key_Home);
    for (int i = 0; i < 2; ++i) press(Qt::Key_Right, Qt::ShiftModifier);
    const QImage selected = grab("field_selection");
    EXPECT_GT(countColour(selected, selected.rect(), QColor(51, 102, 204)), 200);

    field.setText("");
    field.insertTex("\\frac{\\placeholder{}}{\\placeholder{}}");
    const QImage holes = grab("field_placeholder");
    EXPECT_GT(countColour(holes, holes.rect(), QColor(51, 102, 204)), 40) << "the selected square is filled";

    field.setText("");
    field.insertTex(
        "\\begin{cases}\\placeholder{}&\\placeholder{}\\\\\\placeholder{}&\\placeholder{}\\end{cases}");
    type("x^2");
    press(Qt::Key_Tab);
    type("x<0");
    grab("field_cases");

    field.setText("");
    // The name \alp is left unfinished so that the picture shows raw TeX entry. Escape then ends
    // that state before the next picture.
    type("x_1^2+\\alp");
    grab("field_raw_tex");
    press(Qt::Key_Escape);

    field.setText("");
    field.setPlaceholderTex("\\text{Type math, or let }f(x)=\\ldots");
    const QImage empty = grab("field_empty");
    EXPECT_GT(countColour(empty, empty.rect(), Qt::black), 0) << "the caret";
}

// A line of thousands of characters is drawn a window at a time: wherever
// the view is, its ink is there, and the text is the whole line.
TEST_F(MathFieldPicture, LongLineShowsItsInkAtBothEnds) {
    QPalette pal = field.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    field.setPalette(pal);
    std::string line;
    // Each round adds 22 characters, so the line has 300 * 22 + 1 = 6601. The bound of 6000 below
    // leaves room for the field's own spacing. The closing 1 gives the last plus its right
    // operand.
    for (int i = 0; i < 300; ++i) line += "x^2 + 1/3 - sin(2x) + ";
    line += "1";
    field.setText(line);
    const std::string text = field.text();
    EXPECT_GT(text.size(), 6000u);
    // Counts the pixels that are not pure white. The 6 pixel margin keeps the frame out of the
    // count: a 480 by 64 image leaves 468 * 52 = 24336 pixels to examine.
    auto ink = [this](const QImage& image) {
        const QRectF inside = QRectF(image.rect()).adjusted(6, 6, -6, -6);
        return static_cast<int>(inside.width() * inside.height()) - countColour(image, inside, Qt::white);
    };
    field.toEnd();
    EXPECT_GT(ink(grab("field_long_end")), 200);
    field.toStart();
    EXPECT_GT(ink(grab("field_long_start")), 200);
    // Scrolling to either end and painting must not alter the line.
    EXPECT_EQ(field.text(), text);
}

} // namespace
} // namespace input
