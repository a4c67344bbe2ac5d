// The plane's gesture machine: one pointer pans, grabs a point or a shape, or
// draws a zoom box; two pinch; clicks pin, seed, select or drop points; the
// pen collects anchors. Thresholds are in widget pixels so touch feels the same.
#include "graph/interaction/graph_gestures.h"

#include "graph/interaction/point_snap.h"
#include "graph/interaction/shape_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr double kKnobSlack = 4; // a knob is grabbed this far beyond its drawn radius
// The two key factors multiply to 1 (1.25 × 0.8), so one step in and one step out cancel each
// other. Changing one without the other makes repeated zooming drift.
constexpr double kKeyZoomIn = 1.25;
constexpr double kKeyZoomOut = 0.8;
constexpr double kDoubleClickZoom = 2;
// An odd count gives 400 equal steps with both ends and the exact middle sampled: from -10 to 10
// the step is 0.05 and sample 200 falls on 0.
constexpr std::size_t kFitSamples = 401;

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// Distance from (px, py) to the segment (ax, ay)–(bx, by), projection clamped.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero, so t becomes 0 and the result is the distance
    // to (ax, ay). For (3, 4) against (0, 0)–(10, 0), t is 0.3, the foot is (3, 0) and the
    // distance 4.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return distance(px, py, ax + t * dx, ay + t * dy);
}

// Nearest distance from (px, py) to anything a curve record draws.
double recordDistance(const CurveRecord& record, double px, double py) {
    // A record that draws nothing keeps this infinity, so it fails a test against a finite radius.
    double best = std::numeric_limits<double>::infinity();
    for (const Polyline& line : record.lines) {
        // A line of two numbers is a lone point. The loop below needs four numbers and would skip
        // it, so it is measured here.
        if (line.size() == 2) best = std::min(best, distance(px, py, line[0], line[1]));
        for (std::size_t i = 0; i + 3 < line.size(); i += 2)
            best = std::min(best, segmentDistance(px, py, line[i], line[i + 1], line[i + 2], line[i + 3]));
    }
    // Polylines advance by 2 because neighbouring segments share a point; these are separate
    // segments of four numbers each, hence 4. Writing i + 3 < size() rather than size() - 3 keeps
    // the unsigned arithmetic from wrapping on short lists.
    for (std::size_t i = 0; i + 3 < record.segs.size(); i += 4)
        best = std::min(best, segmentDistance(px, py, record.segs[i], record.segs[i + 1], record.segs[i + 2],
                                              record.segs[i + 3]));
    return best;
}

// Whether the shape `id` draws within `radius` of (px, py).
bool hitsOwner(const Scene& scene, const std::string& id, double px, double py, double radius) {
    for (const CurveRecord& record : scene.curves)
        if (ownerId(record.id) == id && recordDistance(record, px, py) <= radius) return true;
    return false;
}

// The result points into the context's own list, so it must not be kept beyond the life of that
// list. A missing id, a missing list and an unknown id all give null.
const engine::Graphable* findGraphable(const GestureContext& ctx, const std::optional<std::string>& id) {
    if (!id || !ctx.graphables) return nullptr;
    for (const engine::Graphable& g : *ctx.graphables)
        if (g.id == *id) return &g;
    return nullptr;
}

// The graphable point a label names, when it may be dragged.
const engine::PointGraph* draggablePoint(const engine::Graphables& graphables, const std::string& name) {
    for (const engine::Graphable& g : graphables)
        if (const auto* p = g.as<engine::PointGraph>(); p && p->drag && g.label == name) return p;
    return nullptr;
}

double hitRadius(bool touch) { return touch ? kHitTouch : kHitMouse; }
double grabRadius(bool touch) { return touch ? kGrabTouch : kGrabMouse; }

// Exact comparison is intended: a pointer that stays on one snap position yields the same doubles
// again, and move() uses this to avoid sending the same action twice.
bool sameWorld(WorldPoint a, WorldPoint b) { return a.x == b.x && a.y == b.y; }

} // namespace

// ---- helpers shared by the handlers ------------------------------------------

GraphTool GraphGestures::activeTool(const GestureContext& ctx) const {
    // Exam figures offer neither the point nor the pen tool.
    return ctx.style == FigureStyle::Exam ? GraphTool::Select : m_tool;
}

