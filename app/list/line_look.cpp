/*
 * Copies a look into the graph's line style field by field; only the dash goes through a switch,
 * since each side has its own enum, and an unset dash keeps the style's default.
 */
#include "app/list/line_look.h"

namespace app {

graph::LineStyle lineStyleOf(const Look& look) {
    graph::LineStyle style;
    style.color = look.color;
    if (look.dash) {
        switch (*look.dash) {
        case Dash::Solid: style.dash = graph::Dash::Solid; break;
        case Dash::Dashed: style.dash = graph::Dash::Dashed; break;
        case Dash::Dotted: style.dash = graph::Dash::Dotted; break;
        }
    }
    style.width = look.width;
    style.fill = look.fill;
    style.hidden = look.hidden;
    style.exact = look.exact;
    return style;
}

} // namespace app
