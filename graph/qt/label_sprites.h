// Finished labels kept as small bitmaps for raster frames: a pan or a
// playing slider draws the axis numbers and names it drew a moment ago, and
// copying their pixels costs a fraction of laying out, outlining and filling
// the text again. Positions within a device pixel are kept to a quarter.
#pragma once

#include "graph/raster/pixels.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class QPainter;

namespace graph {

struct LabelSprite {
    QImage image;  // premultiplied; null when the label left no ink
    QPoint corner; // its top left, relative to the whole device pixel of the label's anchor
};

// Finished labels by look and place, and the looks seen so far. Safe from
// several threads (frames are drawn off the interface thread); made by
// whoever draws frames, kept as long as they are drawn.
class LabelSpriteCache {
public:
    // Whether a label of this look was drawn before (at any place): one seen
    // for the first time is drawn as outlines, since a label whose text
    // changes every frame (a point's coordinates while a slider plays) would
    // cost a bitmap per frame and never be drawn from it.
    bool seenBefore(const QString& look);
    std::shared_ptr<const LabelSprite> find(const QString& key);
    std::shared_ptr<const LabelSprite> keep(const QString& key, std::shared_ptr<const LabelSprite> sprite);

private:
    std::mutex m_mutex;
    std::unordered_map<QString, std::shared_ptr<const LabelSprite>> m_sprites;
    std::unordered_set<QString> m_seen;
};

// Draws the label whose anchor falls at `device` (device pixels) into the
// target: from `cache` under `key` (everything the label's look depends
// on but its place), or drawn first by `draw`, which paints the label with
// its anchor at the origin in drawing units of `scale` device pixels.
// `reach` guesses how far its ink may go from the anchor each way (drawing
// units); a label found to reach further is drawn again with more room, up
// to a bound past which it is cut. False, with nothing drawn, the first
// time a label of this look is seen, without a cache, for a place off any
// sane frame or a reach beyond that bound: the caller draws such labels
// another way.
bool drawLabelSprite(LabelSpriteCache* cache, const PixelTarget& target, QPointF device, double scale,
                     const QString& key, QSizeF reach, const std::function<void(QPainter&)>& draw);

} // namespace graph
