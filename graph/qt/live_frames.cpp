#include "graph/qt/live_frames.h"

#include "graph/qt/frame_job.h"
#include "graph/qt/qt_colour.h"
#include "graph/scene/build_scene.h"

#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace graph {

// While the view moves, a frame takes a second pool thread only up to this size.
constexpr qint64 kLiveSplitPixels = 1'600'000;

// How a frame drawn on a pool thread reaches its frames: they clear
// `frames` under the lock when they are destroyed, and Qt drops calls
// already posted to their widget.
struct LiveFrames::HandOff {
    std::mutex mutex;
    LiveFrames* frames = nullptr;
};

LiveFrames::LiveFrames(QWidget& widget, FrameResources resources, std::function<FrameInputs()> inputs)
    : m_widget(widget), m_resources(std::move(resources)), m_inputs(std::move(inputs)),
      m_handOff(std::make_shared<HandOff>()) {
    m_handOff->frames = this;
    m_showArrived.setSingleShot(true);
    m_showArrived.setTimerType(Qt::PreciseTimer);
    connect(&m_showArrived, &QTimer::timeout, &m_widget, qOverload<>(&QWidget::update));
}

LiveFrames::~LiveFrames() {
    std::lock_guard lock(m_handOff->mutex);
    m_handOff->frames = nullptr;
}

const Scene& LiveFrames::scene() {
    if (!m_sceneCurrent || !m_scene) {
        const FrameInputs in = m_inputs();
        m_scene = std::make_shared<const Scene>(buildScene(in.shown, in.view, in.options));
        m_sceneCurrent = true;
    }
    return *m_scene;
}

void LiveFrames::invalidate() {
    m_sceneCurrent = false;
    invalidateFrame();
}

void LiveFrames::invalidateFrame() {
    if (QImage retired = std::move(m_frame); retired.isDetached()) m_spare = std::move(retired);
    m_frame = QImage();
    ++m_generation; // a frame being drawn off this thread shows the old content
    m_widget.update();
}

void LiveFrames::linesChanged() {
    ++m_content;
    invalidate();
}

void LiveFrames::linesChangedLater() {
    // Frames in flight are still newer than the one on screen, so they are
    // kept: no new generation.
    m_sceneCurrent = false;
    ++m_content;
}

void LiveFrames::showLinesLater() {
    // Nothing on screen changes until the new frame arrives (it repaints
    // then): at a pixel ratio of 2 a repaint now would copy 16 MB for
    // nothing, on a core the frame being drawn needs.
    if (fitsWidget()) queueRender();
    else m_widget.update();
}

void LiveFrames::viewStepped() {
    if (!fitsWidget()) {
        invalidate();
        return;
    }
    // The frame stays: the next paint shows it moved and asks for a new one.
    m_sceneCurrent = false;
    m_widget.update();
}

bool LiveFrames::fitsWidget() const {
    const double ratio = m_widget.devicePixelRatioF();
    return !m_frame.isNull() && m_frame.size() == m_widget.size() * ratio &&
           m_frame.devicePixelRatio() == ratio;
}

bool LiveFrames::isExact() const {
    // The view is asked for here only when a frame fits at all.
    return fitsWidget() && sameView(m_frameView, m_inputs().view) && m_frameContent == m_content;
}

