/*
 * Paints the board and turns input into calls on the shared tools and document. The paint, mouse
 * and resize handlers call syncMapping() first, so that m_tools converts pixels with the view and
 * size in force at that moment. Presses, moves and releases go to m_tools in widget pixels, while
 * panning, wheel and pinch bypass it and store a new view in m_doc. No copy of the view is held
 * here: mapping() builds it afresh from the record and the widget's size, and update() schedules a
 * paint that reads it again.
 */
#include "app/qt/geometry/geometry_board_view.h"

#include "geometry/figure/decorations.h"
#include "geometry/figure/draw.h"
#include "geometry/qt/figure_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace app {

using geometry::Vec2;

namespace {
Vec2 vec(QPointF p) { return {p.x(), p.y()}; }
QPointF qp(Vec2 v) { return {v.x, v.y}; }

// Prints six decimals, then trims: 0.5 goes from "0.500000" to "0.5", and 10 from "10.000000"
// through "10." to "10". The loop stops once the point is gone, so the zero of 10 survives.
QString axisNumber(double v) {
    QString text = QString::number(v, 'f', 6);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
    if (text.startsWith('-')) text.replace(0, 1, QChar(0x2212));
    return text;
}
} // namespace

// Both references are kept, not copied, so neither object may go away while events can still reach
// the view.
GeometryBoardView::GeometryBoardView(geometry::BoardDocument& document, geometry::BoardTools& tools,
                                     QWidget* parent)
    : QWidget(parent), m_doc(document), m_tools(tools) {
    // Without tracking, Qt reports moves only while a button is held, and previews and snap
    // markers could not follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Lets touch events reach event(), where two fingers become a pinch.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Also keeps the clamps in paintGrid() valid: std::clamp needs its lower bound, such as 12,
    // not to exceed the upper one, height - 4.
    setMinimumSize(200, 160);
    m_snapNames = {"point", "midpoint", "intersection", "grid", "aligned"};
}

void GeometryBoardView::setDark(bool dark) {
    m_dark = dark;
    update();
}

void GeometryBoardView::setSnapNames(QStringList names) { m_snapNames = std::move(names); }

geometry::BoardMapping GeometryBoardView::mapping() const {
    return {m_doc.record().view, double(width()), double(height())};
}

// Hands the tools the current view, widget size and snap switches. The document can change without
// telling the tools, so this runs before they are used.
void GeometryBoardView::syncMapping() {
    m_tools.setMapping(mapping());
    geometry::SnapOptions options;
    options.grid = m_doc.record().snap;
    options.snapPoints = m_doc.record().snapPoints;
    options.guides = m_doc.record().guides;
    m_tools.setSnapOptions(options);
}

geometry::PointerModifiers GeometryBoardView::modifiers(Qt::KeyboardModifiers mods) const {
    return {bool(mods & Qt::ShiftModifier), bool(mods & Qt::AltModifier)};
}

