// The shallow simplifier of the worked steps and the drills: numbers folded,
// ones and zeros dropped, signs and numbers moved to the front. It never
// expands, collects or cancels beyond its fixed rules, so its texts are
// stable enough to compare drill answers by.
#pragma once

#include "engine/syntax/node.h"

namespace cas::steps {

engine::NodePtr simplify(const engine::NodePtr& tree);

} // namespace cas::steps
