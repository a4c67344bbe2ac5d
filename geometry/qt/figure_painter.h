// A geometry display list painted with QPainter: the board's drawing and
// the rasters of exported figures.
#pragma once

#include "geometry/figure/display_list.h"

#include <QImage>

class QPainter;

namespace geometry {

// Paints the elements (not the background) in the painter's current
// coordinates, which are the list's pixels.
void paintDisplayList(QPainter& painter, const DisplayList& list);

// The list over white at `factor` times its size: round(width·factor) ×
// round(height·factor) pixels. A null image when it cannot be made.
QImage displayListImage(const DisplayList& list, double factor);

} // namespace geometry