void GeometryBoardView::paintGrid(QPainter& painter, const geometry::BoardMapping& map) {
    const auto& rec = m_doc.record();
    // An exam figure gets neither grid nor axes, whatever the two switches say.
    if (rec.exam) return;
    const double g = geometry::gridStep(map.view.s);
    // Screen y grows downwards, so the bottom left pixel gives the smallest board coordinates and
    // the top right one the largest.
    Vec2 lo = map.toBoard({0, map.height}), hi = map.toBoard({map.width, 0});
    QColor ink = m_dark ? QColor(236, 238, 242) : QColor(40, 44, 54);
    QColor line = ink;
    line.setAlphaF(0.08);
    if (rec.grid) {
        painter.setPen(QPen(line, 1));
        // Starts at the first multiple of the step inside the view: with lo.x = -3.4 and g = 0.5,
        // ceil(-6.8) * 0.5 gives -3.
        for (double x = std::ceil(lo.x / g) * g; x <= hi.x; x += g)
            painter.drawLine(QPointF(map.toScreen({x, 0}).x, 0), QPointF(map.toScreen({x, 0}).x, map.height));
        for (double y = std::ceil(lo.y / g) * g; y <= hi.y; y += g)
            painter.drawLine(QPointF(0, map.toScreen({0, y}).y), QPointF(map.width, map.toScreen({0, y}).y));
    }
    if (!rec.axes) return;
    QColor axis = ink;
    axis.setAlphaF(0.5);
    painter.setPen(QPen(axis, 1));
    Vec2 o = map.toScreen({0, 0});
    painter.drawLine(QPointF(0, o.y), QPointF(map.width, o.y));
    painter.drawLine(QPointF(o.x, 0), QPointF(o.x, map.height));
    QFont f = font();
    f.setPixelSize(11);
    painter.setFont(f);
    QColor number = ink;
    number.setAlphaF(0.6);
    painter.setPen(number);
    // The numbers sit below the x axis, but stay at the edge when the axis is out of view: in a
    // board 400 high, an axis at 900 puts them at 396, one at -200 at 12.
    const double ny = std::clamp(o.y + 14, 12.0, map.height - 4);
    for (double x = std::ceil(lo.x / g) * g; x <= hi.x; x += g) {
        // Leaves out the number at the origin. Repeated adding may miss zero by a tiny amount, so
        // anything within half a step counts as zero; the next number is a whole step away.
        if (std::abs(x) < g / 2) continue;
        QString t = axisNumber(x);
        double w = painter.fontMetrics().horizontalAdvance(t);
        painter.drawText(QPointF(map.toScreen({x, 0}).x - w / 2, ny), t);
    }
    const double nx = std::clamp(o.x - 6, 4.0, map.width - 4);
    for (double y = std::ceil(lo.y / g) * g; y <= hi.y; y += g) {
        if (std::abs(y) < g / 2) continue;
        QString t = axisNumber(y);
        double w = painter.fontMetrics().horizontalAdvance(t);
        // Subtracting the width right-aligns the numbers beside the y axis, and the maximum keeps
        // a long one from starting left of the board.
        painter.drawText(QPointF(std::max(4.0, nx - w), map.toScreen({0, y}).y + 4), t);
    }
}

// Later layers cover earlier ones: background, grid, figure, tool preview, then the snap marker.
void GeometryBoardView::paintEvent(QPaintEvent*) {
    syncMapping();
    const geometry::BoardMapping map = mapping();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_dark ? QColor(36, 38, 44) : QColor(255, 255, 255));
    paintGrid(painter, map);

    geometry::Decorations deco = geometry::decorate(m_doc.objects(), m_doc.shapes(), m_doc.record().defaults);
    geometry::DrawOptions options;
    options.toScreen = [&](Vec2 p) { return map.toScreen(p); };
    options.scale = map.view.s;
    options.dark = m_dark;
    options.style = m_doc.record().exam ? geometry::FigureStyle::Exam : geometry::FigureStyle::Screen;
    geometry::DisplayList list{map.width, map.height, std::nullopt,
                               geometry::draw(m_doc.objects(), m_doc.shapes(), deco, options)};
    geometry::paintDisplayList(painter, list);

    const QColor accent = m_dark ? QColor(120, 170, 250) : QColor(40, 100, 220);
    const geometry::ToolPreview& preview = m_tools.preview();
    QPen dashed(accent, 1.5, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    using PK = geometry::ToolPreview::Kind;
    if (preview.kind == PK::Line && preview.pts.size() == 2) {
        Vec2 a = preview.pts[0], b = preview.pts[1];
        // Taken before either end moves, so both extensions use the original direction. For a =
        // (0, 0) and b = (1, 2), a full line runs from (-1000, -2000) to (1001, 2002); an extent
        // that is neither Segment nor Line is lengthened past b only.
        Vec2 d = b - a;
        if (preview.extent != geometry::Extent::Segment) b = b + 1000 * d;
        if (preview.extent == geometry::Extent::Line) a = a - 1000 * d;
        painter.drawLine(qp(map.toScreen(a)), qp(map.toScreen(b)));
    } else if (preview.kind == PK::Circle && preview.pts.size() == 2) {
        // Board distance times the view's scale gives pixels: 3 units at scale 40 make a radius of
        // 120.
        double r = geometry::norm(preview.pts[1] - preview.pts[0]) * map.view.s;
        painter.drawEllipse(qp(map.toScreen(preview.pts[0])), r, r);
    } else if ((preview.kind == PK::Polygon || preview.kind == PK::Stroke) && !preview.pts.empty()) {
        QPolygonF poly;
        for (Vec2 p : preview.pts) poly << qp(map.toScreen(p));
        if (preview.kind == PK::Polygon) painter.drawPolygon(poly);
        else painter.drawPolyline(poly);
    }

    const geometry::SnapResult& snap = m_tools.snap();
    // The tools are not told when the pointer leaves, so underMouse() keeps a repaint from marking
    // a snap for a pointer that is elsewhere.
    if (m_tools.wantsPoint() && underMouse()) {
        painter.setPen(QPen(accent, 1, Qt::DashLine));
        if (snap.guideX) {
            double x = map.toScreen({*snap.guideX, 0}).x;
            painter.drawLine(QPointF(x, 0), QPointF(x, map.height));
        }
        if (snap.guideY) {
            double y = map.toScreen({0, *snap.guideY}).y;
            painter.drawLine(QPointF(0, y), QPointF(map.width, y));
        }
        if (snap.kind != geometry::SnapKind::None) {
            int index = int(snap.kind) - 1;
            // The names list has grid before aligned, the reverse of the snap kinds, so the last
            // two are swapped: Guide has index 3 and reads name 4. value() gives an empty text if
            // the list is too short.
            static const int order[] = {0, 1, 2, 4, 3}; // Point, Midpoint, Intersection, Guide, Grid
            QString name = index >= 0 && index < 5 ? m_snapNames.value(order[index]) : QString();
            Vec2 at = map.toScreen(snap.at);
            painter.setPen(QPen(accent, 1.5));
            double r = snap.kind == geometry::SnapKind::Guide ? 4 : 7;
            painter.drawEllipse(qp(at), r, r);
            painter.drawText(qp(at + Vec2{10, -8}), name);
        }
    }
}

