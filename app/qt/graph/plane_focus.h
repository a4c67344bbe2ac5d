// What keyboard and screen-reader users get from the plane: a ring round it
// while it holds the focus, and its role as a graphic for assistive
// technology (its name says what is drawn, its description how to use it).
#pragma once

#include <QColor>
#include <QWidget>

namespace app {

// Drawn over `plane` (a sibling placed on its geometry) while the plane has
// the focus; masked to the ring, so the plane under it draws as before.
class PlaneFocusRing : public QWidget {
    Q_OBJECT
public:
    PlaneFocusRing(QWidget* plane, QWidget* parent);
    void setColour(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* m_plane;
    QColor m_colour;
};

inline constexpr int kPlaneRingWidth = 2;

// Screen readers hear the plane as a graphic rather than a bare client area.
void installPlaneAccessibility();

} // namespace app
