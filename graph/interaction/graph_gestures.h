// Everything the person does on the plane, decided without Qt: pointers
// (mouse, pen or touch), wheel, double-click and keys go in; actions on the
// view and the worksheet come out. The view keeps a GestureContext up to date
// and carries out the actions; overlays (box, pen path, ghost point, trace)
// are read back from here.
#pragma once

#include "engine/program/graphable.h"
#include "graph/interaction/navigation.h"
#include "graph/interaction/pen_path.h"
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"
#include "graph/scene/scene.h"
#include "graph/viewport/viewport.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace graph {

enum class GraphTool { Select, Point, Pen };

// Hit radii in pixels: curves and crossings, named points, the pen's first anchor.
inline constexpr double kHitMouse = 10, kHitTouch = 20;
inline constexpr double kGrabMouse = 10, kGrabTouch = 22;
inline constexpr double kPinRadius = 9;  // a point of interest is pinned or tipped within this
inline constexpr double kBoxMinimum = 8; // a zoom box must be wider and higher than this
inline constexpr double kKeyPan = 40;    // arrow keys pan this many pixels

struct PointerInput {
    int id = 0;          // several touches carry distinct ids
    double x = 0, y = 0; // widget pixels
    bool shift = false;
    bool touch = false;
    bool primary = true; // the main button (mouse) or any touch
};

// Key names: "ArrowLeft" "ArrowRight" "ArrowUp" "ArrowDown" "+" "=" "-" "0"
// "v" "d" "p" "Escape" "Enter" "Delete" "Backspace"; anything else is ignored.
struct KeyInput {
    std::string key;
    bool shift = false;
    bool ctrlAltMeta = false;
};

// What the view keeps up to date before it hands over an event.
struct GestureContext {
    Viewport view;
    FigureStyle style = FigureStyle::Screen;
    const Scene* scene = nullptr;                   // last scene built (hit tests)
    const engine::Graphables* graphables = nullptr; // what is shown (hidden lines left out)
    std::optional<std::string> selected;            // selected line (a graphable other than a point)
    std::vector<PointOfInterest> interest;          // of the selected curve
    std::vector<PointOfInterest> snapInterest;      // point tool: of the first 8 explicit curves
    std::vector<Crossing> crossings;
    // A line's text by graphable id (shape drags rewrite it); nothing when unknown.
    std::function<std::optional<std::string>(const std::string&)> source;
    bool boxZoomArmed = false; // the "Zoom to an area" toggle
};

// ---- actions ---------------------------------------------------------------

struct ViewChange {
    Viewport view;
};
struct SelectLine {
    std::optional<std::string> id;
}; // also clears the guide selection
struct PinInterest {
    std::optional<std::size_t> index;
}; // into GestureContext::interest
struct AddSeed {
    std::string id;
    double x = 0, y = 0;
}; // a field's solution through (x, y)
struct AddPoint {
    double x = 0, y = 0;
}; // point tool
struct MovePoint {
    std::string name;
    double x = 0, y = 0;
}; // 12 significant digits
struct SetSource {
    std::string id;
    std::string text;
}; // a shape drag rewrote the line
struct InsertLine {
    std::string text;
}; // the pen's bezier(...)
struct DeleteLine {
    std::string id;
};
struct ToolChange {
    GraphTool tool;
};
struct BoxZoomChange {
    bool armed = false;
};
struct ClickedEmpty {
    double x = 0, y = 0;
}; // nothing hit (pictures look here)
// What the view carries out itself: where it looks, what is selected or
// pinned, the tool and the zoom box.
using ViewAction = std::variant<ViewChange, SelectLine, PinInterest, ToolChange, BoxZoomChange>;
// What the worksheet carries out: lines added, rewritten or deleted, and
// clicks on nothing (pictures look at those).
using WorksheetAction =
    std::variant<AddSeed, AddPoint, MovePoint, SetSource, InsertLine, DeleteLine, ClickedEmpty>;
// One step of a gesture, in the order the steps happen.
using GestureAction = std::variant<ViewAction, WorksheetAction>;
using GestureActions = std::vector<GestureAction>;

template <class T, class Variant> inline constexpr bool kIsKindOf = false;
template <class T, class... Ts>
inline constexpr bool kIsKindOf<T, std::variant<Ts...>> = (std::is_same_v<T, Ts> || ...);