void GeometryBoardView::mousePressEvent(QMouseEvent* event) {
    syncMapping();
    setFocus();
    // Panning returns before the tools see the press, so dragging the view cannot pick or place
    // anything.
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_space)) {
        m_panning = true;
        m_panFrom = event->position();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_tools.press(vec(event->position()), modifiers(event->modifiers()));
    emit toolStateChanged();
    update();
}

void GeometryBoardView::mouseMoveEvent(QMouseEvent* event) {
    syncMapping();
    if (m_panning) {
        QPointF d = event->position() - m_panFrom;
        // Moves the start along, since the view already holds the earlier part of the drag: going
        // from 100 to 103 to 107 pans by 3, then by 4.
        m_panFrom = event->position();
        m_doc.setView(geometry::panBy(mapping(), vec(d)));
        update();
        return;
    }
    m_tools.move(vec(event->position()), modifiers(event->modifiers()));
    emit toolStateChanged();
    update();
}

void GeometryBoardView::mouseReleaseEvent(QMouseEvent* event) {
    syncMapping();
    // The press that began the pan never reached the tools, so its release is held back too.
    if (m_panning) {
        m_panning = false;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_tools.release(vec(event->position()), modifiers(event->modifiers()));
    emit toolStateChanged();
    update();
}

void GeometryBoardView::wheelEvent(QWheelEvent* event) {
    // A touchpad reports pixels; a wheel's notch of 120 counts as 100 px.
    QPointF d = event->pixelDelta().isNull() ? QPointF(geometry::wheelNotchToPixels(event->angleDelta().x()),
                                                       geometry::wheelNotchToPixels(event->angleDelta().y()))
                                             : QPointF(event->pixelDelta());
    // Qt's delta is positive away from the person, the opposite of a browser's.
    d = -d;
    // Qt swaps Control and Meta on macOS, so accepting both makes either physical key zoom there.
    // The zoom is given the pointer's position; plain scrolling pans on both axes.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        m_doc.setView(geometry::wheelZoom(mapping(), vec(event->position()), d.y()));
    else m_doc.setView(geometry::wheelPan(mapping(), {d.x(), d.y()}));
    event->accept();
    update();
}

bool GeometryBoardView::event(QEvent* event) {
    if (event->type() == QEvent::TouchUpdate) {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().size() == 2) {
            const auto& a = touch->points()[0];
            const auto& b = touch->points()[1];
            // Each update applies only the step from the fingers' last positions to their present
            // ones, on top of the view left by the update before.
            m_doc.setView(geometry::pinch(mapping(), vec(a.lastPosition()), vec(b.lastPosition()),
                                          vec(a.position()), vec(b.position())));
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void GeometryBoardView::keyPressEvent(QKeyEvent* event) {
    // A held key repeats, and some platforms send release and press pairs for it; skipping repeats
    // keeps m_space steady until the real release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_space = true;
        return;
    }
    // The base class ignores the key, so Qt offers it to the parent widget; this is how
    // GeometryTool gets its shortcuts while the board has the focus.
    QWidget::keyPressEvent(event);
}

void GeometryBoardView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_space = false;
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void GeometryBoardView::resizeEvent(QResizeEvent* event) {
    syncMapping();
    QWidget::resizeEvent(event);
}

} // namespace app
