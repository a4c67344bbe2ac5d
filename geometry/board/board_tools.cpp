/*
 * Turns pointer presses, moves and releases into new construction objects for the chosen tool. A
 * gesture collects ids in m_picks or a start corner in m_boxStart, while new objects gather in a
 * pending copy of the document's construction. commit() hands that copy over in one setObjects
 * call, so what one press or release adds becomes a single undo step. The polygon tool adds
 * corners on press and by dragging; the other drawing tools act on release, as a click, a drag or
 * a pen stroke.
 */
#include "geometry/board/board_tools.h"

#include "geometry/board/freehand.h"
#include "geometry/kernel/dependencies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

// Each row gives the tool's id, key, shortcut, group and number of picks; 0 picks means the tool
// doesn't finish by counting them.
const std::vector<ToolInfo>& toolTable() {
    static const std::vector<ToolInfo> table{
        {ToolId::Select, "select", 'V', "", 0},
        {ToolId::Bezier, "bezier", 'P', "", 0},
        {ToolId::Point, "point", 'D', "", 0},
        {ToolId::Segment, "segment", 'L', "line", 2},
        {ToolId::Line, "line", 'I', "line", 2},
        {ToolId::Ray, "ray", 'Y', "line", 2},
        {ToolId::Rect, "rect", 'R', "shape", 0},
        {ToolId::Triangle, "triangle", 'T', "shape", 0},
        {ToolId::Regular, "regular", 'N', "shape", 2},
        {ToolId::Polygon, "polygon", 'G', "shape", 0},
        {ToolId::Circle, "circle", 'O', "shape", 2},
        {ToolId::Ellipse, "ellipse", 'E', "shape", 0},
        {ToolId::Pen, "pen", 'B', "shape", 0},
        {ToolId::Angle, "angle", 'A', "", 3},
        {ToolId::Midpoint, "midpoint", 'M', "construct", 2},
        {ToolId::Perpendicular, "perpendicular", 'U', "construct", 2},
        {ToolId::Parallel, "parallel", 'J', "construct", 2},
        {ToolId::Bisector, "bisector", 'W', "construct", 2},
        {ToolId::Intersection, "intersection", 'X', "construct", 2},
        {ToolId::Compass, "compass", 'C', "construct", 3},
        {ToolId::Reflect, "reflect", 'F', "construct", 2},
        {ToolId::Rotate, "rotate", 'Q', "construct", 2},
    };
    return table;
}

// Indexes by the enum's value, so the rows must stand in the order of ToolId; a row out of place
// would give tools each other's settings.
const ToolInfo& toolInfo(ToolId id) { return toolTable()[static_cast<std::size_t>(id)]; }

std::optional<ToolId> toolFromKey(std::string_view key) {
    for (const ToolInfo& t : toolTable())
        if (t.key == key) return t.id;
    return std::nullopt;
}

std::optional<ToolId> toolFromShortcut(char key) {
    // The table holds capitals, so 'v' and 'V' both find the select tool. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    for (const ToolInfo& t : toolTable())
        if (t.shortcut == key) return t.id;
    return std::nullopt;
}

namespace {

Object make(Id id, std::string name, ObjectDef def) {
    Object o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.def = std::move(def);
    return o;
}

// Projects p onto the line through a and b, with t = 0 at a and 1 at b. For a = (0, 0), b = (2, 0)
// and p = (5, 3), t is 2.5: a line or ray gives distance 3, while a segment clamps t to 1 and
// gives about 4.24.
double distanceToPiece(Vec2 p, Vec2 a, Vec2 b, Extent extent) {
    Vec2 d = b - a;
    double len2 = dot(d, d);
    // With a and b practically in one place there is no direction to divide by, so the distance to
    // a is used.
    if (len2 < kTiny) return norm(p - a);
    double t = dot(p - a, d) / len2;
    if (extent != Extent::Line) t = std::max(t, 0.0);
    if (extent == Extent::Segment) t = std::min(t, 1.0);
    return norm(p - (a + t * d));
}

// Takes the first free name: α to θ, then α_1 to θ_1 and so on. The loop ends because a
// construction holds finitely many names.
std::string angleName(const Construction& c) {
    static const char* const greek[] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ"};
    for (int round = 0;; ++round)
        for (const char* g : greek) {
            std::string name = round == 0 ? g : g + std::string("_") + std::to_string(round);
            if (std::none_of(c.begin(), c.end(), [&](const Object& o) { return o.name == name; }))
                return name;
        }
}

bool isLineTool(ToolId t) { return t == ToolId::Segment || t == ToolId::Line || t == ToolId::Ray; }
bool isBoxTool(ToolId t) { return t == ToolId::Rect || t == ToolId::Triangle || t == ToolId::Ellipse; }

} // namespace

