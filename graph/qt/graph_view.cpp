// The view's inputs, state and events. What it shows is kept by its
// LiveFrames between paints, so expose events, hovering and the zoom box
// repaint without re-sampling any curve; the view tells it what changed.
#include "graph/qt/graph_view.h"

#include "engine/support/visit.h"
#include "graph/scene/shown_complex.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

// The graphables not hidden by their line's look or folder.
engine::Graphables notHidden(const engine::Graphables& all, const SceneOptions& options) {
    // Keeps the program's order, so the first match for an id further down is the same one as in
    // the program.
    engine::Graphables out;
    for (const auto& g : all)
        if (!options.isHidden(g.id)) out.push_back(g);
    return out;
}

ThemeMode modeOf(bool dark) { return dark ? ThemeMode::Dark : ThemeMode::Light; }

// Rings are drawn where the points are; nothing else of them is in the frame.
bool sameRings(const std::vector<PointOfInterest>& a, const std::vector<PointOfInterest>& b) {
    // With both ends given, lists of different length compare unequal rather than reading past the
    // shorter one. Order counts too, and the coordinates must match exactly.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const PointOfInterest& p, const PointOfInterest& q) { return p.x == q.x && p.y == q.y; });
}

// A curve whose direction is Y; recomputeInterest() searches a limited number of these for the
// Point tool to snap to.
bool isExplicit(const engine::Graphable& g) {
    const auto* curve = g.as<engine::CurveGraph>();
    return curve && curve->dir == engine::CurveDir::Y;
}

// The names the gesture machine knows keys by; empty for every other key.
std::string keyName(const QKeyEvent& event) {
    // Qt reports a letter key by the same code with or without Shift, so both v and V give "v";
    // Shift travels separately in KeyInput. An empty result makes keyPressEvent() pass the event
    // on to the base class.
    switch (event.key()) {
    case Qt::Key_Left: return "ArrowLeft";
    case Qt::Key_Right: return "ArrowRight";
    case Qt::Key_Up: return "ArrowUp";
    case Qt::Key_Down: return "ArrowDown";
    case Qt::Key_Plus: return "+";
    case Qt::Key_Equal: return "=";
    case Qt::Key_Minus: return "-";
    case Qt::Key_0: return "0";
    case Qt::Key_V: return "v";
    case Qt::Key_D: return "d";
    case Qt::Key_P: return "p";
    case Qt::Key_Escape: return "Escape";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "Enter";
    case Qt::Key_Delete: return "Delete";
    case Qt::Key_Backspace: return "Backspace";
    default: return {};
    }
}

PointerInput pointerOf(const QMouseEvent& event) {
    PointerInput p;
    p.x = event.position().x();
    p.y = event.position().y();
    p.shift = event.modifiers() & Qt::ShiftModifier;
    // On a press or release button() names the button that changed, while on a move it is NoButton
    // and the held buttons decide. Dragging with the left button held is therefore primary, and
    // pressing the right one during that drag is not.
    p.primary = event.button() == Qt::LeftButton ||
                (event.button() == Qt::NoButton && (event.buttons() & Qt::LeftButton));
    return p;
}

// Touch screens reach the view as touch events; the mouse events Qt makes
// up from them would count every finger twice.
bool fromTouch(const QMouseEvent& event) {
    // The device is checked for null before its type is read.
    return event.device() && event.device()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

// Draws on Qt's global pool without a work pool or label caches, so the sharing and the reuse of
// labels that those provide are off.
GraphView::GraphView(const engine::LineProgram& program, QWidget* parent)
    : GraphView(program, FrameResources{QThreadPool::globalInstance(), nullptr, nullptr}, parent) {}

// The frames hold a callback instead of the inputs themselves, so frameInputs() reads the members
// as they are when a frame asks for them.
GraphView::GraphView(const engine::LineProgram& program, FrameResources resources, QWidget* parent)
    : QWidget(parent), m_program(program), m_theme(screenTheme(ThemeMode::Light)),
      m_frames(*this, std::move(resources), [this] { return frameInputs(); }) {
    m_options.style = FigureStyle::Screen;
    // This margin and the pool below belong to the view, not to the application's options;
    // setOptions() has to put both back after replacing the struct.
    m_options.sampleBeyond = kSampleBeyond;
    m_options.pool = m_frames.bands();
    setAttribute(Qt::WA_OpaquePaintEvent); // the paper colour covers every pixel
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true); // hover: trace, readout, ghost point, cursor
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_view.width = width();
    m_view.height = height();
    m_context.view = m_view;
    // The pointer stays good for the life of the view, because updateShown() assigns into the same
    // member instead of replacing it.
    m_context.graphables = &m_shown;
    connect(&m_frames, &LiveFrames::frameReady, this, &GraphView::frameReady);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    // Runs once the view has been still for kSettleMs. The points come first, since new rings may
    // invalidate the frame that settle() then deals with.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_interestStale) recomputeInterest();
        m_frames.settle();
    });
}

