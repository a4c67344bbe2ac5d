// Parametric sampling with adaptive halving: long screen stretches are
// refined so fast-moving stretches stay smooth, and a stretch that stays
// long after six halvings is taken as a break.
#include "graph/scene/parametric_sampling.h"

#include "graph/scene/polyline_collector.h"

#include "graph/scene/curve_sampling.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace graph {

namespace {

// Turns parameter values into screen points and gathers them into polylines. The caller appends
// the first point of a run, then refines from each point to the next; an undefined point ends the
// run.
class ParametricWalk {
public:
    ParametricWalk(const ParameterFunction& fx, const ParameterFunction& fy, const Viewport& vp,
                   const engine::GraphMask& mask)
        : m_fx(fx), m_fy(fy), m_vp(vp), m_mask(mask), m_far(std::max(vp.width, vp.height)) {}

    std::optional<ScreenPoint> map(double t) const {
        double x = m_fx(t), y = m_fy(t);
        if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        // The mask sees the unclamped graph coordinates; an empty one lets every point through.
        if (m_mask && !m_mask(x, y, t)) return std::nullopt;
        ScreenPoint p{clampScreenX(m_vp, toScreenX(m_vp, x)), clampScreenY(m_vp, toScreenY(m_vp, y))};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        return p;
    }

    void append(ScreenPoint p) { m_lines.add(p.x, p.y); }
    void end() { m_lines.end(); }

    // Appends what follows `pa` up to and including `pb`, so `pa` must already be in the line.
    void refine(double ta, ScreenPoint pa, double tb, ScreenPoint pb, int depth) {
        double dist = std::hypot(pb.x - pa.x, pb.y - pa.y);
        if (dist <= 4 || depth >= 6) {
            // Halving shrinks a steep but continuous stretch, while a jump keeps its length: in an
            // 800 by 600 area, a 1200 px leap still exceeds 800 at depth 6, so `pb` starts a new
            // polyline.
            if (dist > m_far) end();
            append(pb);
            return;
        }
        double tm = (ta + tb) / 2;
        if (auto pm = map(tm)) {
            refine(ta, pa, tm, *pm, depth + 1);
            refine(tm, *pm, tb, pb, depth + 1);
        } else {
            end();
            append(pb);
        }
    }

    std::vector<Polyline> finish() { return m_lines.take(); }

private:
    // Held by reference, so the arguments must outlive the walk.
    const ParameterFunction& m_fx;
    const ParameterFunction& m_fy;
    const Viewport& m_vp;
    const engine::GraphMask& m_mask;
    double m_far;
    PolylineCollector m_lines;
};

} // namespace

std::vector<Polyline> sampleParametric(const ParameterFunction& fx, const ParameterFunction& fy, double t0,
                                       double t1, const Viewport& vp, const engine::GraphMask& mask,
                                       int count) {
    if (!fx || !fy || count < 1 || !std::isfinite(t0) || !std::isfinite(t1)) return {};
    ParametricWalk walk(fx, fy, vp, mask);
    std::optional<ScreenPoint> prev;
    double prevT = t0;
    for (int k = 0; k <= count; ++k) {
        // Computed from `k` rather than summed, so rounding does not build up; `t1` below `t0`
        // walks backwards.
        double t = t0 + (t1 - t0) * k / count;
        auto p = walk.map(t);
        if (!p) {
            walk.end();
        } else if (prev) {
            walk.refine(prevT, *prev, t, *p, 0);
        } else {
            walk.append(*p);
        }
        // An undefined sample leaves this empty, so the next defined one starts a run instead of
        // bridging the gap.
        prev = p;
        prevT = t;
    }
    return walk.finish();
}

} // namespace graph
