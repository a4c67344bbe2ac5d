// The slider under a slider line: play or pause, the two bounds, the range
// control and an inline panel where the person sets min, max, step and speed.
// It keeps only view state; values and settings go back through the owner.
#pragma once

#include "app/qt/side/row_input.h"

#include <QDoubleSpinBox>
#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace app {

// A number field for slider settings: short numbers ("2.5", not "2.500000"),
// and "−" typed or pasted reads as "-".
class SliderNumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit SliderNumberBox(QWidget* parent = nullptr);
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    // As wide as a short number, not as the widest value allowed.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

class SliderRow : public QWidget {
    Q_OBJECT
public:
    enum class Field { Min, Max, Step, Speed };

    SliderRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);
    ~SliderRow() override;

    // Shows `input.slider` (nothing: the row has nothing to show and hides).
    void setInput(const RowInput& input);

    QToolButton* playButton() const { return m_play; }
    QSlider* slider() const { return m_slider; }
    QLabel* minLabel() const { return m_minLabel; }
    QLabel* maxLabel() const { return m_maxLabel; }
    QToolButton* settingsButton() const { return m_settingsButton; }
    QWidget* settingsPanel() const { return m_panel; }
    SliderNumberBox* field(Field which) const { return m_fields[static_cast<std::size_t>(which)]; }
    QPushButton* resetButton() const { return m_reset; }
    bool settingsOpen() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void slid(int tick);
    void fieldDone(Field which);
    void setSettingsOpen(bool open);
    void showRange();
    void paintIcons();

    RowOwner& m_owner;
    std::string m_id;
    std::string m_name;
    double m_value = 0;
    SliderSettings m_choice; // what the person set, as stored on the line
    graph::SliderRange m_range;
    bool m_playing = false;
    bool m_writing = false; // setInput moves the control: not a slide
    const Catalogue* m_texts = nullptr;

    QToolButton* m_play = nullptr;
    QLabel* m_minLabel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_maxLabel = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QWidget* m_panel = nullptr;
    std::array<QLabel*, 4> m_fieldLabels{};
    std::array<SliderNumberBox*, 4> m_fields{};
    std::array<double, 4> m_shown{}; // what each field showed or last applied
    QPushButton* m_reset = nullptr;
};

} // namespace app
