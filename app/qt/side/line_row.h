// A line row: the math field holding the line's text, its keys (Enter,
// arrows out, Backspace on empty, Alt+Up/Down) reported to the owner, the
// slider row of a slider line, and the result area with its hints under it.
#pragma once

#include "app/qt/side/result_area.h"
#include "app/qt/side/row_widget.h"

#include <string>

class QAccessibleEvent;

namespace input {
class MathField;
}

namespace app {

class SliderRow;
class StepsSection;

class LineRow : public RowWidget {
    Q_OBJECT
public:
    LineRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);

    RowKind kind() const override { return RowKind::Math; }
    void takeFocus(const FocusRequest& request) override;

    input::MathField* field() const { return m_field; }
    ResultArea* result() const { return m_result; }
    SliderRow* sliderRow() const { return m_slider; } // null until the line is a slider
    StepsSection* stepsSection() const { return m_steps; }

signals:
    // What the row told assistive technology (Qt passes it on only while a
    // screen reader listens): `event` is a QAccessible::Event.
    void announced(int event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateBody(const RowInput& input) override;

private:
    void updateSlider(const RowInput& input);
    void resultButtonPressed(const ResultButton& button);
    void announce(QAccessibleEvent& event);

    input::MathField* m_field = nullptr;
    SliderRow* m_slider = nullptr;
    ResultArea* m_result = nullptr;
    StepsSection* m_steps = nullptr;
    // The text the field last reported: the list's text differs from it only
    // after an outside change (undo, a slider, a drag), which is written back.
    std::string m_emitted;
    bool m_written = false;
    std::string m_placeholder;
    std::string m_label;
    const Catalogue* m_refusalTexts = nullptr; // the catalogue the field's refusals speak
    QColor m_errorColour;
};

} // namespace app
