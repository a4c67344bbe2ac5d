// Following a construction's references: what an object is built from, what
// goes when something is deleted, what a selection needs, what moves when it
// is dragged, and copies with their references redirected.
#pragma once

#include "geometry/kernel/construction.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace geometry {

// The ids an object is built from, in field order.
std::vector<Id> inputs(const Object& object);

// The construction without those objects and everything built on them.
Construction deleteObjects(const Construction& construction, const std::set<Id>& ids);

// Those objects and everything they are built from, in construction order.
Construction closure(const Construction& construction, const std::set<Id>& ids);

// The ids of the point, text, ellipse and image objects those objects are
// built from (themselves included): what moves when they are dragged.
std::set<Id> freeParts(const Construction& construction, const std::set<Id>& ids);

// The kinds that can be dragged directly.
bool isPrimary(const Object& object);

// A polygon's points; a regular polygon's a, b and its vertex objects by k.
std::vector<Id> cornerIds(const Object& object, const Construction& construction);

// The first of A … Z (a … z with lower) that no object uses, then A_1 … Z_1,
// A_2 and so on.
std::string nextName(const Construction& construction, bool lower = false);

// Copies with new ids; references among the copies point at the copies,
// points and texts move by the offset, and every copy but texts, reflected
// and turned points gets a fresh name.
Construction copyObjects(const Construction& objects, const Construction& construction, Vec2 offset,
                         const std::function<Id()>& newId);

} // namespace geometry
