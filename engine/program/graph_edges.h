// Where a piecewise curve jumps: the conditions of its cases located on an
// interval, and the cuts and open or filled dots the graph draws there.
#pragma once

#include "engine/compile/compiled_function.h"
#include "engine/program/graphable.h"
#include "engine/syntax/node.h"

#include <vector>

namespace engine {

// Every relation in a condition position of the cases (and `if`) in the
// tree, the arguments of `and`/`or` there included; values and defaults
// are not conditions.
std::vector<const RelNode*> caseConditions(const NodePtr& tree);

// t as the first fraction k/d with d = 1 … 64 within 1e-10·max(1, |t|), or
// t itself.
double snapSmallFraction(double t);

// The breakpoints of f on [a, b], where each g (a condition as left − right)
// changes sign or vanishes.
Edges findEdges(const CompiledFunction& f, const std::vector<CompiledFunction>& gs, double a, double b);

} // namespace engine
