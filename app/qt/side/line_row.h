// A line row with a plain one-line text field standing in for the math
// field: the line's text, its keys (Enter, arrows out, Backspace on empty,
// Alt+Up/Down), and the result area under it.
#pragma once

#include "app/qt/side/result_area.h"
#include "app/qt/side/row_widget.h"

#include <QLineEdit>

namespace app {

// Marked with the dynamic property "mathField" so that the window's undo
// shortcut treats it as a math field, not as a plain text box.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    LineEdit(RowOwner& owner, const std::string& id, QWidget* parent = nullptr);

signals:
    void focusChanged(bool in);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    RowOwner& m_owner;
    std::string m_id;
};

class LineRow : public RowWidget {
    Q_OBJECT
public:
    LineRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);

    RowKind kind() const override { return RowKind::Math; }
    void takeFocus(const FocusRequest& request) override;

    LineEdit* edit() const { return m_edit; }
    ResultArea* result() const { return m_result; }

protected:
    void updateBody(const RowInput& input) override;

private:
    LineEdit* m_edit = nullptr;
    ResultArea* m_result = nullptr;
};

} // namespace app
