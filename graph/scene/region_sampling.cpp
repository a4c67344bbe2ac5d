// Inequality shading and implicit curves. Grid values go into one flat
// array; large grids are filled in bands of rows on the work pool.
#include "graph/scene/region_sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace graph {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Grids beyond this many cells come from absurd cell sizes; draw nothing.
constexpr double kMaxCells = 50'000'000;

// Runs rowFn(j) for j in [0, rows), in bands on the pool when the grid is large.
template <class RowFn> void forRows(WorkPool* pool, std::size_t rows, std::size_t cols, RowFn&& rowFn) {
    forRowBands(pool, rows, cols, [&](std::size_t lo, std::size_t hi) {
        for (std::size_t j = lo; j < hi; ++j) rowFn(j);
    });
}

bool passes(double v, engine::RelOp op) {
    switch (op) {
    case engine::RelOp::Lt: return v < 0;
    case engine::RelOp::Le: return v <= 0;
    case engine::RelOp::Gt: return v > 0;
    case engine::RelOp::Ge: return v >= 0;
    case engine::RelOp::Eq:
    case engine::RelOp::Ne: return false;
    }
    return false;
}

std::size_t cellCount(double extent, double cell) {
    return static_cast<std::size_t>(std::ceil(extent / cell));
}

bool gridOk(const Viewport& vp, double cell) {
    if (!(cell > 0) || !(vp.width > 0) || !(vp.height > 0)) return false;
    if (!std::isfinite(vp.width) || !std::isfinite(vp.height)) return false;
    return std::ceil(vp.width / cell + 1) * std::ceil(vp.height / cell + 1) < kMaxCells;
}

bool isInequality(engine::RelOp op) {
    return op == engine::RelOp::Lt || op == engine::RelOp::Le || op == engine::RelOp::Gt ||
           op == engine::RelOp::Ge;
}

struct CompiledPlane {
    const engine::CompiledFunction& fn;
    double operator()(double x, double y) const {
        const std::array<double, 2> args{x, y};
        return fn(std::span<const double>(args));
    }
};

// Rows [lo, hi) of a grid whose row j lies at rowY(j), into `out`.
template <class F, class RowY>
void fillBand(const F& fn, const std::vector<double>& xs, const RowY& rowY, std::size_t lo, std::size_t hi,
              double* out) {
    for (std::size_t j = lo; j < hi; ++j) {
        const double y = rowY(j);
        for (std::size_t i = 0; i < xs.size(); ++i) out[(j - lo) * xs.size() + i] = fn(xs[i], y);
    }
}
// Compiled functions take the band as one grid, so work on x alone or y
// alone is not repeated in every cell.
template <class RowY>
void fillBand(const CompiledPlane& plane, const std::vector<double>& xs, const RowY& rowY, std::size_t lo,
              std::size_t hi, double* out) {
    std::vector<double> ys(hi - lo);
    for (std::size_t j = lo; j < hi; ++j) ys[j - lo] = rowY(j);
    plane.fn.sampleGrid(xs, ys, std::span<double>(out, (hi - lo) * xs.size()));
}

// fn over the rows x columns grid into `out`, in bands of rows on the pool.
template <class F, class RowY>
void fillGrid(WorkPool* pool, const F& fn, const std::vector<double>& xs, std::size_t rows, double* out,
              const RowY& rowY) {
    forRowBands(pool, rows, xs.size(), [&](std::size_t lo, std::size_t hi) {
        fillBand(fn, xs, rowY, lo, hi, out + lo * xs.size());
    });
}

// fn at every cell centre, row by row from the top, into `values`.
template <class F>
void fillCentres(WorkPool* pool, const F& fn, const Viewport& vp, double c, std::vector<double>& values) {
    const std::size_t cols = cellCount(vp.width, c), rows = cellCount(vp.height, c);
    std::vector<double> xs(cols);
    for (std::size_t i = 0; i < cols; ++i) xs[i] = toWorldX(vp, i * c + c / 2);
    values.assign(rows * cols, 0.0);
    fillGrid(pool, fn, xs, rows, values.data(), [&](std::size_t j) { return toWorldY(vp, j * c + c / 2); });
}

// The same in memory kept per calling thread across frames (a fresh
// half-megabyte block every frame costs page faults); valid until this
// thread's next call.
template <class F>
const std::vector<double>& centreValues(WorkPool* pool, const F& fn, const Viewport& vp, double c) {
    thread_local std::vector<double> scratch;
    fillCentres(pool, fn, vp, c, scratch);
    return scratch;
}

