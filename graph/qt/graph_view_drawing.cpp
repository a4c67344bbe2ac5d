// The live plane's frames: made off the interface thread from copies of
// what they need (graph/qt/frame_job), put on screen when they arrive, the
// last one shown moved or scaled while the view runs ahead of them, and
// what follows the pointer painted over it.
#include "graph/qt/graph_view.h"

#include "graph/interaction/pen_path.h"
#include "graph/qt/frame_job.h"
#include "graph/qt/graph_view_hand_off.h"
#include "graph/qt/qt_colour.h"
#include "graph/style/record_paint.h"

#include <QBackingStore>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace graph {

// While the view moves, a frame takes a second pool thread only up to this size.
constexpr qint64 kLiveSplitPixels = 1'600'000;

std::optional<QColor> GraphView::selectedColour(const Scene& drawn) const {
    if (!m_context.selected) return std::nullopt;
    return selectedCurveColour(drawn, *m_context.selected, m_options.seriesOf(*m_context.selected), m_theme);
}

void GraphView::requestScene(FrameJob& job) const {
    updateShown();
    job.request = FrameJob::SceneRequest{m_shown, withLookupsAnswered(m_options, m_shown)};
}

bool GraphView::frameFitsWidget() const {
    const double ratio = devicePixelRatioF();
    return !m_frame.isNull() && m_frame.size() == size() * ratio && m_frame.devicePixelRatio() == ratio;
}

bool GraphView::isFrameExact() const {
    return frameFitsWidget() && sameView(m_frameView, m_view) && m_frameContent == m_content;
}

std::shared_ptr<FrameJob> GraphView::makeJob(bool mayMove) {
    auto job = std::make_shared<FrameJob>();
    // The scene is built with the frame, off this thread, unless it was
    // needed here already (hit tests, points of interest).
    if (m_sceneCurrent && m_scene)
        job->scene = m_scene;
    else
        requestScene(*job);
    job->theme = m_theme;
    job->view = m_view;
    job->ratio = devicePixelRatioF();
    job->pixels = size() * job->ratio;
    job->dark = m_dark;
    job->paper = paperColour(m_dark);
    // The paper and grid change only with the view, so while lines are typed
    // they come from the last frame's base (when the scene's grid is the
    // same).
    if (m_base.size() == job->pixels && m_base.devicePixelRatio() == job->ratio && m_baseDark == m_dark) {
        job->base = m_base;
        job->baseMinor = m_baseMinor;
        job->baseMajor = m_baseMajor;
    }
    // Paper and grid are kept apart only when the lines change under a
    // resting view (typing, a playing slider); during a pan they never repeat.
    job->keepBase = m_frameSequence > 0 && sameView(m_frameView, m_view);
    // Frames are large (16 MB at a pixel ratio of 2): the memory of one no
    // longer shown is drawn into again instead of being faulted in afresh.
    if (m_spare.size() == job->pixels) job->image = std::move(m_spare);
    m_spare = QImage();
    if (m_options.style == FigureStyle::Screen && m_context.selected) {
        job->selected = m_context.selected;
        job->selectedSlot = m_options.seriesOf(*m_context.selected);
        for (const auto& p : m_context.interest)
            job->rings.emplace_back(toScreenX(m_view, p.x), toScreenY(m_view, p.y));
    }
    // A pan by whole device pixels over the same lines moves the frame on
    // screen; only what the pan changed is drawn again.
    if (mayMove && frameFitsWidget() && m_frameScene && m_frameContent == m_content &&
        m_frameView.scale == m_view.scale && !sameView(m_frameView, m_view)) {
        const double sx = toScreenX(m_view, toWorldX(m_frameView, 0)) * job->ratio;
        const double sy = toScreenY(m_view, toWorldY(m_frameView, 0)) * job->ratio;
        const double rx = std::round(sx), ry = std::round(sy);
        if (std::abs(sx - rx) < 1e-3 && std::abs(sy - ry) < 1e-3 && std::abs(rx) < job->pixels.width() &&
            std::abs(ry) < job->pixels.height()) {
            job->previous = m_frame;
            job->previousScene = m_frameScene;
            job->previousRings = m_frameRings;
            job->previousContent = m_frameContent;
            job->shift = QPoint(static_cast<int>(rx), static_cast<int>(ry));
        }
    }
    job->generation = m_generation;
    job->sequence = ++m_sequence;
    job->content = m_content;
    return job;
}

