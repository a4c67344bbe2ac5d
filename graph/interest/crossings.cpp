// Crossings of drawn curves: segment pairs found through a 40 px grid, then
// moved onto the exact intersection where both sides have a simple formula.
// Segments are indexed only where they can matter, so far-drawn lines count.
#include "graph/interest/crossings.h"

#include "graph/interest/points_of_interest.h"
#include "graph/viewport/segment_clip.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>

namespace graph {

namespace {

// FunctionShape returns this wherever a function has no usable value, so the finiteness tests in
// bracketedRoot and lineFunction also reject masked-out places.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Also the largest width or height of a shared chunk. An index may enlarge its own cells, but
// chunk sizes keep following this constant.
constexpr double kCell = 40;        // grid cell, px
constexpr double kSeparation = 6;   // crossings closer than this are one, px
constexpr double kRefineReach = 6;  // how far refinement may move a crossing, px
constexpr double kNearInterest = 8; // crossings this close to a point of interest are left out, px
constexpr double kViewMargin = 10;  // crossings beyond the view by more than this are not searched, px
// Without a selection, 16 groups make at most 16 * 15 / 2 = 120 pairs.
constexpr std::size_t kMaxGroups = 16;
// A pair over either segment limit is skipped whole, not cut short. The smaller limit applies to
// the list that is walked, the larger one to the list that is looked up through the index.
constexpr std::size_t kMaxFirstSegments = 6000;
constexpr std::size_t kMaxSecondSegments = 100000;
constexpr std::size_t kMaxCells = std::size_t{1} << 18;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The negated test makes a box with a NaN edge count as empty, while a box of zero width or
    // height does not.
    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
};

bool finiteSegment(const double* s) {
    return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]) && std::isfinite(s[3]);
}

// The parameters [t0, t1] of the part of segment s inside the box, or false
// when it misses the box; most segments lie wholly inside.
bool clipParams(const double* s, const Box& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    // This shortcut leaves t0 and t1 at exactly 0 and 1, which appendClipped relies on to
    // recognise an uncut segment.
    if (s[0] >= box.x0 && s[0] <= box.x1 && s[2] >= box.x0 && s[2] <= box.x1 && s[1] >= box.y0 &&
        s[1] <= box.y1 && s[3] >= box.y0 && s[3] <= box.y1)
        return true;
    return clipSegmentParams(s[0], s[1], s[2], s[3], box.x0, box.y0, box.x1, box.y1, t0, t1);
}

// Starts from an inside-out infinite box, so a list without finite segments gives an empty box,
// and intersecting that with another box stays empty.
Box boundsOf(const Segments& segs) {
    Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
        const double* s = &segs[i];
        if (!finiteSegment(s)) continue;
        b.x0 = std::min({b.x0, s[0], s[2]});
        b.x1 = std::max({b.x1, s[0], s[2]});
        b.y0 = std::min({b.y0, s[1], s[3]});
        b.y1 = std::max({b.y1, s[1], s[3]});
    }
    return b;
}

// A run of consecutive segments that fits in one grid cell, or a single
// longer segment. Testing chunk boxes first keeps densely sampled curves
// (one segment per pixel) from being compared segment by segment where
// they merely pass near each other.
struct Chunk {
    // The indices must be consecutive, because crossingsAgainst walks from first to first + count
    // without any list of members.
    std::uint32_t first = 0, count = 0; // segment indices
    Box box;                            // of the parts inside the bounds
    bool longSegment = false;
};

constexpr std::uint32_t kChunkSegments = 8;

