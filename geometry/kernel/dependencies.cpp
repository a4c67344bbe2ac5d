/*
 * Follows the id references between objects in both directions: down to what an object is built
 * from, and up to what rests on it. referenceFields is the one place that knows which fields of a
 * definition hold ids; inputs reads through it and copyObjects writes through it. deleteObjects
 * and closure manage without recursion because an object stands after the ones it refers to, so a
 * list out of that order would give incomplete results. The constructions passed in stay
 * unchanged, and the results are new lists.
 */
#include "geometry/kernel/dependencies.h"

#include "engine/support/visit.h"

#include <map>

namespace geometry {

namespace {

// The reference fields of a definition, in field order.
std::vector<const Id*> referenceFields(const ObjectDef& def) {
    // The pointers lead into def itself, so they hold only while def lives and its vectors keep
    // their storage.
    std::vector<const Id*> out;
    auto two = [&](const Id& x, const Id& y) { out.insert(out.end(), {&x, &y}); };
    engine::visitKinds(
        def, engine::onKinds<PointDef, TextDef, ImageDef>([](const auto&) {}),
        engine::onKinds<MidpointDef, SegmentDef, LineDef, RayDef, BisectorDef, RegularDef>(
            [&](const auto& d) { two(d.a, d.b); }),
        [&](const IntersectionDef& d) { two(d.p, d.q); }, [&](const ReflectDef& d) { two(d.p, d.line); },
        [&](const RotateDef& d) { two(d.p, d.center); },
        engine::onKinds<PerpendicularDef, ParallelDef>([&](const auto& d) { two(d.line, d.through); }),
        [&](const CircleDef& d) { two(d.center, d.through); },
        [&](const CompassDef& d) {
            out.insert(out.end(), {&d.center, &d.r1, &d.r2});
        },
        [&](const PolygonDef& d) {
            for (const Id& id : d.pts) out.push_back(&id);
        },
        [&](const VertexDef& d) { out.push_back(&d.poly); },
        [&](const PathDef& d) {
            for (const PathNode& node : d.nodes) out.push_back(&node.p);
        },
        [&](const EllipseDef& d) { out.push_back(&d.center); },
        [&](const AngleDef& d) {
            out.insert(out.end(), {&d.a, &d.vertex, &d.c});
        });
    return out;
}

bool takesCapitalName(Kind kind) {
    return kind == Kind::Point || kind == Kind::Midpoint || kind == Kind::Intersection ||
           kind == Kind::Vertex;
}

// With A to Z all used, the second round tries A_1. The search ends because used is finite while
// the suffix keeps growing.
std::string nameAvoiding(const std::set<std::string>& used, bool lower) {
    for (int round = 0;; ++round) {
        std::string suffix = round == 0 ? "" : "_" + std::to_string(round);
        for (char c = 'A'; c <= 'Z'; ++c) {
            std::string name = std::string(1, lower ? static_cast<char>(c - 'A' + 'a') : c) + suffix;
            if (!used.count(name)) return name;
        }
    }
}

} // namespace

std::vector<Id> inputs(const Object& object) {
    std::vector<Id> out;
    for (const Id* id : referenceFields(object.def)) out.push_back(*id);
    return out;
}

Construction deleteObjects(const Construction& construction, const std::set<Id>& ids) {
    std::set<Id> gone = ids;
    Construction out;
    // gone grows during the sweep, which is how indirect dependents are caught: deleting point A
    // takes the segment on A, and a perpendicular to that segment then finds the segment's id in
    // gone.
    for (const Object& o : construction) {
        bool dependent = gone.count(o.id) > 0;
        if (!dependent)
            for (const Id& in : inputs(o))
                if (gone.count(in)) dependent = true;
        if (dependent) gone.insert(o.id);
        else out.push_back(o);
    }
    return out;
}

Construction closure(const Construction& construction, const std::set<Id>& ids) {
    std::set<Id> needed = ids;
    // Going backwards, an object is visited after everything that uses it, so its own inputs are
    // added in time for the objects still to come.
    for (auto it = construction.rbegin(); it != construction.rend(); ++it)
        if (needed.count(it->id))
            for (const Id& in : inputs(*it)) needed.insert(in);
    // A second, forward pass restores construction order. Ids that match no object have no effect.
    Construction out;
    for (const Object& o : construction)
        if (needed.count(o.id)) out.push_back(o);
    return out;
}

std::set<Id> freeParts(const Construction& construction, const std::set<Id>& ids) {
    std::set<Id> out;
    for (const Object& o : closure(construction, ids)) {
        Kind k = o.kind();
        if (k == Kind::Point || k == Kind::Text || k == Kind::Ellipse || k == Kind::Image) out.insert(o.id);
    }
    return out;
}

bool isPrimary(const Object& object) {
    switch (object.kind()) {
    case Kind::Point:
    case Kind::Text:
    case Kind::Segment:
    case Kind::Line:
    case Kind::Ray:
    case Kind::Circle:
    case Kind::Compass:
    case Kind::Polygon:
    case Kind::Regular:
    case Kind::Ellipse:
    case Kind::Path:
    case Kind::Image: return true;
    case Kind::Midpoint:
    case Kind::Intersection:
    case Kind::Reflect:
    case Kind::Rotate:
    case Kind::Perpendicular:
    case Kind::Parallel:
    case Kind::Bisector:
    case Kind::Vertex:
    case Kind::Angle: return false;
    }
    // The switch has no default, so a compiler that checks enum switches can point out a kind that
    // was not sorted into either group.
    return false;
}

std::vector<Id> cornerIds(const Object& object, const Construction& construction) {
    if (auto* poly = object.as<PolygonDef>()) return poly->pts;
    auto* regular = object.as<RegularDef>();
    if (!regular) return {};
    // A regular polygon stores only its first two corners. The others count only if vertex objects
    // for them exist, so the result can be shorter than n. The multimap orders them by k, whatever
    // their place in the construction, and keeps two vertices with the same k.
    std::vector<Id> out{regular->a, regular->b};
    std::multimap<int, Id> vertices;
    for (const Object& o : construction)
        if (auto* v = o.as<VertexDef>(); v && v->poly == object.id) vertices.emplace(v->k, o.id);
    for (const auto& [k, id] : vertices) out.push_back(id);
    return out;
}

std::string nextName(const Construction& construction, bool lower) {
    std::set<std::string> used;
    for (const Object& o : construction) used.insert(o.name);
    return nameAvoiding(used, lower);
}

Construction copyObjects(const Construction& objects, const Construction& construction, Vec2 offset,
                         const std::function<Id()>& newId) {
    std::map<Id, Id> renamed;
    // New ids are all handed out before a field is rewritten, so a reference finds its replacement
    // wherever the target stands in the list.
    for (const Object& o : objects) renamed[o.id] = newId();
    std::set<std::string> used;
    for (const Object& o : construction) used.insert(o.name);
    Construction out;
    for (const Object& original : objects) {
        Object copy = original;
        // References to objects outside the copied set are not in renamed and stay as they are: a
        // segment copied without its ends becomes a second segment on the same two points.
        copy.id = renamed[original.id];
        // The fields belong to this copy, which is not const.
        for (const Id* field : referenceFields(copy.def))
            if (auto it = renamed.find(*field); it != renamed.end()) *const_cast<Id*>(field) = it->second;
        if (auto* p = std::get_if<PointDef>(&copy.def)) {
            p->x += offset.x;
            p->y += offset.y;
        } else if (auto* t = std::get_if<TextDef>(&copy.def)) {
            t->x += offset.x;
            t->y += offset.y;
        }
        Kind k = copy.kind();
        if (k != Kind::Text && k != Kind::Reflect && k != Kind::Rotate) {
            copy.name = nameAvoiding(used, !takesCapitalName(k));
            // Later copies must not take this name too: with A and B used, two copied points
            // become C and D.
            used.insert(copy.name);
        }
        out.push_back(std::move(copy));
    }
    return out;
}

} // namespace geometry
