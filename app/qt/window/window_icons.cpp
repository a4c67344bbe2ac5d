/*
 * Paints the brand mark and the toolbar icons as vector shapes in small fixed units, 24 for the
 * mark and 20 for the icons. Callers supply the colours: makeIcon passes one through a callback to
 * paintIcon, and BrandMark stores two and hands them to paintBrandMark on each paint. Nothing here
 * looks up the theme's colours, so a change of colours needs new icons and another setColours
 * call.
 */
#include "app/qt/window/window_icons.h"

#include "app/qt/common/drawn_icon.h"

#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace app {

namespace {

// "M6 15.5c2.2 0 2.6-7 6-7s3.8 7 6 7" on the mark's 24-unit box.
QPainterPath markCurve() {
    QPainterPath path(QPointF(6, 15.5));
    // The relative path turned into absolute points: 6 + 2.6 = 8.6 and 15.5 - 7 = 8.5. The "s"
    // command mirrors that control point about (12, 8.5), which gives the next curve its first one
    // at (15.4, 8.5).
    path.cubicTo(QPointF(8.2, 15.5), QPointF(8.6, 8.5), QPointF(12, 8.5));
    path.cubicTo(QPointF(15.4, 8.5), QPointF(15.8, 15.5), QPointF(18, 15.5));
    return path;
}

} // namespace

void paintBrandMark(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& ink,
                    double drawn) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translate before scale, so the box's own position is not multiplied by the scale.
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24, box.height() / 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 6, 6);
    // At zero the curve is skipped altogether, because the round caps would still leave a dot at
    // its start.
    if (drawn > 0) {
        QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QPainterPath curve = markCurve();
        if (drawn < 1) {
            // A dash as long as the drawn part (dash lengths are in pen widths).
            const qreal visible = curve.length() * drawn / pen.widthF();
            // The gap is far longer than the curve, so the dash never repeats. A curve 18 units
            // long, half drawn, would give 18 * 0.5 / 1.8 = 5 pen widths.
            pen.setDashPattern({std::max<qreal>(visible, 0.001), 1000});
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
    }
    painter.restore();
}

WindowIcon themeIcon(Theme theme) {
    switch (theme) {
    case Theme::Light: return WindowIcon::Sun;
    case Theme::Dark: return WindowIcon::Crescent;
    case Theme::System: return WindowIcon::HalfDisc;
    }
    return WindowIcon::HalfDisc;
}

namespace {

// Icons are drawn on a 20-unit box.
void paintIcon(QPainter& p, WindowIcon icon, const QColor& c) {
    QPen pen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF mid(10, 10);
    switch (icon) {
    case WindowIcon::Sun: {
        p.drawEllipse(mid, 3.6, 3.6);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Eight rays, 45 degrees apart, start at 6.2 and so stay clear of the disc of radius
            // 3.6.
            p.drawLine(mid + QPointF(std::cos(a), std::sin(a)) * 6.2,
                       mid + QPointF(std::cos(a), std::sin(a)) * 8.2);
        }
        break;
    }
    case WindowIcon::Crescent: {
        QPainterPath moon;
        moon.addEllipse(mid, 7, 7);
        QPainterPath bite;
        bite.addEllipse(QPointF(14, 6.5), 6, 6);
        p.drawPath(moon.subtracted(bite));
        break;
    }
    case WindowIcon::HalfDisc: {
        p.drawEllipse(mid, 7, 7);
        QPainterPath half;
        half.moveTo(10, 3);
        // Qt's arcs run counter-clockwise from three o'clock, so 90 plus a sweep of 180 covers the
        // left half, starting exactly at (10, 3).
        half.arcTo(QRectF(3, 3, 14, 14), 90, 180);
        half.closeSubpath();
        p.setBrush(c);
        p.drawPath(half);
        break;
    }
    case WindowIcon::Gear: {
        QPainterPath gear;
        gear.addEllipse(mid, 5.6, 5.6);
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            // The tooth reaches from 4.4 to 8.4 units off the centre and overlaps the body of
            // radius 5.6, so united() leaves no seam.
            tooth.addRoundedRect(QRectF(-1.4, -8.4, 2.8, 4), 0.8, 0.8);
            QTransform turn;
            turn.translate(10, 10);
            turn.rotate(i * 45);
            gear = gear.united(turn.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(mid, 2.3, 2.3);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case WindowIcon::Keypad: {
        // Keys of 3.6 at a step of 5.2 span 3 to 17, which centres the grid on 10.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRoundedRect(QRectF(3 + col * 5.2, 3 + row * 5.2, 3.6, 3.6), 1, 1);
        break;
    }
    }
}

} // namespace

QIcon makeIcon(WindowIcon icon, const QColor& colour, int size) {
    return drawnIcon(size, 20, [&](QPainter& p) { paintIcon(p, icon, colour); });
}

BrandMark::BrandMark(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }

void BrandMark::setColours(const QColor& fill, const QColor& ink) {
    m_fill = fill;
    m_ink = ink;
    update();
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBrandMark(p, QRectF(rect()), m_fill, m_ink);
}

} // namespace app
