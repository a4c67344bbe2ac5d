// The on-screen keypad: a row of five tabs, the open tab's keys and the
// editing row. It only emits key actions; its owner routes them to the
// field it last focused (applyKeyAction does the field's part).
#pragma once

#include "input/keypad/keypad_keys.h"

#include <QMetaType>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QStackedLayout;

namespace input {

class MathField;

class KeypadWidget : public QWidget {
    Q_OBJECT

public:
    // A text of the interface catalogue by key, or by key and sub-key for a
    // nested table ("keypadTab", "num"); templates come back unfilled.
    using TextLookup = std::function<std::string(const std::string& key, const std::string& sub)>;

    explicit KeypadWidget(QWidget* parent = nullptr);

    // Sets the spoken names, tooltips and the Enter key's word; call again
    // when the language changes.
    void setTexts(TextLookup lookup);

    void setTab(KeypadTab tab);
    KeypadTab tab() const { return m_tab; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void keyPressed(const input::KeyAction& action);
    void tabChanged(input::KeypadTab tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();
    // The key's catalogue text with its {n} filled; empty without one.
    QString spokenText(const KeypadKey& key) const;

    KeypadTab m_tab = KeypadTab::Num;
    TextLookup m_lookup;
    std::vector<QAbstractButton*> m_tabButtons; // in tab order
    QStackedLayout* m_pages = nullptr;          // one page of keys per tab
    std::vector<std::pair<QAbstractButton*, const KeypadKey*>> m_keyButtons;
    std::vector<std::pair<QAbstractButton*, const KeypadKey*>> m_editButtons;
};

// The field's part of a key: focus the field, then type the text, insert the
// TeX with its first placeholder selected, delete backwards, move the caret
// or add a cases row. Enter, and Backspace in an empty field, belong to the
// owner's list and are left to it: this does nothing for "enter".
void applyKeyAction(MathField& field, const KeyAction& action);

} // namespace input

Q_DECLARE_METATYPE(input::KeyAction)
Q_DECLARE_METATYPE(input::KeypadTab)
