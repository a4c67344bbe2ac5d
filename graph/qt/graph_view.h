// The live coordinate plane: shows the frames of the program's graphables
// (graph/qt/live_frames) with the screen theme at the device pixel ratio
// and hands every pointer, wheel, touch and key event to the gesture
// machine, carrying out what it decides. Selection, trace, zoom box, pen and
// shape knobs are painted over the frame.
#pragma once

#include "engine/program/line_program.h"
#include "graph/interaction/graph_gestures.h"
#include "graph/interaction/shape_edit.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/qt/frame_resources.h"
#include "graph/qt/live_frames.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTouchEvent;

namespace graph {

// How long the view must rest after a pan or zoom step before points of
// interest and crossings are searched again.
inline constexpr int kSettleMs = 120;

class GraphView : public QWidget {
    Q_OBJECT
public:
    // Frames on Qt's global pool, every grid and label worked out on the drawing thread.
    explicit GraphView(const engine::LineProgram& program, QWidget* parent = nullptr);
    // The window's graph: the threads and label caches its maker made once.
    GraphView(const engine::LineProgram& program, FrameResources resources, QWidget* parent = nullptr);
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
    // A gesture step keeps the last frame on screen until the next one is
    // drawn off this thread; a jump (set, reset, fit, resize) redraws at once.
    enum class ViewStep { Gesture, Jump };
    void applyView(const Viewport& view, ViewStep step = ViewStep::Jump);
    FrameInputs frameInputs() const;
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

    LiveFrames m_frames; // made last: it asks the members above what to draw
};

} // namespace graph
