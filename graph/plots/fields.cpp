// Direction marks on a 28 px lattice and Runge–Kutta solution curves. The
// step is fixed in pixels so a curve looks equally smooth at every zoom.
#include "graph/plots/fields.h"

#include "graph/scene/polyline_collector.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace graph {

namespace {

// Draws a field in two layers: a centred grid of marks sampled at screen positions, then one curve
// through each seed. Both read the same FieldGraph, whose `vector` flag chooses between slope(at)
// and the pair p(at), q(at). Curves are integrated in world coordinates and converted to pixels
// when they are collected. Marks are built directly in pixels, so their vertical component is
// negated. Values that are not finite drop a mark or end a curve, and are not drawn.
constexpr double kSpacing = 28;
// Bounds each run, so a curve that circles inside the view without meeting its seed still ends. On
// a vector field 6000 steps of 1.5 px make at most about 9000 px of path each way.
constexpr int kMaxSteps = 6000;

struct Vec {
    double x = 0, y = 0;
};

// The direction followed by a solution: dx/ds = 1 for a slope field (the
// curve advances in x), the unit arrow for a vector field.
Vec direction(const engine::FieldGraph& field, double x, double y) {
    std::array<double, 2> at{x, y};
    if (!field.vector) return {1, field.slope(at)};
    double p = field.p(at), q = field.q(at);
    double m = std::hypot(p, q);
    // The negated test catches NaN as well as zero length. The NaN arrow spreads through the step
    // that uses it, and solutionCurve then ends the run there.
    if (!(m > 0) || !std::isfinite(m)) return {NAN, NAN};
    return {p / m, q / m};
}

Vec rk4Step(const engine::FieldGraph& field, Vec p, double h) {
    Vec k1 = direction(field, p.x, p.y);
    Vec k2 = direction(field, p.x + h / 2 * k1.x, p.y + h / 2 * k1.y);
    Vec k3 = direction(field, p.x + h / 2 * k2.x, p.y + h / 2 * k2.y);
    Vec k4 = direction(field, p.x + h * k3.x, p.y + h * k3.y);
    return {p.x + h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x),
            p.y + h / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y)};
}

Segments latticeMarks(const engine::FieldGraph& field, const Viewport& vp) {
    // Casting a non-finite double to int is undefined, so such a width counts as no columns.
    int columns = std::isfinite(vp.width) ? static_cast<int>(std::floor(vp.width / kSpacing)) : 0;
    int rows = std::isfinite(vp.height) ? static_cast<int>(std::floor(vp.height / kSpacing)) : 0;
    if (columns <= 0 || rows <= 0) return {};
    // Splits the leftover space evenly: a width of 100 gives 3 columns, x0 = (100 - 56) / 2 = 22,
    // and marks at 22, 50 and 78.
    double x0 = (vp.width - (columns - 1) * kSpacing) / 2;
    double y0 = (vp.height - (rows - 1) * kSpacing) / 2;

    struct Mark {
        double sx, sy, dx, dy, m;
    };
    std::vector<Mark> marks;
    marks.reserve(static_cast<std::size_t>(columns) * rows);
    // A tiny positive start keeps the later division by `largest` away from zero when the whole
    // field vanishes.
    double largest = 1e-300;
    for (int j = 0; j < rows; ++j) {
        double sy = y0 + j * kSpacing;
        double y = toWorldY(vp, sy);
        for (int i = 0; i < columns; ++i) {
            double sx = x0 + i * kSpacing;
            std::array<double, 2> at{toWorldX(vp, sx), y};
            double dx = 1, dy = 0;
            if (field.vector) {
                dx = field.p(at);
                dy = field.q(at);
            } else {
                dy = field.slope(at);
            }
            if (!std::isfinite(dx) || !std::isfinite(dy)) continue;
            double m = std::hypot(dx, dy);
            if (!std::isfinite(m)) continue; // finite parts whose length overflows
            largest = std::max(largest, m);
            // Screen y grows downwards, so the world direction is flipped here once and the
            // drawing loop works purely in pixels.
            marks.push_back({sx, sy, dx, -dy, m});
        }
    }

    Segments segs;
    segs.reserve(marks.size() * (field.vector ? 12 : 4));
    for (const Mark& mark : marks) {
        if (!(mark.m > 0)) continue;
        double ux = mark.dx / mark.m, uy = mark.dy / mark.m;
        if (!field.vector) {
            double half = 0.32 * kSpacing;
            segs.insert(segs.end(),
                        {mark.sx - ux * half, mark.sy - uy * half, mark.sx + ux * half, mark.sy + uy * half});
            continue;
        }
        // Arrow length runs from 7 px for the weakest vectors to 17.36 px for the strongest. One
        // at half the largest length gets 7 + 10.36 × 0.5 = 12.18 px, which stays within its
        // lattice cell.
        double length = 7 + (0.62 * kSpacing - 7) * mark.m / largest;
        double tx = mark.sx + ux * length / 2, ty = mark.sy + uy * length / 2;
        segs.insert(segs.end(), {mark.sx - ux * length / 2, mark.sy - uy * length / 2, tx, ty});
        // The two barbs run back from the tip. For an arrow pointing right they end at (tx - 4, ty
        // - 2.4) and (tx - 4, ty + 2.4).
        segs.insert(segs.end(), {tx, ty, tx - 4 * (ux - 0.6 * uy), ty - 4 * (uy + 0.6 * ux)});
        segs.insert(segs.end(), {tx, ty, tx - 4 * (ux + 0.6 * uy), ty - 4 * (uy - 0.6 * ux)});
    }
    return segs;
}

} // namespace

