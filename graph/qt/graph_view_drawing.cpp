// What the view paints: the frame its LiveFrames shows, and over it what
// follows the pointer.
#include "graph/qt/graph_view.h"

#include "graph/interaction/pen_path.h"
#include "graph/qt/frame_job.h"
#include "graph/qt/qt_colour.h"

#include <QBackingStore>
#include <QPainter>
#include <QPainterPath>

namespace graph {

// Gives no colour when nothing is selected, and paintOverlays then leaves the trace dot out.
std::optional<QColor> GraphView::selectedColour(const Scene& drawn) const {
    if (!m_context.selected) return std::nullopt;
    return selectedCurveColour(drawn, *m_context.selected, m_options.seriesOf(*m_context.selected), m_theme);
}

bool GraphView::isFrameExact() const { return m_frames.isExact(); }

void GraphView::paintShown(QPainter& painter) {
    m_frames.paintShown(painter);
    paintOverlays(painter);
}

// What follows the pointer: a handful of shapes, cheap enough to paint on
// every hover move over the cached frame.
void GraphView::paintOverlays(QPainter& painter) {
    // Passing false takes the last scene built, so a hover repaint does not build one.
    const GestureContext& ctx = context(false);
    const bool screen = m_options.style == FigureStyle::Screen;
    const QColor accent = accentColour(m_dark);
    const QColor paper = paperColour(m_dark);
    // Maps world to widget pixels through the current view, not the one the frame was drawn for,
    // so overlays sit at their true place even while a moved frame is shown beneath them.
    auto at = [&](WorldPoint w) { return QPointF(toScreenX(m_view, w.x), toScreenY(m_view, w.y)); };
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (screen && m_gestures.tool() == GraphTool::Select && !m_knobs.empty()) {
        painter.setPen(QPen(accent, 1.25));
        // Arms go first, so that the paper-filled discs drawn next cover the line ends.
        for (const auto& knob : m_knobs)
            if (knob.armTo) painter.drawLine(at(knob.at), at(*knob.armTo));
        painter.setPen(QPen(accent, 2));
        painter.setBrush(paper);
        for (const auto& knob : m_knobs) painter.drawEllipse(at(knob.at), knob.radius, knob.radius);
    }

    // The dot takes its colour from the last drawn scene, so before a first scene exists there is
    // none to paint.
    if (screen && m_frames.lastScene())
        if (auto trace = m_gestures.trace(ctx))
            if (auto colour = selectedColour(*m_frames.lastScene())) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*colour);
                painter.drawEllipse(at(*trace), 5, 5);
            }

    if (m_gestures.tool() == GraphTool::Point)
        if (auto ghost = m_gestures.ghost(ctx)) {
            QColor fill = accent;
            fill.setAlphaF(0.55f);
            painter.setPen(QPen(paper, 1.5));
            painter.setBrush(fill);
            painter.drawEllipse(at(*ghost), 5, 5);
        }

    if (m_gestures.tool() == GraphTool::Pen) {
        const auto& anchors = m_gestures.penAnchors();
        auto points = penBezierPoints(anchors, false);
        // The list holds a start point, then three per segment (two controls and an end): 4 points
        // make one curve, 7 make two, with i at 1 and 4. Fewer than 4 hold no whole segment, and
        // points[0] must not be read from an empty list.
        if (points.size() >= 4) {
            QPainterPath path(at(points[0]));
            for (std::size_t i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(at(points[i]), at(points[i + 1]), at(points[i + 2]));
            painter.strokePath(path, QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        auto hover = m_gestures.hoverPoint();
        // The hover point is already in screen pixels, so it skips at(). The preview leaves the
        // last anchor along its out handle; without a handle the offset is zero and the first
        // control falls on the anchor itself.
        if (!anchors.empty() && hover && !m_gestures.isDragging()) {
            const PenAnchor& last = anchors.back();
            WorldPoint out = last.out.value_or(WorldPoint{});
            QPointF to(hover->x, hover->y);
            QPainterPath preview(at(last.at));
            preview.cubicTo(at({last.at.x + out.x, last.at.y + out.y}), to, to);
            QColor faint = accent;
            faint.setAlphaF(0.6f);
            QPen pen(faint, 1.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
            painter.strokePath(preview, pen);
        }
        painter.setPen(QPen(accent, 1));
        for (const auto& a : anchors)
            if (a.out)
                painter.drawLine(at({a.at.x - a.out->x, a.at.y - a.out->y}),
                                 at({a.at.x + a.out->x, a.at.y + a.out->y}));
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(paper);
        for (const auto& a : anchors)
            if (a.out) {
                painter.drawEllipse(at({a.at.x - a.out->x, a.at.y - a.out->y}), 3.5, 3.5);
                painter.drawEllipse(at({a.at.x + a.out->x, a.at.y + a.out->y}), 3.5, 3.5);
            }
        // Anchors come after the handle lines and knobs, to stay visible on top of them.
        painter.setPen(QPen(paper, 1.5));
        painter.setBrush(accent);
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            // The first anchor grows from 4.5 to 6 pixels once a second one exists.
            const double r = i == 0 && anchors.size() >= 2 ? 6 : 4.5;
            painter.drawEllipse(at(anchors[i].at), r, r);
        }
    }

    if (auto box = m_gestures.box()) {
        // Box corners are screen pixels and may come in any order; normalized() swaps them where a
        // drag up or left would give a negative width or height.
        QRectF rect = QRectF(QPointF(box->x0, box->y0), QPointF(box->x1, box->y1)).normalized();
        QColor fill = accent;
        fill.setAlphaF(0.1f);
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(fill);
        painter.drawRect(rect);
    }
}

void GraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the window's own painting may show a moved frame; grab() and
    // render() paint into other devices and get the exact one. A store not
    // yet sized has no memory behind it, and asking for its device then
    // crashes under high-DPI scaling (a grab before the window's first
    // paint).
    QPoint offset;
    QBackingStore* store = window()->backingStore();
    if (store && !store->size().isEmpty() && redirected(&offset) == store->paintDevice()) {
        // Reached for the window's own paints alone, so a grab is not reported to the frames as
        // one.
        m_frames.painted();
        paintShown(painter);
    } else {
        painter.drawImage(QPointF(0, 0), m_frames.exactFrame());
        // Overlays are painted in this branch too, so a grabbed image also holds knobs, trace and
        // pen path.
        paintOverlays(painter);
    }
}

} // namespace graph
