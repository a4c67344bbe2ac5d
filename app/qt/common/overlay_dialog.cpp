// OverlayDialog: the parent's resize events re-cover it; Tab that would
// leave the box wraps to its first or last focusable child.
#include "app/qt/common/overlay_dialog.h"

#include "app/qt/window/app_palette.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace app {

QLabel* dialogRowLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("RowLabel"));
    return label;
}

// The parent must not be null, since its events are watched from here on. The overlay stays hidden
// until a subclass calls cover().
OverlayDialog::OverlayDialog(QWidget* parent, double lightScrim, double darkScrim, int top)
    : QWidget(parent), m_box(new QFrame(this)), m_lightScrim(lightScrim), m_darkScrim(darkScrim), m_top(top) {
    m_box->setObjectName(QStringLiteral("SettingsBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    parent->installEventFilter(this); // follow the parent's size
    hide();
}

void OverlayDialog::cover() {
    // Remembered before the overlay shows, because afterwards a subclass moves the focus into the
    // box.
    m_returnFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    raise();
    show();
    placeBox();
}

// The size is settled first, as the position depends on it. In a 900 by 700 overlay a 400 by 340
// box lands at 250, 120 if the top margin allows; a box wider than the overlay starts 8 pixels
// from the left.
void OverlayDialog::placeBox() {
    m_box->adjustSize();
    m_box->move(std::max(8, (width() - m_box->width()) / 2),
                std::max(m_top, (height() - m_box->height()) / 3));
}

void OverlayDialog::close() {
    // Keeps closed() to one emission per opening, however often this is called. The signal comes
    // last, when the overlay is hidden and the focus already given back.
    if (!isVisible()) return;
    hide();
    if (m_returnFocus && m_returnFocus->isVisible()) m_returnFocus->setFocus();
    m_returnFocus = nullptr;
    emit closed();
}

void OverlayDialog::setDimmedDark(bool dark) {
    m_dark = dark;
    update();
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor scrim = tokenQColor(Token::Ink, false);
    scrim.setAlphaF(static_cast<float>(m_dark ? m_darkScrim : m_lightScrim));
    p.fillRect(rect(), scrim);
}

// Presses the box's children leave unhandled arrive here too and do not close it. Accepting each
// press keeps it from going on to the parent underneath.
void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_box->geometry().contains(event->position().toPoint())) close();
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    // While hidden there is nothing to follow, since cover() takes the parent's size anew. The
    // event is passed on, so the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        placeBox();
    }
    return QWidget::eventFilter(watched, event);
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    // Tab stays inside the box while it is open, as in any modal dialog.
    const bool moved = QWidget::focusNextPrevChild(next);
    // The base class may already have moved the focus out of the box, so the result is checked
    // afterwards and pulled back: Tab goes to the first child in the chain, Shift+Tab to the last.
    QWidget* now = QApplication::focusWidget();
    if (!now || !m_box->isAncestorOf(now)) {
        QList<QWidget*> chain;
        // The chain follows the order of the child tree, not one set with setTabOrder, so children
        // should be created in the order Tab is to visit them.
        for (QWidget* w : m_box->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(m_box)) chain.append(w);
        if (!chain.isEmpty()) (next ? chain.first() : chain.last())->setFocus(Qt::TabFocusReason);
    }
    return moved;
}

} // namespace app