std::vector<engine::Point2> solutionCurve(const engine::FieldGraph& field, engine::Point2 seed,
                                          const Viewport& vp) {
    if (!std::isfinite(seed.x) || !std::isfinite(seed.y)) return {};
    double h = 1.5 / vp.scale;
    double margin = 40 / vp.scale;
    double left = xmin(vp) - margin, right = xmax(vp) + margin;
    double bottom = ymin(vp) - margin, top = ymax(vp) + margin;
    auto usable = [&](Vec p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= left && p.x <= right && p.y >= bottom &&
               p.y <= top;
    };

    // Returns true when the run came back to the seed.
    auto run = [&](double step, std::vector<engine::Point2>& out) {
        Vec p{seed.x, seed.y};
        for (int i = 1; i <= kMaxSteps; ++i) {
            p = rk4Step(field, p, step);
            if (!usable(p)) return false;
            // The first 60 steps are exempt because the run starts next to its seed and would
            // count as closed at once. Ending on the seed itself leaves no gap in the loop.
            if (i > 60 && std::hypot(p.x - seed.x, p.y - seed.y) <= h) {
                out.push_back(seed);
                return true;
            }
            out.push_back({p.x, p.y});
        }
        return false;
    };

    std::vector<engine::Point2> forward, backward;
    bool closed = run(h, forward);
    // A closed orbit is already complete, so a backward run would only trace it again.
    if (!closed) run(-h, backward);

    // The backward run was stored from the seed outwards. Reversing it gives one continuous order:
    // far past, seed, far future.
    std::vector<engine::Point2> curve(backward.rbegin(), backward.rend());
    curve.push_back(seed);
    curve.insert(curve.end(), forward.begin(), forward.end());
    return curve;
}

void addField(Scene& scene, const std::string& id, const engine::FieldGraph& field, const Viewport& vp,
              const SceneOptions& options) {
    int series = options.seriesOf(id);
    bool exam = options.style == FigureStyle::Exam;

    Segments marks = latticeMarks(field, vp);
    if (!marks.empty()) {
        CurveRecord record;
        record.id = id + ":marks";
        record.series = series;
        record.segs = std::move(marks);
        record.weight = exam ? 0.6 : 0.7;
        scene.curves.push_back(std::move(record));
    }

    CurveRecord solutions;
    solutions.id = id;
    solutions.series = series;
    for (const auto& seed : field.seeds) {
        std::vector<engine::Point2> curve = solutionCurve(field, seed, vp);
        // Covers a seed that is not finite (empty curve) and one whose first step fails both ways
        // (the seed alone).
        if (curve.size() < 2) continue;
        PolylineCollector collector;
        for (const auto& p : curve) collector.add(toScreenX(vp, p.x), toScreenY(vp, p.y));
        for (auto& line : collector.take()) solutions.lines.push_back(std::move(line));
    }
    if (!solutions.lines.empty()) scene.curves.push_back(std::move(solutions));

    for (const auto& seed : field.seeds) {
        double sx = toScreenX(vp, seed.x), sy = toScreenY(vp, seed.y);
        if (std::isfinite(sx) && std::isfinite(sy))
            scene.points.push_back(PointRecord{id, sx, sy, series, true, false, {}});
    }
}

} // namespace graph
