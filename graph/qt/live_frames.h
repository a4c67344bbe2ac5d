// The live plane's frames for one view: the scene and the drawn frame kept
// until their inputs change, frames drawn off the interface thread from
// copies (graph/qt/frame_job), put on screen when they arrive, and while
// the view runs ahead of them the last one shown moved and scaled.
#pragma once

#include "engine/program/graphable.h"
#include "graph/interest/points_of_interest.h"
#include "graph/qt/frame_resources.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace graph {

struct FrameJob;

// What the view shows now, as a frame is made from it; asked each time.
struct FrameInputs {
    const Viewport& view;
    const Theme& theme;
    bool dark = false;
    const SceneOptions& options;
    const engine::Graphables& shown; // the lines as shown
    const std::optional<std::string>& selected;
    const std::vector<PointOfInterest>& interest; // the selected curve's, drawn as rings
    bool settling = false;                        // the view moved a moment ago and has not rested yet
};

class LiveFrames : public QObject {
    Q_OBJECT
public:
    // `widget` is the view the frames are for (its size, pixel ratio and
    // repaints); `inputs` is asked on this thread only.
    LiveFrames(QWidget& widget, FrameResources resources, std::function<FrameInputs()> inputs);
    ~LiveFrames() override;

    // Where the scenes' large grids are shared out (null: the building thread).
    WorkPool* bands() const { return m_resources.bands.get(); }

    // The scene for the current view and lines, built here when it is not current.
    const Scene& scene();
    // The newest scene built, current or not (hit tests while a new one is
    // drawn); null before the first.
    const Scene* lastScene() const { return m_scene.get(); }

    // What changed. The scene and the frame (options, theme, a jump of the view):
    void invalidate();
    // The frame only (selection, rings):
    void invalidateFrame();
    // The lines, drawn again at once:
    void linesChanged();
    // The lines, with the frame on screen kept until the new one is drawn
    // off this thread (a playing slider); `showLinesLater` once the view is
    // up to date with them.
    void linesChangedLater();
    void showLinesLater();
    // A pan or zoom step: the last frame stays, shown moved, when it can.
    void viewStepped();

    // The frame on screen fits the widget's size and pixel ratio.
    bool fitsWidget() const;
    // It was drawn for the current view and content.
    bool isExact() const;
    // The exact frame, drawn now if it is not current (grab, render, a jump).
    const QImage& exactFrame();
    // The window's own paint: the frame for the current view, or while a
    // pan or zoom runs ahead of the frames, the last one moved and scaled,
    // and the next one asked for.
    void paintShown(QPainter& painter);
    // The window painted just now.
    void painted();
    // The view came to rest: its exact frame is on its way, or drawn now.
    void settle();

signals:
    void frameReady(); // a frame drawn off the interface thread was put on screen

private:
    struct HandOff;

    // `mayMove`: a pan may be drawn as the last frame moved.
    std::shared_ptr<FrameJob> makeJob(bool mayMove = false);
    void adopt(const FrameJob& job);
    void queueRender();
    void startRender();
    void renderFinished(const std::shared_ptr<FrameJob>& job);
    void showArrivedFrame();
    void paintMovedFrame(QPainter& painter);

    QWidget& m_widget;
    FrameResources m_resources;
    std::function<FrameInputs()> m_inputs;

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