// Touching edges count as overlap, so a crossing that lies exactly on a shared box edge is still
// examined.
bool overlaps(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The chunks of the segments that reach into the bounds, in list order.
std::vector<Chunk> chunksOf(const Segments& segs, const Box& bounds) {
    std::vector<Chunk> chunks;
    bool open = false;
    const std::size_t n = segs.size() / 4;
    for (std::size_t k = 0; k < n; ++k) {
        const double* s = &segs[4 * k];
        double t0 = 0, t1 = 1;
        // Closing the run here keeps chunk indices consecutive: if segment 5 is skipped, segment 6
        // must start a new chunk, or the count would cover 5 as well.
        if (!finiteSegment(s) || !clipParams(s, bounds, t0, t1)) {
            open = false;
            continue;
        }
        const double dx = s[2] - s[0], dy = s[3] - s[1];
        // Only the ends of the part inside the bounds are used, so a segment reaching far outside
        // is judged long or short by what remains of it.
        const double xa = s[0] + t0 * dx, xb = s[0] + t1 * dx, ya = s[1] + t0 * dy, yb = s[1] + t1 * dy;
        // Widened a little so that clipping's rounding cannot hide a crossing.
        const double e = 1e-6;
        const Box box{std::min(xa, xb) - e, std::min(ya, yb) - e, std::max(xa, xb) + e, std::max(ya, yb) + e};
        const auto index = static_cast<std::uint32_t>(k);
        if (box.x1 - box.x0 > kCell || box.y1 - box.y0 > kCell) {
            chunks.push_back({index, 1, box, true});
            open = false;
            continue;
        }
        // An open run is the last chunk in the list and ended at segment k - 1, so it can take k
        // if the joined box still fits.
        if (open) {
            Chunk& c = chunks.back();
            Box joined{std::min(c.box.x0, box.x0), std::min(c.box.y0, box.y0), std::max(c.box.x1, box.x1),
                       std::max(c.box.y1, box.y1)};
            // With level segments 10 px long, three join into a box just over 30 px wide. The
            // fourth would make it 40.000002 px with the widening, so it starts a new chunk.
            // Segments of 1 px stop at the count of eight instead.
            if (c.count < kChunkSegments && joined.x1 - joined.x0 <= kCell &&
                joined.y1 - joined.y0 <= kCell) {
                c.box = joined;
                ++c.count;
                continue;
            }
        }
        chunks.push_back({index, 1, box, false});
        open = true;
    }
    return chunks;
}

// A grid over a bounded region holding, per cell, the chunks that pass
// through it. Long segments are entered along their length in cell-sized
// pieces, so a line across the whole view costs a few dozen cells rather
// than the cells of its bounding box.
class SegmentIndex {
public:
    SegmentIndex(const Segments& segs, const Box& bounds)
        : m_segs(&segs), m_bounds(bounds), m_chunks(chunksOf(segs, bounds)) {
        if (bounds.empty()) return;
        auto count = [&](double extent) { return static_cast<std::size_t>(std::floor(extent / m_cell)) + 1; };
        while (count(bounds.x1 - bounds.x0) * count(bounds.y1 - bounds.y0) > kMaxCells) m_cell *= 2;
        m_cols = count(bounds.x1 - bounds.x0);
        m_rows = count(bounds.y1 - bounds.y0);

        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries; // (cell, chunk)
        std::vector<std::uint32_t> cells;
        entries.reserve(m_chunks.size() * 2);
        for (std::size_t k = 0; k < m_chunks.size(); ++k) {
            cellsOf(m_chunks[k], segs, cells);
            for (std::uint32_t c : cells) entries.emplace_back(c, static_cast<std::uint32_t>(k));
        }
        m_start.assign(m_cols * m_rows + 1, 0);
        for (const auto& e : entries) ++m_start[e.first + 1];
        for (std::size_t c = 0; c < m_cols * m_rows; ++c) m_start[c + 1] += m_start[c];
        m_items.resize(entries.size());
        std::vector<std::uint32_t> fill(m_start.begin(), m_start.end() - 1);
        for (const auto& e : entries) m_items[fill[e.first]++] = e.second;
        m_stamp.assign(m_chunks.size(), 0);
    }

    const Segments& segments() const { return *m_segs; }
    const std::vector<Chunk>& chunks() const { return m_chunks; }
    const Box& bounds() const { return m_bounds; }

    // The indexed chunks whose boxes meet the given chunk of `segs`, each
    // once, in cell order.
    void candidates(const Chunk& chunk, const Segments& segs, std::vector<std::uint32_t>& out) {
        out.clear();
        if (m_items.empty()) return;
        // The query chunk must have been cut to the same bounds as this index, since a long one is
        // clipped again to m_bounds here. Both callers in this file ensure that.
        cellsOf(chunk, segs, m_query);
        // A new epoch makes all earlier stamps stale without clearing them for each query. When
        // the counter wraps to 0 the stamps are reset and counting restarts at 1, so that old
        // stamps cannot match by accident.
        if (++m_epoch == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            m_epoch = 1;
        }
        for (std::uint32_t c : m_query) {
            for (std::uint32_t i = m_start[c]; i < m_start[c + 1]; ++i) {
                std::uint32_t k = m_items[i];
                // A chunk usually appears in several cells. It is stamped before the box test, so
                // one that fails the test is not tested again in the next cell.
                if (m_stamp[k] == m_epoch) continue;
                m_stamp[k] = m_epoch;
                if (overlaps(chunk.box, m_chunks[k].box)) out.push_back(k);
            }
        }
    }

private:
    // The cells a chunk touches: those under its box, or for a long segment
    // those along its part inside the bounds.
    void cellsOf(const Chunk& chunk, const Segments& segs, std::vector<std::uint32_t>& out) const {
        out.clear();
        // Without columns, clampCell's n - 1 would wrap around to a huge index.
        if (m_cols == 0) return;
        auto addBox = [&](double x0, double y0, double x1, double y1) {
            std::size_t c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
            for (std::size_t r = r0; r <= r1; ++r)
                for (std::size_t c = c0; c <= c1; ++c)
                    out.push_back(static_cast<std::uint32_t>(r * m_cols + c));
        };
        if (!chunk.longSegment) {
            addBox(chunk.box.x0, chunk.box.y0, chunk.box.x1, chunk.box.y1);
            return;
        }
        const double* s = &segs[4 * static_cast<std::size_t>(chunk.first)];
        double t0 = 0, t1 = 1;
        if (!clipParams(s, m_bounds, t0, t1)) return;
        const double dx = s[2] - s[0], dy = s[3] - s[1];
        const double length = (t1 - t0) * std::hypot(dx, dy);
        // A part 1000 px long in 40 px cells becomes 25 pieces, each no longer than a cell, so
        // each piece's box covers only a few cells. The minimum of 1 keeps a part of zero length
        // in the grid.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / m_cell)));
        for (int k = 0; k < pieces; ++k) {
            double ta = t0 + (t1 - t0) * k / pieces, tb = t0 + (t1 - t0) * (k + 1) / pieces;
            double xa = s[0] + ta * dx, xb = s[0] + tb * dx, ya = s[1] + ta * dy, yb = s[1] + tb * dy;
            addBox(std::min(xa, xb) - 1e-6, std::min(ya, yb) - 1e-6, std::max(xa, xb) + 1e-6,
                   std::max(ya, yb) + 1e-6);
        }
        // Neighbouring pieces share cells. Removing the repeats keeps the constructor from
        // entering a chunk twice in one cell.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    std::size_t column(double x) const { return clampCell((x - m_bounds.x0) / m_cell, m_cols); }
    std::size_t row(double y) const { return clampCell((y - m_bounds.y0) / m_cell, m_rows); }
    static std::size_t clampCell(double v, std::size_t n) {
        // Catches negative values and NaN, which must not be converted to an unsigned index. The
        // upper clamp below puts points on or slightly past the far edge, such as widened boxes,
        // into the last cell.
        if (!(v > 0)) return 0;
        return std::min(static_cast<std::size_t>(v), n - 1);
    }

    // Not owned; crossingsAgainst reads the segments through it for as long as the index is used.
    const Segments* m_segs;
    Box m_bounds;
    std::vector<Chunk> m_chunks;
    double m_cell = kCell;
    std::size_t m_cols = 0, m_rows = 0;
    std::vector<std::uint32_t> m_start, m_items;
    // m_stamp holds, per chunk, the epoch of the last query that met it, and m_query is reused
    // storage for a query's cells. Both change in candidates, so one index cannot serve two
    // queries at the same time.
    std::vector<std::uint32_t> m_stamp, m_query;
    std::uint32_t m_epoch = 0;
};

double screenDistance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// segmentCrossings of the chunks of `a` against a prepared index of the
// second list.
std::vector<ScreenPoint> crossingsAgainst(const Segments& a, const std::vector<Chunk>& aChunks,
                                          SegmentIndex& index, std::size_t limit) {
    std::vector<ScreenPoint> found;
    std::vector<std::uint32_t> near;
    const Segments& b = index.segments();
    const std::vector<Chunk>& bChunks = index.chunks();
    for (const Chunk& chunk : aChunks) {
        if (found.size() >= limit) break;
        index.candidates(chunk, a, near);
        if (near.empty()) continue;
        for (std::uint32_t k = chunk.first; k < chunk.first + chunk.count && found.size() < limit; ++k) {
            const double* s = &a[4 * static_cast<std::size_t>(k)];
            // The chunk as a whole met these candidates, but a single segment of it may not, so
            // each segment's own box is tested before the other chunk's segments are read.
            const Box box{std::min(s[0], s[2]), std::min(s[1], s[3]), std::max(s[0], s[2]),
                          std::max(s[1], s[3])};
            const double dx1 = s[2] - s[0], dy1 = s[3] - s[1];
            for (std::uint32_t c : near) {
                const Chunk& other = bChunks[c];
                if (!overlaps(box, other.box)) continue;
                for (std::uint32_t j = other.first; j < other.first + other.count; ++j) {
                    const double* o = &b[4 * static_cast<std::size_t>(j)];
                    const double dx2 = o[2] - o[0], dy2 = o[3] - o[1];
                    // Solves s + t * d1 = o + u * d2 with cross products. For (0,0)-(10,0) and
                    // (4,-5)-(4,5), d is 100, ex is 4 and ey is -5, so t = 40 / 100 = 0.4 and u =
                    // 50 / 100 = 0.5, and the crossing is (4, 0).
                    const double d = dx1 * dy2 - dy1 * dx2;
                    // Parallel and zero-length segments have no single crossing and would divide
                    // by about zero. Segments lying on top of each other therefore report nothing.
                    if (std::abs(d) < 1e-12) continue;
                    const double ex = o[0] - s[0], ey = o[1] - s[1];
                    const double t = (ex * dy2 - ey * dx2) / d;
                    const double u = (ex * dy1 - ey * dx1) / d;
                    // Both ends are included, so a crossing at a joint between two segments is not
                    // lost. It may be found once per segment, and the distance test below merges
                    // the repeats.
                    if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1)) continue;
                    const ScreenPoint p{s[0] + t * dx1, s[1] + t * dy1};
                    // Keeps the first crossing found in a neighbourhood. The scan stays short
                    // because found never grows beyond limit.
                    bool seen = std::any_of(found.begin(), found.end(), [&](const ScreenPoint& q) {
                        return screenDistance(p.x, p.y, q.x, q.y) < kSeparation;
                    });
                    if (seen) continue;
                    found.push_back(p);
                    if (found.size() >= limit) break;
                }
                if (found.size() >= limit) break;
            }
        }
    }
    return found;
}