std::optional<GraphGestures::Grab> GraphGestures::grabbablePointAt(const GestureContext& ctx, double px,
                                                                   double py, bool touch) const {
    if (!ctx.graphables) return std::nullopt;
    std::optional<Grab> best;
    // Starting at the grab radius lets one variable serve as both the reach limit and the best
    // distance so far. With <= below, the later of two equally near points wins.
    double bestDistance = grabRadius(touch);
    for (const engine::Graphable& g : *ctx.graphables) {
        const auto* p = g.as<engine::PointGraph>();
        if (!p || !p->drag || g.label.empty()) continue;
        double d = distance(px, py, toScreenX(ctx.view, p->x), toScreenY(ctx.view, p->y));
        if (d <= bestDistance) {
            bestDistance = d;
            best = Grab{g.label, WorldPoint{p->x, p->y}};
        }
    }
    return best;
}

// A returned source also guarantees that ctx.graphables and ctx.selected are set. press(),
// cursor() and knobAt() dereference them on the strength of that, so these checks can't be
// loosened alone.
std::optional<std::string> GraphGestures::draggableShapeSource(const GestureContext& ctx) const {
    if (ctx.style != FigureStyle::Screen || !ctx.source || !ctx.graphables) return std::nullopt;
    const engine::Graphable* g = findGraphable(ctx, ctx.selected);
    if (!g || !g->as<engine::ShapeGraph>()) return std::nullopt;
    std::optional<std::string> source = ctx.source(g->id);
    if (!source || !isDraggableShape(*source, *ctx.graphables)) return std::nullopt;
    return source;
}

