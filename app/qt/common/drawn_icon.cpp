/*
 * Paints one picture into a 1× and a 2× pixmap and gathers both in one icon, from which Qt picks
 * by screen.
 */
#include "app/qt/common/drawn_icon.h"

#include <QPainter>
#include <QPixmap>

namespace app {

QIcon drawnIcon(int size, double design, const std::function<void(QPainter&)>& paint) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / design, size / design);
        paint(p);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace app