// A polyline as segments, and a segment list as is, keeping only the part
// of each segment inside the box.
void appendClipped(const double* s, const Box& box, Segments& out) {
    double t0 = 0, t1 = 1;
    if (!finiteSegment(s) || !clipParams(s, box, t0, t1)) return;
    // An uncut segment is copied exactly, without passing its ends through the interpolation and
    // its rounding.
    if (t0 == 0 && t1 == 1) {
        out.insert(out.end(), s, s + 4);
        return;
    }
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    out.push_back(s[0] + t0 * dx);
    out.push_back(s[1] + t0 * dy);
    out.push_back(s[0] + t1 * dx);
    out.push_back(s[1] + t1 * dy);
}

// Removes rounding noise without rounding true values: 0.99999999997 is 3e-11 from 1 and becomes
// 1, while 1/3 is about 3.3e-10 from its nine-decimal value and stays as it is.
double snapCoordinate(double v) {
    double k = std::round(v * 1e9);
    double snapped = k / 1e9;
    return std::abs(v - snapped) < 1e-10 ? snapped : v;
}

// Pairs are solved with the lower rank first: lines, then circles, then functions.
int rank(const AnalyticShape& s) {
    return engine::visitKinds(
        s, [](const LineShape&) { return 0; }, [](const CircleShape&) { return 1; },
        [](const FunctionShape&) { return 2; });
}