void GraphView::adopt(const FrameJob& job) {
    QImage retired = std::move(m_frame);
    m_frame = job.image;
    // Free for the next frame only when nothing else (a grab, a job) holds it.
    if (retired.isDetached()) m_spare = std::move(retired);
    m_frameView = job.view;
    m_frameScene = job.scene;
    m_frameRings = job.rings;
    m_framePatched = job.patched;
    m_frameContent = job.content;
    m_frameSequence = job.sequence;
    // A scene built with the frame serves hit tests too: the newest one
    // built, as during a gesture, and the current one once the view rests.
    if (job.request && !m_sceneCurrent && job.generation == m_generation && job.content == m_content) {
        m_scene = job.scene;
        m_sceneCurrent = sameView(job.view, m_view);
    }
    if (job.scene->image) {
        m_base = QImage();
    } else if (job.baseDrawn) {
        m_base = job.base;
        m_baseDark = job.dark;
        m_baseMinor = job.scene->gridMinor;
        m_baseMajor = job.scene->gridMajor;
    }
}

const QImage& GraphView::frame() {
    if (isFrameExact() && !m_framePatched) return m_frame;
    auto job = makeJob();
    job->split = true;
    // Qt's raster engine hands the spans of every fill to the global thread
    // pool unless it already runs on one of the pool's threads. A graph is
    // many thin strokes, and those hand-offs cost more than the drawing
    // (a grid of 80 lines took 20 ms), so the frame is drawn on a pool
    // thread while this one waits.
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    if (pool->maxThreadCount() > 0 && pool->tryStart([&] {
            job->draw();
            done.release();
        }))
        done.acquire();
    else
        job->draw();
    adopt(*job);
    return m_frame;
}

void GraphView::queueRender() {
    if (m_rendering || m_renderQueued) return;
    m_renderQueued = true;
    // After this paint has reached the screen: the next frame waits for it.
    QMetaObject::invokeMethod(
        this, [this] { startRender(); }, Qt::QueuedConnection);
}

void GraphView::startRender() {
    m_renderQueued = false;
    if (m_rendering || !frameFitsWidget() || isFrameExact()) return;
    // Fills painted on this thread are split over the same pool and waited
    // for, so a frame may only take a thread when another one stays free.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < 2) {
        frame();
        update();
        return;
    }
    auto job = makeJob(true);
    // A frame of ordinary density is done before the interface thread needs
    // the second core much; a denser one would keep it from the moving
    // frame for too long. When only the lines change (a playing slider)
    // nothing moves on screen meanwhile and the interface thread is idle.
    job->split = static_cast<qint64>(job->pixels.width()) * job->pixels.height() <= kLiveSplitPixels ||
                 sameView(m_frameView, m_view);
    m_rendering = true;
    pool->start([job, handOff = m_handOff] {
        job->draw();
        std::lock_guard lock(handOff->mutex);
        if (GraphView* view = handOff->view)
            QMetaObject::invokeMethod(
                view, [view, job] { view->renderFinished(job); }, Qt::QueuedConnection);
    });
}

void GraphView::renderFinished(const std::shared_ptr<FrameJob>& job) {
    m_rendering = false;
    const double ratio = devicePixelRatioF();
    // Dropped when the content changed meanwhile or a newer frame was drawn
    // here (grab, a jump, an edit).
    if (job->generation == m_generation && job->sequence > m_frameSequence && job->pixels == size() * ratio &&
        job->ratio == ratio) {
        adopt(*job);
        showArrivedFrame();
        emit frameReady();
    }
    // The view moved on meanwhile: the next frame starts now rather than
    // after another paint, so exact frames follow each other at the pace
    // they are drawn. A moved frame that arrives after the view came to
    // rest is drawn whole now.
    if (frameFitsWidget() && !isFrameExact())
        startRender();
    else if (m_framePatched && !m_settle.isActive())
        settleFrame();
}

