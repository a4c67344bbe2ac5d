// The live coordinate plane: draws the scene of the program's graphables
// with the screen theme at the device pixel ratio; the wheel zooms about
// the pointer and a drag pans. Decisions on gestures live in plain C++.
#pragma once

#include "engine/program/line_program.h"
#include "graph/interaction/navigation.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace graph {

class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(const engine::LineProgram& program, QWidget* parent = nullptr);

    void setOptions(SceneOptions options); // series, looks, grid, number form…
    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    // The graphables changed (the program re-evaluated): rebuild and repaint.
    void refresh();
    // The viewport's size is always the widget's; only centre and scale are taken.
    const Viewport& viewport() const { return m_view; }
    void setViewport(const Viewport& view);
    // Back to the origin at 40 px per unit.
    void resetView();

    // The scene last drawn (rebuilt on the next paint when something changed).
    const Scene& scene();

    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

signals:
    void viewportChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyView(const Viewport& view);
    void invalidate();
    const QImage& frame(); // drawn on first use after a change

    const engine::LineProgram& m_program;
    SceneOptions m_options;
    Viewport m_view;
    bool m_dark = false;
    Theme m_theme;
    Navigation m_navigation;
    std::optional<Scene> m_scene; // empty until built, and after any change
    QImage m_frame;               // the scene drawn; null after any change
    QImage m_base;                // paper and grid of the last frame
    bool m_baseDark = false;
    Segments m_baseMinor, m_baseMajor;
};

} // namespace graph
