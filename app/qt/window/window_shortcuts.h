// The window-wide keys: Ctrl+Z / Ctrl+Shift+Z / Ctrl+Y undo and redo the
// expression list unless the key goes to a plain text box; Ctrl+S saves.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace app {

// A one-line or multi-line text box that keeps its own undo. A math field
// (input::MathField, or any widget marked with the property "mathField")
// is not plain: undo in it goes to the list.
bool isPlainTextBox(const QWidget* widget);

struct ShortcutActions {
    std::function<bool()> listUndoAllowed; // the graph tool is open
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> save;
};

class WindowShortcuts : public QObject {
public:
    // Listens to key presses anywhere inside `window`.
    WindowShortcuts(QWidget* window, ShortcutActions actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Command { None, Undo, Redo, Save };
    static Command commandFor(int key, Qt::KeyboardModifiers modifiers);

    QWidget* m_window;
    ShortcutActions m_actions;
};

} // namespace app
