// EntryButton: hover and focus are drawn as a soft background and a ring.
#include "app/qt/side/entry_button.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

namespace app {

// Strong focus lets the entry take focus by Tab as well as by click, so the ring in paintEvent()
// can show.
EntryButton::EntryButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Children laid out inside decide the size; the fixed numbers serve only an entry without a
// layout.
QSize EntryButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(100, 36); }
QSize EntryButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(40, 36); }

void EntryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The inset leaves room for the 2 px ring, whose pen spreads 1 px to each side of the box: a
    // 200 by 40 entry gets a 192 by 36 box.
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
    if (underMouse() || isDown()) {
        QColor soft = pal.color(QPalette::Highlight);
        soft.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawRoundedRect(box, 8, 8);
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 8, 8);
    }
}

void EntryButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter click at once; other keys go on to the base class, which handles Space.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void EntryButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void EntryButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace app
