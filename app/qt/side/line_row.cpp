// LineRow: the field reports every edit at once and remembers what it said;
// text coming back from the list is written into the field only when it is
// not what the field said, so typing never loses the caret.
#include "app/qt/side/line_row.h"

#include "app/qt/side/slider_row.h"
#include "app/qt/side/steps_section.h"
#include "input/qt/math_field.h"

#include <QAccessible>
#include <QEvent>
#include <QVBoxLayout>

namespace app {
namespace {

// A refused key said in the person's language.
QString refusalText(const Catalogue& texts, const input::FieldRefusal& refusal) {
    using Kind = input::FieldRefusal::Kind;
    switch (refusal.kind) {
    case Kind::TextLimit:
        return QString::fromStdString(
            texts.fill("fieldTextLimit", {{"limit", std::to_string(refusal.limit)}}));
    case Kind::BlockCommand:
        return QString::fromStdString(texts.fill("fieldBlockCommand", {{"command", refusal.command}}));
    case Kind::TextCommand:
        return QString::fromStdString(texts.fill("fieldTextCommand", {{"command", refusal.command}}));
    }
    return QString::fromStdString(refusal.message());
}

} // namespace
} // namespace app

namespace app {

LineRow::LineRow(RowOwner& owner, std::string id, QWidget* parent) : RowWidget(owner, std::move(id), parent) {
    m_field = new input::MathField(this);
    m_field->installEventFilter(this);
    m_result = new ResultArea(this);
    body()->addWidget(m_field);
    body()->addWidget(m_result);
    m_steps = new StepsSection(this);
    body()->addWidget(m_steps);

    connect(m_field, &input::MathField::textEdited, this, [this](const QString& text) {
        m_emitted = text.toStdString();
        m_written = true;
        this->owner().rowTextEdited(this->id(), m_emitted);
    });
    connect(m_field, &input::MathField::enterPressed, this, [this] { this->owner().rowEnter(this->id()); });
    connect(m_field, &input::MathField::backspaceOnEmpty, this,
            [this] { this->owner().rowBackspaceOnEmpty(this->id()); });
    connect(m_field, &input::MathField::moveOut, this, [this](int direction) {
        this->owner().rowMoveOut(this->id(), direction < 0 ? Direction::Up : Direction::Down);
    });
    connect(m_field, &input::MathField::moveLine, this,
            [this](int delta) { this->owner().rowMoveLine(this->id(), delta); });
    connect(m_field, &input::MathField::focused, this, [this] {
        setActive(true);
        this->owner().rowFocused(this->id());
    });
    connect(m_result, &ResultArea::buttonPressed, this, &LineRow::resultButtonPressed);
}

bool LineRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::FocusOut) setActive(false);
    return RowWidget::eventFilter(watched, event);
}

void LineRow::resultButtonPressed(const ResultButton& button) {
    switch (button.kind) {
    case ResultButton::Kind::Define: owner().rowDefine(id(), button.arg); break;
    case ResultButton::Kind::Switch: owner().rowSwitchOperation(id(), button.arg); break;
    case ResultButton::Kind::Fix:
        // The list takes the corrected line; the redraw writes it into the
        // field as an outside change. Typing goes on at its end.
        owner().rowTextEdited(id(), button.arg);
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->toEnd();
        break;
    }
}

void LineRow::updateBody(const RowInput& input) {
    const std::string& source = input.line.source;
    if (!m_written || source != m_emitted) {
        m_field->setText(source);
        m_emitted = source;
        m_written = true;
    }
    if (input.texts && input.texts != m_refusalTexts) {
        m_refusalTexts = input.texts;
        m_field->setRefusalText([texts = input.texts](const input::FieldRefusal& refusal) {
            return refusalText(*texts, refusal);
        });
    }
    if (input.texts) {
        const std::string label = input.texts->fill("lineLabel", {{"n", std::to_string(input.index + 1)}});
        if (label != m_label) {
            m_label = label;
            m_field->setAccessibleName(QString::fromStdString(label));
        }
        // Only the first line invites typing; laying the placeholder out costs, so only on change.
        const std::string placeholder =
            input.index == 0 ? input.texts->text("placeholderTex") : std::string();
        if (placeholder != m_placeholder) {
            m_placeholder = placeholder;
            m_field->setPlaceholderTex(placeholder);
        }
    }
    // With the keypad on a touch-first device the field asks for no system
    // keyboard: without input-method support none is raised for it.
    if (m_field->testAttribute(Qt::WA_InputMethodEnabled) == input.pointerOnly)
        m_field->setAttribute(Qt::WA_InputMethodEnabled, !input.pointerOnly);
    updateSlider(input);

    const ResultView view = describeResult(input);
    if (input.errorColour != m_errorColour) {
        m_errorColour = input.errorColour;
        m_field->setErrorColor(m_errorColour);
    }
    const bool invalid = input.result.status == engine::LineStatus::Error;
    if (invalid != m_field->isInvalid()) {
        m_field->setInvalid(invalid);
        QAccessible::State changed;
        changed.invalid = true;
        QAccessibleStateChangeEvent event(m_field, changed);
        announce(event);
    }
    if (m_result->setView(view, input.errorColour)) {
        // Screen readers hear the line's result together with its field.
        const QString described = view.shown() ? QString::fromStdString(resultText(view)) : QString();
        if (m_field->accessibleDescription() != described) {
            m_field->setAccessibleDescription(described);
            // The result is the field's outcome: heard as its value changing
            // while the person types, not only when they come back to it.
            m_result->setAccessibleName(described);
            QAccessibleValueChangeEvent event(m_result, described);
            announce(event);
        }
    }
    m_steps->setOffer(input.steps, input.language);
}

void LineRow::announce(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
    emit announced(static_cast<int>(event.type()));
}

void LineRow::updateSlider(const RowInput& input) {
    // Made the first time the line is a slider; afterwards it hides itself
    // while the line is none.
    if (!m_slider && !input.slider) return;
    if (!m_slider) {
        m_slider = new SliderRow(owner(), id(), this);
        body()->insertWidget(1, m_slider);
    }
    m_slider->setInput(input);
}

void LineRow::takeFocus(const FocusRequest& request) {
    m_field->setFocus(Qt::OtherFocusReason);
    if (request.caret == CaretAt::Start) m_field->toStart();
    else m_field->toEnd();
}

} // namespace app