std::optional<std::size_t> GraphGestures::knobAt(const GestureContext& ctx, const std::string& source,
                                                 double px, double py) const {
    // Dereferences ctx.graphables without a check; call this only after draggableShapeSource() has
    // returned a source.
    std::vector<ShapeKnob> knobs = shapeKnobs(source, *ctx.graphables);
    std::optional<std::size_t> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        double d = distance(px, py, toScreenX(ctx.view, knobs[i].at.x), toScreenY(ctx.view, knobs[i].at.y));
        // Each knob has its own reach: one drawn with radius 6 is grabbed up to 10 pixels away.
        // The strict < means the first of two equally near knobs wins, unlike the point search
        // above.
        if (d <= knobs[i].radius + kKnobSlack && d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

GestureActions GraphGestures::finishPenCurve(bool closed) {
    GestureActions out;
    // With fewer than two anchors nothing is cleared here; callers that want a lone anchor gone,
    // such as setTool(), clear it themselves.
    if (m_anchors.size() < 2) return out;
    if (std::optional<std::string> text = penBezierText(m_anchors, closed)) out.push_back(InsertLine{*text});
    m_anchors.clear();
    m_penDragging = false;
    return out;
}

// Placed pen anchors are deliberately not touched: a pinch in mid-curve keeps them, and Escape
// calls this before setTool(), which still needs them to finish the curve. m_lastSent may stay
// too, as the next point grab overwrites it.
void GraphGestures::dropSinglePointerWork() {
    m_nav.cancel();
    m_box.reset();
    m_boxing = false;
    m_dragPoint.reset();
    m_shapeDrag.reset();
    m_penDragging = false;
}

// The pointer leads into m_down and is invalid once a pointer is added to or removed from that
// vector.
GraphGestures::Down* GraphGestures::findDown(int id) {
    for (Down& d : m_down)
        if (d.id == id) return &d;
    return nullptr;
}

// ---- tools -------------------------------------------------------------------

GestureActions GraphGestures::setTool(GraphTool tool, const GestureContext&) {
    GestureActions out;
    if (tool == m_tool) return out; // choosing the pen again keeps its anchors
    // The curve must be finished before the anchors are cleared below. Its InsertLine therefore
    // comes ahead of the ToolChange in the returned list, and a single anchor is dropped without a
    // line.
    if (m_tool == GraphTool::Pen && tool != GraphTool::Pen) out = finishPenCurve(false);
    m_anchors.clear();
    m_penDragging = false;
    if (tool != m_tool) out.push_back(ToolChange{tool});
    m_tool = tool;
    return out;
}

GestureActions GraphGestures::finishPen(const GestureContext& ctx) {
    if (m_tool != GraphTool::Pen || m_anchors.size() < 2) return {};
    // Finishing first empties the anchors, so the finish inside setTool() finds none and the curve
    // is inserted once. With one anchor the method has already returned and the pen stays active.
    GestureActions out = finishPenCurve(false);
    GestureActions tool = setTool(GraphTool::Select, ctx);
    out.insert(out.end(), tool.begin(), tool.end());
    return out;
}

// ---- pointers ----------------------------------------------------------------

GestureActions GraphGestures::press(const PointerInput& p, const GestureContext& ctx) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (!p.touch && !p.primary) return {};
    if (findDown(p.id)) return {}; // a repeated press of a pointer already down
    m_down.push_back(Down{p.id, {p.x, p.y}, {p.x, p.y}, false, p.touch});
    // Once set, this stays set until the last pointer is up. When one of two fingers lifts, the
    // remaining one must not begin to pan or count as a click.
    m_multi = m_multi || m_down.size() > 1;
    if (!p.touch) {
        m_hover = ScreenPoint{p.x, p.y};
        m_hoverShift = p.shift;
        m_hoverTouch = false;
    }

    if (m_down.size() == 2) {
        // A second finger turns whatever the first one started into a pinch.
        dropSinglePointerWork();
        // The starting distance is the base for the first zoom factor; move() replaces it after
        // each step.
        m_pinchDistance = distance(m_down[0].last.x, m_down[0].last.y, m_down[1].last.x, m_down[1].last.y);
        return {};
    }
    if (m_down.size() > 2) return {};

    const WorldPoint w = toWorld(ctx.view, p.x, p.y);
    switch (activeTool(ctx)) {
    case GraphTool::Pen: {
        // Closing needs two anchors already placed, the least that finishPenCurve() accepts. A
        // second press near a lone first anchor just adds another anchor.
        if (m_anchors.size() >= 2) {
            const PenAnchor& first = m_anchors.front();
            double d = distance(p.x, p.y, toScreenX(ctx.view, first.at.x), toScreenY(ctx.view, first.at.y));
            if (d <= grabRadius(p.touch)) {
                // Forgetting the pointer makes release() ignore its coming release. Otherwise that
                // release would arrive with the select tool active and be handled as a click.
                m_down.clear();
                GestureActions out = finishPenCurve(true);
                GestureActions tool = setTool(GraphTool::Select, ctx);
                out.insert(out.end(), tool.begin(), tool.end());
                return out;
            }
        }
        m_anchors.push_back(PenAnchor{snapHalfStep(ctx.view, w, p.shift), std::nullopt});
        m_penDragging = true;
        return {};
    }
    case GraphTool::Point:
    case GraphTool::Select: break;
    }

    // An armed box zoom comes before points and shapes, so a box can start on top of them. The
    // Shift box further down comes last and starts only where nothing was grabbed.
    if (ctx.boxZoomArmed && activeTool(ctx) == GraphTool::Select) {
        m_boxing = true;
        return {};
    }
    // Named points follow the pointer in the point tool too; elsewhere there the release drops a point.
    if (std::optional<Grab> grab = grabbablePointAt(ctx, p.x, p.y, p.touch)) {
        m_dragPoint = grab->name;
        // Seeding with the present position means no MovePoint is sent while the snapped position
        // still equals it.
        m_lastSent = grab->at;
        return {};
    }
    if (activeTool(ctx) == GraphTool::Point) return {};
    if (std::optional<std::string> source = draggableShapeSource(ctx)) {
        // A knob is tried before the body, since knobs may lie on the outline: a knob drag moves
        // one control, while a body drag moves the whole shape.
        std::optional<std::size_t> knob = knobAt(ctx, *source, p.x, p.y);
        if (knob || (ctx.scene && hitsOwner(*ctx.scene, *ctx.selected, p.x, p.y, hitRadius(p.touch)))) {
            ShapeDrag drag;
            drag.id = *ctx.selected;
            drag.source = *source;
            drag.start = w;
            drag.knob = knob;
            // The positions at press time are stored because move() adds the total offset to them,
            // not a step to the current position. Names that aren't draggable points are left out
            // and stay put.
            for (const std::string& name : namesUsed(*source))
                if (const engine::PointGraph* point = draggablePoint(*ctx.graphables, name))
                    drag.points.push_back(Grab{name, WorldPoint{point->x, point->y}});
            m_shapeDrag = std::move(drag);
            return {};
        }
    }
    if (p.shift) {
        m_boxing = true;
        return {};
    }
    m_nav.press(p.x, p.y);
    return {};
}

GestureActions GraphGestures::move(const PointerInput& p, const GestureContext& ctx) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    Down* down = findDown(p.id);
    if (!down) {
        if (!p.touch) hover(p);
        return {};
    }
    if (!p.touch) {
        m_hover = ScreenPoint{p.x, p.y};
        m_hoverShift = p.shift;
        m_hoverTouch = false;
    }
    down->last = {p.x, p.y};
    // The flag never goes back to false, so returning to the starting spot after a drag does not
    // turn the gesture into a click.
    if (!down->moved && distance(p.x, p.y, down->start.x, down->start.y) > kDragThreshold) down->moved = true;

    if (m_down.size() == 2) {
        const Down& a = m_down[0];
        const Down& b = m_down[1];
        double d = distance(a.last.x, a.last.y, b.last.x, b.last.y);
        // A zero distance gives no usable factor, either because fingers coincide or because
        // release() reset the base. This move then only sets a new base.
        if (!(m_pinchDistance > 0) || !(d > 0)) {
            m_pinchDistance = d;
            return {};
        }
        // The factor is relative to the previous move, since ctx.view is expected to hold the
        // earlier zoom by now: 100 to 150 pixels gives 1.5, and then 150 to 165 gives 1.1. The
        // zoom centre is the midpoint between the fingers.
        double factor = d / m_pinchDistance;
        m_pinchDistance = d;
        if (factor == 1) return {};
        return {ViewChange{zoomAt(ctx.view, factor, (a.last.x + b.last.x) / 2, (a.last.y + b.last.y) / 2)}};
    }
    if (m_down.size() != 1 || m_multi) return {};

    const WorldPoint w = toWorld(ctx.view, p.x, p.y);
    if (m_penDragging) {
        // Waiting for the threshold keeps a plain click an anchor without a handle; small tremors
        // don't create one.
        if (!down->moved || m_anchors.empty()) return {};
        PenAnchor& anchor = m_anchors.back();
        // The handle is stored as an offset from its anchor, not as a position in the plane.
        anchor.out = WorldPoint{w.x - anchor.at.x, w.y - anchor.at.y};
        return {};
    }
    if (m_boxing) {
        m_box = ScreenBox{down->start.x, down->start.y, p.x, p.y};
        return {};
    }
    if (m_dragPoint) {
        WorldPoint snapped = snapDraggedPoint(ctx.view, w, p.shift);
        if (m_lastSent && sameWorld(*m_lastSent, snapped)) return {};
        m_lastSent = snapped;
        return {MovePoint{*m_dragPoint, snapped.x, snapped.y}};
    }
    if (m_shapeDrag) {
        ShapeDrag& drag = *m_shapeDrag;
        if (!down->moved) return {};
        drag.started = true;
        if (drag.knob) {
            // Knobs are rebuilt from the source as it was at press time, so the stored index still
            // refers to the same text. The named points may have changed since, which is why the
            // index is checked below.
            std::vector<ShapeKnob> knobs =
                shapeKnobs(drag.source, ctx.graphables ? *ctx.graphables : engine::Graphables{});
            if (*drag.knob >= knobs.size()) return {};
            const ShapeKnob& knob = knobs[*drag.knob];
            WorldPoint at = snapHalfStep(ctx.view, w, p.shift);
            if (drag.last && sameWorld(*drag.last, at)) return {};
            drag.last = at;
            if (knob.literal) return {SetSource{drag.id, setLiteral(drag.source, *knob.literal, at.x, at.y)}};
            if (knob.name) return {MovePoint{*knob.name, at.x, at.y}};
            return {};
        }
        // The offset is snapped, not the shape's corners, so their spacing is kept: with an offset
        // of (1.5, 0), a corner at (0.3, 2) goes to (1.8, 2).
        WorldPoint offset =
            snapHalfStep(ctx.view, WorldPoint{w.x - drag.start.x, w.y - drag.start.y}, p.shift);
        // No offset sent yet counts as zero, so nothing goes out until the snapped offset leaves
        // zero. Coming back to zero later does send, which restores the original place.
        if (sameWorld(drag.last.value_or(WorldPoint{0, 0}), offset)) return {};
        drag.last = offset;
        GestureActions out;
        // Literals are shifted from the press-time text, so repeated moves don't add up. A shape
        // built only from named points has no literals and is moved through its points alone.
        if (!coordinateLiterals(drag.source).empty())
            out.push_back(SetSource{drag.id, moveLiterals(drag.source, offset.x, offset.y)});
        // Rounding to 12 significant digits removes binary noise from the sum, so 0.1 + 0.2 is
        // sent as 0.3.
        for (const Grab& point : drag.points)
            out.push_back(MovePoint{point.name, roundSignificant(point.at.x + offset.x, 12),
                                    roundSignificant(point.at.y + offset.y, 12)});
        return out;
    }
    if (activeTool(ctx) == GraphTool::Select) {
        if (std::optional<Viewport> panned = m_nav.move(ctx.view, p.x, p.y)) return {ViewChange{*panned}};
    }
    return {};
}