BoardTools::BoardTools(BoardDocument& document, std::function<Id()> newId)
    : m_doc(document), m_newId(std::move(newId)) {}

// Drops a half-finished gesture, since picks made for one tool could be the wrong kind of object
// for the next. Points already committed by earlier clicks stay in the document.
void BoardTools::setTool(ToolId tool) {
    m_tool = tool;
    m_picks.clear();
    m_boxStart.reset();
    m_hint.clear();
    m_pressed = m_dragging = false;
    m_preview = {};
    m_stroke.clear();
}

void BoardTools::setSides(int n) { m_sides = std::clamp(n, 3, 60); }

// Tells whether the next click takes a point rather than a shape. Perpendicular and Parallel take
// a line first and then a point, Reflect the other way round; pick() has to follow the same order.
bool BoardTools::wantsPoint() const {
    switch (m_tool) {
    case ToolId::Select:
    case ToolId::Pen:
    case ToolId::Intersection: return false;
    case ToolId::Perpendicular:
    case ToolId::Parallel: return m_picks.size() == 1;
    case ToolId::Reflect: return m_picks.empty();
    default: return true;
    }
}

int BoardTools::step() const {
    int k = static_cast<int>(m_picks.size());
    // Polygon and box tools have just two stages, not started and under way, however many corners
    // are placed.
    if (m_tool == ToolId::Polygon || isBoxTool(m_tool)) k = (m_picks.empty() && !m_boxStart) ? 0 : 1;
    return k;
}

std::optional<std::pair<int, int>> BoardTools::pickCounter() const {
    int n = toolInfo(m_tool).picks;
    if (n < 2) return std::nullopt;
    return std::pair{static_cast<int>(m_picks.size()), n};
}

// Looks at the document, not at the pending copy, so a point created earlier in the same gesture
// can't be snapped to until commit().
SnapResult BoardTools::snapAt(Vec2 pixel) const {
    static const std::set<Id> none;
    return snapPointer(
        {m_doc.objects(), m_doc.shapes(), const_cast<BoardDocument&>(m_doc).crossings(), m_mapping, none},
        pixel, m_snapOptions);
}

// Copies the construction on the first change of a gesture; later calls return the same copy, so
// names chosen from it take the objects just added into account.
Construction& BoardTools::working() {
    if (!m_pending) m_pending = m_doc.objects();
    return *m_pending;
}

// Comparing sizes is enough to detect a change because add() appends and nothing here removes or
// edits. Skipping an unchanged copy avoids an empty undo step.
void BoardTools::commit() {
    if (!m_pending) return;
    Construction next = std::move(*m_pending);
    m_pending.reset();
    if (next.size() != m_doc.objects().size()) m_doc.setObjects(std::move(next));
}

Id BoardTools::add(Object object) {
    // Copied before the move, which may leave the object's own id empty.
    Id id = object.id;
    working().push_back(std::move(object));
    return id;
}

Id BoardTools::createPoint(Vec2 at) {
    return add(make(m_newId(), nextName(working()), PointDef{at.x, at.y, false}));
}

// Reuses the point under the pointer, so figures share it and move together; any other snap
// creates a new point at the snapped place.
Id BoardTools::pointAt(const SnapResult& snap) {
    if (snap.kind == SnapKind::Point) return snap.id;
    return createPoint(snap.at);
}