GraphView::~GraphView() = default;

// ---- inputs from the application ------------------------------------------

void GraphView::setOptions(SceneOptions options) {
    // The new options may hide other lines or change the figure style, so the shown list, the
    // frame, the knobs and the points are all worked out again. The context's style is set before
    // any of them is.
    m_options = std::move(options);
    m_options.sampleBeyond = kSampleBeyond;
    m_options.pool = m_frames.bands();
    m_context.style = m_options.style;
    m_shownCurrent = false;
    m_frames.invalidate();
    updateKnobs();
    recomputeInterest();
}

void GraphView::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    m_theme = screenTheme(modeOf(dark));
    // Custom colours are lightened in dark mode, so the scene changes too.
    m_frames.invalidate();
}

// To be called when the lines of the program have changed: the view holds a reference to it and
// notices nothing by itself. The flag is cleared first so that the knobs and points below read the
// new lines.
void GraphView::refresh() {
    m_shownCurrent = false;
    m_frames.linesChanged();
    updateKnobs();
    recomputeInterest();
}

void GraphView::refreshAnimated() {
    // A playing slider: the frame on screen stays until the one for the new
    // lines is drawn off this thread (frames in flight are still newer than
    // it, so they are kept: no new generation).
    if (!m_frames.fitsWidget()) {
        // The frame on screen cannot stand in when it does not fit the widget, so this step takes
        // the full refresh.
        refresh();
        return;
    }
    m_shownCurrent = false;
    m_frames.linesChangedLater();
    updateKnobs();
    recomputeInterest();
    // Asked for last, when the knobs and points already belong to the new lines.
    m_frames.showLinesLater();
}

// Takes the range from the caller but keeps the widget's own size, so a view saved at another size
// can be passed in. A default Viewport, as in resetView(), works for the same reason.
void GraphView::setViewport(const Viewport& view) {
    Viewport sized = view;
    sized.width = m_view.width;
    sized.height = m_view.height;
    applyView(sized);
}

void GraphView::resetView() { setViewport(Viewport{}); }

void GraphView::zoomBy(double factor) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors. The zoom keeps the middle of the widget in place: at 800 by 600 that is the point
    // (400, 300).
    if (!(factor > 0)) return;
    // The buttons are pressed in runs like wheel notches.
    applyView(zoomAt(m_view, factor, m_view.width / 2, m_view.height / 2), ViewStep::Gesture);
}

bool GraphView::canFit() const {
    // Whether anything fitGraph reads is shown; cheap enough for every step of a pan.
    updateShown();
    // The first graphable of a listed kind ends the search. The break under default leaves the
    // switch, not the loop, so other kinds are passed over.
    for (const engine::Graphable& g : m_shown) switch (g.kind()) {
        case engine::GraphableKind::Curve:
        case engine::GraphableKind::Parametric:
        case engine::GraphableKind::Polar:
        case engine::GraphableKind::Point:
        case engine::GraphableKind::Scatter: return true;
        default: break;
        }
    return false;
}

// The view stays as it is when fitGraph() finds nothing to fit.
void GraphView::fitToGraph() {
    updateShown();
    if (auto view = fitGraph(m_shown, m_view)) applyView(*view);
}

const Scene& GraphView::scene() { return m_frames.scene(); }

