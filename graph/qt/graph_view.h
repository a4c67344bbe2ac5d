// The live coordinate plane: draws the scene of the program's graphables
// with the screen theme at the device pixel ratio and hands every pointer,
// wheel, touch and key event to the gesture machine, carrying out what it
// decides. Selection, trace, zoom box, pen and shape knobs are drawn over
// the cached frame; while a pan or zoom runs ahead of the frames, the last
// one is shown moved to the current view.
#pragma once

#include "engine/program/line_program.h"
#include "graph/interaction/graph_gestures.h"
#include "graph/interaction/shape_edit.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTouchEvent;

namespace graph {

struct FrameJob;

// How long the view must rest after a pan or zoom step before points of
// interest and crossings are searched again.
inline constexpr int kSettleMs = 120;

class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(const engine::LineProgram& program, QWidget* parent = nullptr);
    ~GraphView() override;

    void setOptions(SceneOptions options); // series, looks, grid, number form…
    const SceneOptions& options() const { return m_options; }
    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    // The graphables changed (the program re-evaluated): rebuild and repaint.
    void refresh();
    // The same while the lines change many times a second (a playing
    // slider): the last frame stays on screen until the new one is drawn
    // off this thread.
    void refreshAnimated();
    // The viewport's size is always the widget's; only centre and scale are taken.
    const Viewport& viewport() const { return m_view; }
    void setViewport(const Viewport& view);
    // Back to the origin at 40 px per unit.
    void resetView();
    void zoomBy(double factor); // about the centre (buttons)
    bool canFit() const;        // something would be fitted
    void fitToGraph();

    // The scene last drawn (rebuilt on the next paint when something changed).
    const Scene& scene();
    // What is drawn: the program's graphables less the hidden ones.
    const engine::Graphables& shownGraphables() const { return m_shown; }

    // Selection and tools.
    void setSelected(std::optional<std::string> id); // clears the pinned point when it changes
    const std::optional<std::string>& selected() const { return m_context.selected; }
    void setTool(GraphTool tool);
    GraphTool tool() const { return m_gestures.tool(); }
    void setBoxZoomArmed(bool armed);
    bool boxZoomArmed() const { return m_context.boxZoomArmed; }
    void finishPen();
    std::size_t penAnchorCount() const { return m_gestures.penAnchors().size(); }

    // The worksheet side: a line's text by id (shape drags) and the actions
    // the plane asks of it (points, seeds, rewritten and new lines…).
    void setSourceLookup(std::function<std::optional<std::string>(const std::string&)> lookup);
    void setActionHandler(std::function<void(const WorksheetAction&)> handler);

    // What the panel shows.
    const std::vector<PointOfInterest>& pointsOfInterest() const { return m_context.interest; }
    const std::vector<Crossing>& crossings() const { return m_context.crossings; }
    std::optional<std::size_t> pinned() const { return m_pinned; }
    void setPinned(std::optional<std::size_t> index);
    std::optional<std::size_t> hoveredInterest() const;
    std::optional<WorldPoint> hoverWorld() const; // trace point, else the pointer's world position
    std::optional<WorldPoint> tracePoint() const;
    void setAccessibleTexts(const QString& name, const QString& description);
    // Searches points of interest and crossings now instead of when the view
    // settles (tests, and callers that need them at once).
    void settleNow();

    // What the screen shows now: the frame for the current view, or while a
    // pan or zoom runs ahead of the frames drawn off this thread, the last
    // one moved and scaled to the current view; then the overlays. grab()
    // and render() always get the exact frame.
    void paintShown(QPainter& painter);
    // The frame on screen was drawn for the current view and content.
    bool isFrameExact() const;

    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

signals:
    void viewportChanged();
    void selectionChanged(); // the plane selected a line (or none)
    void toolChanged();
    void boxZoomChanged(bool armed);
    void interestChanged(); // points of interest / crossings recomputed
    void hoverChanged();    // readout, trace, tip
    void frameReady();      // a frame drawn off the GUI thread was put on screen

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct HandOff;

