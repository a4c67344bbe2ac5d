// The settings dialog: a box over a dimmed window; every choice applies at
// once. Escape, the close button or a click outside the box closes it.
#pragma once

#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "engine/eval/engine_settings.h"

#include "app/qt/common/overlay_dialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace app {

class SegmentedControl;

class SettingsDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* window);

    void setTexts(const Texts& texts);
    void setValues(const StateRecord& state);
    void setDark(bool dark);

    void open(); // covers the window and takes the focus

    SegmentedControl* angleChoice() const { return m_angle; }
    SegmentedControl* numberChoice() const { return m_numbers; }
    SegmentedControl* themeChoice() const { return m_theme; }
    SegmentedControl* languageChoice() const { return m_language; }
    QCheckBox* keypadBox() const { return m_keypad; }
    QPushButton* closeButton() const { return m_close; }

signals:
    void angleChosen(engine::AngleUnit unit);
    void numberSystemChosen(bool complex);
    void themeChosen(app::Theme theme);
    void languageChosen(app::Language lang);
    void keypadChosen(bool on);

private:
    QLabel* m_title;
    QPushButton* m_close;
    QLabel* m_angleLabel;
    QLabel* m_numbersLabel;
    QLabel* m_themeLabel;
    QLabel* m_languageLabel;
    SegmentedControl* m_angle;
    SegmentedControl* m_numbers;
    SegmentedControl* m_theme;
    SegmentedControl* m_language;
    QCheckBox* m_keypad;
    QLabel* m_note;
};

} // namespace app