// The action as kind T, or null when it is another kind.
template <class T> const T* actionAs(const GestureAction& action) {
    static_assert(kIsKindOf<T, ViewAction> || kIsKindOf<T, WorksheetAction>, "not a gesture action");
    if constexpr (kIsKindOf<T, ViewAction>) {
        const auto* view = std::get_if<ViewAction>(&action);
        return view ? std::get_if<T>(view) : nullptr;
    } else {
        const auto* sheet = std::get_if<WorksheetAction>(&action);
        return sheet ? std::get_if<T>(sheet) : nullptr;
    }
}

enum class GraphCursor { Default, Move, Crosshair, Grabbing };

struct ScreenBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class GraphGestures {
public:
    GraphTool tool() const { return m_tool; }
    // Switching away from the pen finishes its curve (the actions say so).
    GestureActions setTool(GraphTool tool, const GestureContext& ctx);

    GestureActions press(const PointerInput& p, const GestureContext& ctx);
    GestureActions move(const PointerInput& p, const GestureContext& ctx);
    GestureActions release(const PointerInput& p, const GestureContext& ctx);
    void cancel(); // pointer capture lost: forget every pointer and drag
    GestureActions wheel(const WheelInput& input, double px, double py, const GestureContext& ctx);
    GestureActions doubleClick(const PointerInput& p, const GestureContext& ctx);
    // Unknown keys give nothing; `handled` tells the view whether to consume it.
    GestureActions key(const KeyInput& k, const GestureContext& ctx, bool* handled = nullptr);
    // The mouse hovers (no button down) or left the plane.
    void hover(const PointerInput& p);
    void leave();
    // The pen's "Finish the curve" button.
    GestureActions finishPen(const GestureContext& ctx);

    // Overlays and readouts.
    std::optional<ScreenPoint> hoverPoint() const { return m_hover; }
    std::optional<ScreenBox> box() const { return m_box; }
    const std::vector<PenAnchor>& penAnchors() const { return m_anchors; }
    // Where a point tool click would drop a point now (the ghost marker).
    std::optional<WorldPoint> ghost(const GestureContext& ctx) const;
    // The trace point on the selected explicit curve under the hovering pointer.
    std::optional<WorldPoint> trace(const GestureContext& ctx) const;
    GraphCursor cursor(const GestureContext& ctx) const;
    bool isDragging() const; // a named point, a shape or a knob follows the pointer

private:
    struct Down {
        int id = 0;
        ScreenPoint start, last;
        bool moved = false;
        bool touch = false;
    };

    struct Grab {
        std::string name;
        WorldPoint at; // where the point was when it was grabbed
    };

    GraphTool activeTool(const GestureContext& ctx) const;
    std::optional<Grab> grabbablePointAt(const GestureContext& ctx, double px, double py, bool touch) const;
    std::optional<std::string> draggableShapeSource(const GestureContext& ctx) const;
    std::optional<std::size_t> knobAt(const GestureContext& ctx, const std::string& source, double px,
                                      double py) const;
    GestureActions finishPenCurve(bool closed);
    GestureActions handleClick(const Down& down, const GestureContext& ctx, WorldPoint w);
    void dropSinglePointerWork();
    Down* findDown(int id);

    GraphTool m_tool = GraphTool::Select;
    std::vector<Down> m_down;
    bool m_multi = false; // two pointers were down during this gesture: no click, no pan
    Navigation m_nav;
    bool m_hoverShift = false, m_hoverTouch = false;
    std::optional<WorldPoint> m_lastSent; // last position sent for the dragged point
    double m_pinchDistance = 0;
    std::optional<ScreenPoint> m_hover;
    std::optional<ScreenBox> m_box;
    bool m_boxing = false;
    std::optional<std::string> m_dragPoint; // name of the named point being dragged
    struct ShapeDrag {
        std::string id;
        std::string source; // at press time
        WorldPoint start;
        std::optional<std::size_t> knob; // a handle: index into shapeKnobs
        bool started = false;
        std::optional<WorldPoint> last; // last offset (or knob position) applied
        std::vector<Grab> points;       // draggable points the source uses, at press time
    };
    std::optional<ShapeDrag> m_shapeDrag;
    std::vector<PenAnchor> m_anchors;
    bool m_penDragging = false;
};

// The graphable id of the curve record nearest to (px, py) within `radius`
// pixels, or nothing.
std::optional<std::string> hitCurve(const Scene& scene, double px, double py, double radius);

// The view that shows every explicit, parametric and polar curve and every
// point (2% of the samples trimmed at each end beyond 50), or nothing.
std::optional<Viewport> fitGraph(const engine::Graphables& graphables, const Viewport& vp);

} // namespace graph
