// The scene and the drawn frame are cached between paints: expose events,
// hovering and the zoom box repaint from them without re-sampling any
// curve. The selected curve's emphasis and rings are part of the frame;
// what follows the pointer is painted over it on every paint. During a pan
// or zoom, frames are drawn on a pool thread from copies while the screen
// shows the last one moved; scenes are still built on this thread only. A
// pan by whole device pixels makes its frame from the last one moved,
// drawing only what the pan changed, and the view at rest is drawn whole.
#include "graph/qt/graph_view.h"

#include "graph/interaction/pen_path.h"
#include "graph/qt/frame_job.h"
#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/scene/polyline_simplify.h"
#include "graph/scene/shown_complex.h"
#include "graph/style/colour.h"
#include "graph/style/palette_tokens.h"
#include "graph/style/record_paint.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QSemaphore>
#include <QThreadPool>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>

namespace graph {

namespace {

// The graphables not hidden by their line's look or folder.
engine::Graphables notHidden(const engine::Graphables& all, const SceneOptions& options) {
    engine::Graphables out;
    for (const auto& g : all)
        if (!options.isHidden(g.id)) out.push_back(g);
    return out;
}

ThemeMode modeOf(bool dark) {
    return dark ? ThemeMode::Dark : ThemeMode::Light;
}

QColor qColour(const Colour& c) {
    QColor q(c.r, c.g, c.b);
    q.setAlphaF(static_cast<float>(std::clamp(c.alpha, 0.0, 1.0)));
    return q;
}

std::optional<QColor> qColour(const std::string& css) {
    auto c = parseColour(css);
    if (!c) return std::nullopt;
    return qColour(*c);
}

QColor paperColour(bool dark) {
    return qColour(screenColours(modeOf(dark)).paper).value_or(QColor(Qt::white));
}

QColor accentColour(bool dark) {
    return qColour(tokenColour(Token::Accent, dark));
}

bool sameView(const Viewport& a, const Viewport& b) {
    return a.cx == b.cx && a.cy == b.cy && a.scale == b.scale && a.width == b.width && a.height == b.height;
}

// Rings are drawn where the points are; nothing else of them is in the frame.
bool sameRings(const std::vector<PointOfInterest>& a, const std::vector<PointOfInterest>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const PointOfInterest& p, const PointOfInterest& q) { return p.x == q.x && p.y == q.y; });
}

bool isExplicit(const engine::Graphable& g) {
    const auto* curve = g.as<engine::CurveGraph>();
    return curve && curve->dir == engine::CurveDir::Y;
}

// The names the gesture machine knows keys by; empty for every other key.
std::string keyName(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
        return "ArrowLeft";
    case Qt::Key_Right:
        return "ArrowRight";
    case Qt::Key_Up:
        return "ArrowUp";
    case Qt::Key_Down:
        return "ArrowDown";
    case Qt::Key_Plus:
        return "+";
    case Qt::Key_Equal:
        return "=";
    case Qt::Key_Minus:
        return "-";
    case Qt::Key_0:
        return "0";
    case Qt::Key_V:
        return "v";
    case Qt::Key_D:
        return "d";
    case Qt::Key_P:
        return "p";
    case Qt::Key_Escape:
        return "Escape";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "Enter";
    case Qt::Key_Delete:
        return "Delete";
    case Qt::Key_Backspace:
        return "Backspace";
    default:
        return {};
    }
}

PointerInput pointerOf(const QMouseEvent& event) {
    PointerInput p;
    p.x = event.position().x();
    p.y = event.position().y();
    p.shift = event.modifiers() & Qt::ShiftModifier;
    p.primary = event.button() == Qt::LeftButton ||
                (event.button() == Qt::NoButton && (event.buttons() & Qt::LeftButton));
    return p;
}

// Touch screens reach the view as touch events; the mouse events Qt makes
// up from them would count every finger twice.
bool fromTouch(const QMouseEvent& event) {
    return event.device() && event.device()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

// While the view moves, a frame takes a second pool thread only up to this size.
constexpr qint64 kLiveSplitPixels = 1'600'000;

// Hands finished frames back to the view while it exists; the view clears
// `view` under the lock when it is destroyed, and Qt drops calls already
// posted to it.
struct GraphView::HandOff {
    std::mutex mutex;
    GraphView* view = nullptr;
};

GraphView::GraphView(const engine::LineProgram& program, QWidget* parent)
    : QWidget(parent), m_program(program), m_theme(screenTheme(ThemeMode::Light)),
      m_handOff(std::make_shared<HandOff>()) {
    m_handOff->view = this;
    m_options.style = FigureStyle::Screen;
    setAttribute(Qt::WA_OpaquePaintEvent); // the paper colour covers every pixel
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true); // hover: trace, readout, ghost point, cursor
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_view.width = width();
    m_view.height = height();
    m_context.view = m_view;
    m_context.graphables = &m_shown;
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_interestStale) recomputeInterest();
        settleFrame();
    });
}

