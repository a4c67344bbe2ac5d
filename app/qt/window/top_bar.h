// The top bar: brand, tool switch, language, theme, keypad, settings and
// Share. It only reports presses; the window decides what they change.
#pragma once

#include "app/shell/window_rules.h"
#include "app/text/catalogue.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace app {

class BrandMark;
class SegmentedControl;

class TopBar : public QFrame {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent = nullptr);

    void setTexts(const Texts& texts);
    void setTheme(Theme theme); // icon and label of the theme button
    void setKeypad(bool on);
    void setTool(Tool tool);
    void setDark(bool dark); // icon and mark colours
    void applyLayout(const WindowLayout& layout);

    QToolButton* languageButton() const { return m_language; }
    QToolButton* themeButton() const { return m_theme; }
    QToolButton* keypadButton() const { return m_keypad; }
    QToolButton* settingsButton() const { return m_settings; }
    QPushButton* shareButton() const { return m_share; }
    SegmentedControl* toolSwitch() const { return m_tools; }
    QLabel* wordMark() const { return m_word; }

signals:
    void toolChosen(app::Tool tool);
    void languagePressed();
    void themePressed();
    void keypadToggled(bool on);
    void settingsPressed();
    void sharePressed();

private:
    void refreshThemeButton();

    BrandMark* m_mark;
    QLabel* m_word;
    SegmentedControl* m_tools;
    QToolButton* m_language;
    QToolButton* m_theme;
    QToolButton* m_keypad;
    QToolButton* m_settings;
    QPushButton* m_share;
    Texts m_texts;
    Theme m_themeValue = Theme::System;
    bool m_dark = false;
};

} // namespace app
