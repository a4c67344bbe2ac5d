// The card of details about what the plane shows: the selected line (swatch,
// label, its points of interest or the field hint), the colour legend of a
// shown complex function and the animation section when sliders exist. It
// folds down to its header.
#pragma once

#include "app/text/catalogue.h"
#include "graph/interest/points_of_interest.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace app {

class ExplainSheet;

// What the details say about a line depends only on this.
enum class LineInfoKind { ExplicitCurve, Field, Other };

struct LineInfo {
    std::string id;
    QString label;
    QColor colour;
    LineInfoKind kind = LineInfoKind::Other;
};

using LineNumberLookup = std::function<int(const std::string& id)>;

// "Local maximum", or "Intersection with line 3" for a crossing of two curves.
QString interestKindLabel(const Catalogue& texts, const graph::PointOfInterest& point,
                          const LineNumberLookup& lineNumber);

class InfoPanel : public QFrame {
    Q_OBJECT
public:
    explicit InfoPanel(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts, const LineNumberLookup& lineNumber);
    void setDark(bool dark);
    void setLine(std::optional<LineInfo> line);
    void setInterest(const std::vector<graph::PointOfInterest>& points, std::optional<std::size_t> pinned);
    void setComplexLabel(const QString& label); // empty: no complex function is shown
    void setSliders(const std::vector<QString>& names);
    QString animatedSlider() const { return m_animated; }

    // Whether there is anything to show at all.
    bool hasContent() const;
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // The room the card may take; a long list of points scrolls within it.
    void setAvailableHeight(int height);

    QToolButton* collapseButton() const { return m_collapse; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* fieldHint() const { return m_fieldHint; }
    QLabel* interestNote() const { return m_interestNote; }
    QLabel* legend() const { return m_legend; }
    QComboBox* sliderChooser() const { return m_chooser; }
    QLabel* sliderName() const { return m_sliderName; }
    // The entries of the points of interest, and the "Mark" button beside each.
    const std::vector<QPushButton*>& interestEntries() const { return m_entries; }
    const std::vector<QToolButton*>& markButtons() const { return m_marks; }
    // The sheet explaining the selected explicit curve; its function is set
    // after the line.
    ExplainSheet* explainSheet() const { return m_explain; }

signals:
    void pinRequested(std::optional<std::size_t> index);
    void markRequested(double x, double y);
    void sliderChosen(const QString& name);
    void collapsedChanged(bool collapsed);

private:
    void rebuildInterest();
    void updateParts();

    const Catalogue* m_texts = nullptr;
    LineNumberLookup m_lineNumber;
    bool m_dark = false;
    std::optional<LineInfo> m_line;
    std::vector<graph::PointOfInterest> m_points;
    std::optional<std::size_t> m_pinned;
    QString m_complex;
    std::vector<QString> m_sliders;
    QString m_animated;
    bool m_collapsed = false;
    int m_available = 400;

    QLabel* m_swatch;
    QLabel* m_title;
    QToolButton* m_collapse;
    QWidget* m_body;
    QLabel* m_fieldHint;
    QScrollArea* m_interestScroll;
    QWidget* m_interestList;
    QVBoxLayout* m_interestRows;
    QLabel* m_interestNote;
    ExplainSheet* m_explain;
    QLabel* m_legend;
    QWidget* m_animation;
    QLabel* m_animationTitle;
    QLabel* m_chooserLabel;
    QComboBox* m_chooser;
    QLabel* m_sliderName;
    std::vector<QPushButton*> m_entries;
    std::vector<QToolButton*> m_marks;
};

} // namespace app
