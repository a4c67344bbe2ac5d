// The panel that "Graph options" opens: figure style, axes, image, and
// either the graph settings (screen figures) or the exam figure's axis
// numbers, curve labels and hidden guides. Every change goes out as a whole
// new figure record.
#pragma once

#include "app/state/figure_record.h"
#include "app/text/catalogue.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;

namespace app {

class SegmentedControl;

class GraphOptionsMenu : public QFrame {
    Q_OBJECT
public:
    explicit GraphOptionsMenu(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    void setDark(bool dark);
    void setFigure(const FigureRecord& figure); // no signal

    SegmentedControl* styleChoice() const { return m_style; }
    QCheckBox* axesBox() const { return m_axes; }
    QPushButton* imageButton() const { return m_image; }
    QPushButton* settingsButton() const { return m_settings; }
    QCheckBox* axisNumbersBox() const { return m_axisNumbers; }
    QCheckBox* curveLabelsBox() const { return m_curveLabels; }
    QPushButton* hiddenButton() const { return m_hidden; }

signals:
    void figureChanged(const app::FigureRecord& figure);
    void settingsRequested();
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateParts();
    void change(FigureRecord figure);

    const Catalogue* m_texts = nullptr;
    FigureRecord m_figure;
    QLabel* m_styleLabel;
    SegmentedControl* m_style;
    QCheckBox* m_axes;
    QPushButton* m_image;
    QPushButton* m_settings;
    QCheckBox* m_axisNumbers;
    QCheckBox* m_curveLabels;
    QPushButton* m_hidden;
};

} // namespace app
