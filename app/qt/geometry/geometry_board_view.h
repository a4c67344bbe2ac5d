// The geometry board's drawing area: paints the grid, axes, the figure,
// the tool's preview and the snap marker, and turns mouse, wheel and touch
// input into the core's pointer events and view changes.
#pragma once

#include "geometry/board/board_tools.h"

#include <QWidget>

namespace app {

class GeometryBoardView : public QWidget {
    Q_OBJECT
public:
    GeometryBoardView(geometry::BoardDocument& document, geometry::BoardTools& tools,
                      QWidget* parent = nullptr);

    void setDark(bool dark);
    void setSnapNames(QStringList names); // point, midpoint, intersection, grid, aligned
    geometry::BoardMapping mapping() const;

signals:
    void toolStateChanged(); // picks, hint or snap moved: the hint line reads again

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    geometry::PointerModifiers modifiers(Qt::KeyboardModifiers mods) const;
    void syncMapping();
    void paintGrid(QPainter& painter, const geometry::BoardMapping& map);

    geometry::BoardDocument& m_doc;
    geometry::BoardTools& m_tools;
    bool m_dark = false;
    bool m_space = false;
    bool m_panning = false;
    QPointF m_panFrom;
    QStringList m_snapNames;
};

} // namespace app