GraphView::~GraphView() {
    std::lock_guard lock(m_handOff->mutex);
    m_handOff->view = nullptr;
}

// ---- inputs from the application ------------------------------------------

void GraphView::setOptions(SceneOptions options) {
    m_options = std::move(options);
    m_context.style = m_options.style;
    m_shownCurrent = false;
    invalidate();
    updateKnobs();
    recomputeInterest();
}

void GraphView::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    m_theme = screenTheme(modeOf(dark));
    // Custom colours are lightened in dark mode, so the scene changes too.
    invalidate();
}

void GraphView::refresh() {
    m_shownCurrent = false;
    ++m_content;
    invalidate();
    updateKnobs();
    recomputeInterest();
}

void GraphView::refreshAnimated() {
    // A playing slider: the frame on screen stays until the one for the new
    // lines is drawn off this thread (frames in flight are still newer than
    // it, so they are kept: no new generation).
    if (!frameFitsWidget()) {
        refresh();
        return;
    }
    m_shownCurrent = false;
    m_sceneCurrent = false;
    ++m_content;
    updateKnobs();
    recomputeInterest();
    // Nothing on screen changes until the new frame arrives (it repaints
    // then): at a pixel ratio of 2 a repaint now would copy 16 MB for
    // nothing, on a core the frame being drawn needs.
    if (frameFitsWidget())
        queueRender();
    else
        update();
}

void GraphView::setViewport(const Viewport& view) {
    Viewport sized = view;
    sized.width = m_view.width;
    sized.height = m_view.height;
    applyView(sized);
}

void GraphView::resetView() {
    setViewport(Viewport{});
}

void GraphView::zoomBy(double factor) {
    if (!(factor > 0)) return;
    // The buttons are pressed in runs like wheel notches.
    applyView(zoomAt(m_view, factor, m_view.width / 2, m_view.height / 2), ViewStep::Gesture);
}

bool GraphView::canFit() const {
    // Whether anything fitGraph reads is shown; cheap enough for every step of a pan.
    updateShown();
    for (const engine::Graphable& g : m_shown)
        switch (g.kind()) {
        case engine::GraphableKind::Curve:
        case engine::GraphableKind::Parametric:
        case engine::GraphableKind::Polar:
        case engine::GraphableKind::Point:
        case engine::GraphableKind::Scatter:
            return true;
        default:
            break;
        }
    return false;
}

void GraphView::fitToGraph() {
    updateShown();
    if (auto view = fitGraph(m_shown, m_view)) applyView(*view);
}

const Scene& GraphView::scene() {
    if (!m_sceneCurrent || !m_scene) {
        updateShown();
        m_scene = std::make_shared<const Scene>(buildScene(m_shown, m_view, m_options));
        m_sceneCurrent = true;
    }
    return *m_scene;
}

void GraphView::setSelected(std::optional<std::string> id) {
    if (id == m_context.selected) return;
    const engine::Graphables visible = notHidden(m_program.graphables(), m_options);
    const auto complexBefore = shownComplex(visible, m_context.selected);
    m_context.selected = std::move(id);
    m_pinned.reset();
    if (shownComplex(visible, m_context.selected) != complexBefore) {
        // Selecting a complex function colours the plane with it.
        m_shownCurrent = false;
        invalidate();
    } else {
        invalidateFrame();
    }
    updateKnobs();
    recomputeInterest();
}

void GraphView::setTool(GraphTool tool) {
    if (tool == m_gestures.tool()) return;
    GestureActions actions = m_gestures.setTool(tool, context(false));
    const bool announced = std::any_of(actions.begin(), actions.end(), [](const GestureAction& a) {
        return std::holds_alternative<ToolChange>(a);
    });
    perform(actions);
    if (!announced) {
        updateKnobs();
        recomputeInterest();
        emit toolChanged();
    }
    update();
}

void GraphView::setBoxZoomArmed(bool armed) {
    if (armed == m_context.boxZoomArmed) return;
    m_context.boxZoomArmed = armed;
    emit boxZoomChanged(armed);
}

void GraphView::finishPen() {
    perform(m_gestures.finishPen(context(false)));
    update();
}

