// A frame drawn for one view and moved by whole pixels shows a view panned
// from it, but for what the pan changed: the strips the old frame did not
// reach, a seam inside its old edges (curves there lacked their pieces
// beyond the edge), and whatever the view places rather than the world
// (tick labels held at an edge, the axis arrows and names, a point's label
// moved to its other side). Redrawing only those boxes over the moved
// frame makes a pan step cost a small part of a whole frame.
#pragma once

#include "graph/plots/label_boxes.h"
#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace graph {

// The boxes (scene pixels, inside the scene's rectangle) to redraw when
// `after` is shown by moving the frame of `before` by (dx, dy) pixels.
// Nothing when that frame cannot be reused: the curves or fills are not
// the same records, a colour image is drawn, or nothing of it stays.
std::optional<std::vector<Box>> panDamage(const Scene& before, const Scene& after, double dx, double dy,
                                          const Theme& theme);

// The boxes with empty ones dropped, merged where the union costs little
// more area than the two, then merged further (the cheapest union first)
// until at most `most` remain: each box drawn costs a pass over the scene.
std::vector<Box> mergeBoxes(std::vector<Box> boxes, std::size_t most);

double boxArea(const Box& box);

// The part of a scene that can put ink inside `box`: what reaches it, with
// solid curves cut down to their runs that pass near it (dashed ones keep
// whole polylines, whose dashes are measured from their start). Drawing it
// into the box gives the box's pixels of the whole scene for a fraction of
// the work.
Scene sceneWithin(const Scene& scene, const Box& box, const Theme& theme);

} // namespace graph
