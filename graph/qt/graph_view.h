// The live coordinate plane: draws the scene of the program's graphables
// with the screen theme at the device pixel ratio; the wheel zooms about
// the pointer and a drag pans. Decisions on gestures live in plain C++.
#pragma once

#include "engine/program/line_program.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

#include <QWidget>

namespace graph {

class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(const engine::LineProgram& program, QWidget* parent = nullptr);

    void setOptions(SceneOptions options); // series, looks, grid, number form…
    void setDark(bool dark);
    // The graphables changed (the program re-evaluated): rebuild and repaint.
    void refresh();
    const Viewport& viewport() const { return m_view; }
    void setViewport(const Viewport& view);

signals:
    void viewportChanged();

private:
    const engine::LineProgram& m_program;
    SceneOptions m_options;
    Viewport m_view;
    bool m_dark = false;
};

} // namespace graph