void BoardTools::press(Vec2 pixel, PointerModifiers mods) {
    m_pressed = true;
    m_dragging = false;
    m_pressPixel = m_pointer = pixel;
    m_pressSnap = snapAt(pixel);
    m_stroke = {pixel};
    m_preview = {};
    // Polygon corners are placed on press so that a drag can go on to the next corner from there.
    if (m_tool == ToolId::Polygon) {
        Id p = pointAt(m_pressSnap);
        // Pressing the first corner again closes the polygon once it has three corners. Clearing
        // m_pressed makes the following release do nothing.
        if (m_picks.size() >= 3 && p == m_picks.front()) {
            add(make(m_newId(), nextName(working(), true), PolygonDef{m_picks}));
            m_picks.clear();
            m_pressed = false;
        } else if (m_picks.empty() || p != m_picks.back()) {
            m_picks.push_back(p);
        }
        // Committing each corner at once lets later presses snap to it, which closing the polygon
        // depends on.
        commit();
    }
    (void)mods;
}

// With shift, turns the end to the nearest multiple of 15 degrees and keeps its distance. From (0,
// 0) to (3, 1) the angle is about 18.4 degrees, which rounds to 15 and gives about (3.05, 0.82).
Vec2 BoardTools::shiftEnd(Vec2 start, Vec2 end, PointerModifiers mods) const {
    if (!mods.shift) return end;
    Vec2 d = end - start;
    double step = std::numbers::pi / 12;
    double a = std::round(std::atan2(d.y, d.x) / step) * step;
    return start + norm(d) * Vec2{std::cos(a), std::sin(a)};
}

