#include "graph/raster/stroke_raster.h"

#include "graph/parallel/second_core.h"
#include "graph/viewport/segment_clip.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#if defined(_MSC_VER)
#include <xmmintrin.h>
#endif

namespace graph {

namespace {

// Coverage of one band, kept per thread across frames. All zero between uses.
// Each row notes which blocks of columns (64 of them at most) it touched:
// a curve crosses a row several times, and scanning the whole width between
// its crossings would cost more than the strokes.
struct BandScratch {
    std::vector<std::uint8_t> mask;
    std::vector<std::uint64_t> blocks;
};

BandScratch& bandScratch(std::size_t rows, std::size_t width) {
    thread_local BandScratch scratch;
    if (scratch.mask.size() < rows * width) scratch.mask.resize(rows * width, 0);
    if (scratch.blocks.size() < rows) scratch.blocks.resize(rows, 0);
    return scratch;
}

// Columns per block: a power of two making at most 64 blocks of the width.
int blockShift(int width) {
    int shift = 3;
    while ((width - 1) >> shift >= 64)
        ++shift;
    return shift;
}

std::uint64_t blockBits(int first, int last, int shift) {
    const int lo = first >> shift, hi = last >> shift;
    const std::uint64_t upTo = hi >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

// Below this many pieces a second thread costs more than it saves.
constexpr std::size_t kParallelPieces = 256;

// Rows per band: a band's pixels (about 256 KB) stay in the core's cache
// while every set is blended into it.
int bandRows(const PixelTarget& target) {
    const auto bytes = std::max<std::ptrdiff_t>(1, target.stride * 4);
    return static_cast<int>(std::clamp<std::ptrdiff_t>(262144 / bytes, 8, 128));
}

// Asks for a cache line ahead of its use: the frame's rows lie far apart,
// so the hardware cannot guess the next one a curve will reach.
inline void prefetch(const void* at) {
#if defined(_MSC_VER)
    _mm_prefetch(static_cast<const char*>(at), _MM_HINT_T0);
#else
    __builtin_prefetch(at, 1);
#endif
}

// Calls visit(first, last) for each touched block of a row's columns.
template <class Visit> void forBlocks(std::uint64_t bits, int shift, int width, Visit visit) {
    while (bits) {
        const int block = std::countr_zero(bits);
        bits &= bits - 1;
        visit(block << shift, std::min(width, (block + 1) << shift) - 1);
    }
}

// Sets n > 0 cells to full coverage. Runs are a few cells long, where a
// call to memset costs more than the stores: whole words, the last one
// overlapping the one before.
inline void coverFully(std::uint8_t* cells, int n) {
    if (n >= 8) {
        const std::uint64_t full = ~std::uint64_t{0};
        for (int i = 0; i + 8 <= n; i += 8)
            std::memcpy(cells + i, &full, 8);
        std::memcpy(cells + n - 8, &full, 8);
    } else if (n >= 4) {
        const std::uint32_t full = ~std::uint32_t{0};
        std::memcpy(cells, &full, 4);
        std::memcpy(cells + n - 4, &full, 4);
    } else {
        cells[0] = cells[n / 2] = cells[n - 1] = 255;
    }
}

// First pixel at or after `from` whose centre lies at or after lo, and last
// pixel at or before `to` whose centre lies at or before hi: clamped before
// the conversion, which overflows for far-off pieces, and rounded through
// the integer conversion (ceil and floor are slow without SSE4.1).
constexpr double kFarPixel = 1e9;
inline int firstCentre(double lo, int from) {
    const double v = std::min(lo - 0.5, kFarPixel);
    if (!(v > from)) return from; // NaN too
    const int i = static_cast<int>(v);
    return i + (i < v);
}
inline int lastCentre(double hi, int to) {
    const double v = std::max(hi - 0.5, -kFarPixel);
    if (!(v < to)) return to;
    const int i = static_cast<int>(v);
    return i - (i > v);
}

// The part of the row line y = py within `reach` of the disc centre (x, y).
bool discSpan(double x, double y, double py, double reach, double& lo, double& hi) {
    const double dy = py - y;
    const double w2 = reach * reach - dy * dy;
    if (w2 < 0) return false;
    const double w = std::sqrt(w2);
    lo = x - w;
    hi = x + w;
    return true;
}

// A piece from a to b, with what its row spans need worked out once.
struct Capsule {
    double ax, ay, bx, by, dx, dy, length2, length, inverse, perLength, perDx, perDy;
    Capsule(double ax_, double ay_, double bx_, double by_)
        : ax(ax_), ay(ay_), bx(bx_), by(by_), dx(bx_ - ax_), dy(by_ - ay_), length2(dx * dx + dy * dy),
          length(std::sqrt(length2)), inverse(length2 > 0 ? 1 / length2 : 0),
          perLength(length > 0 ? 1 / length : 0), perDx(dx != 0 ? 1 / dx : 0), perDy(dy != 0 ? 1 / dy : 0) {}

    // The columns of the row line y = py within `reach` of the piece: the
    // union (one interval, the capsule being convex) of both end discs and
    // the band between. False when the row misses it.
    bool span(double py, double reach, double& lo, double& hi) const {
        lo = INFINITY;
        hi = -INFINITY;
        double l = 0, h = 0;
        if (discSpan(ax, ay, py, reach, l, h)) lo = l, hi = h;
        if (discSpan(bx, by, py, reach, l, h)) lo = std::min(lo, l), hi = std::max(hi, h);
        if (length > 1e-9) {
            // Along the piece: (x - ax) dx + (py - ay) dy in [0, length2];
            // across it: |(x - ax) dy - (py - ay) dx| <= reach * length.
            double bl = -INFINITY, bh = INFINITY;
            const double along0 = (py - ay) * dy;
            if (dx != 0) {
                const double t0 = ax - along0 * perDx, t1 = ax + (length2 - along0) * perDx;
                bl = std::max(bl, std::min(t0, t1));
                bh = std::min(bh, std::max(t0, t1));
            } else if (along0 < 0 || along0 > length2) {
                bh = -INFINITY;
            }
            const double across0 = -(py - ay) * dx;
            if (dy != 0) {
                const double c0 = ax + (-reach * length - across0) * perDy;
                const double c1 = ax + (reach * length - across0) * perDy;
                bl = std::max(bl, std::min(c0, c1));
                bh = std::min(bh, std::max(c0, c1));
            } else if (std::abs(across0) > reach * length) {
                bh = -INFINITY;
            }
            if (bl <= bh) lo = std::min(lo, bl), hi = std::max(hi, bh);
        }
        return lo <= hi;
    }

    // The columns of the row line ey = py - ay within `reach` of the
    // piece's line (not of the piece), for a piece that is not level.
    void strip(double ey, double reach, double& lo, double& hi) const {
        const double c0 = ax + (ey * dx - reach * length) * perDy;
        const double c1 = ax + (ey * dx + reach * length) * perDy;
        lo = std::min(c0, c1);
        hi = std::max(c0, c1);
    }
    // Whether the point (x, ay + ey) lies between the perpendiculars
    // through the piece's ends.
    bool alongside(double x, double ey) const {
        const double along = (x - ax) * dx + ey * dy;
        return along >= 0 && along <= length2;
    }
};

} // namespace

StrokeRaster::StrokeRaster(PixelTarget target) : m_target(target) {
}

StrokeRaster::~StrokeRaster() {
    flush();
}

void StrokeRaster::begin(double width, std::uint32_t premultiplied, std::vector<double> dashes) {
    Set set;
    set.half = std::isfinite(width) && width > 0 ? width / 2 : 0;
    set.colour = premultiplied;
    set.first = m_pieces.size() / 4;
    m_sets.push_back(set);
    // A pattern that cannot be walked (no length, a negative or endless
    // part) draws the stroke solid.
    m_dashCycle = 0;
    for (double d : dashes)
        m_dashCycle += d >= 0 && std::isfinite(d) ? d : -std::numeric_limits<double>::infinity();
    if (dashes.size() % 2 != 0) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    m_dashes = m_dashCycle > 0 && std::isfinite(m_dashCycle) ? std::move(dashes) : std::vector<double>{};
}

void StrokeRaster::addPiece(double ax, double ay, double bx, double by) {
    if (m_sets.empty()) return;
    Set& set = m_sets.back();
    const double reach = set.half + 0.5;
    if (!(set.half > 0) || std::max(ay, by) + reach < 0 || std::min(ay, by) - reach > m_target.height ||
        std::max(ax, bx) + reach < 0 || std::min(ax, bx) - reach > m_target.width)
        return;
    m_pieces.insert(m_pieces.end(), {ax, ay, bx, by});
    ++set.count;
}

void StrokeRaster::restart(DashWalk& walk) const {
    walk.index = 0;
    walk.left = m_dashes.empty() ? 0 : m_dashes[0];
}

void StrokeRaster::advance(DashWalk& walk, double distance) const {
    distance = std::fmod(distance, 2 * m_dashCycle); // an odd pattern repeats twice to stay on/off
    while (distance > 0) {
        const double step = std::min(distance, walk.left);
        distance -= step;
        walk.left -= step;
        if (walk.left <= 0) {
            walk.index = (walk.index + 1) % m_dashes.size();
            walk.left = m_dashes[walk.index];
        }
    }
}

// The dashes of a piece: only its part near the target is walked dash by
// dash (a far-reaching piece would make millions); the pattern's place is
// carried over the rest arithmetically.
void StrokeRaster::addDashed(double ax, double ay, double bx, double by, DashWalk& walk) {
    if (m_dashes.empty()) {
        addPiece(ax, ay, bx, by);
        return;
    }
    const double dx = bx - ax, dy = by - ay;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) {
        if (walk.index % 2 == 0) addPiece(ax, ay, bx, by);
        return;
    }
    // The piece's parameter range within the target grown by the pen.
    const double reach = (m_sets.empty() ? 0 : m_sets.back().half) + 1;
    double t0 = 0, t1 = 1;
    if (!clipSegmentParams(ax, ay, bx, by, -reach, -reach, m_target.width + reach, m_target.height + reach,
                           t0, t1) ||
        !(t0 < t1)) {
        advance(walk, length);
        return;
    }
    advance(walk, t0 * length);
    double at = t0 * length;
    const double end = t1 * length;
    while (at < end) {
        const double step = std::min(walk.left, end - at);
        if (walk.index % 2 == 0) {
            const double u = at / length, v = (at + step) / length;
            addPiece(ax + u * dx, ay + u * dy, ax + v * dx, ay + v * dy);
        }
        at += step;
        walk.left -= step;
        if (walk.left <= 0) {
            walk.index = (walk.index + 1) % m_dashes.size();
            walk.left = m_dashes[walk.index];
        }
    }
    advance(walk, length - end);
}

void StrokeRaster::addPolyline(const double* xy, std::size_t points, const PixelMapping& map) {
    bool have = false;
    double px = 0, py = 0;
    DashWalk walk;
    restart(walk);
    for (std::size_t i = 0; i < points; ++i) {
        const double x = xy[2 * i] * map.sx + map.dx, y = xy[2 * i + 1] * map.sy + map.dy;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            have = false;
            restart(walk);
            continue;
        }
        if (have)
            addDashed(px, py, x, y, walk);
        else if (i + 1 == points || !std::isfinite(xy[2 * i + 2]) || !std::isfinite(xy[2 * i + 3]))
            addPiece(x, y, x, y); // a lone point still shows as a dot
        px = x;
        py = y;
        have = true;
    }
}