    // A gesture step keeps the last frame on screen until the next one is
    // drawn off this thread; a jump (set, reset, fit, resize) redraws at once.
    enum class ViewStep { Gesture, Jump };
    void applyView(const Viewport& view, ViewStep step = ViewStep::Jump);
    void invalidate();      // the scene and the frame
    void invalidateFrame(); // the frame only (selection, rings)
    const QImage& frame();  // the exact frame, drawn now if it is not current
    bool frameFitsWidget() const;
    // `mayMove`: a pan may be drawn as the last frame moved.
    std::shared_ptr<FrameJob> makeJob(bool mayMove = false);
    void adopt(const FrameJob& job);
    void queueRender();
    void startRender();
    void renderFinished(const std::shared_ptr<FrameJob>& job);
    void showArrivedFrame();
    void settleFrame();
    void paintMovedFrame(QPainter& painter);
    void paintOverlays(QPainter& painter);
    void touchEvent(QTouchEvent* event);

    // Brings the gesture context up to date; `needScene` builds the current
    // scene for hit tests (presses), otherwise the last one built is used.
    const GestureContext& context(bool needScene);
    // View actions are carried out here, worksheet actions handed on.
    void perform(const GestureActions& actions);
    void performOnView(const ViewAction& action);
    void updateShown() const;
    void updateKnobs();
    void recomputeInterest();
    void scheduleInterest();
    void afterPointerEvent(const std::optional<ScreenPoint>& hoverBefore);
    std::optional<QColor> selectedColour(const Scene& drawn) const;
    // Asks `job` to build the scene, with what it needs copied from here.
    void requestScene(FrameJob& job) const;

    const engine::LineProgram& m_program;
    SceneOptions m_options;
    Viewport m_view;
    bool m_dark = false;
    Theme m_theme;
    // Copied from the program when it re-evaluates; kept for canFit() too.
    mutable engine::Graphables m_shown;
    mutable bool m_shownCurrent = false;
    GraphGestures m_gestures;
    GestureContext m_context;
    std::function<void(const WorksheetAction&)> m_actions;
    std::optional<std::size_t> m_pinned;
    std::vector<ShapeKnob> m_knobs;
    QTimer m_settle; // points of interest wait for the view to rest
    bool m_interestStale = false;

    // The last scene built (hit tests use it while a new one waits); frames
    // drawn off this thread share it.
    std::shared_ptr<const Scene> m_scene;
    bool m_sceneCurrent = false;
    QImage m_frame;                            // the scene drawn; null after any change but a gesture step
    Viewport m_frameView;                      // the view m_frame was drawn for
    std::shared_ptr<const Scene> m_frameScene; // the scene m_frame was drawn from
    std::vector<QPointF> m_frameRings;         // and its rings
    bool m_framePatched = false; // made from the frame before it moved; drawn whole once the view rests
    QImage m_spare;              // a retired frame's memory, drawn into next
    QImage m_base;               // paper and grid of the last frame
    bool m_baseDark = false;
    Segments m_baseMinor, m_baseMajor;
    // Frames drawn off this thread: a change of content bumps the generation
    // and a frame of an older one is dropped; sequence numbers keep an older
    // view from replacing a newer frame.
    std::uint64_t m_generation = 0;
    std::uint64_t m_sequence = 0, m_frameSequence = 0;
    std::uint64_t m_content = 0, m_frameContent = 0; // changes of the lines; the one m_frame shows
    bool m_rendering = false, m_renderQueued = false;
    // The window's last paint, and the paint a frame handed back waits for
    // when it comes sooner than the screen could show it.
    QElapsedTimer m_sincePaint;
    QTimer m_showArrived;
    std::shared_ptr<HandOff> m_handOff;
};

} // namespace graph
