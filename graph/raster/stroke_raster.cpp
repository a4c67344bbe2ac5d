#include "graph/raster/stroke_raster.h"

#include "graph/raster/row_cover.h"
#include "graph/viewport/segment_clip.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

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
    // Runs are covered eight cells at a time: room after the last row.
    if (scratch.mask.size() < rows * width + 8) scratch.mask.resize(rows * width + 8, 0);
    if (scratch.blocks.size() < rows) scratch.blocks.resize(rows, 0);
    return scratch;
}

// Columns per block: a power of two making at most 64 blocks of the width.
int blockShift(int width) {
    int shift = 3;
    while ((width - 1) >> shift >= 64) ++shift;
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

} // namespace

StrokeRaster::StrokeRaster(PixelTarget target, WorkPool* pool) : m_target(target), m_pool(pool) {}

StrokeRaster::~StrokeRaster() { flush(); }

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

// Only the part of a piece within reach of the target (a pixel to spare)
// is kept: no pixel of the target lies nearer the rest, and the coverage
// works out in single precision from points near the target.
void StrokeRaster::addPiece(double ax, double ay, double bx, double by) {
    if (m_sets.empty()) return;
    Set& set = m_sets.back();
    if (!(set.half > 0)) return;
    const double margin = set.half + 1.5;
    double t0 = 0, t1 = 1;
    if (!clipSegmentParams(ax, ay, bx, by, -margin, -margin, m_target.width + margin,
                           m_target.height + margin, t0, t1))
        return;
    const double dx = bx - ax, dy = by - ay;
    if (t1 < 1) bx = ax + t1 * dx, by = ay + t1 * dy;
    if (t0 > 0) ax += t0 * dx, ay += t0 * dy;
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
        if (have) addDashed(px, py, x, y, walk);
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
                for (int b = from; b <= to; ++b) ++offset[static_cast<std::size_t>(b) + 1];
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
        bands >= 4 && m_pieces.size() / 4 >= kParallelPieces && m_pool && m_pool->width() >= 2 ? 2 : 1;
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
        m_pool->split([&] { run(0); }, [&] { run(1); });
    } else {
        run(0);
    }
    m_sets.clear();
    m_pieces.clear();
}

// The set's pieces over rows top..bottom: coverage of every pixel whose
// centre lies within reach of a piece, kept as the largest any piece gives
// it, then blended once. Each row is covered only across the part of the
// piece's box that lies within reach of its line.
void StrokeRaster::drawBand(const Set& set, const std::uint32_t* order, std::size_t count, int top,
                            int bottom) {
    const auto width = static_cast<std::size_t>(m_target.width);
    BandScratch& scratch = bandScratch(static_cast<std::size_t>(bottom - top + 1), width);
    const double reach = set.half + 0.5;
    const auto peakCover =
        static_cast<float>(std::min(1.0, 2 * set.half)); // thinner than a pixel: never fully covered
    const int shift = blockShift(m_target.width);
    int touchedTop = INT_MAX, touchedBottom = -1;
    for (std::size_t k = 0; k < count; ++k) {
        const double* p = m_pieces.data() + 4 * static_cast<std::size_t>(order[k]);
        const double ax = p[0], ay = p[1], bx = p[2], by = p[3];
        const int rowFirst = firstCentre(std::min(ay, by) - reach, top);
        const int rowLast = lastCentre(std::max(ay, by) + reach, bottom);
        const int boxFirst = firstCentre(std::min(ax, bx) - reach, 0);
        const int boxLast = lastCentre(std::max(ax, bx) + reach, m_target.width - 1);
        if (rowFirst > rowLast || boxFirst > boxLast) continue;
        // The piece's direction; a dot is taken as a level piece of no length.
        const double dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
        const bool dot = !(length > 1e-9);
        const double ux = dot ? 1 : dx / length, uy = dot ? 0 : dy / length;
        const double perUy = uy != 0 ? 1 / uy : 0;
        for (int row = rowFirst; row <= rowLast; ++row) {
            const double ey = row + 0.5 - ay;
            int first = boxFirst, last = boxLast;
            if (uy != 0) {
                // The columns within reach of the piece's line.
                const double c0 = ax + (ey * ux - reach) * perUy, c1 = ax + (ey * ux + reach) * perUy;
                first = std::max(first, firstCentre(std::min(c0, c1), 0));
                last = std::min(last, lastCentre(std::max(c0, c1), m_target.width - 1));
                if (first > last) continue;
            }
            const double ex = first + 0.5 - ax;
            const double along = ex * ux + ey * uy;
            RowPlace place;
            place.across = static_cast<float>(ex * uy - ey * ux);
            place.acrossStep = static_cast<float>(uy);
            place.along = static_cast<float>(along);
            place.beyond = static_cast<float>(along - (dot ? 0 : length));
            place.alongStep = static_cast<float>(ux);
            const auto local = static_cast<std::size_t>(row - top);
            coverRow(scratch.mask.data() + local * width + first, last - first + 1, place,
                     static_cast<float>(reach), peakCover);
            scratch.blocks[local] |= blockBits(first, last, shift);
            // The pixels this span will blend are asked for now, while the
            // rest of the band's coverage is worked out.
            const std::uint32_t* under = m_target.bits + static_cast<std::ptrdiff_t>(row) * m_target.stride;
            for (int x = first; x <= last; x += 16) prefetch(under + x);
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
                if (opaque && word == ~std::uint64_t{0}) std::fill(pixels + x, pixels + x + 8, colour);
                else coverOver8(pixels + x, cells + x, colour);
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
