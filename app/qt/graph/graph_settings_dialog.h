// "Graph settings" over the plane: grid, x-axis numbers, coordinates beside
// points, and the window fields that show the visible range until the
// person types a range of their own. Escape or a press outside closes it.
#pragma once

#include "app/state/figure_record.h"
#include "app/text/catalogue.h"
#include "graph/viewport/viewport.h"

#include "app/qt/common/overlay_dialog.h"
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class SegmentedControl;

// A window field's text: 4 significant digits, −0 as 0.
QString rangeFieldText(double value);
// A number typed in a window field ("−" counts as a minus), or nothing.
std::optional<double> rangeFieldValue(const QString& text);

class GraphSettingsDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit GraphSettingsDialog(QWidget* parent);

    void setTexts(const Catalogue& texts);
    void setDark(bool dark);
    void setFigure(const FigureRecord& figure); // no signal
    // The visible range, shown until the person types in a field.
    void setVisibleRange(const graph::Range& range);

    void open();

    SegmentedControl* gridChoice() const { return m_grid; }
    SegmentedControl* numbersChoice() const { return m_numbers; }
    QCheckBox* pointLabelsBox() const { return m_pointLabels; }
    // x min, x max, y min, y max
    const std::array<QLineEdit*, 4>& rangeFields() const { return m_fields; }
    QPushButton* applyButton() const { return m_apply; }

signals:
    void figureChanged(const app::FigureRecord& figure);
    void rangeChosen(const graph::Range& range);

private:
    std::optional<graph::Range> typedRange() const;
    void updateApply();
    void change(FigureRecord figure);

    FigureRecord m_figure;
    bool m_typed = false; // the person typed in a window field since it opened
    QLabel* m_title;
    QLabel* m_gridLabel;
    SegmentedControl* m_grid;
    QLabel* m_numbersLabel;
    SegmentedControl* m_numbers;
    QCheckBox* m_pointLabels;
    QLabel* m_rangeLabel;
    std::array<QLabel*, 4> m_fieldLabels{};
    std::array<QLineEdit*, 4> m_fields{};
    QPushButton* m_apply;
    QLabel* m_note;
};

} // namespace app
