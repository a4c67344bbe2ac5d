// The person's line styles laid over the finished records; auxiliary
// records ("<id>:marks" …) follow their owning line.
#include "graph/plots/point_labels.h"

namespace graph {

void applyLooks(Scene& scene, const SceneOptions& options) {
    if (!options.look) return;
    for (CurveRecord& curve : scene.curves) {
        auto look = options.look(ownerId(curve.id));
        if (!look) continue;
        // Ink curves keep their colour, yet the dash and width chosen for their owner still apply
        // to them.
        if (look->color && !curve.ink) curve.color = look->color;
        if (look->dash) curve.dash = look->dash;
        // The chosen width is scaled by the record's own weight, so width 2 on a cobweb path of
        // weight 0.8 becomes 1.6.
        if (look->width) curve.width = *look->width * curve.weight.value_or(1);
    }
    for (FillRecord& fill : scene.fills) {
        auto look = options.look(ownerId(fill.id));
        if (!look) continue;
        if (look->color) fill.color = look->color;
        if (look->fill) fill.opacity = look->fill;
    }
    for (PointRecord& point : scene.points) {
        auto look = options.look(ownerId(point.id));
        if (!look) continue;
        // An explicit colour wins over a slot; the slot is looked at only when no colour was
        // chosen.
        if (look->color) {
            point.color = look->color;
        } else if (look->slot) {
            point.colored = true;
            point.series = *look->slot;
        }
    }
}

} // namespace graph
