// The creating tools as a state machine over plain pointer events in
// pixels: picks, drags with previews, two-click boxes and freehand strokes
// become objects of the board's document.
#pragma once

#include "geometry/board/board_document.h"
#include "geometry/board/board_view.h"
#include "geometry/board/snapping.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

enum class ToolId {
    Select,
    Bezier,
    Point,
    Segment,
    Line,
    Ray,
    Rect,
    Triangle,
    Regular,
    Polygon,
    Circle,
    Ellipse,
    Pen,
    Angle,
    Midpoint,
    Perpendicular,
    Parallel,
    Bisector,
    Intersection,
    Compass,
    Reflect,
    Rotate,
};

struct ToolInfo {
    ToolId id;
    std::string_view key;   // the tool id as the catalogue keys it: "segment"
    char shortcut;          // 'L'
    std::string_view group; // "", "line", "shape" or "construct"
    int picks;              // picks a multi-pick tool needs (0: none)
};
const std::vector<ToolInfo>& toolTable();
const ToolInfo& toolInfo(ToolId id);
std::optional<ToolId> toolFromKey(std::string_view key);
std::optional<ToolId> toolFromShortcut(char key);

struct PointerModifiers {
    bool shift = false; // or the touch toggle "Regular shape"
    bool alt = false;   // or "From centre"
};

// What a drag would create, drawn dashed while the pointer moves.
struct ToolPreview {
    enum class Kind { None, Line, Circle, Polygon, Stroke } kind = Kind::None;
    std::vector<Vec2> pts; // board units: line ends, circle centre and rim, corners, stroke
    Extent extent = Extent::Segment;
};

class BoardTools {
public:
    BoardTools(BoardDocument& document, std::function<Id()> newId);

    void setMapping(const BoardMapping& mapping) { m_mapping = mapping; }
    const BoardMapping& mapping() const { return m_mapping; }
    void setSnapOptions(const SnapOptions& options) { m_snapOptions = options; }

    ToolId tool() const { return m_tool; }
    void setTool(ToolId tool);
    int sides() const { return m_sides; }
    void setSides(int n);
    double turnBy() const { return m_turnBy; }
    void setTurnBy(double degrees) { m_turnBy = degrees; }

    void press(Vec2 pixel, PointerModifiers mods);
    void move(Vec2 pixel, PointerModifiers mods);
    void release(Vec2 pixel, PointerModifiers mods);

    // The hint line: the step index into the tool's step texts, the
    // override message key ("needsLine", "needsCurve", "noCrossing",
    // "notRecognised") when one is set, and the k/n counter.
    int step() const;
    const std::string& hintOverride() const { return m_hint; }
    std::optional<std::pair<int, int>> pickCounter() const;

    const SnapResult& snap() const { return m_snap; }
    bool wantsPoint() const;
    const ToolPreview& preview() const { return m_preview; }
    const std::vector<Id>& picks() const { return m_picks; }

private:
    Id pointAt(const SnapResult& snap);
    Id createPoint(Vec2 at);
    Id add(Object object);
    void pick(Vec2 pixel);
    void pickShape(Vec2 pixel);
    void finishStroke();
    void finishDrag(Vec2 pixel, PointerModifiers mods);
    void clickBox(Vec2 pixel, PointerModifiers mods);
    void createBox(const SnapResult& start, const SnapResult& end, PointerModifiers mods);
    std::vector<Vec2> boxCorners(Vec2 a, Vec2 b, PointerModifiers mods) const;
    void updatePreview(Vec2 pixel, PointerModifiers mods);
    Vec2 shiftEnd(Vec2 start, Vec2 end, PointerModifiers mods) const;
    SnapResult snapAt(Vec2 pixel) const;
    Construction& working();
    void commit();

    BoardDocument& m_doc;
    std::function<Id()> m_newId;
    BoardMapping m_mapping;
    SnapOptions m_snapOptions;
    ToolId m_tool = ToolId::Select;
    int m_sides = 5;
    double m_turnBy = 90;
    std::vector<Id> m_picks;
    std::optional<SnapResult> m_boxStart;
    std::string m_hint;
    SnapResult m_snap;

    bool m_pressed = false;
    bool m_dragging = false;
    Vec2 m_pressPixel;
    SnapResult m_pressSnap;
    std::vector<Vec2> m_stroke; // pixels
    ToolPreview m_preview;
    Vec2 m_pointer;

    // Objects made during one gesture are gathered here and committed as one change.
    std::optional<Construction> m_pending;
};

} // namespace geometry
