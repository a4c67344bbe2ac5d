/*
 * Keeps a mouse-transparent overlay in step with the plane by filtering the plane's events: a
 * focus, move or resize event leads to one pass that recomputes place, mask and visibility, and
 * painting then just fills the widget with the ring colour. Separately, an accessibility factory
 * describes the plane to assistive technology.
 */
#include "app/qt/graph/plane_focus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace app {

PlaneFocusRing::PlaneFocusRing(QWidget* plane, QWidget* parent)
    : QWidget(parent), m_plane(plane), m_colour(Qt::blue) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    plane->installEventFilter(this);
    hide();
}

void PlaneFocusRing::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

bool PlaneFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plane) {
        switch (event->type()) {
        // Qt has already changed the focus and the geometry when it sends these events, so
        // follow() reads the new state.
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Move: follow(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PlaneFocusRing::follow() {
    const bool shown = m_plane->hasFocus() && m_plane->isVisible();
    if (shown) {
        setGeometry(m_plane->geometry());
        const QRect all = rect();
        // A plane of 100 by 80 with a ring width of 2 loses its inner 96 by 76, which leaves a 2
        // px band.
        setMask(QRegion(all).subtracted(
            QRegion(all.adjusted(kPlaneRingWidth, kPlaneRingWidth, -kPlaneRingWidth, -kPlaneRingWidth))));
        raise();
    }
    setVisible(shown);
}

void PlaneFocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
}

namespace {

QAccessibleInterface* planeInterface(const QString& className, QObject* object) {
    // Null hands the object on to the other factories.
    if (className == QLatin1String("graph::GraphView") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void installPlaneAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(planeInterface);
        return true;
    }();
    (void)installed;
}

} // namespace app
