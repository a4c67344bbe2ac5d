/*
 * Flattens a graph scene, and a program's list of drawable lines, into ordered JSON. Coordinates
 * pass through rounded, directly or by way of numbers and polylines, while sizes, weights and
 * opacities are copied as they are. Keys keep the order in which they are inserted, so moving a
 * statement in sceneToJson changes the output text. Optional attributes are left out when they are
 * not set, but the lists are written even when empty.
 */
#include "cli/scene_json.h"

#include <cmath>

namespace cli {

using nlohmann::ordered_json;

namespace {

// Halves round away from zero: 2.346 becomes 234.6, then 235, then 2.35. For -0.001 the rounding
// gives negative zero, which compares equal to 0 and is replaced by plain 0.
double rounded(double v) {
    double r = std::round(v * 100) / 100;
    return r == 0 ? 0 : r; // no "-0"
}

ordered_json numbers(const std::vector<double>& values) {
    // Starts as an explicit array because a default JSON value is null; an empty input must give
    // [].
    ordered_json out = ordered_json::array();
    for (double v : values) out.push_back(rounded(v));
    return out;
}

ordered_json polylines(const std::vector<graph::Polyline>& lines) {
    ordered_json out = ordered_json::array();
    // Each polyline stays an array of its own, so separate pieces of a curve are not joined.
    for (const auto& line : lines) out.push_back(numbers(line));
    return out;
}

// An unset value adds no key at all, so a reader can tell "not set" from a value by the key's
// presence.
template <class T> void putOptional(ordered_json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
}

} // namespace

ordered_json sceneToJson(const graph::Scene& s) {
    ordered_json j;
    j["width"] = s.width;
    j["height"] = s.height;
    j["style"] = graph::figureStyleText(s.style);
    j["gridMinor"] = numbers(s.gridMinor);
    j["gridMajor"] = numbers(s.gridMajor);
    j["axes"] = numbers(s.axes);
    j["ticks"] = numbers(s.ticks);
    j["arrows"] = ordered_json::array();
    for (const auto& a : s.arrows)
        j["arrows"].push_back({{"x", rounded(a.x)},
                               {"y", rounded(a.y)},
                               {"dir", a.dir == graph::ArrowDir::Up ? "up" : "right"}});
    j["labels"] = ordered_json::array();
    for (const auto& l : s.labels) {
        ordered_json label{{"x", rounded(l.x)},
                           {"y", rounded(l.y)},
                           {"text", l.text},
                           {"kind", graph::labelKindText(l.kind)},
                           {"anchor", graph::anchorText(l.anchor)},
                           {"baseline", graph::baselineText(l.baseline)}};
        // The ref key appears only on labels that have one; an empty string counts as none.
        if (!l.ref.empty()) label["ref"] = l.ref;
        j["labels"].push_back(std::move(label));
    }
    j["guides"] = numbers(s.guides);
    j["fills"] = ordered_json::array();
    for (const auto& f : s.fills) {
        ordered_json fill{
            {"id", f.id}, {"series", f.series}, {"polys", polylines(f.polys)}, {"rects", numbers(f.rects)}};
        putOptional(fill, "color", f.color);
        putOptional(fill, "opacity", f.opacity);
        j["fills"].push_back(std::move(fill));
    }
    j["curves"] = ordered_json::array();
    for (const auto& c : s.curves) {
        ordered_json curve{{"id", c.id},
                           {"series", c.series},
                           {"dashed", c.dashed},
                           {"lines", polylines(c.lines)},
                           {"segs", numbers(c.segs)}};
        putOptional(curve, "weight", c.weight);
        // Written only when true, unlike dashed above, so a missing ink key means false.
        if (c.ink) curve["ink"] = true;
        putOptional(curve, "color", c.color);
        if (c.dash) curve["dash"] = graph::dashText(*c.dash);
        putOptional(curve, "width", c.width);
        j["curves"].push_back(std::move(curve));
    }
    j["points"] = ordered_json::array();
    for (const auto& p : s.points) {
        ordered_json point{{"id", p.id},         {"x", rounded(p.x)},    {"y", rounded(p.y)},
                           {"series", p.series}, {"colored", p.colored}, {"open", p.open}};
        putOptional(point, "color", p.color);
        j["points"].push_back(std::move(point));
    }
    // Only the image's dimensions and step are written. A scene without an image has no image key.
    if (s.image)
        j["image"] = {{"width", s.image->width}, {"height", s.image->height}, {"step", s.image->step}};
    return j;
}

ordered_json graphablesToJson(const engine::LineProgram& program) {
    ordered_json list = ordered_json::array();
    for (const auto& g : program.graphables())
        list.push_back({{"id", g.id}, {"kind", engine::graphableKindText(g.kind())}, {"label", g.label}});
    // An explicit object, so a program without issues gives {} and not null.
    ordered_json issues = ordered_json::object();
    // Issues are keyed by line ID and added in the program's line order; lines with no issue are
    // skipped.
    for (const auto& id : program.ids())
        if (auto issue = program.graphIssue(id)) issues[id] = *issue;
    return {{"graphables", list}, {"issues", issues}};
}

} // namespace cli
