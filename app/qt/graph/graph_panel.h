// The graph stage: the live plane with everything laid over it — the tool
// switch and its hints, zoom buttons, the options menu and graph settings,
// the readout and tips, crossing and guide buttons, the details card and
// the empty-graph examples. The window feeds it what the lines say and
// stores what it asks for (figure changes, new points and lines).
#pragma once

#include "app/qt/graph/info_panel.h"
#include "app/state/figure_record.h"
#include "app/text/catalogue.h"
#include "graph/viewport/viewport.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QTimer;
class QToolButton;

namespace engine {
class LineProgram;
}

namespace graph {
class GraphView;
}

namespace app {

class CrossingButtons;
class EmptyGraphCard;
class PlaneFocusRing;
class ExportMenu;
class FigureExport;
class TemplateMenu;
class GraphOptionsMenu;
class GraphSettingsDialog;
class GuideButtons;
class ToolBar;
class ZoomBar;

class GraphPanel : public QWidget {
    Q_OBJECT
public:
    explicit GraphPanel(const engine::LineProgram& program, QWidget* parent = nullptr);

    graph::GraphView* view() const { return m_view; }

    void setTexts(const Catalogue& texts);
    void setDark(bool dark);
    // The stored figure; exam figures take the point and pen tools away.
    void setFigure(const FigureRecord& figure);
    const FigureRecord& figure() const { return m_figure; }
    // Line numbers of graphables by id, for "with line {n}".
    void setLineNumber(LineNumberLookup lineNumber);
    // The selected line's details, or none.
    void setLineInfo(std::optional<LineInfo> info);
    // The label of the complex function coloured on the plane, or empty.
    void setComplexLabel(const QString& label);
    void setSliders(const std::vector<QString>& names);
    // What the plane shows, one label per graphable (points as name and
    // coordinates): read out as the plane's name; none means an empty graph.
    void setGraphLabels(const std::vector<QString>& labels);
    // The program re-evaluated: redraw and place the buttons again.
    // `animated`: one of many changes a second (a playing slider).
    void refresh(bool animated = false);

    ToolBar* toolBar() const { return m_tools; }
    ZoomBar* zoomBar() const { return m_zoom; }
    QToolButton* optionsButton() const { return m_optionsButton; }
    GraphOptionsMenu* optionsMenu() const { return m_options; }
    ExportMenu* exportMenu() const { return m_export; }
    TemplateMenu* templateMenu() const { return m_templates; }
    FigureExport* figureExport() const { return m_exporter; }
    // Shows the range with the template margin, now or once the panel has
    // its size.
    void showRange(const graph::Range& range);
    GraphSettingsDialog* settingsDialog() const { return m_settings; }
    InfoPanel* infoPanel() const { return m_info; }
    CrossingButtons* crossingButtons() const { return m_crossings; }
    GuideButtons* guideButtons() const { return m_guides; }
    EmptyGraphCard* emptyCard() const { return m_empty; }
    QLabel* readout() const { return m_readout; }
    QLabel* tip() const { return m_tip; }
    QString animatedSlider() const;

signals:
    void figureChanged(const app::FigureRecord& figure);
    void refreshed(); // once per refresh: the plane was asked for a new frame
    // Crossing buttons and the "Mark" buttons of points of interest: the
    // window adds a point there as the point tool would.
    void addPointRequested(double x, double y);
    void insertLineRequested(const QString& line);
    void animatedSliderChosen(const QString& name);
    void templateChosen(const QString& id);
    void noticeRequested(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isExam() const;
    void changeFigure(const FigureRecord& figure);
    void toggleOptions();
    void connectFigureMenus(); // Export, Templates and the copy shortcut
    void applyPendingRange();
    void openSettings();
    void updateHover();
    void updateInterest();
    void updateCrossings();
    void updateGuides();
    void updatePen();
    void updateVisibility();
    void updateAccessibleTexts();
    void placeOverlays();

    graph::GraphView* m_view;
    const Catalogue* m_texts = nullptr;
    bool m_dark = false;
    FigureRecord m_figure;
    LineNumberLookup m_lineNumber;
    std::vector<QString> m_labels;

    ToolBar* m_tools;
    ZoomBar* m_zoom;
    QWidget* m_optionsFrame;
    QToolButton* m_optionsButton;
    GraphOptionsMenu* m_options;
    InfoPanel* m_info;
    EmptyGraphCard* m_empty;
    QLabel* m_readout;
    QLabel* m_tip;
    CrossingButtons* m_crossings;
    GuideButtons* m_guides;
    GraphSettingsDialog* m_settings;
    ExportMenu* m_export;
    TemplateMenu* m_templates;
    FigureExport* m_exporter;
    std::optional<graph::Range> m_pendingRange; // until the panel has a size
    QTimer* m_settle;                           // guide buttons wait until the view stops moving
    PlaneFocusRing* m_ring;
};

} // namespace app