// A frame handed back is painted at once unless the window painted less
// than a refresh ago: the screen shows one paint per refresh, so a second
// one would be work nobody sees, and during a gesture the next step's
// paint shows the frame anyway. At a pixel ratio of 2 a paint takes a
// third of a refresh on the interface thread, which the next frame needs.
void GraphView::showArrivedFrame() {
    const QScreen* shown = screen();
    const double hz = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    const auto interval = static_cast<qint64>(1e9 / hz);
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.nsecsElapsed() : interval;
    if (since >= interval) {
        update();
    } else if (!m_showArrived.isActive()) {
        m_showArrived.start(static_cast<int>((interval - since + 999'999) / 1'000'000));
    }
}

// The view came to rest: its exact frame is on its way, or drawn now; a
// frame made by moving the last one is drawn whole.
void GraphView::settleFrame() {
    if (m_rendering || !frameFitsWidget() || (isFrameExact() && !m_framePatched) || !isVisible()) return;
    frame();
    update();
}

// The last frame where the current view puts its world, paper where it
// does not reach: a world point shown at p in the frame's view lands where
// the current view shows it.
void GraphView::paintMovedFrame(QPainter& painter) {
    const Viewport& from = m_frameView;
    const double k = m_view.scale / from.scale;
    const QPointF corner(toScreenX(m_view, toWorldX(from, 0)), toScreenY(m_view, toWorldY(from, 0)));
    const QRectF target(corner, QSizeF(from.width * k, from.height * k));
    const QColor paper = paperColour(m_dark);
    // Far zooms leave nothing worth scaling; the next frame is on its way.
    if (!(k > 1.0 / 32 && k < 32) || !target.intersects(QRectF(rect()))) {
        painter.fillRect(rect(), paper);
        return;
    }
    const QRect inner(
        QPoint(static_cast<int>(std::ceil(target.left())), static_cast<int>(std::ceil(target.top()))),
        QPoint(static_cast<int>(std::floor(target.right())) - 1,
               static_cast<int>(std::floor(target.bottom())) - 1));
    const QRegion uncovered = QRegion(rect()).subtracted(QRegion(inner));
    if (!uncovered.isEmpty()) {
        painter.save();
        painter.setClipRegion(uncovered);
        painter.fillRect(rect(), paper);
        painter.restore();
    }
    // Blended although the frame is opaque: a Source copy measured slower
    // at a pixel ratio of 2 while the pool draws the next frame.
    if (k == 1)
        painter.drawImage(corner, m_frame);
    else
        painter.drawImage(target, m_frame);
}

void GraphView::paintShown(QPainter& painter) {
    if (frameFitsWidget() && !isFrameExact()) {
        paintMovedFrame(painter);
        queueRender();
    } else {
        // The frame is drawn at the screen's pixel ratio, so it stays sharp.
        // A moved frame stays on screen until the view rests.
        painter.drawImage(QPointF(0, 0), isFrameExact() ? m_frame : frame());
    }
    paintOverlays(painter);
}

// What follows the pointer: a handful of shapes, cheap enough to paint on
// every hover move over the cached frame.
void GraphView::paintOverlays(QPainter& painter) {
    const GestureContext& ctx = context(false);
    const bool screen = m_options.style == FigureStyle::Screen;
    const QColor accent = accentColour(m_dark);
    const QColor paper = paperColour(m_dark);
    auto at = [&](WorldPoint w) { return QPointF(toScreenX(m_view, w.x), toScreenY(m_view, w.y)); };
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (screen && m_gestures.tool() == GraphTool::Select && !m_knobs.empty()) {
        painter.setPen(QPen(accent, 1.25));
        for (const auto& knob : m_knobs)
            if (knob.armTo) painter.drawLine(at(knob.at), at(*knob.armTo));
        painter.setPen(QPen(accent, 2));
        painter.setBrush(paper);
        for (const auto& knob : m_knobs)
            painter.drawEllipse(at(knob.at), knob.radius, knob.radius);
    }

    if (screen && m_scene)
        if (auto trace = m_gestures.trace(ctx))
            if (auto colour = selectedColour(*m_scene)) {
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
        if (points.size() >= 4) {
            QPainterPath path(at(points[0]));
            for (std::size_t i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(at(points[i]), at(points[i + 1]), at(points[i + 2]));
            painter.strokePath(path, QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        auto hover = m_gestures.hoverPoint();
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
        painter.setPen(QPen(paper, 1.5));
        painter.setBrush(accent);
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            const double r = i == 0 && anchors.size() >= 2 ? 6 : 4.5;
            painter.drawEllipse(at(anchors[i].at), r, r);
        }
    }

    if (auto box = m_gestures.box()) {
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
        m_sincePaint.start();
        m_showArrived.stop(); // this paint shows the newest frame
        paintShown(painter);
    } else {
        painter.drawImage(QPointF(0, 0), frame());
        paintOverlays(painter);
    }
}

} // namespace graph