GestureActions GraphGestures::release(const PointerInput& p, const GestureContext& ctx) {
    auto it = std::find_if(m_down.begin(), m_down.end(), [&](const Down& d) { return d.id == p.id; });
    if (it == m_down.end()) return {};
    // Copied before the erase, which invalidates the iterator; the click handling below still
    // needs the start and last positions.
    Down down = *it;
    m_down.erase(it);
    if (std::isfinite(p.x) && std::isfinite(p.y)) down.last = {p.x, p.y};
    // Checked again here because a pointer can be released far from its last reported move.
    if (!down.moved && distance(down.last.x, down.last.y, down.start.x, down.start.y) > kDragThreshold)
        down.moved = true;

    if (m_multi) {
        // After a pinch nothing is a click; the gesture ends with the last finger.
        if (m_down.empty()) m_multi = false;
        // Clearing the base matters when a third finger lifts: the two left may be a different
        // pair, and the next move must measure them afresh instead of jumping.
        m_pinchDistance = 0;
        return {};
    }

    GestureActions out;
    const bool click = !down.moved;
    const WorldPoint w = toWorld(ctx.view, down.last.x, down.last.y);
    const GraphTool tool = activeTool(ctx);

    if (m_penDragging) {
        m_penDragging = false;
        return out;
    }
    if (m_boxing) {
        std::optional<ScreenBox> box = m_box;
        m_boxing = false;
        m_box.reset();
        // Both sides must exceed the minimum; a thin or tiny box is dropped without an action, and
        // since no BoxZoomChange is sent, an armed box zoom stays armed.
        if (box && std::abs(box->x1 - box->x0) > kBoxMinimum && std::abs(box->y1 - box->y0) > kBoxMinimum) {
            WorldPoint a = toWorld(ctx.view, box->x0, box->y0);
            WorldPoint b = toWorld(ctx.view, box->x1, box->y1);
            // The box may be dragged in any direction and the two y axes may run opposite ways, so
            // the corners are sorted after conversion to world coordinates.
            Range range{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
            out.push_back(ViewChange{fitRange(ctx.view, range, 1)});
            out.push_back(BoxZoomChange{false});
        }
        return out;
    }
    if (m_dragPoint) {
        m_dragPoint.reset();
        m_lastSent.reset();
        return out;
    }
    // Pressing a draggable shape without dragging it must still act as a click, so only a drag
    // that started ends here; otherwise control falls through to the click handling.
    bool shapeClick = false;
    if (m_shapeDrag) {
        shapeClick = !m_shapeDrag->started;
        m_shapeDrag.reset();
        if (!shapeClick) return out;
    }
    const bool wasPanning = m_nav.isDown();
    if (wasPanning && !m_nav.release()) return out;
    if (!click) return out;

    if (tool == GraphTool::Point) {
        std::vector<PointOfInterest> interest = ctx.interest;
        interest.insert(interest.end(), ctx.snapInterest.begin(), ctx.snapInterest.end());
        static const Scene kNoScene;
        static const engine::Graphables kNothing;
        WorldPoint at = snapPointTool(ctx.view, ctx.scene ? *ctx.scene : kNoScene,
                                      ctx.graphables ? *ctx.graphables : kNothing, interest, ctx.crossings,
                                      down.last.x, down.last.y, p.shift, hitRadius(down.touch));
        out.push_back(AddPoint{at.x, at.y});
        return out;
    }
    if (tool != GraphTool::Select) return out;
    return handleClick(down, ctx, w);
}

GestureActions GraphGestures::handleClick(const Down& down, const GestureContext& ctx, WorldPoint w) {
    GestureActions out;
    const double px = down.last.x, py = down.last.y;
    // A finger doesn't hover, so a tap leaves its position behind for trace(), ghost() and
    // cursor() to use.
    if (down.touch) {
        m_hover = ScreenPoint{px, py};
        m_hoverTouch = true;
        m_hoverShift = false;
    }
    // 1. A point of interest of the selected curve.
    std::optional<std::size_t> pin;
    double pinDistance = kPinRadius;
    for (std::size_t i = 0; i < ctx.interest.size(); ++i) {
        const PointOfInterest& poi = ctx.interest[i];
        double d = distance(px, py, toScreenX(ctx.view, poi.x), toScreenY(ctx.view, poi.y));
        if (d <= pinDistance) {
            pinDistance = d;
            pin = i;
        }
    }
    // The action carries an index into ctx.interest, so it has meaning only against that same
    // list.
    if (pin) {
        out.push_back(PinInterest{pin});
        return out;
    }
    // 2. A field selected: the click seeds a solution curve unless another line was hit.
    std::optional<std::string> hit =
        ctx.scene ? hitCurve(*ctx.scene, px, py, hitRadius(down.touch)) : std::nullopt;
    const engine::Graphable* selected = findGraphable(ctx, ctx.selected);
    if (selected && selected->as<engine::FieldGraph>() && (!hit || *hit == selected->id)) {
        double step = gridSteps(ctx.view.scale).minor / 10;
        auto seedRound = [step](double v) {
            // Seeds land on tenths of a minor grid step: with a minor step of 0.5 the grid is
            // 0.05, and 1.237 becomes 25 × 0.05 = 1.25. An unusable step leaves the value as
            // clicked, apart from the digit rounding.
            double r = step > 0 && std::isfinite(step) ? std::round(v / step) * step : v;
            return roundSignificant(r, 10);
        };
        out.push_back(AddSeed{selected->id, seedRound(w.x), seedRound(w.y)});
        return out;
    }
    // 3. Select what was hit; nothing hit may still select a picture.
    out.push_back(SelectLine{hit});
    if (!hit) out.push_back(ClickedEmpty{w.x, w.y});
    return out;
}

void GraphGestures::cancel() {
    m_down.clear();
    m_multi = false;
    m_pinchDistance = 0;
    dropSinglePointerWork();
}

// ---- wheel, double-click, keys -------------------------------------------------

GestureActions GraphGestures::wheel(const WheelInput& input, double px, double py,
                                    const GestureContext& ctx) {
    if (std::optional<Viewport> zoomed = m_nav.wheel(ctx.view, input, px, py)) return {ViewChange{*zoomed}};
    return {};
}

GestureActions GraphGestures::doubleClick(const PointerInput& p, const GestureContext& ctx) {
    // In the pen tool a quick second click is another anchor, not a zoom
    // (the platform reports it in place of the second press).
    if (activeTool(ctx) == GraphTool::Pen) return press(p, ctx);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    return {ViewChange{zoomAt(ctx.view, kDoubleClickZoom, p.x, p.y)}};
}

GestureActions GraphGestures::key(const KeyInput& k, const GestureContext& ctx, bool* handled) {
    // Assumed handled from the start; the paths that decline a key set it back to false.
    if (handled) *handled = true;
    const Viewport& vp = ctx.view;
    const std::string& key = k.key;
    if (key == "ArrowLeft") return {ViewChange{panBy(vp, kKeyPan, 0)}};
    if (key == "ArrowRight") return {ViewChange{panBy(vp, -kKeyPan, 0)}};
    if (key == "ArrowUp") return {ViewChange{panBy(vp, 0, kKeyPan)}};
    if (key == "ArrowDown") return {ViewChange{panBy(vp, 0, -kKeyPan)}};
    if (key == "+" || key == "=") return {ViewChange{zoomAt(vp, kKeyZoomIn, vp.width / 2, vp.height / 2)}};
    if (key == "-") return {ViewChange{zoomAt(vp, kKeyZoomOut, vp.width / 2, vp.height / 2)}};
    if (key == "0") return {ViewChange{Viewport{0, 0, 40, vp.width, vp.height}}};
    // The modifier test leaves combinations such as Ctrl+V to others.
    if ((key == "v" || key == "d" || key == "p") && !k.ctrlAltMeta) {
        GraphTool tool = key == "v" ? GraphTool::Select : key == "d" ? GraphTool::Point : GraphTool::Pen;
        if (tool != GraphTool::Select && ctx.style == FigureStyle::Exam) {
            if (handled) *handled = false;
            return {};
        }
        return setTool(tool, ctx);
    }
    if (key == "Escape") {
        // Whatever the pointer started is dropped, and its release is no click.
        dropSinglePointerWork();
        // With a pointer still down, this routes its release into the branch that produces no
        // click. With none down it must be false, or the next press would be taken for the tail of
        // a pinch.
        m_multi = !m_down.empty();
        GestureActions out = setTool(GraphTool::Select, ctx); // finishes an open pen curve
        out.push_back(SelectLine{std::nullopt});
        return out;
    }
    if (key == "Enter" && m_tool == GraphTool::Pen && !m_anchors.empty()) return finishPen(ctx);
    // Only a selected line whose source can be fetched is deleted. The selection is cleared after
    // it, so it doesn't go on naming the deleted line.
    if ((key == "Delete" || key == "Backspace") && ctx.selected && ctx.source && ctx.source(*ctx.selected))
        return {DeleteLine{*ctx.selected}, SelectLine{std::nullopt}};
    if (handled) *handled = false;
    return {};
}

// ---- hover and overlays --------------------------------------------------------

void GraphGestures::hover(const PointerInput& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    m_hover = ScreenPoint{p.x, p.y};
    m_hoverShift = p.shift;
    m_hoverTouch = p.touch;
}

void GraphGestures::leave() { m_hover.reset(); }

std::optional<WorldPoint> GraphGestures::ghost(const GestureContext& ctx) const {
    if (activeTool(ctx) != GraphTool::Point || !m_hover) return std::nullopt;
    // Must gather candidates and snap exactly as release() does, so that the previewed point is
    // the one a click adds.
    std::vector<PointOfInterest> interest = ctx.interest;
    interest.insert(interest.end(), ctx.snapInterest.begin(), ctx.snapInterest.end());
    static const Scene kNoScene;
    static const engine::Graphables kNothing;
    return snapPointTool(ctx.view, ctx.scene ? *ctx.scene : kNoScene,
                         ctx.graphables ? *ctx.graphables : kNothing, interest, ctx.crossings, m_hover->x,
                         m_hover->y, m_hoverShift, hitRadius(m_hoverTouch));
}

std::optional<WorldPoint> GraphGestures::trace(const GestureContext& ctx) const {
    if (!m_hover || ctx.style != FigureStyle::Screen) return std::nullopt;
    const engine::Graphable* g = findGraphable(ctx, ctx.selected);
    if (!g) return std::nullopt;
    const auto* curve = g->as<engine::CurveGraph>();
    // Tracing looks up a point from the pointer's x alone, which suits only curves giving y as a
    // function of x.
    if (!curve || curve->dir != engine::CurveDir::Y) return std::nullopt;
    return tracePoint(*g, toWorldX(ctx.view, m_hover->x));
}

GraphCursor GraphGestures::cursor(const GestureContext& ctx) const {
    if (isDragging()) return GraphCursor::Grabbing;
    GraphTool tool = activeTool(ctx);
    if (tool == GraphTool::Pen) return GraphCursor::Crosshair;
    if (m_hover && grabbablePointAt(ctx, m_hover->x, m_hover->y, m_hoverTouch)) return GraphCursor::Move;
    if (tool == GraphTool::Point) return GraphCursor::Crosshair;
    if (!m_hover) return GraphCursor::Default;
    if (std::optional<std::string> source = draggableShapeSource(ctx);
        source && knobAt(ctx, *source, m_hover->x, m_hover->y))
        return GraphCursor::Move;
    return GraphCursor::Default;
}

bool GraphGestures::isDragging() const {
    // A grabbed point counts from the press on, a shape only after its drag has passed the
    // threshold; until then it may still be a click.
    return m_dragPoint.has_value() || (m_shapeDrag && m_shapeDrag->started);
}

// ---- hit test and fit -----------------------------------------------------------

std::optional<std::string> hitCurve(const Scene& scene, double px, double py, double radius) {
    if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
    const CurveRecord* best = nullptr;
    double bestDistance = radius;
    for (const CurveRecord& record : scene.curves) {
        double d = recordDistance(record, px, py);
        if (d <= bestDistance) {
            bestDistance = d;
            best = &record;
        }
    }
    if (!best) return std::nullopt;
    return ownerId(best->id);
}

namespace {

// Sampled values may lose their extremes to trimming, while fixed ones, from points and scatter
// data, are always kept in the range.
struct AxisValues {
    std::vector<double> sampled;
    std::vector<double> fixed;
};

void addSample(AxisValues& xs, AxisValues& ys, const engine::GraphMask& mask, double x, double y, double t) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (mask && !mask(x, y, t)) return;
    xs.sampled.push_back(x);
    ys.sampled.push_back(y);
}

// The range the values span once outliers of the samples are trimmed, or
// nothing when there are none.
std::optional<std::pair<double, double>> axisRange(AxisValues values) {
    std::vector<double>& s = values.sampled;
    std::sort(s.begin(), s.end());
    // Two percent goes from each end: 401 samples drop 8, leaving s[8] to s[392], so the spike
    // beside a pole doesn't flatten the rest. Up to 50 samples nothing is dropped.
    std::size_t drop = s.size() > 50 ? s.size() * 2 / 100 : 0;
    // The inverted start makes lo <= hi false when no value arrives, which is how an empty axis is
    // recognised below.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    if (s.size() > 2 * drop) {
        lo = s[drop];
        hi = s[s.size() - 1 - drop];
    }
    for (double v : values.fixed) {
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!(lo <= hi)) return std::nullopt;
    // A range without width can't be fitted, so it is widened first: a lone value 3 gives 2 to 4,
    // and the padding then makes it 1.8 to 4.2.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    double pad = (hi - lo) * 0.1;
    return std::pair{lo - pad, hi + pad};
}

} // namespace