void GraphView::setSourceLookup(std::function<std::optional<std::string>(const std::string&)> lookup) {
    m_context.source = std::move(lookup);
    updateKnobs();
    update();
}

void GraphView::setActionHandler(std::function<void(const GestureAction&)> handler) {
    m_actions = std::move(handler);
}

void GraphView::setPinned(std::optional<std::size_t> index) {
    if (index && *index >= m_context.interest.size()) index.reset();
    if (index == m_pinned) return;
    m_pinned = index;
    emit hoverChanged(); // the tip follows the pinned point
}

std::optional<std::size_t> GraphView::hoveredInterest() const {
    auto hover = m_gestures.hoverPoint();
    if (!hover || m_options.style != FigureStyle::Screen) return std::nullopt;
    std::optional<std::size_t> best;
    double bestDistance = kPinRadius;
    for (std::size_t i = 0; i < m_context.interest.size(); ++i) {
        const auto& p = m_context.interest[i];
        double d = std::hypot(toScreenX(m_view, p.x) - hover->x, toScreenY(m_view, p.y) - hover->y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::optional<WorldPoint> GraphView::tracePoint() const {
    if (m_options.style != FigureStyle::Screen) return std::nullopt;
    return m_gestures.trace(m_context);
}

std::optional<WorldPoint> GraphView::hoverWorld() const {
    if (auto trace = tracePoint()) return trace;
    if (auto hover = m_gestures.hoverPoint()) return toWorld(m_view, hover->x, hover->y);
    return std::nullopt;
}

void GraphView::setAccessibleTexts(const QString& name, const QString& description) {
    setAccessibleName(name);
    setAccessibleDescription(description);
}

void GraphView::settleNow() {
    if (m_interestStale) recomputeInterest();
}

// ---- state -----------------------------------------------------------------

void GraphView::updateShown() const {
    if (m_shownCurrent) return;
    m_shown = withShownComplex(notHidden(m_program.graphables(), m_options), m_context.selected);
    m_shownCurrent = true;
}

void GraphView::updateKnobs() {
    m_knobs.clear();
    if (!m_context.selected || !m_context.source || m_options.style != FigureStyle::Screen) return;
    updateShown();
    auto it = std::find_if(m_shown.begin(), m_shown.end(),
                           [&](const engine::Graphable& g) { return g.id == *m_context.selected; });
    if (it == m_shown.end() || it->kind() != engine::GraphableKind::Shape) return;
    auto source = m_context.source(*m_context.selected);
    if (!source || !isDraggableShape(*source, m_shown)) return;
    m_knobs = shapeKnobs(*source, m_shown);
}

const GestureContext& GraphView::context(bool needScene) {
    updateShown();
    m_context.view = m_view;
    m_context.style = m_options.style;
    m_context.graphables = &m_shown;
    if (needScene) scene();
    m_context.scene = m_scene.get();
    return m_context;
}

void GraphView::scheduleInterest() {
    m_interestStale = true;
    m_settle.start();
}

void GraphView::recomputeInterest() {
    m_settle.stop();
    m_interestStale = false;
    updateShown();
    const GraphTool tool = m_gestures.tool();
    const bool exam = m_options.style == FigureStyle::Exam;
    const auto& selected = m_context.selected;

    std::vector<PointOfInterest> interest;
    if (selected) interest = findPointsOfInterest(m_shown, m_view, *selected);

    std::vector<PointOfInterest> snap;
    if (tool == GraphTool::Point) {
        int explicitCurves = 0;
        for (const auto& g : m_shown) {
            if (!isExplicit(g)) continue;
            if (++explicitCurves > 8) break;
            auto found = findPointsOfInterest(m_shown, m_view, g.id);
            snap.insert(snap.end(), found.begin(), found.end());
        }
    }

    std::vector<Crossing> crossings;
    const bool wantCrossings = tool != GraphTool::Pen && (tool == GraphTool::Point || (selected && !exam));
    if (wantCrossings) crossings = findCrossings(scene(), m_shown, m_view, selected);

    // The pinned point stays pinned while it is still found.
    if (m_pinned && *m_pinned < m_context.interest.size()) {
        const PointOfInterest old = m_context.interest[*m_pinned];
        m_pinned.reset();
        for (std::size_t i = 0; i < interest.size(); ++i)
            if (interest[i].kind == old.kind && interest[i].ids == old.ids &&
                std::abs(interest[i].x - old.x) <= 1e-7 * std::max(1.0, std::abs(old.x))) {
                m_pinned = i;
                break;
            }
    } else {
        m_pinned.reset();
    }

    // The frame drawn while the view moved already has the same rings.
    const bool ringsMoved = !sameRings(m_context.interest, interest);
    m_context.interest = std::move(interest);
    m_context.snapInterest = std::move(snap);
    m_context.crossings = std::move(crossings);
    if (ringsMoved) invalidateFrame();
    emit interestChanged();
}

void GraphView::applyView(const Viewport& view, ViewStep step) {
    if (sameView(view, m_view)) return;
    m_view = view;
    m_context.view = view;
    if (step == ViewStep::Gesture && frameFitsWidget()) {
        // The frame stays: the next paint shows it moved and asks for a new one.
        m_sceneCurrent = false;
        update();
    } else {
        invalidate();
    }
    scheduleInterest();
    emit viewportChanged();
}

void GraphView::invalidate() {
    m_sceneCurrent = false;
    invalidateFrame();
}

void GraphView::invalidateFrame() {
    if (QImage retired = std::move(m_frame); retired.isDetached()) m_spare = std::move(retired);
    m_frame = QImage();
    ++m_generation; // a frame being drawn off this thread shows the old content
    update();
}

void GraphView::perform(const GestureActions& actions) {
    for (const auto& action : actions) {
        std::visit(
            [&](const auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, ViewChange>) {
                    Viewport sized = a.view;
                    sized.width = m_view.width;
                    sized.height = m_view.height;
                    applyView(sized, ViewStep::Gesture);
                } else if constexpr (std::is_same_v<T, SelectLine>) {
                    if (a.id != m_context.selected) {
                        setSelected(a.id);
                        emit selectionChanged();
                    }
                } else if constexpr (std::is_same_v<T, PinInterest>) {
                    setPinned(a.index);
                } else if constexpr (std::is_same_v<T, ToolChange>) {
                    updateKnobs();
                    recomputeInterest();
                    emit toolChanged();
                } else if constexpr (std::is_same_v<T, BoxZoomChange>) {
                    setBoxZoomArmed(a.armed);
                } else {
                    if (m_actions) m_actions(action);
                }
            },
            action);
    }
}

// ---- drawing ---------------------------------------------------------------

std::optional<QColor> GraphView::selectedColour(const Scene& drawn) const {
    if (!m_context.selected) return std::nullopt;
    for (const auto& curve : drawn.curves)
        if (curve.id == *m_context.selected) return qColour(curveColour(curve, drawn.style, m_theme));
    if (m_theme.curves.empty()) return std::nullopt;
    const int slot = m_options.seriesOf(*m_context.selected);
    const auto n = static_cast<int>(m_theme.curves.size());
    return qColour(m_theme.curves[static_cast<std::size_t>(((slot % n) + n) % n)]);
}

bool GraphView::frameFitsWidget() const {
    const double ratio = devicePixelRatioF();
    return !m_frame.isNull() && m_frame.size() == size() * ratio && m_frame.devicePixelRatio() == ratio;
}

bool GraphView::isFrameExact() const {
    return frameFitsWidget() && sameView(m_frameView, m_view) && m_frameContent == m_content;
}

std::shared_ptr<FrameJob> GraphView::makeJob(bool mayMove) {
    const Scene& drawn = scene();
    auto job = std::make_shared<FrameJob>();
    job->scene = m_scene;
    job->theme = m_theme;
    job->view = m_view;
    job->ratio = devicePixelRatioF();
    job->pixels = size() * job->ratio;
    job->dark = m_dark;
    job->paper = paperColour(m_dark);
    // The paper and grid change only with the view, so while lines are typed
    // they come from the last frame's base. A complex colouring belongs to
    // the lines and keeps the base from being reused.
    if (!drawn.image && m_base.size() == job->pixels && m_base.devicePixelRatio() == job->ratio &&
        m_baseDark == m_dark && m_baseMinor == drawn.gridMinor && m_baseMajor == drawn.gridMajor)
        job->base = m_base;
    // Paper and grid are kept apart only when the lines change under a
    // resting view (typing, a playing slider); during a pan they never repeat.
    job->keepBase = !drawn.image && m_frameSequence > 0 && sameView(m_frameView, m_view);
    // Frames are large (16 MB at a pixel ratio of 2): the memory of one no
    // longer shown is drawn into again instead of being faulted in afresh.
    if (m_spare.size() == job->pixels) job->image = std::move(m_spare);
    m_spare = QImage();
    if (drawn.style == FigureStyle::Screen && m_context.selected) {
        job->emphasis.width = drawn.width;
        job->emphasis.height = drawn.height;
        job->emphasis.style = drawn.style;
        for (const auto& curve : drawn.curves)
            if (curve.id == *m_context.selected && hasDrawing(curve)) {
                CurveRecord wider = curve;
                wider.width = curveWidth(curve, m_theme) + 2;
                wider.weight.reset();
                job->emphasis.curves.push_back(std::move(wider));
            }
        job->ringColour = selectedColour(drawn);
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
    // After this paint has reached the screen: the scene build waits for it.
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
        update();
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
        paintShown(painter);
    } else {
        painter.drawImage(QPointF(0, 0), frame());
        paintOverlays(painter);
    }
}

// ---- events ----------------------------------------------------------------

void GraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Viewport sized = m_view;
    sized.width = width();
    sized.height = height();
    applyView(sized);
}

void GraphView::afterPointerEvent(const std::optional<ScreenPoint>& hoverBefore) {
    const GraphCursor wanted = m_gestures.cursor(m_context);
    switch (wanted) {
    case GraphCursor::Default:
        setCursor(m_gestures.tool() == GraphTool::Select ? Qt::OpenHandCursor : Qt::ArrowCursor);
        break;
    case GraphCursor::Move:
        setCursor(Qt::SizeAllCursor);
        break;
    case GraphCursor::Crosshair:
        setCursor(Qt::CrossCursor);
        break;
    case GraphCursor::Grabbing:
        setCursor(Qt::ClosedHandCursor);
        break;
    }
    auto hover = m_gestures.hoverPoint();
    const bool moved = hover.has_value() != hoverBefore.has_value() ||
                       (hover && (hover->x != hoverBefore->x || hover->y != hoverBefore->y));
    if (moved) emit hoverChanged();
    update();
}

void GraphView::wheelEvent(QWheelEvent* event) {
    WheelInput input;
    input.angleY = event->angleDelta().y();
    input.pixelY = event->pixelDelta().y();
    input.linesPerNotch = QApplication::wheelScrollLines();
    const QPointF at = event->position();
    perform(m_gestures.wheel(input, at.x(), at.y(), context(false)));
    event->accept(); // the surrounding page must not scroll
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return event->ignore();
    const auto before = m_gestures.hoverPoint();
    perform(m_gestures.press(pointerOf(*event), context(true)));
    afterPointerEvent(before);
    event->accept();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return event->ignore();
    const auto before = m_gestures.hoverPoint();
    PointerInput p = pointerOf(*event);
    if (event->buttons() == Qt::NoButton) {
        m_gestures.hover(p);
    } else {
        perform(m_gestures.move(p, context(false)));
    }
    afterPointerEvent(before);
    event->accept();
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return event->ignore();
    const auto before = m_gestures.hoverPoint();
    perform(m_gestures.release(pointerOf(*event), context(true)));
    afterPointerEvent(before);
    event->accept();
}

void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return event->ignore();
    const auto before = m_gestures.hoverPoint();
    perform(m_gestures.doubleClick(pointerOf(*event), context(true)));
    afterPointerEvent(before);
    event->accept();
}