std::vector<double> regionFromCentres(const std::vector<double>& values, engine::RelOp op, const Viewport& vp,
                                      double c, const engine::GraphMask& mask) {
    std::vector<double> rects;
    const std::size_t cols = cellCount(vp.width, c), rows = cellCount(vp.height, c);
    for (std::size_t j = 0; j < rows; ++j) {
        const double y0 = j * c;
        const double wy = toWorldY(vp, y0 + c / 2);
        const double* row = values.data() + j * cols;
        double runStart = -1;
        for (std::size_t i = 0; i < cols; ++i) {
            const double x0 = i * c;
            bool in = passes(row[i], op) && (!mask || mask(toWorldX(vp, x0 + c / 2), wy, kNaN));
            if (in && runStart < 0) runStart = x0;
            if (!in && runStart >= 0) {
                rects.insert(rects.end(), {runStart, y0, x0 - runStart, c});
                runStart = -1;
            }
        }
        if (runStart >= 0) rects.insert(rects.end(), {runStart, y0, cols * c - runStart, c});
    }
    return rects;
}

template <class F>
std::vector<double> regionCellsWith(const F& fn, engine::RelOp op, const Viewport& vp, double c,
                                    const engine::GraphMask& mask, WorkPool* pool) {
    if (!gridOk(vp, c) || !isInequality(op)) return {};
    return regionFromCentres(centreValues(pool, fn, vp, c), op, vp, c, mask);
}

double crossing(double a, double b) { return a == b ? 0.5 : a / (a - b); }