std::shared_ptr<FrameJob> LiveFrames::makeJob(bool mayMove) {
    const FrameInputs in = m_inputs();
    auto job = std::make_shared<FrameJob>();
    // The scene is built with the frame, off this thread, unless it was
    // needed here already (hit tests, points of interest).
    if (m_sceneCurrent && m_scene) job->scene = m_scene;
    else job->request = FrameJob::SceneRequest{in.shown, withLookupsAnswered(in.options, in.shown)};
    job->theme = in.theme;
    job->view = in.view;
    job->ratio = m_widget.devicePixelRatioF();
    job->pixels = m_widget.size() * job->ratio;
    job->dark = in.dark;
    job->paper = paperColour(in.dark);
    // The paper and grid change only with the view, so while lines are typed
    // they come from the last frame's base (when the scene's grid is the
    // same).
    if (m_base.size() == job->pixels && m_base.devicePixelRatio() == job->ratio && m_baseDark == in.dark) {
        job->base = m_base;
        job->baseMinor = m_baseMinor;
        job->baseMajor = m_baseMajor;
    }
    // Paper and grid are kept apart only when the lines change under a
    // resting view (typing, a playing slider); during a pan they never repeat.
    job->keepBase = m_frameSequence > 0 && sameView(m_frameView, in.view);
    // Frames are large (16 MB at a pixel ratio of 2): the memory of one no
    // longer shown is drawn into again instead of being faulted in afresh.
    if (m_spare.size() == job->pixels) job->image = std::move(m_spare);
    m_spare = QImage();
    if (in.options.style == FigureStyle::Screen && in.selected) {
        job->selected = in.selected;
        job->selectedSlot = in.options.seriesOf(*in.selected);
        for (const auto& p : in.interest)
            job->rings.emplace_back(toScreenX(in.view, p.x), toScreenY(in.view, p.y));
    }
    // A pan by whole device pixels over the same lines moves the frame on
    // screen; only what the pan changed is drawn again.
    if (mayMove && fitsWidget() && m_frameScene && m_frameContent == m_content &&
        m_frameView.scale == in.view.scale && !sameView(m_frameView, in.view)) {
        const double sx = toScreenX(in.view, toWorldX(m_frameView, 0)) * job->ratio;
        const double sy = toScreenY(in.view, toWorldY(m_frameView, 0)) * job->ratio;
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
    job->frames = m_resources.frames;
    job->bands = m_resources.bands;
    job->labels = m_resources.labels;
    job->generation = m_generation;
    job->sequence = ++m_sequence;
    job->content = m_content;
    return job;
}

void LiveFrames::adopt(const FrameJob& job) {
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
        m_sceneCurrent = sameView(job.view, m_inputs().view);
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

const QImage& LiveFrames::exactFrame() {
    if (isExact() && !m_framePatched) return m_frame;
    auto job = makeJob();
    job->split = true;
    // Qt's raster engine hands the spans of every fill to the global thread
    // pool unless it already runs on one of the pool's threads. A graph is
    // many thin strokes, and those hand-offs cost more than the drawing
    // (a grid of 80 lines took 20 ms), so the frame is drawn on a pool
    // thread while this one waits.
    QThreadPool* pool = m_resources.frames;
    QSemaphore done;
    if (pool && pool->maxThreadCount() > 0 && pool->tryStart([&] {
            job->draw();
            done.release();
        }))
        done.acquire();
    else job->draw();
    adopt(*job);
    return m_frame;
}

void LiveFrames::queueRender() {
    if (m_rendering || m_renderQueued) return;
    m_renderQueued = true;
    // After this paint has reached the screen: the next frame waits for it.
    // Posted to the widget, whose calls are dropped with it (these frames
    // are part of it).
    QMetaObject::invokeMethod(
        &m_widget, [this] { startRender(); }, Qt::QueuedConnection);
}

void LiveFrames::startRender() {
    m_renderQueued = false;
    if (m_rendering || !fitsWidget() || isExact()) return;
    // Fills painted on this thread are split over the same pool and waited
    // for, so a frame may only take a thread when another one stays free.
    QThreadPool* pool = m_resources.frames;
    if (!pool || pool->maxThreadCount() < 2) {
        exactFrame();
        m_widget.update();
        return;
    }
    auto job = makeJob(true);
    // A frame of ordinary density is done before the interface thread needs
    // the second core much; a denser one would keep it from the moving
    // frame for too long. When only the lines change (a playing slider)
    // nothing moves on screen meanwhile and the interface thread is idle.
    job->split = static_cast<qint64>(job->pixels.width()) * job->pixels.height() <= kLiveSplitPixels ||
                 sameView(m_frameView, m_inputs().view);
    m_rendering = true;
    pool->start([job, handOff = m_handOff] {
        job->draw();
        std::lock_guard lock(handOff->mutex);
        if (LiveFrames* frames = handOff->frames)
            QMetaObject::invokeMethod(
                &frames->m_widget, [frames, job] { frames->renderFinished(job); }, Qt::QueuedConnection);
    });
}

void LiveFrames::renderFinished(const std::shared_ptr<FrameJob>& job) {
    m_rendering = false;
    const double ratio = m_widget.devicePixelRatioF();
    // Dropped when the content changed meanwhile or a newer frame was drawn
    // here (grab, a jump, an edit).
    if (job->generation == m_generation && job->sequence > m_frameSequence &&
        job->pixels == m_widget.size() * ratio && job->ratio == ratio) {
        adopt(*job);
        showArrivedFrame();
        emit frameReady();
    }
    // The view moved on meanwhile: the next frame starts now rather than
    // after another paint, so exact frames follow each other at the pace
    // they are drawn. A moved frame that arrives after the view came to
    // rest is drawn whole now.
    if (fitsWidget() && !isExact()) startRender();
    else if (m_framePatched && !m_inputs().settling) settle();
}

// A frame handed back is painted at once unless the window painted less
// than a refresh ago: the screen shows one paint per refresh, so a second
// one would be work nobody sees, and during a gesture the next step's
// paint shows the frame anyway. At a pixel ratio of 2 a paint takes a
// third of a refresh on the interface thread, which the next frame needs.
void LiveFrames::showArrivedFrame() {
    const QScreen* shown = m_widget.screen();
    const double hz = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    const auto interval = static_cast<qint64>(1e9 / hz);
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.nsecsElapsed() : interval;
    if (since >= interval) {
        m_widget.update();
    } else if (!m_showArrived.isActive()) {
        m_showArrived.start(static_cast<int>((interval - since + 999'999) / 1'000'000));
    }
}

// The view came to rest: its exact frame is on its way, or drawn now; a
// frame made by moving the last one is drawn whole.
void LiveFrames::settle() {
    if (m_rendering || !fitsWidget() || (isExact() && !m_framePatched) || !m_widget.isVisible()) return;
    exactFrame();
    m_widget.update();
}

// The last frame where the current view puts its world, paper where it
// does not reach: a world point shown at p in the frame's view lands where
// the current view shows it.
void LiveFrames::paintMovedFrame(QPainter& painter) {
    const FrameInputs in = m_inputs();
    const Viewport& from = m_frameView;
    const double k = in.view.scale / from.scale;
    const QPointF corner(toScreenX(in.view, toWorldX(from, 0)), toScreenY(in.view, toWorldY(from, 0)));
    const QRectF target(corner, QSizeF(from.width * k, from.height * k));
    const QColor paper = paperColour(in.dark);
    const QRect rect = m_widget.rect();
    // Far zooms leave nothing worth scaling; the next frame is on its way.
    if (!(k > 1.0 / 32 && k < 32) || !target.intersects(QRectF(rect))) {
        painter.fillRect(rect, paper);
        return;
    }
    const QRect inner(
        QPoint(static_cast<int>(std::ceil(target.left())), static_cast<int>(std::ceil(target.top()))),
        QPoint(static_cast<int>(std::floor(target.right())) - 1,
               static_cast<int>(std::floor(target.bottom())) - 1));
    const QRegion uncovered = QRegion(rect).subtracted(QRegion(inner));
    if (!uncovered.isEmpty()) {
        painter.save();
        painter.setClipRegion(uncovered);
        painter.fillRect(rect, paper);
        painter.restore();
    }
    // Blended although the frame is opaque: a Source copy measured slower
    // at a pixel ratio of 2 while the pool draws the next frame.
    if (k == 1) painter.drawImage(corner, m_frame);
    else painter.drawImage(target, m_frame);
}

void LiveFrames::paintShown(QPainter& painter) {
    if (fitsWidget() && !isExact()) {
        paintMovedFrame(painter);
        queueRender();
    } else {
        // The frame is drawn at the screen's pixel ratio, so it stays sharp.
        // A moved frame stays on screen until the view rests.
        painter.drawImage(QPointF(0, 0), isExact() ? m_frame : exactFrame());
    }
}

void LiveFrames::painted() {
    m_sincePaint.start();
    m_showArrived.stop(); // this paint shows the newest frame
}

} // namespace graph
