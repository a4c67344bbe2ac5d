// LineRow: the text field reports every edit at once; text coming back from
// the list is written into the field only when it differs, so typing never
// loses the caret.
#include "app/qt/side/line_row.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace app {

namespace {

bool isUndoKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
}

} // namespace

LineEdit::LineEdit(RowOwner& owner, const std::string& id, QWidget* parent)
    : QLineEdit(parent), m_owner(owner), m_id(id) {
    setProperty("mathField", true);
    setFrame(false);
    setMinimumHeight(30);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    setFont(f);
    setMaxLength(static_cast<int>(kSourceLimit));
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_owner.rowTextEdited(m_id, text.toStdString()); });
}

bool LineEdit::event(QEvent* event) {
    // Undo and redo belong to the list (the window's shortcut), not to the
    // field's own little history.
    if (event->type() == QEvent::ShortcutOverride && isUndoKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (isUndoKey(event)) {
        event->ignore();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::AltModifier) {
        m_owner.rowMoveLine(m_id, key == Qt::Key_Up ? -1 : 1);
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
        m_owner.rowMoveOut(m_id, key == Qt::Key_Up ? Direction::Up : Direction::Down);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & Qt::ShiftModifier)) {
        m_owner.rowEnter(m_id);
        return;
    }
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier && text().isEmpty()) {
        m_owner.rowBackspaceOnEmpty(m_id);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_owner.rowFocused(m_id);
    emit focusChanged(true);
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
}

LineRow::LineRow(RowOwner& owner, std::string id, QWidget* parent) : RowWidget(owner, std::move(id), parent) {
    m_edit = new LineEdit(owner, this->id(), this);
    m_result = new ResultArea(this);
    body()->addWidget(m_edit);
    body()->addWidget(m_result);
    connect(m_edit, &LineEdit::focusChanged, this, [this](bool in) { setActive(in); });
    connect(m_result, &ResultArea::buttonPressed, this, [this](const ResultButton& b) {
        if (b.kind == ResultButton::Kind::Define) this->owner().rowDefine(this->id(), b.arg);
        else this->owner().rowSwitchOperation(this->id(), b.arg);
    });
}

void LineRow::updateBody(const RowInput& input) {
    const QString text = QString::fromStdString(input.line.source);
    if (m_edit->text() != text) m_edit->setText(text); // an outside change: undo, a slider, a drag
    if (input.texts) {
        const std::string n = std::to_string(input.index + 1);
        const QString label = QString::fromStdString(input.texts->fill("lineLabel", {{"n", n}}));
        if (m_edit->accessibleName() != label) m_edit->setAccessibleName(label);
        const QString placeholder =
            input.index == 0 ? QString::fromStdString(input.texts->text("placeholder")) : QString();
        if (m_edit->placeholderText() != placeholder) m_edit->setPlaceholderText(placeholder);
    }
    const ResultView view = describeResult(input);
    m_result->setView(view, input.errorColour);
    const bool invalid = input.result.status == engine::LineStatus::Error;
    if (m_edit->property("invalid").toBool() != invalid) m_edit->setProperty("invalid", invalid);
    // Screen readers hear the line's result together with its field.
    const QString described = view.shown() ? QString::fromStdString(!view.error.empty() ? view.error
                                                                     : !view.math.empty() ? view.math
                                                                                          : view.markup)
                                           : QString();
    if (m_edit->accessibleDescription() != described) m_edit->setAccessibleDescription(described);
}

void LineRow::takeFocus(const FocusRequest& request) {
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->setCursorPosition(request.caret == CaretAt::Start ? 0 : static_cast<int>(m_edit->text().size()));
}

} // namespace app