// The centre test misses a pole lying close to a grid line: the corner
// beside it is then so large that any centre value passes. So the sign
// change with the largest value is checked too: a value between its ends
// at the edge's middle is a crossing; otherwise bisection decides, since
// it closes in on a zero but runs away at a pole.
template <class F>
bool poleOnEdge(const F& fn, const Viewport& vp, double x0, double y0, double c, double tl, double tr,
                double br, double bl) {
    struct Edge {
        double ax, ay, bx, by, a, b;
    };
    const Edge edges[] = {
        {x0, y0, x0 + c, y0, tl, tr},         // top
        {x0 + c, y0, x0 + c, y0 + c, tr, br}, // right
        {x0, y0 + c, x0 + c, y0 + c, bl, br}, // bottom
        {x0, y0, x0, y0 + c, tl, bl},         // left
    };
    const Edge* worst = nullptr;
    double worstSize = -1;
    for (const Edge& e : edges) {
        if ((e.a > 0) == (e.b > 0)) continue;
        double size = std::max(std::fabs(e.a), std::fabs(e.b));
        if (size > worstSize) {
            worst = &e;
            worstSize = size;
        }
    }
    if (!worst) return false;
    auto at = [&](double k) {
        return fn(toWorldX(vp, worst->ax + (worst->bx - worst->ax) * k),
                  toWorldY(vp, worst->ay + (worst->by - worst->ay) * k));
    };
    const double lowEnd = std::min(worst->a, worst->b), highEnd = std::max(worst->a, worst->b);
    const double middle = at(0.5);
    if (std::isfinite(middle) && middle >= lowEnd && middle <= highEnd) return false;

    double lo = 0, hi = 1, flo = worst->a, fhi = worst->b;
    for (int i = 0; i < 20; ++i) {
        double mid = (lo + hi) / 2;
        double fm = i == 0 ? middle : at(mid);
        if (!std::isfinite(fm)) return true;
        if ((fm > 0) == (flo > 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
            fhi = fm;
        }
    }
    return std::max(std::fabs(flo), std::fabs(fhi)) > worstSize;
}

// The segments of one row of cells. `centres`, when given, holds fn at
// every cell centre (shared with the region test); otherwise the centre
// is evaluated for crossing cells only.
template <class F>
void contourRow(const F& fn, const Viewport& vp, double c, const engine::GraphMask& mask, const double* top,
                const double* bottom, const double* centres, std::size_t cols, std::size_t rows,
                std::size_t j, Segments& segs, std::vector<std::uint32_t>& ids) {
    const double y0 = j * c;
    // Every crossing point lies on one grid edge; its number lets the pieces
    // be joined without comparing coordinates. Horizontal edges first.
    const std::size_t stride = cols + 1, horizontal = (rows + 1) * cols;
    for (std::size_t i = 0; i < cols; ++i) {
        const double tl = top[i], tr = top[i + 1], br = bottom[i + 1], bl = bottom[i];
        if (!std::isfinite(tl) || !std::isfinite(tr) || !std::isfinite(br) || !std::isfinite(bl)) continue;
        const int index = (tl > 0 ? 8 : 0) | (tr > 0 ? 4 : 0) | (br > 0 ? 2 : 0) | (bl > 0 ? 1 : 0);
        if (index == 0 || index == 15) continue;
        const double x0 = i * c;
        const double wx = toWorldX(vp, x0 + c / 2), wy = toWorldY(vp, y0 + c / 2);
        if (mask && !mask(wx, wy, kNaN)) continue;
        const double m = centres ? centres[i] : fn(wx, wy);
        const double largest = std::max({std::fabs(tl), std::fabs(tr), std::fabs(br), std::fabs(bl)});
        if (!std::isfinite(m) || std::fabs(m) > 1.5 * largest) continue;
        // Smooth cells have a centre value near the corners' mean and
        // corners of like size; only the others can hide a pole.
        const double smallest = std::min({std::fabs(tl), std::fabs(tr), std::fabs(br), std::fabs(bl)});
        const bool unlikeCorners =
            largest > 4 * smallest || std::fabs(m - (tl + tr + br + bl) / 4) > 0.1 * largest;
        if (unlikeCorners && poleOnEdge(fn, vp, x0, y0, c, tl, tr, br, bl)) continue;

        // A crossing exactly at a corner is numbered as that corner, so the
        // pieces of the cells around it still meet.
        const std::size_t corners = horizontal + rows * stride;
        auto edgeOrCorner = [&](double k, std::size_t edge, std::size_t cornerA, std::size_t cornerB) {
            return double(k == 0 ? corners + cornerA : k == 1 ? corners + cornerB : edge);
        };
        const std::size_t cTL = j * stride + i, cTR = cTL + 1, cBL = cTL + stride, cBR = cBL + 1;
        const double kTop = crossing(tl, tr), kRight = crossing(tr, br), kBottom = crossing(bl, br),
                     kLeft = crossing(tl, bl);
        const std::array<double, 3> topPt{x0 + kTop * c, y0, edgeOrCorner(kTop, j * cols + i, cTL, cTR)};
        const std::array<double, 3> rightPt{x0 + c, y0 + kRight * c,
                                            edgeOrCorner(kRight, horizontal + j * stride + i + 1, cTR, cBR)};
        const std::array<double, 3> bottomPt{x0 + kBottom * c, y0 + c,
                                             edgeOrCorner(kBottom, (j + 1) * cols + i, cBL, cBR)};
        const std::array<double, 3> leftPt{x0, y0 + kLeft * c,
                                           edgeOrCorner(kLeft, horizontal + j * stride + i, cTL, cBL)};
        auto seg = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            segs.insert(segs.end(), {a[0], a[1], b[0], b[1]});
            ids.insert(ids.end(), {static_cast<std::uint32_t>(a[2]), static_cast<std::uint32_t>(b[2])});
        };
        switch (index) {
        case 1:
        case 14: seg(leftPt, bottomPt); break;
        case 2:
        case 13: seg(bottomPt, rightPt); break;
        case 3:
        case 12: seg(leftPt, rightPt); break;
        case 4:
        case 11: seg(topPt, rightPt); break;
        case 6:
        case 9: seg(topPt, bottomPt); break;
        case 7:
        case 8: seg(leftPt, topPt); break;
        case 5:
            if (m > 0) {
                seg(leftPt, topPt);
                seg(bottomPt, rightPt);
            } else {
                seg(leftPt, bottomPt);
                seg(topPt, rightPt);
            }
            break;
        case 10:
            if (m > 0) {
                seg(leftPt, bottomPt);
                seg(topPt, rightPt);
            } else {
                seg(leftPt, topPt);
                seg(bottomPt, rightPt);
            }
            break;
        default: break;
        }
    }
}