void GraphView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    const bool hadHover = m_gestures.hoverPoint().has_value();
    m_gestures.leave();
    if (hadHover) emit hoverChanged();
    update();
}

void GraphView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void GraphView::keyPressEvent(QKeyEvent* event) {
    KeyInput k;
    k.key = keyName(*event);
    k.shift = event->modifiers() & Qt::ShiftModifier;
    k.ctrlAltMeta = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool handled = false;
    if (!k.key.empty()) perform(m_gestures.key(k, context(false), &handled));
    if (!handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    afterPointerEvent(m_gestures.hoverPoint());
    event->accept();
}

bool GraphView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        touchEvent(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchCancel:
        m_gestures.cancel();
        update();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void GraphView::touchEvent(QTouchEvent* event) {
    const auto before = m_gestures.hoverPoint();
    for (const QEventPoint& point : event->points()) {
        PointerInput p;
        p.id = point.id();
        p.x = point.position().x();
        p.y = point.position().y();
        p.shift = event->modifiers() & Qt::ShiftModifier;
        p.touch = true;
        p.primary = true;
        switch (point.state()) {
        case QEventPoint::Pressed:
            perform(m_gestures.press(p, context(true)));
            break;
        case QEventPoint::Updated:
            perform(m_gestures.move(p, context(false)));
            break;
        case QEventPoint::Released:
            perform(m_gestures.release(p, context(true)));
            break;
        default:
            break;
        }
    }
    afterPointerEvent(before);
    event->accept();
}

} // namespace graph
