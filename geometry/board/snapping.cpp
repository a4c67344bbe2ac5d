/*
 * Finds the board position a pointer should land on by trying kinds of target in a fixed order:
 * existing points, side midpoints, crossings, alignment guides, then the grid. The first kind with
 * a hit wins, even if a later kind has something nearer. Distances are compared in pixels, so the
 * reach feels the same at every zoom, while the results are in board units. Existing points are
 * tried whatever the options say; the other kinds depend on them.
 */
#include "geometry/board/snapping.h"

#include <cmath>
#include <limits>

namespace geometry {

std::string_view snapKindText(SnapKind kind) {
    switch (kind) {
    case SnapKind::None: return "";
    case SnapKind::Point: return "point";
    case SnapKind::Midpoint: return "midpoint";
    case SnapKind::Intersection: return "intersection";
    case SnapKind::Guide: return "aligned";
    case SnapKind::Grid: return "grid";
    }
    return "";
}

namespace {

// Points that snapping may offer: shown points, not pen anchors, not moving.
template <class F> void eachSnappablePoint(const SnapInput& in, F&& f) {
    for (const Object& o : in.construction) {
        if (in.moving.count(o.id)) continue;
        if (const auto* p = o.as<PointDef>(); p && p->anchor) continue;
        // Objects without a point shape are passed over, so a point that has no computed position
        // is never offered.
        if (const auto* shape = shapeAs<PointShape>(in.shapes, o.id)) f(o.id, shape->at);
    }
}

template <class F> void eachSideMidpoint(const SnapInput& in, F&& f) {
    for (const Object& o : in.construction) {
        auto it = in.shapes.find(o.id);
        if (it == in.shapes.end()) continue;
        if (const auto* l = std::get_if<LineShape>(&it->second)) {
            // Only bounded segments have a midpoint; for polygons the modulo below includes the
            // side from the last corner back to the first.
            if (l->extent == Extent::Segment) f(0.5 * (l->a + l->b));
        } else if (const auto* poly = std::get_if<PolygonShape>(&it->second)) {
            for (std::size_t i = 0; i < poly->pts.size(); ++i)
                f(0.5 * (poly->pts[i] + poly->pts[(i + 1) % poly->pts.size()]));
        }
    }
}

} // namespace

SnapResult snapPointer(const SnapInput& in, Vec2 pointer, const SnapOptions& options) {
    const double r = options.radius;
    const BoardMapping& map = in.mapping;
    SnapResult out;
    out.at = map.toBoard(pointer);

    double best = r;
    eachSnappablePoint(in, [&](const Id& id, Vec2 at) {
        double d = norm(map.toScreen(at) - pointer);
        // The comparison includes equality, so a target exactly at the radius counts and, of two
        // equally near, the later one wins.
        if (d <= best) {
            best = d;
            // Only this kind of result carries an id, which tells the caller that it hit an
            // existing object rather than a bare position.
            out = SnapResult{SnapKind::Point, at, id, {}, {}};
        }
    });
    if (out.kind == SnapKind::Point) return out;

    if (options.snapPoints) {
        best = r;
        eachSideMidpoint(in, [&](Vec2 at) {
            double d = norm(map.toScreen(at) - pointer);
            if (d <= best) {
                best = d;
                out = SnapResult{SnapKind::Midpoint, at, {}, {}, {}};
            }
        });
        if (out.kind == SnapKind::Midpoint) return out;
        best = r;
        for (Vec2 at : in.crossings) {
            double d = norm(map.toScreen(at) - pointer);
            if (d <= best) {
                best = d;
                out = SnapResult{SnapKind::Intersection, at, {}, {}, {}};
            }
        }
        if (out.kind == SnapKind::Intersection) return out;
    }

    Vec2 plain = map.toBoard(pointer);
    Vec2 grid = plain;
    if (options.grid) {
        // Snapping uses half steps: at s = 50 the step is 1, so (1.3, 0.8) rounds to (1.5, 1).
        double half = gridStep(map.view.s) / 2;
        grid = {std::round(plain.x / half) * half, std::round(plain.y / half) * half};
    }

    if (options.guides) {
        // Each axis has its own best match, so x may align with one point and y with another. The
        // reach is 0.8 of the radius, measured along that axis alone.
        double bestX = 0.8 * r, bestY = 0.8 * r;
        std::optional<double> gx, gy;
        eachSnappablePoint(in, [&](const Id&, Vec2 at) {
            Vec2 s = map.toScreen(at);
            if (double dx = std::abs(s.x - pointer.x); dx <= bestX) {
                bestX = dx;
                gx = at.x;
            }
            if (double dy = std::abs(s.y - pointer.y); dy <= bestY) {
                bestY = dy;
                gy = at.y;
            }
        });
        if (gx || gy) {
            // An axis without a guide still takes its grid coordinate if that is within the radius
            // in pixels; otherwise it follows the pointer.
            auto other = [&](double gridC, double plainC) {
                return options.grid && std::abs(gridC - plainC) * map.view.s <= r ? gridC : plainC;
            };
            out.kind = SnapKind::Guide;
            out.at = {gx ? *gx : other(grid.x, plain.x), gy ? *gy : other(grid.y, plain.y)};
            out.guideX = gx;
            out.guideY = gy;
            return out;
        }
    }

    // Here both axes must fit together: the straight distance to the grid position counts, and
    // beyond the radius the pointer's own position is returned.
    if (options.grid && norm(map.toScreen(grid) - pointer) <= r) {
        out.kind = SnapKind::Grid;
        out.at = grid;
    } else {
        out.kind = SnapKind::None;
        out.at = plain;
    }
    return out;
}

} // namespace geometry
