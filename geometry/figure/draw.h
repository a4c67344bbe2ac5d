// Drawing a construction with its decorations into a display list, in the
// board's screen style, its exam style, or one of the two paper styles of
// exported figures; and the figure's extent in board units.
#pragma once

#include "geometry/figure/decorations.h"
#include "geometry/figure/display_list.h"

#include <functional>
#include <optional>
#include <set>

namespace geometry {

enum class FigureStyle { Screen, Exam, ScreenPaper, ExamPaper };

struct DrawOptions {
    std::function<Vec2(Vec2)> toScreen; // board units to pixels
    double scale = 50;                  // pixels per unit
    double far = 100;                   // units whole lines and rays reach beyond their points
    std::set<Id> highlighted;
    FigureStyle style = FigureStyle::Screen;
    std::set<Id> visibleAnchors;
    bool dark = false; // the screen styles' theme
};

// The elements in layer order: images; polygons and closed paths; lines,
// circles, ellipses and open paths; decoration strokes; centre dots;
// points; labels; text objects.
std::vector<DisplayElement> draw(const Construction& objects, const Shapes& shapes,
                                 const Decorations& decorations, const DrawOptions& options);

struct Bounds {
    double x0, y0, x1, y1;
};
std::optional<Bounds> bounds(const Construction& objects, const Shapes& shapes,
                             const Decorations& decorations);

// Lower-case Latin and Greek letters italic, except unit and function words.
std::vector<TextRun> mathRuns(const std::string& text, bool italic);

} // namespace geometry