void StrokeRaster::addSegments(const double* xyxy, std::size_t segments, const PixelMapping& map) {
    DashWalk walk;
    for (std::size_t i = 0; i < segments; ++i) {
        const double* s = xyxy + 4 * i;
        const double ax = s[0] * map.sx + map.dx, ay = s[1] * map.sy + map.dy;
        const double bx = s[2] * map.sx + map.dx, by = s[3] * map.sy + map.dy;
        if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
        restart(walk);
        addDashed(ax, ay, bx, by, walk);
    }
}

void StrokeRaster::flush() {
    if (m_sets.empty() || m_target.width <= 0 || m_target.height <= 0 || !m_target.bits) {
        m_sets.clear();
        m_pieces.clear();
        return;
    }
    const int rows = bandRows(m_target);
    const int bands = (m_target.height + rows - 1) / rows;
    // Each set's pieces listed per band they reach (counted, then placed).
    std::vector<std::vector<std::uint32_t>> offsets(m_sets.size()), orders(m_sets.size());
    for (std::size_t s = 0; s < m_sets.size(); ++s) {
        const Set& set = m_sets[s];
        const double reach = set.half + 0.5;
        auto& offset = offsets[s];
        offset.assign(static_cast<std::size_t>(bands) + 1, 0);
        auto bandRange = [&](std::size_t piece, int& from, int& to) {
            const double* p = m_pieces.data() + 4 * piece;
            const int top = firstCentre(std::min(p[1], p[3]) - reach, 0);
            const int bottom = lastCentre(std::max(p[1], p[3]) + reach, m_target.height - 1);
            from = top / rows;
            to = bottom / rows;
            return top <= bottom;
        };
        for (std::size_t i = set.first; i < set.first + set.count; ++i) {
            int from = 0, to = -1;
            if (bandRange(i, from, to))
                for (int b = from; b <= to; ++b)
                    ++offset[static_cast<std::size_t>(b) + 1];
        }
        for (int b = 0; b < bands; ++b)
            offset[static_cast<std::size_t>(b) + 1] += offset[static_cast<std::size_t>(b)];
        auto& order = orders[s];
        order.resize(offset.back());
        std::vector<std::uint32_t> next(offset.begin(), offset.end() - 1);
        for (std::size_t i = set.first; i < set.first + set.count; ++i) {
            int from = 0, to = -1;
            if (bandRange(i, from, to))
                for (int b = from; b <= to; ++b)
                    order[next[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
        }
    }
    // Bands share no pixels: a large frame is split between two threads,
    // alternate bands each so that neither gets all of a crowded half.
    const int step =
        bands >= 4 && m_pieces.size() / 4 >= kParallelPieces && std::thread::hardware_concurrency() >= 2 ? 2
                                                                                                         : 1;
    auto run = [&](int firstBand) {
        for (int b = firstBand; b < bands; b += step) {
            const int top = b * rows, bottom = std::min(m_target.height, top + rows) - 1;
            for (std::size_t s = 0; s < m_sets.size(); ++s) {
                const auto& offset = offsets[s];
                const auto from = offset[static_cast<std::size_t>(b)],
                           to = offset[static_cast<std::size_t>(b) + 1];
                if (from != to) drawBand(m_sets[s], orders[s].data() + from, to - from, top, bottom);
            }
        }
    };
    if (step == 2) {
        splitWithSecondCore([&] { run(0); }, [&] { run(1); });
    } else {
        run(0);
    }
    m_sets.clear();
    m_pieces.clear();
}

// The set's pieces over rows top..bottom: coverage of every pixel whose
// centre lies within reach of a piece, kept as the largest any piece gives
// it, then blended once. Rows are scanned only across the part of each
// capsule they cut.
void StrokeRaster::drawBand(const Set& set, const std::uint32_t* order, std::size_t count, int top,
                            int bottom) {
    const auto width = static_cast<std::size_t>(m_target.width);
    BandScratch& scratch = bandScratch(static_cast<std::size_t>(bottom - top + 1), width);
    const double reach = set.half + 0.5;
    const double peakCover = std::min(1.0, 2 * set.half); // thinner than a pixel: never fully covered
    // Within `solid` of the spine a pixel is covered fully; worth a second
    // span per row only for strokes a few pixels wide.
    const double solid = peakCover >= 1 && reach >= 2.5 ? reach - 1 : 0;
    const int shift = blockShift(m_target.width);
    int touchedTop = INT_MAX, touchedBottom = -1;
    for (std::size_t k = 0; k < count; ++k) {
        const double* p = m_pieces.data() + 4 * static_cast<std::size_t>(order[k]);
        const double ax = p[0], ay = p[1], bx = p[2], by = p[3];
        const int rowFirst = firstCentre(std::min(ay, by) - reach, top);
        const int rowLast = lastCentre(std::max(ay, by) + reach, bottom);
        const Capsule capsule(ax, ay, bx, by);
        const bool tilted = capsule.dy != 0 && capsule.length > 1e-9;
        // Across the piece's line, per column along a row.
        const double acrossStep = capsule.dy * capsule.perLength;
        for (int row = rowFirst; row <= rowLast; ++row) {
            const double py = row + 0.5;
            const double ey = py - ay;
            double lo = 0, hi = 0;
            // Most rows of a steep piece cross only the strip along its
            // side: when both ends of the strip's cut lie alongside the
            // piece, that cut is the whole span (the end discs lie within
            // it), and every distance is to the piece's line.
            bool alongside = false;
            if (tilted) {
                capsule.strip(ey, reach, lo, hi);
                alongside = capsule.alongside(lo, ey) && capsule.alongside(hi, ey);
            }
            if (!alongside && !capsule.span(py, reach, lo, hi)) continue;
            const int first = firstCentre(lo, 0);
            const int last = lastCentre(hi, m_target.width - 1);
            if (first > last) continue;
            // Pixels nearer the spine than a pixel short of the edge are
            // covered fully: only the two rims need a distance each.
            int solidFirst = last + 1, solidLast = last;
            if (solid > 0) {
                bool cut = true;
                if (alongside)
                    capsule.strip(ey, solid, lo, hi);
                else
                    cut = capsule.span(py, solid, lo, hi);
                if (cut) {
                    solidFirst = std::max(first, firstCentre(lo, 0));
                    solidLast = std::min(last, lastCentre(hi, m_target.width - 1));
                    if (solidFirst > solidLast) solidFirst = last + 1, solidLast = last;
                }
            }
            const auto local = static_cast<std::size_t>(row - top);
            std::uint8_t* cells = scratch.mask.data() + local * width;
            // A cell keeps the most any piece covers it.
            auto ink = [&](int x, double distance) {
                const double cover = std::min(peakCover, std::max(0.0, reach - distance));
                cells[x] = std::max(cells[x], static_cast<std::uint8_t>(cover * 255 + 0.5));
            };
            const double acrossFirst = ((0.5 - ax) * capsule.dy - ey * capsule.dx) * capsule.perLength;
            auto rimAlongside = [&](int from, int to) {
                for (int x = from; x <= to; ++x) {
                    ink(x, std::abs(acrossFirst + x * acrossStep));
                }
            };
            // A pixel whose nearest spine point lies inside the piece is as
            // far as it is from the piece's line (no square root); near the
            // ends the distance is to the end point.
            auto rimAnywhere = [&](int from, int to) {
                for (int x = from; x <= to; ++x) {
                    const double ex = x + 0.5 - ax;
                    const double t = (ex * capsule.dx + ey * capsule.dy) * capsule.inverse;
                    double distance;
                    if (t > 0 && t < 1) {
                        distance = std::abs(ex * capsule.dy - ey * capsule.dx) * capsule.perLength;
                    } else {
                        const double end = t <= 0 ? 0.0 : 1.0;
                        const double qx = ex - end * capsule.dx, qy = ey - end * capsule.dy;
                        distance = std::sqrt(qx * qx + qy * qy);
                    }
                    ink(x, distance);
                }
            };
            auto rim = [&](int from, int to) {
                if (alongside)
                    rimAlongside(from, to);
                else
                    rimAnywhere(from, to);
            };
            rim(first, solidFirst - 1);
            if (solidFirst <= solidLast) coverFully(cells + solidFirst, solidLast - solidFirst + 1);
            rim(std::max(first, solidLast + 1), last);
            scratch.blocks[local] |= blockBits(first, last, shift);
            // The pixels this span will blend are asked for now, while the
            // rest of the band's coverage is worked out.
            const std::uint32_t* under = m_target.bits + static_cast<std::ptrdiff_t>(row) * m_target.stride;
            for (int x = first; x <= last; x += 16)
                prefetch(under + x);
            prefetch(under + last);
            touchedTop = std::min(touchedTop, row);
            touchedBottom = std::max(touchedBottom, row);
        }
    }
    const std::uint32_t colour = set.colour;
    const bool opaque = (colour >> 24) == 0xff;
    for (int row = touchedTop; row <= touchedBottom; ++row) {
        const auto local = static_cast<std::size_t>(row - top);
        std::uint8_t* cells = scratch.mask.data() + local * width;
        std::uint32_t* pixels = m_target.bits + static_cast<std::ptrdiff_t>(row) * m_target.stride;
        // Blocks start on a multiple of 8 columns: cells are taken a word
        // at a time, untouched words skipped, fully covered ones of an
        // opaque stroke laid at once and the rest blended together (a
        // branch per cell would be mispredicted along every rim).
        forBlocks(scratch.blocks[local], shift, m_target.width, [&](int first, int last) {
            int x = first;
            for (; x + 8 <= last + 1; x += 8) {
                std::uint64_t word;
                std::memcpy(&word, cells + x, sizeof word);
                if (word == 0) continue;
                if (opaque && word == ~std::uint64_t{0})
                    std::fill(pixels + x, pixels + x + 8, colour);
                else
                    coverOver8(pixels + x, cells + x, colour);
                word = 0;
                std::memcpy(cells + x, &word, sizeof word);
            }
            for (; x <= last; ++x)
                if (const std::uint8_t cover = cells[x]) {
                    pixels[x] = sourceOver(byteMultiply(colour, cover), pixels[x]);
                    cells[x] = 0;
                }
        });
        scratch.blocks[local] = 0;
    }
}

} // namespace graph