// Shift makes both sides as long as the larger one while keeping their directions: a drag of (3,
// -2) becomes (3, -3). For a triangle the height becomes side * √3 / 2, which makes it
// equilateral.
std::vector<Vec2> BoardTools::boxCorners(Vec2 a, Vec2 b, PointerModifiers mods) const {
    double w = b.x - a.x, h = b.y - a.y;
    if (mods.shift) {
        double side = std::max(std::abs(w), std::abs(h));
        double sw = w < 0 ? -side : side, sh = h < 0 ? -side : side;
        if (m_tool == ToolId::Triangle) sh = (h < 0 ? -1 : 1) * std::abs(sw) * std::sqrt(3.0) / 2;
        w = sw;
        h = sh;
    }
    double x0 = a.x, y0 = a.y, x1 = a.x + w, y1 = a.y + h;
    // With alt, a is the centre instead of a corner: a = (1, 1) and b = (3, 2) span from (-1, 0)
    // to (3, 2).
    if (mods.alt) {
        x0 = a.x - w;
        y0 = a.y - h;
    }
    if (m_tool == ToolId::Triangle) return {{x0, y0}, {x1, y0}, {(x0 + x1) / 2, y1}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

void BoardTools::updatePreview(Vec2 pixel, PointerModifiers mods) {
    Vec2 start = m_pressSnap.at;
    Vec2 end = snapAt(pixel).at;
    m_preview = {};
    if (isLineTool(m_tool)) {
        m_preview.kind = ToolPreview::Kind::Line;
        m_preview.extent = m_tool == ToolId::Segment ? Extent::Segment
                           : m_tool == ToolId::Ray   ? Extent::Ray
                                                     : Extent::Line;
        m_preview.pts = {start, shiftEnd(start, end, mods)};
    } else if (m_tool == ToolId::Circle) {
        m_preview.kind = ToolPreview::Kind::Circle;
        m_preview.pts = {start, end};
    } else if (isBoxTool(m_tool)) {
        m_preview.kind = ToolPreview::Kind::Polygon;
        m_preview.pts = boxCorners(start, end, mods);
    } else if (m_tool == ToolId::Pen) {
        m_preview.kind = ToolPreview::Kind::Stroke;
        // The stroke is kept in pixels for recognition, whereas previews are in board coordinates.
        for (Vec2 p : m_stroke) m_preview.pts.push_back(m_mapping.toBoard(p));
    }
}

void BoardTools::move(Vec2 pixel, PointerModifiers mods) {
    m_pointer = pixel;
    m_snap = snapAt(pixel);
    if (!m_pressed) return;
    if (m_tool == ToolId::Pen) m_stroke.push_back(pixel);
    // Line tools and the circle draw by dragging only before their first pick; after one click,
    // the next press counts as the second click even if the pointer moves.
    bool drawsByDrag = isBoxTool(m_tool) || m_tool == ToolId::Pen || m_tool == ToolId::Polygon ||
                       ((isLineTool(m_tool) || m_tool == ToolId::Circle) && m_picks.empty());
    // A movement of up to 4 pixels still counts as a click: (3, 2) is about 3.6 and stays one, (3,
    // 3) is about 4.2 and starts a drag. Once set, the flag holds even if the pointer returns.
    if (drawsByDrag && norm(pixel - m_pressPixel) > 4) m_dragging = true;
    if (m_dragging) updatePreview(pixel, mods);
}

// Chooses between stroke, drag and click, then commits everything the gesture added at once.
void BoardTools::release(Vec2 pixel, PointerModifiers mods) {
    if (!m_pressed) return;
    m_pressed = false;
    m_preview = {};
    if (m_tool == ToolId::Pen) {
        m_stroke.push_back(pixel);
        finishStroke();
    } else if (m_dragging) {
        finishDrag(pixel, mods);
    } else if (isBoxTool(m_tool)) {
        clickBox(pixel, mods);
    } else if (m_tool != ToolId::Polygon && m_tool != ToolId::Select && m_tool != ToolId::Bezier) {
        pick(pixel);
    }
    m_dragging = false;
    commit();
}

void BoardTools::finishDrag(Vec2 pixel, PointerModifiers mods) {
    SnapResult end = snapAt(pixel);
    if (m_tool == ToolId::Polygon) {
        Id p = pointAt(end);
        // m_picks can't be empty here: press() either added a corner or found it equal to the last
        // one, and closing the polygon cancels the release.
        if (p != m_picks.back()) m_picks.push_back(p);
        return;
    }
    if (isBoxTool(m_tool)) {
        createBox(m_pressSnap, end, mods);
        return;
    }
    Id a = pointAt(m_pressSnap);
    Id b;
    if (mods.shift && isLineTool(m_tool)) {
        Vec2 at = shiftEnd(m_pressSnap.at, end.at, mods);
        // A turned end reuses the snapped point only if that lies exactly there; otherwise the
        // line would miss its 15-degree step.
        b = (end.kind == SnapKind::Point && end.at == at) ? end.id : createPoint(at);
    } else {
        b = pointAt(end);
    }
    // Both ends snapped to the same point, which can't define a line or circle.
    if (a == b) return;
    Construction& c = working();
    switch (m_tool) {
    case ToolId::Segment: add(make(m_newId(), nextName(c, true), SegmentDef{a, b})); break;
    case ToolId::Line: add(make(m_newId(), nextName(c, true), LineDef{a, b})); break;
    case ToolId::Ray: add(make(m_newId(), nextName(c, true), RayDef{a, b})); break;
    case ToolId::Circle: add(make(m_newId(), nextName(c, true), CircleDef{a, b})); break;
    default: break;
    }
    m_picks.clear();
}

// The first click just remembers its snap and creates no point, so abandoning the box leaves
// nothing in the document.
void BoardTools::clickBox(Vec2 pixel, PointerModifiers mods) {
    SnapResult here = snapAt(pixel);
    if (!m_boxStart) {
        m_boxStart = here;
        return;
    }
    SnapResult start = *m_boxStart;
    m_boxStart.reset();
    createBox(start, here, mods);
}

void BoardTools::createBox(const SnapResult& start, const SnapResult& end, PointerModifiers mods) {
    if (m_tool == ToolId::Ellipse) {
        std::vector<Vec2> box = boxCorners(start.at, end.at, {mods.shift, mods.alt});
        if (box.size() < 4) return;
        // From (0, 0) to (4, 2) this gives radii 2 and 1 around (2, 1). With alt the radii are 4
        // and 2 around (0, 0), and a point snapped at the start then becomes the centre.
        double rx = std::abs(box[1].x - box[0].x) / 2, ry = std::abs(box[2].y - box[1].y) / 2;
        if (rx < kTiny || ry < kTiny) return;
        Vec2 c{(box[0].x + box[1].x) / 2, (box[1].y + box[2].y) / 2};
        Id centre = (start.kind == SnapKind::Point && start.at == c) ? start.id
                    : (end.kind == SnapKind::Point && end.at == c)   ? end.id
                                                                     : createPoint(c);
        add(make(m_newId(), nextName(working(), true), EllipseDef{centre, rx, ry, 0}));
        return;
    }
    std::vector<Vec2> corners = boxCorners(start.at, end.at, mods);
    double area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i)
        area += cross(corners[i], corners[(i + 1) % corners.size()]);
    // The sum is twice the signed area. A flat box is turned away before any corner point is
    // created, so no stray points remain.
    if (std::abs(area) < kTiny) return;
    std::vector<Id> ids;
    for (Vec2 p : corners) {
        // Corners that fall exactly on a snapped start or end point reuse it.
        if (start.kind == SnapKind::Point && start.at == p) ids.push_back(start.id);
        else if (end.kind == SnapKind::Point && end.at == p) ids.push_back(end.id);
        else ids.push_back(createPoint(p));
    }
    add(make(m_newId(), nextName(working(), true), PolygonDef{ids}));
}

void BoardTools::finishStroke() {
    StrokeShape shape = recogniseStroke(m_stroke);
    m_stroke.clear();
    auto snapped = [&](Vec2 pixel) { return pointAt(snapAt(pixel)); };
    if (const auto* s = std::get_if<StrokeSegment>(&shape)) {
        Id a = snapped(s->a), b = snapped(s->b);
        if (a != b) add(make(m_newId(), nextName(working(), true), SegmentDef{a, b}));
    } else if (const auto* p = std::get_if<StrokePolygon>(&shape)) {
        std::vector<Id> ids;
        for (Vec2 corner : p->corners) {
            Id id = snapped(corner);
            // Two corners can snap to one existing point; it is kept once, and fewer than three
            // distinct corners make no polygon.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        if (ids.size() >= 3) add(make(m_newId(), nextName(working(), true), PolygonDef{ids}));
    } else if (const auto* c = std::get_if<StrokeCircle>(&shape)) {
        Id centre = snapped(c->center);
        // Recognition works in pixels, so the radius is divided by the view's scale and the rim
        // point set to the right of the centre.
        Vec2 rim = m_mapping.toBoard(c->center) + Vec2{c->radius / m_mapping.view.s, 0};
        // A centre that snapped to an existing point may have shifted, so the rim is measured from
        // that point. A new centre is still pending and isn't found among the document's shapes.
        if (const auto* at = shapeAs<PointShape>(m_doc.shapes(), centre))
            rim = at->at + Vec2{c->radius / m_mapping.view.s, 0};
        Id through = createPoint(rim);
        add(make(m_newId(), nextName(working(), true), CircleDef{centre, through}));
    } else {
        m_hint = "notRecognised";
    }
}

// Picks the nearest line, or also circle for the intersection tool, within 8 pixels. Distances are
// measured on screen, so the reach doesn't change with zoom. On a tie the later object wins
// because of the <=. A miss leaves the picks as they are and sets a hint.
void BoardTools::pickShape(Vec2 pixel) {
    bool curves = m_tool == ToolId::Intersection;
    const Shapes& shapes = m_doc.shapes();
    double best = 8; // mouse radius for shapes
    Id found;
    for (const Object& o : m_doc.objects()) {
        auto it = shapes.find(o.id);
        if (it == shapes.end()) continue;
        double d = 1e300;
        if (const auto* l = std::get_if<LineShape>(&it->second))
            d = distanceToPiece(pixel, m_mapping.toScreen(l->a), m_mapping.toScreen(l->b), l->extent);
        else if (const auto* c = std::get_if<CircleShape>(&it->second); c && curves)
            d = std::abs(norm(pixel - m_mapping.toScreen(c->c)) - c->r * m_mapping.view.s);
        if (d <= best) {
            best = d;
            found = o.id;
        }
    }
    if (found.empty()) {
        m_hint = curves ? "needsCurve" : "needsLine";
        return;
    }
    m_hint.clear();
    m_picks.push_back(found);
}

// Takes one click as a point or a shape and builds the object once the tool has all its picks.
// Until then the picks wait for the next click, while release() already commits a newly created
// point.
void BoardTools::pick(Vec2 pixel) {
    bool wantsShape = false;
    switch (m_tool) {
    case ToolId::Intersection: wantsShape = true; break;
    case ToolId::Perpendicular:
    case ToolId::Parallel: wantsShape = m_picks.empty(); break;
    case ToolId::Reflect: wantsShape = m_picks.size() == 1; break;
    default: break;
    }
    if (wantsShape) pickShape(pixel);
    else if (m_tool == ToolId::Point) {
        SnapResult s = snapAt(pixel);
        // Clicking an existing point adds nothing, so points don't pile up in one place.
        if (s.kind != SnapKind::Point) createPoint(s.at);
        return;
    } else {
        m_picks.push_back(pointAt(snapAt(pixel)));
    }

    const ToolInfo& info = toolInfo(m_tool);
    if (static_cast<int>(m_picks.size()) < info.picks) return;
    std::vector<Id> p = m_picks;
    // Cleared before building, so the tool starts afresh even when the picks turn out unusable,
    // such as the same point twice.
    m_picks.clear();
    auto differ = [&](std::size_t i, std::size_t j) { return p[i] != p[j]; };
    Construction& c = working();
    auto shapeName = [&] { return nextName(c, true); };
    switch (m_tool) {
    case ToolId::Segment:
        if (differ(0, 1)) add(make(m_newId(), shapeName(), SegmentDef{p[0], p[1]}));
        break;
    case ToolId::Line:
        if (differ(0, 1)) add(make(m_newId(), shapeName(), LineDef{p[0], p[1]}));
        break;
    case ToolId::Ray:
        if (differ(0, 1)) add(make(m_newId(), shapeName(), RayDef{p[0], p[1]}));
        break;
    case ToolId::Circle:
        if (differ(0, 1)) add(make(m_newId(), shapeName(), CircleDef{p[0], p[1]}));
        break;
    case ToolId::Midpoint:
        if (differ(0, 1)) add(make(m_newId(), nextName(c), MidpointDef{p[0], p[1]}));
        break;
    case ToolId::Bisector:
        if (differ(0, 1)) add(make(m_newId(), shapeName(), BisectorDef{p[0], p[1]}));
        break;
    case ToolId::Perpendicular: add(make(m_newId(), shapeName(), PerpendicularDef{p[0], p[1]})); break;
    case ToolId::Parallel: add(make(m_newId(), shapeName(), ParallelDef{p[0], p[1]})); break;
    case ToolId::Regular:
        if (differ(0, 1)) {
            Id poly = add(make(m_newId(), shapeName(), RegularDef{p[0], p[1], double(m_sides)}));
            // The two picked points serve as the first vertices, so objects are added for the
            // rest: 5 sides add k = 2, 3 and 4.
            for (int k = 2; k < m_sides; ++k) add(make(m_newId(), nextName(working()), VertexDef{poly, k}));
        }
        break;
    case ToolId::Angle:
        // All three points must differ, since an arm of length zero has no direction.
        if (differ(0, 1) && differ(1, 2) && differ(0, 2))
            add(make(m_newId(), angleName(c), AngleDef{p[0], p[1], p[2]}));
        break;
    case ToolId::Compass:
        // The first two picks must differ and the third goes first in the definition; it may
        // repeat one of them.
        if (differ(0, 1)) add(make(m_newId(), shapeName(), CompassDef{p[2], p[0], p[1]}));
        break;
    case ToolId::Reflect: {
        const Object* src = findObject(c, p[0]);
        // The copy takes its source's name with a prime, so the reflection of A is A′.
        add(make(m_newId(), (src ? src->name : std::string()) + "′", ReflectDef{p[0], p[1]}));
        break;
    }
    case ToolId::Rotate:
        if (differ(0, 1)) {
            const Object* src = findObject(c, p[0]);
            add(make(m_newId(), (src ? src->name : std::string()) + "″", RotateDef{p[0], p[1], m_turnBy}));
        }
        break;
    case ToolId::Intersection: {
        if (!differ(0, 1)) break;
        // The picked shapes come from the document, where they are already evaluated.
        auto a = m_doc.shapes().find(p[0]), b = m_doc.shapes().find(p[1]);
        std::vector<Vec2> xs;
        if (a != m_doc.shapes().end() && b != m_doc.shapes().end()) xs = crossings(a->second, b->second);
        if (xs.empty()) {
            m_hint = "noCrossing";
            break;
        }
        add(make(m_newId(), nextName(working()), IntersectionDef{p[0], p[1], 0}));
        // The last number selects which crossing the point follows. A second point is added only
        // if it is more than 1e-9 away, so a tangent line that yields the same place twice gets
        // one point.
        if (xs.size() > 1 && norm(xs[1] - xs[0]) > 1e-9)
            add(make(m_newId(), nextName(working()), IntersectionDef{p[0], p[1], 1}));
        break;
    }
    default: break;
    }
}

} // namespace geometry