WorldPoint nearer(WorldPoint p, WorldPoint q, WorldPoint near) {
    return std::hypot(p.x - near.x, p.y - near.y) <= std::hypot(q.x - near.x, q.y - near.y) ? p : q;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Treats both shapes as endless lines, so the result may lie beyond a segment's end; findCrossings
// accepts it only near the crossing seen on screen.
std::optional<WorldPoint> lineLine(const LineShape& l1, const LineShape& l2) {
    const double dx1 = l1.b.x - l1.a.x, dy1 = l1.b.y - l1.a.y;
    const double dx2 = l2.b.x - l2.a.x, dy2 = l2.b.y - l2.a.y;
    const double d = cross(dx1, dy1, dx2, dy2);
    // Written as a negation so that NaN coordinates are rejected together with parallel lines.
    if (!(std::abs(d) >= 1e-12)) return std::nullopt;
    const double t = cross(l2.a.x - l1.a.x, l2.a.y - l1.a.y, dx2, dy2) / d;
    return WorldPoint{l1.a.x + t * dx1, l1.a.y + t * dy1};
}

// Puts the line's a + t * (b - a) into the circle's equation and solves the quadratic for t. For
// the line through (0,0) and (1,0) and a circle at (3,0) with radius 2, A = 1, B = -6, C = 5 and
// the root is 4, so t is 1 or 5; near (4.9, 0) the answer is (5, 0).
std::optional<WorldPoint> lineCircle(const LineShape& l, const CircleShape& c, WorldPoint near) {
    const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y;
    const double A = dx * dx + dy * dy;
    if (!(A > 0)) return std::nullopt;
    const double fx = l.a.x - c.c.x, fy = l.a.y - c.c.y;
    const double B = 2 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - c.r * c.r;
    const double disc = B * B - 4 * A * C;
    if (!(disc >= 0)) return std::nullopt;
    const double root = std::sqrt(disc);
    const double t1 = (-B - root) / (2 * A), t2 = (-B + root) / (2 * A);
    return nearer({l.a.x + t1 * dx, l.a.y + t1 * dy}, {l.a.x + t2 * dx, l.a.y + t2 * dy}, near);
}

// Steps a along the line of centres to the common chord, then h to either side. Radii of 5 with
// centres (0,0) and (6,0) give a = 3 and h = 4, so the candidates are (3, 4) and (3, -4).
std::optional<WorldPoint> circleCircle(const CircleShape& c1, const CircleShape& c2, WorldPoint near) {
    const double dx = c2.c.x - c1.c.x, dy = c2.c.y - c1.c.y;
    const double d = std::hypot(dx, dy);
    // Rejects circles with the same centre, circles too far apart, and one lying inside the other
    // without touching.
    if (!(d > 0) || d > c1.r + c2.r || d < std::abs(c1.r - c2.r)) return std::nullopt;
    const double a = (c1.r * c1.r - c2.r * c2.r + d * d) / (2 * d);
    // When the circles just touch, rounding can push the difference slightly below zero, and the
    // square root would then be NaN.
    const double h = std::sqrt(std::max(0.0, c1.r * c1.r - a * a));
    const double mx = c1.c.x + a * dx / d, my = c1.c.y + a * dy / d;
    return nearer({mx - h * dy / d, my + h * dx / d}, {mx + h * dy / d, my - h * dx / d}, near);
}

// A root of d within reach of near.x, with the point on f there.
template <class D>
std::optional<WorldPoint> bracketedRoot(const D& d, const FunctionShape& f, WorldPoint near, double reach) {
    double lo = near.x - reach, hi = near.x + reach;
    double dlo = d(lo), dhi = d(hi);
    // Both ends of the window must have a value. Near the edge of a function's domain refinement
    // gives up, and the caller keeps the position found on screen.
    if (!std::isfinite(dlo) || !std::isfinite(dhi)) return std::nullopt;
    double x;
    if (dlo == 0) {
        x = lo;
    } else if (dhi == 0) {
        x = hi;
    } else {
        // Bisection needs a sign change. Curves that touch without crossing, or cross twice inside
        // the window, can have equal signs at both ends and yield no result.
        if ((dlo < 0) == (dhi < 0)) return std::nullopt;
        // Sixty halvings shrink the window by a factor of 2^60, about 1e18, which brings it down
        // to the limit of double precision for ordinary coordinates.
        for (int i = 0; i < 60; ++i) {
            double m = 0.5 * (lo + hi);
            double dm = d(m);
            if (std::isnan(dm)) return std::nullopt;
            if (dm == 0) {
                lo = hi = m;
                break;
            }
            // Keeps the sign change between lo and hi: whichever end shares the midpoint's sign
            // moves to it.
            if ((dm < 0) == (dlo < 0)) {
                lo = m;
                dlo = dm;
            } else {
                hi = m;
            }
        }
        x = 0.5 * (lo + hi);
    }
    double y = f(x);
    if (!std::isfinite(y)) return std::nullopt;
    return WorldPoint{x, y};
}

std::optional<WorldPoint> lineFunction(const LineShape& l, const FunctionShape& f, WorldPoint near,
                                       double reach) {
    // A vertical line has no slope, but its x is already known, so the function is evaluated
    // there. The reach is not applied here; findCrossings checks the distance afterwards.
    if (l.a.x == l.b.x) {
        if (l.a.y == l.b.y) return std::nullopt;
        double y = f(l.a.x);
        if (!std::isfinite(y)) return std::nullopt;
        return WorldPoint{l.a.x, y};
    }
    const double slope = (l.b.y - l.a.y) / (l.b.x - l.a.x);
    return bracketedRoot([&](double x) { return f(x) - (l.a.y + (x - l.a.x) * slope); }, f, near, reach);
}

double segmentDistance(WorldPoint p, const engine::Point2& a, const engine::Point2& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Projects p onto the line and clamps to the segment, so beyond an end the distance is to that
    // end. Two equal points give t = 0 rather than a division by zero.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A drawn line as g(x, y) = 0, for refining crossings that have no closed
// form: an implicit curve, or anything crossing one. NaN where the line
// has no point (outside its restriction).
using ZeroSet = std::function<double(double, double)>;

std::optional<ZeroSet> zeroSetOf(const engine::Graphable& graphable, WorldPoint w) {
    if (const auto* implicit = graphable.as<engine::ImplicitGraph>()) {
        const engine::CompiledFunction& fn = implicit->fn;
        const engine::GraphMask& mask = graphable.mask;
        return ZeroSet([fn, mask](double x, double y) {
            const double xy[2] = {x, y};
            double v = fn(std::span<const double>(xy, 2));
            if (mask && !mask(x, y, kNaN)) return kNaN;
            return v;
        });
    }
    std::optional<AnalyticShape> shape = analyticShapeAt(graphable, w);
    if (!shape) return std::nullopt;
    if (const auto* f = std::get_if<FunctionShape>(&*shape))
        return ZeroSet([f = *f](double x, double y) { return y - f(x); });
    if (const auto* l = std::get_if<LineShape>(&*shape))
        return ZeroSet([l = *l](double x, double y) {
            return cross(l.b.x - l.a.x, l.b.y - l.a.y, x - l.a.x, y - l.a.y);
        });
    const auto& c = std::get<CircleShape>(*shape);
    return ZeroSet([c](double x, double y) { return std::hypot(x - c.c.x, y - c.c.y) - c.r; });
}

// Newton's method on both zero sets at once from `near`; the point where it
// settles, or nothing when it does not.
std::optional<WorldPoint> commonZero(const ZeroSet& g1, const ZeroSet& g2, WorldPoint near) {
    double x = near.x, y = near.y;
    for (int i = 0; i < 40; ++i) {
        const double a = g1(x, y), b = g2(x, y);
        if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
        const double hx = 1e-7 * std::max(1.0, std::abs(x)), hy = 1e-7 * std::max(1.0, std::abs(y));
        const double ax = (g1(x + hx, y) - g1(x - hx, y)) / (2 * hx),
                     ay = (g1(x, y + hy) - g1(x, y - hy)) / (2 * hy);
        const double bx = (g2(x + hx, y) - g2(x - hx, y)) / (2 * hx),
                     by = (g2(x, y + hy) - g2(x, y - hy)) / (2 * hy);
        const double det = ax * by - ay * bx;
        if (!std::isfinite(det) || det == 0) return std::nullopt;
        const double dx = (a * by - b * ay) / det, dy = (b * ax - a * bx) / det;
        x -= dx;
        y -= dy;
        if (std::abs(dx) <= 1e-14 * std::max(1.0, std::abs(x)) &&
            std::abs(dy) <= 1e-14 * std::max(1.0, std::abs(y)))
            return WorldPoint{x, y};
    }
    // Converged as far as rounding lets it, or not at all: judged by how far
    // the point still is from both sets.
    if (std::abs(g1(x, y)) <= 1e-9 * std::max(1.0, std::abs(x) + std::abs(y)) &&
        std::abs(g2(x, y)) <= 1e-9 * std::max(1.0, std::abs(x) + std::abs(y)))
        return WorldPoint{x, y};
    return std::nullopt;
}

// All visible segments of one owner. The index is built when a pair first needs it and points into
// segs, so neither segs nor the vector of groups may change after that.
struct Group {
    std::string id;
    Segments segs;
    std::optional<SegmentIndex> index;
};

bool nearlyEqual(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) &&
           std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

bool onLine(WorldPoint p, const LineShape& l) {
    const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y;
    const double len = std::hypot(dx, dy);
    return len > 0 && std::abs(cross(dx, dy, p.x - l.a.x, p.y - l.a.y)) <= 1e-9 * len * std::max(1.0, len);
}

// Whether the two exact shapes are one and the same curve around w (over a
// few pixels either side): there they have no crossing, only a common stretch.
std::optional<bool> shapesCoincide(const AnalyticShape& s1, const AnalyticShape& s2, WorldPoint w,
                                   double px) {
    const auto* f1 = std::get_if<FunctionShape>(&s1);
    const auto* f2 = std::get_if<FunctionShape>(&s2);
    const auto* l1 = std::get_if<LineShape>(&s1);
    const auto* l2 = std::get_if<LineShape>(&s2);
    const auto* c1 = std::get_if<CircleShape>(&s1);
    const auto* c2 = std::get_if<CircleShape>(&s2);
    if ((f1 || l1) && (f2 || l2) && (f1 || f2)) {
        auto value = [](const FunctionShape* f, const LineShape* l, double x) {
            if (f) return (*f)(x);
            if (l->a.x == l->b.x) return kNaN;
            return l->a.y + (x - l->a.x) * (l->b.y - l->a.y) / (l->b.x - l->a.x);
        };
        auto same = [&](double k) {
            return nearlyEqual(value(f1, l1, w.x + k * px), value(f2, l2, w.x + k * px));
        };
        // One side is enough: where a common stretch ends the curves part
        // without crossing.
        return same(0) && ((same(-3) && same(-6)) || (same(3) && same(6)));
    }
    if (l1 && l2) return onLine(l2->a, *l1) && onLine(l2->b, *l1);
    if (c1 && c2)
        return nearlyEqual(c1->c.x, c2->c.x) && nearlyEqual(c1->c.y, c2->c.y) && nearlyEqual(c1->r, c2->r);
    return std::nullopt; // a circle and a function or line: can't tell here
}

double pointSegmentDistance(double px, double py, const double* s) {
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - s[0]) * dx + (py - s[1]) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s[0] + t * dx), py - (s[1] + t * dy));
}

