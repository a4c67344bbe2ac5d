/*
 * Maps each dash kind to its lower-case name, with "solid" as the fallback.
 */
#include "graph/style/look.h"

namespace graph {

const char* dashText(Dash dash) {
    switch (dash) {
    case Dash::Solid: return "solid";
    case Dash::Dashed: return "dashed";
    case Dash::Dotted: return "dotted";
    }
    return "solid";
}

} // namespace graph
