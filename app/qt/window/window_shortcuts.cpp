#include "app/qt/window/window_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace app {

bool isPlainTextBox(const QWidget* widget) {
    if (!widget) return false;
    if (widget->inherits("input::MathField") || widget->property("mathField").toBool()) return false;
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

WindowShortcuts::WindowShortcuts(QWidget* window, ShortcutActions actions)
    : QObject(window), m_window(window), m_actions(std::move(actions)) {
    // Keys are delivered to the focused widget, so the window itself would
    // never see them; the application's filter sees them first.
    qApp->installEventFilter(this);
}

WindowShortcuts::Command WindowShortcuts::commandFor(int key, Qt::KeyboardModifiers modifiers) {
    // Control only (Cmd on a Mac arrives as Control too); Alt changes the meaning.
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) return Command::None;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Z: return shift ? Command::Redo : Command::Undo;
    case Qt::Key_Y: return shift ? Command::None : Command::Redo;
    case Qt::Key_S: return shift ? Command::None : Command::Save;
    default: return Command::None;
    }
}

bool WindowShortcuts::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    if (!watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != m_window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Command command = commandFor(key->key(), key->modifiers());
    if (command == Command::None) return false;

    // The decision goes by the focus, not by the receiver: a key a text box
    // ignored travels on to its parents and must not undo the list there.
    QWidget* focus = QApplication::focusWidget();
    if (command == Command::Save) {
        if (type == QEvent::ShortcutOverride) return false;
        if (m_actions.save) m_actions.save();
        return true;
    }
    if (isPlainTextBox(focus)) return false;
    if (!m_actions.listUndoAllowed || !m_actions.listUndoAllowed()) return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no shortcut of a child takes it.
        event->accept();
        return true;
    }
    if (command == Command::Undo && m_actions.undo) m_actions.undo();
    if (command == Command::Redo && m_actions.redo) m_actions.redo();
    return true;
}

} // namespace app