// Without exact forms: whether every vertex of a within a few pixels of p
// lies on a drawn segment of b, as where the same curve is drawn twice.
bool drawnTogether(const Segments& a, const Segments& b, ScreenPoint p) {
    constexpr double kRadius = 6, kOn = 0.01;
    int near = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        for (int end = 0; end < 2; ++end) {
            const double vx = a[i + 2 * end], vy = a[i + 2 * end + 1];
            if (screenDistance(vx, vy, p.x, p.y) > kRadius) continue;
            bool on = false;
            for (std::size_t j = 0; j + 3 < b.size() && !on; j += 4) {
                const double* o = &b[j];
                if (std::max(o[0], o[2]) < vx - kOn || std::min(o[0], o[2]) > vx + kOn ||
                    std::max(o[1], o[3]) < vy - kOn || std::min(o[1], o[3]) > vy + kOn)
                    continue;
                on = pointSegmentDistance(vx, vy, o) <= kOn;
            }
            if (!on) return false;
            ++near;
        }
    }
    return near >= 4;
}

// The exact form of a shape near w (see analyticShapeAt).
std::optional<AnalyticShape> analyticShapeOf(const engine::Shape& s, WorldPoint w) {
    switch (s.type) {
    case engine::ShapeType::Circle: return AnalyticShape{CircleShape{{s.c.x, s.c.y}, s.r}};
    case engine::ShapeType::Segment:
    case engine::ShapeType::Ray:
    case engine::ShapeType::Line: return AnalyticShape{LineShape{{s.a.x, s.a.y}, {s.b.x, s.b.y}}};
    case engine::ShapeType::Polygon: {
        const std::size_t n = s.pts.size();
        if (n < 2) return std::nullopt;
        std::size_t best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            double d = segmentDistance(w, s.pts[i], s.pts[(i + 1) % n]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        const engine::Point2& a = s.pts[best];
        const engine::Point2& b = s.pts[(best + 1) % n];
        return AnalyticShape{LineShape{{a.x, a.y}, {b.x, b.y}}};
    }
    case engine::ShapeType::Path: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Turns infinities and places the mask excludes into NaN, so callers have one kind of missing
// value to test for.
double FunctionShape::operator()(double x) const {
    double y = fn(x);
    if (!std::isfinite(y)) return kNaN;
    if (mask && !mask(x, y, kNaN)) return kNaN;
    return y;
}

std::optional<AnalyticShape> analyticShapeAt(const engine::Graphable& graphable, WorldPoint w) {
    using Found = std::optional<AnalyticShape>;
    return engine::visitKinds(
        graphable.data,
        [&](const engine::CurveGraph& curve) -> Found {
            if (curve.dir != engine::CurveDir::Y) return std::nullopt;
            return AnalyticShape{FunctionShape{curve.fn, graphable.mask}};
        },
        [&](const engine::ShapeGraph& shape) { return analyticShapeOf(shape.shape, w); },
        // Crossings with these are found on their drawn segments alone.
        engine::onKinds<engine::ImplicitGraph, engine::ParametricGraph, engine::PolarGraph,
                        engine::PointGraph, engine::ScatterGraph, engine::CobwebGraph, engine::FieldGraph,
                        engine::ComplexGraph, engine::SurfaceGraph, engine::AngleGraph>(
            [](const auto&) -> Found { return std::nullopt; }));
}

std::optional<WorldPoint> exactCrossing(const AnalyticShape& s1, const AnalyticShape& s2, WorldPoint near,
                                        double reach) {
    const AnalyticShape& p = rank(s1) <= rank(s2) ? s1 : s2;
    const AnalyticShape& q = rank(s1) <= rank(s2) ? s2 : s1;
    using Found = std::optional<WorldPoint>;
    Found out = engine::visitKinds(
        p,
        [&](const LineShape& l1) {
            return engine::visitKinds(
                q, [&](const LineShape& l2) -> Found { return lineLine(l1, l2); },
                [&](const CircleShape& c) -> Found { return lineCircle(l1, c, near); },
                [&](const FunctionShape& f) -> Found { return lineFunction(l1, f, near, reach); });
        },
        [&](const CircleShape& c1) {
            return engine::visitKinds(
                q, [&](const CircleShape& c2) -> Found { return circleCircle(c1, c2, near); },
                // A circle and a function have no closed form worth the trouble;
                // a line ranks before a circle, so it is never second here.
                engine::onKinds<FunctionShape, LineShape>([](const auto&) -> Found { return std::nullopt; }));
        },
        [&](const FunctionShape& f1) {
            return engine::visitKinds(
                q,
                [&](const FunctionShape& f2) -> Found {
                    return bracketedRoot([&](double x) { return f2(x) - f1(x); }, f2, near, reach);
                },
                // Lines and circles rank before functions: never second here.
                engine::onKinds<LineShape, CircleShape>([](const auto&) -> Found { return std::nullopt; }));
        });
    if (out && (!std::isfinite(out->x) || !std::isfinite(out->y))) return std::nullopt;
    return out;
}

std::vector<ScreenPoint> segmentCrossings(const Segments& a, const Segments& b, std::size_t limit) {
    if (a.size() / 4 > kMaxFirstSegments || b.size() / 4 > kMaxSecondSegments || limit == 0) return {};
    // Crossings can only lie where both lists have segments.
    Box ba = boundsOf(a), bb = boundsOf(b);
    // The extra 1 on each side gives flat overlaps some area, such as a level line whose bounds
    // have no height, and allows for rounding at the edges.
    Box bounds{std::max(ba.x0, bb.x0) - 1, std::max(ba.y0, bb.y0) - 1, std::min(ba.x1, bb.x1) + 1,
               std::min(ba.y1, bb.y1) + 1};
    if (bounds.empty()) return {};
    SegmentIndex index(b, bounds);
    // The chunks of a are cut to the same bounds as the index, as its queries require.
    return crossingsAgainst(a, chunksOf(a, bounds), index, limit);
}

std::vector<Crossing> findCrossings(const Scene& scene, const engine::Graphables& graphables,
                                    const Viewport& vp, const std::optional<std::string>& selected) {
    if (!(vp.scale > 0) || !(vp.width > 0) || !(vp.height > 0) || !std::isfinite(vp.cx) ||
        !std::isfinite(vp.cy))
        return {};

    // Only what can be seen is searched: lines drawn thousands of pixels
    // beyond the edges are cut to the view first.
    const Box view{-kViewMargin, -kViewMargin, vp.width + kViewMargin, vp.height + kViewMargin};
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (const CurveRecord& record : scene.curves) {
        std::string owner = ownerId(record.id);
        auto it = groupOf.find(owner);
        if (it == groupOf.end()) {
            if (groups.size() == kMaxGroups) continue;
            it = groupOf.emplace(owner, groups.size()).first;
            groups.push_back({owner, {}, std::nullopt});
        }
        Segments& segs = groups[it->second].segs;
        for (const Polyline& line : record.lines) {
            for (std::size_t i = 0; i + 3 < line.size(); i += 2) appendClipped(&line[i], view, segs);
        }
        for (std::size_t i = 0; i + 3 < record.segs.size(); i += 4)
            appendClipped(&record.segs[i], view, segs);
    }

    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (selected) {
        auto it = groupOf.find(*selected);
        if (it == groupOf.end()) return {};
        for (std::size_t j = 0; j < groups.size(); ++j)
            if (j != it->second) pairs.emplace_back(it->second, j);
    } else {
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (std::size_t j = i + 1; j < groups.size(); ++j) pairs.emplace_back(i, j);
    }

    std::unordered_map<std::string, const engine::Graphable*> byId;
    std::vector<ScreenPoint> avoid; // points of interest and drawn points
    for (const engine::Graphable& g : graphables) {
        byId.emplace(g.id, &g);
        if (const auto* point = g.as<engine::PointGraph>())
            avoid.push_back({toScreenX(vp, point->x), toScreenY(vp, point->y)});
    }
    if (selected) {
        for (const PointOfInterest& p : findPointsOfInterest(graphables, vp, *selected))
            avoid.push_back({toScreenX(vp, p.x), toScreenY(vp, p.y)});
    }
    auto graphableOf = [&](const std::string& id) -> const engine::Graphable* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };

    std::vector<ScreenPoint> kept; // every crossing kept so far, shown or not
    std::vector<Crossing> out;
    for (const auto& [i, j] : pairs) {
        Group& first = groups[i];
        Group& second = groups[j];
        if (first.segs.size() / 4 > kMaxFirstSegments || second.segs.size() / 4 > kMaxSecondSegments)
            continue;
        if (!first.index) first.index.emplace(first.segs, view);
        if (!second.index) second.index.emplace(second.segs, view);
        const engine::Graphable* g1 = graphableOf(first.id);
        const engine::Graphable* g2 = graphableOf(second.id);
        for (const ScreenPoint& p :
             crossingsAgainst(first.segs, first.index->chunks(), *second.index, kCrossingsPerPair)) {
            WorldPoint w = toWorld(vp, p.x, p.y);
            std::optional<bool> coincide;
            if (g1 && g2) {
                std::optional<AnalyticShape> s1 = analyticShapeAt(*g1, w);
                std::optional<AnalyticShape> s2 = analyticShapeAt(*g2, w);
                if (s1 && s2) coincide = shapesCoincide(*s1, *s2, w, 1 / vp.scale);
            }
            if (!coincide) coincide = drawnTogether(first.segs, second.segs, p);
            if (*coincide) continue;
            if (g1 && g2) {
                std::optional<AnalyticShape> s1 = analyticShapeAt(*g1, w);
                std::optional<AnalyticShape> s2 = analyticShapeAt(*g2, w);
                std::optional<WorldPoint> exact;
                if (s1 && s2) {
                    exact = exactCrossing(*s1, *s2, w, 3 / vp.scale);
                } else if (g1->as<engine::ImplicitGraph>() || g2->as<engine::ImplicitGraph>()) {
                    // A contour's crossing is read off 4 px cells: refined on
                    // the formulas themselves.
                    std::optional<ZeroSet> z1 = zeroSetOf(*g1, w), z2 = zeroSetOf(*g2, w);
                    if (z1 && z2) exact = commonZero(*z1, *z2, w);
                }
                if (exact && screenDistance(toScreenX(vp, exact->x), toScreenY(vp, exact->y), p.x, p.y) <=
                                 kRefineReach)
                    w = *exact;
            }
            w = {snapCoordinate(w.x), snapCoordinate(w.y)};
            const ScreenPoint s{toScreenX(vp, w.x), toScreenY(vp, w.y)};
            bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const ScreenPoint& q) {
                return screenDistance(s.x, s.y, q.x, q.y) < kSeparation;
            });
            if (duplicate) continue;
            kept.push_back(s);
            bool nearInterest = std::any_of(avoid.begin(), avoid.end(), [&](const ScreenPoint& q) {
                return screenDistance(s.x, s.y, q.x, q.y) < kNearInterest;
            });
            if (nearInterest) continue;
            out.push_back({w.x, w.y});
            if (out.size() == kMaxCrossings) return out;
        }
    }
    return out;
}

} // namespace graph