void GraphView::setSelected(std::optional<std::string> id) {
    if (id == m_context.selected) return;
    // Taken from the program and not from m_shown, which already went through withShownComplex()
    // for the old selection. Comparing shownComplex() before and after tells whether the scene
    // itself changes or just the emphasis and rings.
    const engine::Graphables visible = notHidden(m_program.graphables(), m_options);
    const auto complexBefore = shownComplex(visible, m_context.selected);
    m_context.selected = std::move(id);
    // A pin is an index into the old selection's points and would mean another point in the new
    // list.
    m_pinned.reset();
    if (shownComplex(visible, m_context.selected) != complexBefore) {
        // Selecting a complex function colours the plane with it.
        m_shownCurrent = false;
        m_frames.invalidate();
    } else {
        // The same scene still serves; the frame is drawn again for the other emphasis and rings.
        m_frames.invalidateFrame();
    }
    updateKnobs();
    recomputeInterest();
}

void GraphView::setTool(GraphTool tool) {
    if (tool == m_gestures.tool()) return;
    GestureActions actions = m_gestures.setTool(tool, context(false));
    // The gesture machine may report the switch as a ToolChange, and performOnView() then updates
    // the knobs and points and emits toolChanged(). The flag keeps the code below from doing that
    // a second time.
    const bool announced = std::any_of(actions.begin(), actions.end(), [](const GestureAction& a) {
        return actionAs<ToolChange>(a) != nullptr;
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
    // Returning early keeps the signal to real changes, so a button connected both ways does not
    // loop.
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
    // Knobs are made from the line's source text, so a new lookup can bring them up or take them
    // away.
    updateKnobs();
    update();
}

void GraphView::setActionHandler(std::function<void(const WorksheetAction&)> handler) {
    m_actions = std::move(handler);
}

void GraphView::setPinned(std::optional<std::size_t> index) {
    // An index past the end counts as no pin: with three points, 3 becomes none. This comes before
    // the comparison, so a bad index while nothing is pinned emits nothing.
    if (index && *index >= m_context.interest.size()) index.reset();
    if (index == m_pinned) return;
    m_pinned = index;
    emit hoverChanged(); // the tip follows the pinned point
}

std::optional<std::size_t> GraphView::hoveredInterest() const {
    auto hover = m_gestures.hoverPoint();
    if (!hover || m_options.style != FigureStyle::Screen) return std::nullopt;
    std::optional<std::size_t> best;
    // The limit starts at the pin radius and shrinks to each nearer point, so one pass finds the
    // nearest. A point exactly on the radius counts, and of two equally near points the later one
    // wins.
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

// Reads the context as last refreshed, because a const method cannot go through context().
std::optional<WorldPoint> GraphView::tracePoint() const {
    if (m_options.style != FigureStyle::Screen) return std::nullopt;
    return m_gestures.trace(m_context);
}

std::optional<WorldPoint> GraphView::hoverWorld() const {
    // A traced point on a curve goes before the bare pointer position; with neither there is no
    // readout.
    if (auto trace = tracePoint()) return trace;
    if (auto hover = m_gestures.hoverPoint()) return toWorld(m_view, hover->x, hover->y);
    return std::nullopt;
}

void GraphView::setAccessibleTexts(const QString& name, const QString& description) {
    setAccessibleName(name);
    setAccessibleDescription(description);
}

// For callers that need the points of the current view without waiting for the timer; it does
// nothing when they are up to date.
void GraphView::settleNow() {
    if (m_interestStale) recomputeInterest();
}

// ---- state -----------------------------------------------------------------

void GraphView::updateShown() const {
    // The list is rebuilt on demand, not at each change. Whoever changes the lines, the options or
    // the complex function shown must clear m_shownCurrent, or the old list stays in use.
    if (m_shownCurrent) return;
    m_shown = withShownComplex(notHidden(m_program.graphables(), m_options), m_context.selected);
    m_shownCurrent = true;
}

void GraphView::updateKnobs() {
    // Cleared before the checks, so each early return leaves no knobs. They appear when the
    // selected line is shown, is a shape, has source text and can be dragged, and the style is
    // Screen.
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

// Brings the shared context up to date before it goes to the gesture machine. Presses, releases
// and double clicks ask for the scene of the current view; moves, the wheel and keys make do with
// the last one, which keeps them quick.
const GestureContext& GraphView::context(bool needScene) {
    updateShown();
    m_context.view = m_view;
    m_context.style = m_options.style;
    m_context.graphables = &m_shown;
    // Must come before lastScene() is read, so that the context gets the scene brought up to date
    // here.
    if (needScene) scene();
    m_context.scene = m_frames.lastScene();
    return m_context;
}

void GraphView::scheduleInterest() {
    m_interestStale = true;
    // Starting a running timer restarts it, so a run of view steps leads to one search, kSettleMs
    // after the last of them.
    m_settle.start();
}

// Works out three lists from the shown lines and the view: the selected curve's points, the points
// to snap to and the crossings. It covers any search still pending, so the timer is stopped and
// the stale mark cleared first.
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
            // The ninth such curve ends the loop, so at most eight are searched however many are
            // shown.
            if (++explicitCurves > 8) break;
            auto found = findPointsOfInterest(m_shown, m_view, g.id);
            snap.insert(snap.end(), found.begin(), found.end());
        }
    }

    std::vector<Crossing> crossings;
    // The Point tool wants crossings in any style and the Pen in none. Other tools want them for a
    // selected line outside the Exam style. When they are not wanted, scene() is not asked for
    // here either.
    const bool wantCrossings = tool != GraphTool::Pen && (tool == GraphTool::Point || (selected && !exam));
    if (wantCrossings) crossings = findCrossings(scene(), m_shown, m_view, selected);

    // The pinned point stays pinned while it is still found.
    if (m_pinned && *m_pinned < m_context.interest.size()) {
        // Copied out because the index refers to the old list, and the same point may sit
        // elsewhere in the new one. A match needs the same kind, the same ids and nearly the same
        // x: within 1e-7 for x = 0.5, but within 2e-4 for x = 2000.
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
    // Replaced after the pin and the rings have been compared with the old list, and before the
    // frame is invalidated, so that frameInputs() hands out the new points.
    m_context.interest = std::move(interest);
    m_context.snapInterest = std::move(snap);
    m_context.crossings = std::move(crossings);
    if (ringsMoved) m_frames.invalidateFrame();
    emit interestChanged();
}

void GraphView::applyView(const Viewport& view, ViewStep step) {
    // Changes of range and size come through here. An equal view stops at once, so it neither
    // restarts the timer nor emits viewportChanged().
    if (sameView(view, m_view)) return;
    m_view = view;
    m_context.view = view;
    // A gesture step is reported as such to the frames, while a jump or a resize invalidates what
    // they hold. In both cases the points wait for the timer, so they may lag behind the view
    // until it fires.
    if (step == ViewStep::Gesture) m_frames.viewStepped();
    else m_frames.invalidate();
    scheduleInterest();
    emit viewportChanged();
}

FrameInputs GraphView::frameInputs() const {
    // The shown list may be stale when a frame asks for its inputs. The last input, the running
    // timer, says that the view has moved within the last kSettleMs.
    updateShown();
    return FrameInputs{m_view,
                       m_theme,
                       m_dark,
                       m_options,
                       m_shown,
                       m_context.selected,
                       m_context.interest,
                       m_settle.isActive()};
}

void GraphView::perform(const GestureActions& actions) {
    // Carried out in the order given, so a later action sees what an earlier one changed. Actions
    // on the worksheet are dropped while no handler is set.
    for (const auto& action : actions)
        engine::visitKinds(
            action, [&](const ViewAction& view) { performOnView(view); },
            [&](const WorksheetAction& sheet) {
                if (m_actions) m_actions(sheet);
            });
}

void GraphView::performOnView(const ViewAction& action) {
    engine::visitKinds(
        action,
        [&](const ViewChange& a) {
            // The gesture decides the range; the size stays the widget's, as in setViewport().
            Viewport sized = a.view;
            sized.width = m_view.width;
            sized.height = m_view.height;
            applyView(sized, ViewStep::Gesture);
        },
        [&](const SelectLine& a) {
            // The signal is emitted here and not in setSelected(), so a selection set by the
            // application is not reported back to it.
            if (a.id != m_context.selected) {
                setSelected(a.id);
                emit selectionChanged();
            }
        },
        [&](const PinInterest& a) { setPinned(a.index); },
        [&](const ToolChange&) {
            // The gesture machine already holds the new tool; what is left is to redo what depends
            // on it, such as the points to snap to.
            updateKnobs();
            recomputeInterest();
            emit toolChanged();
        },
        [&](const BoxZoomChange& a) { setBoxZoomArmed(a.armed); });
}

// ---- events ----------------------------------------------------------------

void GraphView::resizeEvent(QResizeEvent* event) {
    // The new size goes through applyView() as a plain change, not a gesture, so the frame of the
    // old size is invalidated.
    QWidget::resizeEvent(event);
    Viewport sized = m_view;
    sized.width = width();
    sized.height = height();
    applyView(sized);
}

// Shared end of the pointer and key handlers. The caller reads the hover point before the gesture
// machine sees the event, since it cannot be recovered afterwards.
void GraphView::afterPointerEvent(const std::optional<ScreenPoint>& hoverBefore) {
    const GraphCursor wanted = m_gestures.cursor(m_context);
    switch (wanted) {
    case GraphCursor::Default:
        // With no special cursor wanted, the open hand shows that the Select tool can drag the
        // plane; other tools get the arrow.
        setCursor(m_gestures.tool() == GraphTool::Select ? Qt::OpenHandCursor : Qt::ArrowCursor);
        break;
    case GraphCursor::Move: setCursor(Qt::SizeAllCursor); break;
    case GraphCursor::Crosshair: setCursor(Qt::CrossCursor); break;
    case GraphCursor::Grabbing: setCursor(Qt::ClosedHandCursor); break;
    }
    auto hover = m_gestures.hoverPoint();
    // Presence is compared first, so both points exist by the time their coordinates are read.
    // Going from no hover to any point counts as moved, and none to none does not.
    const bool moved = hover.has_value() != hoverBefore.has_value() ||
                       (hover && (hover->x != hoverBefore->x || hover->y != hoverBefore->y));
    if (moved) emit hoverChanged();
    update();
}

void GraphView::wheelEvent(QWheelEvent* event) {
    WheelInput input;
    // Both deltas are passed on: a wheel notch is usually 120 in angleDelta(), while pixelDelta()
    // is zero on devices that report no pixels.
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
    // With no button held the pointer just hovers, which yields no actions; with one held, the
    // move may drag something and its actions are performed.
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

// Qt sends this in place of the second press, so the gesture machine hears of that press through
// doubleClick() alone.
void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return event->ignore();
    const auto before = m_gestures.hoverPoint();
    perform(m_gestures.doubleClick(pointerOf(*event), context(true)));
    afterPointerEvent(before);
    event->accept();
}

void GraphView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Asked before leave() drops the hover point, so that the signal goes out just when there was
    // one.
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
    // A key without a name never reaches the machine and stays unhandled. The base class then
    // ignores the event, which lets a parent widget or dialog use the key.
    if (!k.key.empty()) perform(m_gestures.key(k, context(false), &handled));
    if (!handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Called with the current hover point as the earlier one, so it sets the cursor and repaints
    // without emitting hoverChanged().
    afterPointerEvent(m_gestures.hoverPoint());
    event->accept();
}

bool GraphView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    // Returning true for TouchBegin matters: Qt sends the updates and the end of a touch just to a
    // widget that took its beginning.
    case QEvent::TouchEnd: touchEvent(static_cast<QTouchEvent*>(event)); return true;
    case QEvent::TouchCancel:
        // The system took the touch away, so the gesture is dropped and no actions are performed
        // for it.
        m_gestures.cancel();
        update();
        event->accept();
        return true;
    default: return QWidget::event(event);
    }
}

void GraphView::touchEvent(QTouchEvent* event) {
    const auto before = m_gestures.hoverPoint();
    for (const QEventPoint& point : event->points()) {
        PointerInput p;
        // The id tells the fingers apart across events, which a pinch with two of them depends on.
        p.id = point.id();
        p.x = point.position().x();
        p.y = point.position().y();
        p.shift = event->modifiers() & Qt::ShiftModifier;
        p.touch = true;
        // A finger has no buttons, so it counts as the primary one.
        p.primary = true;
        switch (point.state()) {
        // Each finger is fed in by itself, and the context is refreshed each time because the
        // actions of one may have moved the view. Fingers that stay still fall to the default
        // case.
        case QEventPoint::Pressed: perform(m_gestures.press(p, context(true))); break;
        case QEventPoint::Updated: perform(m_gestures.move(p, context(false))); break;
        case QEventPoint::Released: perform(m_gestures.release(p, context(true))); break;
        default: break;
        }
    }
    // Called once after all the fingers, so a touch event with several of them leads to one cursor
    // update and one repaint request from here.
    afterPointerEvent(before);
    event->accept();
}

} // namespace graph