template <class F>
Contour contourWith(const F& fn, const Viewport& vp, double c, const engine::GraphMask& mask, WorkPool* pool,
                    const std::vector<double>* centres = nullptr) {
    if (!gridOk(vp, c)) return {};
    const std::size_t cols = cellCount(vp.width, c), rows = cellCount(vp.height, c);
    const std::size_t stride = cols + 1;
    // The grid is rebuilt every frame; keeping its memory per thread saves
    // the page faults of a fresh half-megabyte block each time.
    // (Worker threads fill it through this reference, never their own copy.)
    thread_local std::vector<double> scratch;
    std::vector<double>& grid = scratch;
    grid.assign(stride * (rows + 1), 0.0);
    std::vector<double> xs(stride);
    for (std::size_t i = 0; i < stride; ++i) xs[i] = toWorldX(vp, i * c);
    fillGrid(pool, fn, xs, rows + 1, grid.data(), [&](std::size_t j) { return toWorldY(vp, j * c); });

    // Where the curve crosses many cells (sin(x y) = 0.5), the centres are
    // cheaper as one batch than one by one in each crossing cell.
    std::vector<double> batchCentres;
    if (!centres) {
        std::size_t crossingCells = 0;
        for (std::size_t j = 0; j < rows; ++j) {
            const double* top = grid.data() + j * stride;
            const double* bottom = top + stride;
            for (std::size_t i = 0; i < cols; ++i) {
                const bool a = top[i] > 0, b = top[i + 1] > 0, d = bottom[i] > 0, e = bottom[i + 1] > 0;
                crossingCells += !(a == b && b == d && d == e);
            }
        }
        if (crossingCells * 8 > rows * cols) {
            fillCentres(pool, fn, vp, c, batchCentres);
            centres = &batchCentres;
        }
    }

    // Rows are independent; masks are called from this thread only.
    std::vector<Segments> rowSegs(rows);
    std::vector<std::vector<std::uint32_t>> rowIds(rows);
    auto doRow = [&](std::size_t j) {
        const double* top = grid.data() + j * stride;
        contourRow(fn, vp, c, mask, top, top + stride, centres ? centres->data() + j * cols : nullptr, cols,
                   rows, j, rowSegs[j], rowIds[j]);
    };
    if (mask)
        for (std::size_t j = 0; j < rows; ++j) doRow(j);
    else forRows(pool, rows, cols, doRow);
    std::size_t total = 0;
    for (const auto& r : rowSegs) total += r.size();
    Contour out;
    out.segs.reserve(total);
    out.edges.reserve(total / 2);
    for (const auto& r : rowSegs) out.segs.insert(out.segs.end(), r.begin(), r.end());
    for (const auto& r : rowIds) out.edges.insert(out.edges.end(), r.begin(), r.end());
    out.edgeCount = (rows + 1) * cols + rows * stride + (rows + 1) * stride; // edges, then corners
    return out;
}

} // namespace

std::vector<Polyline> inequalityPolygons(const std::vector<Polyline>& polylines, engine::CurveDir dir,
                                         engine::RelOp op, const Viewport& vp) {
    std::vector<Polyline> polys;
    bool above = op == engine::RelOp::Gt || op == engine::RelOp::Ge;
    bool below = op == engine::RelOp::Lt || op == engine::RelOp::Le;
    if (!above && !below) return polys;
    for (const Polyline& line : polylines) {
        if (line.size() < 4) continue;
        Polyline poly = line;
        const double firstX = line[0], firstY = line[1];
        const double lastX = line[line.size() - 2], lastY = line[line.size() - 1];
        if (dir == engine::CurveDir::Y) {
            const double edge = above ? 0 : vp.height;
            poly.insert(poly.end(), {lastX, edge, firstX, edge});
        } else {
            const double edge = above ? vp.width : 0;
            poly.insert(poly.end(), {edge, lastY, edge, firstY});
        }
        polys.push_back(std::move(poly));
    }
    return polys;
}

std::vector<double> regionCells(const PlaneFunction& fn, engine::RelOp op, const Viewport& vp, double cell,
                                const engine::GraphMask& mask, WorkPool* pool) {
    if (!fn) return {};
    return regionCellsWith(fn, op, vp, cell, mask, pool);
}

std::vector<double> regionCells(const engine::CompiledFunction& fn, engine::RelOp op, const Viewport& vp,
                                double cell, const engine::GraphMask& mask, WorkPool* pool) {
    return regionCellsWith(CompiledPlane{fn}, op, vp, cell, mask, pool);
}

Segments contourSegments(const PlaneFunction& fn, const Viewport& vp, double cell,
                         const engine::GraphMask& mask, WorkPool* pool) {
    if (!fn) return {};
    return contourWith(fn, vp, cell, mask, pool).segs;
}

Segments contourSegments(const engine::CompiledFunction& fn, const Viewport& vp, double cell,
                         const engine::GraphMask& mask, WorkPool* pool) {
    return contourWith(CompiledPlane{fn}, vp, cell, mask, pool).segs;
}

ImplicitCells implicitCells(const engine::CompiledFunction& fn, engine::RelOp op, const Viewport& vp,
                            double cell, const engine::GraphMask& mask, WorkPool* pool) {
    ImplicitCells out;
    if (!gridOk(vp, cell)) return out;
    const CompiledPlane plane{fn};
    if (!isInequality(op)) {
        out.contour = contourWith(plane, vp, cell, mask, pool);
        return out;
    }
    // Region cells and contour cells are the same cells: one centre grid.
    const std::vector<double>& centres = centreValues(pool, plane, vp, cell);
    out.rects = regionFromCentres(centres, op, vp, cell, mask);
    out.contour = contourWith(plane, vp, cell, mask, pool, &centres);
    return out;
}

} // namespace graph
