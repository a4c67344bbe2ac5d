/*
 * Puts the calculator on screen: tape, banner, input field, live answer, button bar and keypad.
 * The input::Calculator holds the state and the widgets mirror it. Typing goes from the field into
 * the calculator and then through refresh. Actions that may replace the input, such as walking the
 * tape, editing or committing, change the calculator first and then call fieldFromCalculator,
 * which copies the input back and refreshes. Nothing is drawn from the calculator until setTexts
 * has supplied the catalogues.
 */
#include "app/qt/calculator/calculator_tool.h"

#include "app/qt/calculator/answer_view.h"
#include "app/qt/calculator/tape_view.h"
#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"
#include "engine/typeset/text_to_tex.h"
#include "input/qt/keypad_widget.h"
#include "input/qt/math_field.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* barButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

CalculatorTool::CalculatorTool(input::Calculator& calculator, QWidget* parent)
    : QWidget(parent), m_calc(calculator), m_tape(new TapeView(this)), m_banner(new QWidget(this)),
      m_bannerText(new QLabel(m_banner)), m_cancel(new QPushButton(m_banner)), m_fieldLabel(new QLabel(this)),
      m_field(new input::MathField(this)), m_live(new AnswerView(this)), m_barWidget(new QWidget(this)),
      m_formLabel(new QLabel(m_barWidget)),
      m_formChoice(new SegmentedControl({QStringLiteral("exact"), QStringLiteral("decimal")}, m_barWidget)),
      m_ans(barButton(m_barWidget)), m_copy(barButton(m_barWidget)), m_send(barButton(m_barWidget)),
      m_clear(barButton(m_barWidget)), m_keypad(new input::KeypadWidget(this)) {
    setObjectName(QStringLiteral("CalculatorTool"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    // The stretches 1, 6 and 1 centre the column and give it about three quarters of the width.
    outer->addStretch(1);
    outer->addLayout(column, 6);
    outer->addStretch(1);
    // The tape is the one item in the column with a stretch, so it takes the spare height.
    column->addWidget(m_tape, 1);

    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerRow->addWidget(m_bannerText, 1);
    bannerRow->addWidget(m_cancel);
    m_banner->hide();
    column->addWidget(m_banner);

    column->addWidget(m_fieldLabel);
    m_fieldLabel->setBuddy(m_field);
    m_field->setMathPixelSize(24);
    m_field->setMinimumHeight(52);
    column->addWidget(m_field);
    m_live->setPointSize(20);
    m_live->setMinimumHeight(40);
    column->addWidget(m_live);

    auto* bar = new QHBoxLayout(m_barWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    bar->addWidget(m_formLabel);
    bar->addWidget(m_formChoice);
    bar->addSpacing(8);
    bar->addWidget(m_ans);
    bar->addStretch(1);
    bar->addWidget(m_copy);
    bar->addWidget(m_send);
    bar->addWidget(m_clear);
    // Clicking the button leaves the keyboard focus where it is; its handler then puts the focus
    // in the field.
    m_ans->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_barWidget);
    column->addWidget(m_keypad);

    // The field is the source here, so its text goes to the calculator and is not written back
    // while the person types.
    connect(m_field, &input::MathField::textEdited, this, [this](const QString& text) {
        m_calc.setInput(text.toStdString());
        refresh();
    });
    connect(m_field, &input::MathField::enterPressed, this, &CalculatorTool::commit);
    connect(m_field, &input::MathField::moveOut, this, [this](int direction) {
        if (direction < 0) m_calc.walkUp();
        else m_calc.walkDown();
        fieldFromCalculator();
    });
    // Escape is handled only while a line is being edited or added below another; otherwise the
    // hook returns false and the key is left to the field.
    m_field->setPreKeyHook([this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape || m_calc.placement().kind == input::Placement::Kind::None)
            return false;
        m_calc.cancel();
        fieldFromCalculator();
        return true;
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_calc.cancel();
        fieldFromCalculator();
        focusField();
    });
    connect(m_tape, &TapeView::editRequested, this, [this](const std::string& id) {
        m_calc.startEdit(id);
        fieldFromCalculator();
        focusField();
    });
    connect(m_tape, &TapeView::addBelowRequested, this, [this](const std::string& id) {
        m_calc.startAfter(id);
        fieldFromCalculator();
        focusField();
    });
    connect(m_tape, &TapeView::deleteRequested, this, [this](const std::string& id) {
        // Worked out before the removal, because the placement may have changed afterwards. If the
        // removed line was being edited, the field must take the calculator's new input; otherwise
        // refresh leaves the typed text alone.
        const bool edited =
            m_calc.placement().kind == input::Placement::Kind::Edit && m_calc.placement().id == id;
        m_calc.remove(id);
        if (edited) fieldFromCalculator();
        else refresh();
    });
    // The choice is only announced. m_form and the answers change when setNumberForm is called, so
    // whoever receives the signal has to call it.
    connect(m_formChoice, &SegmentedControl::chosen, this, [this](const QString& value) {
        emit numberFormChosen(engine::numberFormFromText(value.toStdString()));
    });
    connect(m_ans, &QPushButton::clicked, this, [this] {
        m_field->setFocus();
        m_field->typeText("ans");
    });
    connect(m_copy, &QPushButton::clicked, this, &CalculatorTool::copyLatex);
    connect(m_send, &QPushButton::clicked, this, [this] {
        const std::string text = m_calc.textToUse();
        if (!text.empty()) emit sendToGraph(q(text));
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Read before clear for the same reason as in the delete handler: once the tape is
        // emptied, the edit may be gone.
        const bool editing = m_calc.placement().kind == input::Placement::Kind::Edit;
        m_calc.clear();
        if (editing) fieldFromCalculator();
        else refresh();
    });
    connect(m_keypad, &input::KeypadWidget::keyPressed, this, [this](const input::KeyAction& action) {
        // The keypad's enter takes the same path as the Enter key, after giving the field the
        // focus. Other keys act on the field itself.
        if (action.kind == input::KeyAction::Kind::Action && action.text == "enter") {
            m_field->setFocus();
            commit();
            return;
        }
        input::applyKeyAction(*m_field, action);
    });
    connect(m_keypad, &input::KeypadWidget::tabChanged, this, &CalculatorTool::keypadTabChanged);
    // Giving the focus to the tool as a whole lands in the input field.
    setFocusProxy(m_field);
    refresh();
}

// Both catalogue pointers must be non-null. They are kept and read again on later refreshes, so
// the catalogues must live until another set replaces them.
void CalculatorTool::setTexts(const Texts& texts) {
    m_texts = texts;
    const Catalogue& tools = *texts.tools;
    m_tape->setTexts(tools);
    m_fieldLabel->setText(q(tools.text("input")));
    m_field->setAccessibleName(m_fieldLabel->text());
    m_field->setPlaceholderTex("\\text{" + tools.text("placeholder") + "}");
    m_cancel->setText(q(tools.text("cancel")));
    m_formLabel->setText(q(tools.text("format")));
    m_formChoice->setGroupName(m_formLabel->text());
    // The labels follow the order of the values given in the constructor, exact first and decimal
    // second.
    m_formChoice->setLabels({q(tools.text("exact")), q(texts.main->text("formDecimal"))});
    m_ans->setText(q(tools.text("ans")));
    m_ans->setAccessibleName(q(tools.text("ansLabel")));
    m_ans->setToolTip(m_ans->accessibleName());
    m_copy->setText(q(tools.text("copyLatex")));
    m_send->setText(q(tools.text("sendToGraph")));
    m_clear->setText(q(tools.text("clear")));
    // The pointer is copied for the lambda, so it does not depend on the `texts` reference after
    // this call returns.
    const Catalogue* main = texts.main;
    m_keypad->setTexts([main](const std::string& key, const std::string& sub) {
        return sub.empty() ? main->text(key) : main->sub(key, sub);
    });
    refresh();
}

// The form is stored before the refresh, which passes it to both the tape and the live answer.
void CalculatorTool::setNumberForm(engine::NumberForm form) {
    m_form = form;
    m_formChoice->setValue(q(std::string(engine::numberFormText(form))));
    refresh();
}

void CalculatorTool::setKeypadTab(input::KeypadTab tab) { m_keypad->setTab(tab); }

void CalculatorTool::setDark(bool dark) {
    m_dark = dark;
    m_formChoice->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
    m_field->setErrorColor(tokenQColor(Token::Error, dark));
    // The tape is rebuilt on its own because refresh only hands it entries and says nothing of the
    // theme.
    m_tape->rebuild();
    refresh();
}

QString CalculatorTool::bannerText() const {
    return m_banner->isVisible() ? m_bannerText->text() : QString();
}

void CalculatorTool::focusField() { m_field->setFocus(); }

void CalculatorTool::fieldFromCalculator() {
    // The field is written only when its text differs from the calculator's input. The refresh
    // follows either way, since the tape or placement may have changed with the input unchanged.
    if (m_field->text() != m_calc.input()) m_field->setText(m_calc.input());
    refresh();
}

void CalculatorTool::commit() {
    // An input that can't be kept changes nothing: the field's error edge says why.
    if (!m_calc.commit()) return;
    fieldFromCalculator();
}

void CalculatorTool::copyLatex() {
    const std::string text = m_calc.textToUse();
    if (text.empty() || !m_texts.tools) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString tex = q(engine::textToTex(text));
    if (!clipboard) {
        emit notice(q(m_texts.tools->text("copyFailed")));
        return;
    }
    clipboard->setText(tex);
    // QClipboard::setText reports no result, so the text is read back to learn whether the copy
    // worked.
    const bool took = clipboard->text() == tex;
    emit notice(q(m_texts.tools->text(took ? "copied" : "copyFailed")));
}

// Redraws everything but the field's text from the calculator's present state. It can be called
// after any change, and it does nothing until the texts are set.
void CalculatorTool::refresh() {
    if (!m_texts.tools) return;
    const Catalogue& tools = *m_texts.tools;
    const auto& tape = m_calc.tape();
    std::vector<input::TapeEntry> shown;
    shown.reserve(tape.size());
    // The tape gets the calculator's shown version of each entry, not the stored one.
    for (std::size_t k = 0; k < tape.size(); ++k) shown.push_back(m_calc.shown(k));
    const input::Placement& placement = m_calc.placement();
    m_tape->setEntries(shown, m_form, placement.kind == input::Placement::Kind::None ? "" : placement.id);

    // Zero means that no line is being edited or added to, and hides the banner; any other value
    // is the number put into its text.
    const std::size_t line = m_calc.placementLine();
    m_banner->setVisible(line > 0);
    if (line > 0)
        m_bannerText->setText(
            q(tools.fill(placement.kind == input::Placement::Kind::Edit ? "editingLine" : "addingBelow",
                         {{"n", std::to_string(line)}})));

    const input::LiveResult live = m_calc.live();
    m_field->setInvalid(live.state == input::LiveResult::State::Error);
    // Undoes the muted colour that an earlier pass may have set for the last answer.
    m_live->setQuiet(false);
    switch (live.state) {
    case input::LiveResult::State::Pending: m_live->showMessage(q(tools.text("waiting"))); break;
    case input::LiveResult::State::Error:
        m_live->showMessage(live.noAnswer ? q(tools.text("noAnswer")) : q(live.message));
        break;
    case input::LiveResult::State::Entry: m_live->show(live.entry, m_form, true); break;
    case input::LiveResult::State::None:
        // With an empty or blank field, the last tape answer stays visible in the muted colour. If
        // something is typed but there is no result yet, or the tape is empty, the area is blank.
        if (m_calc.input().find_first_not_of(" \t") == std::string::npos && !shown.empty()) {
            m_live->show(shown.back(), m_form);
            m_live->setQuiet(true);
        } else {
            m_live->showMessage(QString());
        }
        break;
    }
    // Read out when it changes, without taking the focus from the field.
    const QString spoken = m_live->shownText();
    // refresh runs on every keystroke, so the comparison keeps an unchanged answer from being read
    // out again. The name is set before the event because a screen reader asks for it on receiving
    // the event.
    if (spoken != m_live->accessibleName()) {
        m_live->setAccessibleName(spoken);
        QAccessibleEvent event(m_live, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

    // Copy and send both work on textToUse, so they are enabled exactly when it has something to
    // give.
    const bool hasText = !m_calc.textToUse().empty();
    m_copy->setEnabled(hasText);
    m_send->setEnabled(hasText);
    m_ans->setEnabled(!tape.empty());
    m_clear->setVisible(!tape.empty());
}

void CalculatorTool::keyPressEvent(QKeyEvent* event) {
    // The field has no undo of its own: Ctrl+Z and Ctrl+Y reach the tape.
    const auto mods = event->modifiers();
    // Alt is excluded because AltGr arrives as Ctrl+Alt on some platforms and is used there for
    // typing characters.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        // Ctrl+Shift+Z and Ctrl+Y redo; Ctrl+Z without Shift undoes.
        const bool redo =
            (event->key() == Qt::Key_Z && (mods & Qt::ShiftModifier)) || event->key() == Qt::Key_Y;
        const bool undo = event->key() == Qt::Key_Z && !(mods & Qt::ShiftModifier);
        if (undo || redo) {
            if (undo ? m_calc.undo() : m_calc.redo()) refresh();
            // Accepted even when there was nothing to undo or redo, so the shortcut does not
            // travel on to a parent widget.
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace app