std::optional<Viewport> fitGraph(const engine::Graphables& graphables, const Viewport& vp) {
    AxisValues xs, ys;
    // Curves are sampled only over the part now in view, so the result depends on the current
    // viewport and a second fit may differ from the first.
    const Range visible = visibleRange(vp);
    auto spread = [](double a, double b, std::size_t i) {
        return a + (b - a) * static_cast<double>(i) / static_cast<double>(kFitSamples - 1);
    };
    for (const engine::Graphable& g : graphables) {
        if (const auto* c = g.as<engine::CurveGraph>()) {
            bool alongX = c->dir == engine::CurveDir::Y;
            double a = alongX ? visible.xmin : visible.ymin, b = alongX ? visible.xmax : visible.ymax;
            for (std::size_t i = 0; i < kFitSamples; ++i) {
                double u = spread(a, b, i), v = c->fn(u);
                if (alongX) addSample(xs, ys, g.mask, u, v, NAN);
                else addSample(xs, ys, g.mask, v, u, NAN);
            }
        } else if (const auto* pc = g.as<engine::ParametricGraph>()) {
            for (std::size_t i = 0; i < kFitSamples; ++i) {
                double t = spread(pc->tmin, pc->tmax, i);
                addSample(xs, ys, g.mask, pc->fx(t), pc->fy(t), t);
            }
        } else if (const auto* pol = g.as<engine::PolarGraph>()) {
            for (std::size_t i = 0; i < kFitSamples; ++i) {
                // The radius function takes t as given, while the cosine and sine need radians;
                // unit makes that conversion.
                double t = spread(pol->tmin, pol->tmax, i), r = pol->fr(t), a = t * pol->unit;
                addSample(xs, ys, g.mask, r * std::cos(a), r * std::sin(a), t);
            }
        } else if (const auto* pt = g.as<engine::PointGraph>()) {
            if (std::isfinite(pt->x) && std::isfinite(pt->y)) {
                xs.fixed.push_back(pt->x);
                ys.fixed.push_back(pt->y);
            }
        } else if (const auto* sc = g.as<engine::ScatterGraph>()) {
            for (const engine::Point2& q : sc->pts) {
                if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
                xs.fixed.push_back(q.x);
                ys.fixed.push_back(q.y);
            }
        }
    }
    std::optional<std::pair<double, double>> rx = axisRange(std::move(xs)), ry = axisRange(std::move(ys));
    // Graphables of other kinds contribute nothing, so a plane holding only those, or only
    // undefined values, yields no viewport.
    if (!rx || !ry) return std::nullopt;
    return fitRange(vp, Range{rx->first, rx->second, ry->first, ry->second}, 1);
}

} // namespace graph
