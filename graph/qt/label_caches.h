// What the painter keeps of labels between frames: their outlines and halos
// by font and text, and finished bitmaps by look and place. Made by whoever
// draws frames (once per window's graph) and handed to the painter; a
// painter without them works every label out afresh.
#pragma once

#include "graph/qt/label_ink.h"
#include "graph/qt/label_sprites.h"

namespace graph {

struct LabelCaches {
    TextInkCache ink;
    LabelSpriteCache sprites;
};

} // namespace graph
