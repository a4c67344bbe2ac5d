// Points of interest of a selected curve among eight, and the crossings of
// sixteen drawn lines (two of them implicit contours), at 1280×820.
#include "graph/interest/crossings.h"
#include "graph/interest/points_of_interest.h"

#include "engine/compile/compiled_function.h"
#include "engine/syntax/parser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Times the searches for points of interest and for crossings on graphs built here from formulas.
// Explicit formulas are sampled into polylines and implicit ones traced into loose segments, and
// the crossing search takes these records together with the graphables they came from. All of this
// is prepared before the timed loops, which hold just the search and the reading of its count. One
// viewport serves every step, so the pixel coordinates in the records agree with the view handed
// to the search.
const graph::Viewport kView{0, 0, 40, 1280, 820};

// The order of vars is the order of the arguments: the default gives a function of one x, while
// {"x", "y"} gives one called with two doubles, x first, as contour does.
engine::CompiledFunction compiled(const std::string& formula, std::vector<std::string> vars = {"x"}) {
    engine::CompileContext context;
    context.vars = std::move(vars);
    return engine::compileReal(engine::parseExpression(formula), context);
}

engine::Graphable curve(const std::string& id, const std::string& formula) {
    engine::Graphable g;
    g.id = id;
    engine::CurveGraph c;
    c.fn = compiled(formula);
    g.data = c;
    return g;
}

// Positions matter, since "c" plus the index becomes the id: "c1" is sin(x). The points benchmark
// takes the first eight; CrossingScene takes all fourteen by default and adds two contours.
const std::vector<std::string> kFormulas = {
    "x^2 - 4",       "sin(x)",         "x^3/10 - x",      "cos(2x) + 1", "exp(x/3) - 2",
    "1/x",           "tan(x)",         "sqrt(x + 5) - 1", "2 - x/2",     "abs(x) - 3",
    "sin(3x)/2 + 1", "ln(abs(x)) - 1", "x/4 + sin(x)",    "-x^2/8 + 3",
};

// One sample per pixel, as the graph draws an explicit curve.
graph::CurveRecord sampled(const engine::Graphable& g) {
    const auto& fn = std::get<engine::CurveGraph>(g.data).fn;
    graph::CurveRecord record;
    record.id = g.id;
    graph::Polyline line;
    for (double px = 0; px <= kView.width; px += 1) {
        double y = fn(graph::toWorldX(kView, px));
        // A non-finite value ends the run, so no stroke spans a gap. Runs hold x and y
        // alternately, so size 4 means two points, and a lone point between gaps is dropped.
        if (!std::isfinite(y)) {
            if (line.size() >= 4) record.lines.push_back(line);
            line.clear();
            continue;
        }
        line.push_back(px);
        // Near a pole y can be finite yet huge, so it is held between -3280 and 4100 px for a
        // height of 820, well outside the image.
        line.push_back(std::clamp(graph::toScreenY(kView, y), -4 * kView.height, 5 * kView.height));
    }
    // The last run has no gap after it to store it.
    if (line.size() >= 4) record.lines.push_back(line);
    return record;
}

// A plain marching-squares contour of fn = 0 on 4 px cells, segments in
// row order as the scene builder emits them.
graph::CurveRecord contour(const std::string& id, const engine::CompiledFunction& fn) {
    const double c = 4;
    const int cols = static_cast<int>(std::ceil(kView.width / c)),
              rows = static_cast<int>(std::ceil(kView.height / c));
    // One value per cell corner: 320 by 205 cells need 321 by 206 values, and neighbouring cells
    // share them.
    std::vector<double> v((cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            double xy[2] = {graph::toWorldX(kView, i * c), graph::toWorldY(kView, j * c)};
            v[j * (cols + 1) + i] = fn(xy);
        }
    graph::CurveRecord record;
    record.id = id;
    // The fraction of an edge at which linear interpolation reaches zero: a = 1, b = -3 gives
    // 0.25, which is 1 px along a 4 px edge.
    auto k = [](double a, double b) { return a == b ? 0.5 : a / (a - b); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            double tl = v[j * (cols + 1) + i], tr = v[j * (cols + 1) + i + 1];
            double bl = v[(j + 1) * (cols + 1) + i], br = v[(j + 1) * (cols + 1) + i + 1];
            double x0 = i * c, y0 = j * c;
            std::vector<double> pts;
            // Zero counts as not positive. Round the four corners the sign changes an even number
            // of times, so a cell yields no, two or four points.
            if ((tl > 0) != (tr > 0)) pts.insert(pts.end(), {x0 + k(tl, tr) * c, y0});
            if ((tr > 0) != (br > 0)) pts.insert(pts.end(), {x0 + c, y0 + k(tr, br) * c});
            if ((bl > 0) != (br > 0)) pts.insert(pts.end(), {x0 + k(bl, br) * c, y0 + c});
            if ((tl > 0) != (bl > 0)) pts.insert(pts.end(), {x0, y0 + k(tl, bl) * c});
            // Four numbers make one segment. With four crossings, top joins right and bottom joins
            // left.
            for (std::size_t p = 0; p + 3 < pts.size(); p += 4)
                record.segs.insert(record.segs.end(), pts.begin() + p, pts.begin() + p + 4);
        }
    return record;
}

void BM_PointsOfInterestOfOneCurveAmongEight(benchmark::State& state) {
    engine::Graphables gs;
    for (int k = 0; k < 8; ++k) gs.push_back(curve("c" + std::to_string(k), kFormulas[k]));
    std::size_t found = 0;
    for (auto _ : state) {
        auto points = graph::findPointsOfInterest(gs, kView, "c1");
        found = points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(found);
}
BENCHMARK(BM_PointsOfInterestOfOneCurveAmongEight)->Unit(benchmark::kMillisecond);

// Keeps graphables and scene.curves in step: each curve is added to both in the same order and
// under the same id. The contours come last, as "i14" and "i15" with the default formulas.
struct CrossingScene {
    engine::Graphables graphables;
    graph::Scene scene;
    std::size_t contourSegments = 0;

    explicit CrossingScene(const std::vector<std::string>& formulas = kFormulas) {
        for (std::size_t k = 0; k < formulas.size(); ++k) {
            graphables.push_back(curve("c" + std::to_string(k), formulas[k]));
            scene.curves.push_back(sampled(graphables.back()));
        }
        for (const char* formula : {"x^2/225 + y^2/90 - 1", "(x - 3)^2 + (y + 1)^2 - 90"}) {
            engine::Graphable g;
            g.id = std::string("i") + std::to_string(graphables.size());
            g.data = engine::ImplicitGraph{compiled(formula, {"x", "y"}), engine::RelOp::Eq};
            graphables.push_back(g);
            scene.curves.push_back(contour(g.id, std::get<engine::ImplicitGraph>(g.data).fn));
            contourSegments += scene.curves.back().segs.size() / 4;
        }
    }
};

// The timed loop shared by the crossing benchmarks.
void timeCrossings(benchmark::State& state, const CrossingScene& s,
                   const std::optional<std::string>& selected) {
    std::size_t found = 0;
    for (auto _ : state) {
        auto crossings = graph::findCrossings(s.scene, s.graphables, kView, selected);
        found = crossings.size();
        benchmark::DoNotOptimize(crossings);
    }
    state.counters["crossings"] = static_cast<double>(found);
}

void BM_CrossingsOfSixteenLines(benchmark::State& state) {
    CrossingScene s;
    timeCrossings(state, s, std::nullopt);
    // The total covers both contours, so this reports the mean per contour.
    state.counters["contourSegs"] = static_cast<double>(s.contourSegments) / 2;
}
BENCHMARK(BM_CrossingsOfSixteenLines)->Unit(benchmark::kMillisecond);

// Wavy lines that never meet each other, so no pair is cut short by the
// total limit: every one of the 120 pairs is searched.
void BM_CrossingsOfSixteenLinesAllPairs(benchmark::State& state) {
    std::vector<std::string> formulas;
    // The same sine shifted by steps of 0.7, from -4.5 to 4.6, keeps neighbours 0.7 apart at every
    // x.
    for (int k = 0; k < 14; ++k) formulas.push_back(std::to_string(k * 0.7 - 4.5) + " + 0.2 sin(x)");
    timeCrossings(state, CrossingScene(formulas), std::nullopt);
}
BENCHMARK(BM_CrossingsOfSixteenLinesAllPairs)->Unit(benchmark::kMillisecond);

void BM_CrossingsOfSelectedContour(benchmark::State& state) {
    CrossingScene s;
    // The last graphable is the second contour, so the selected line is made of loose segments and
    // not of a polyline.
    timeCrossings(state, s, s.graphables.back().id);
}
BENCHMARK(BM_CrossingsOfSelectedContour)->Unit(benchmark::kMillisecond);

void BM_CrossingsOfSelectedCurve(benchmark::State& state) {
    timeCrossings(state, CrossingScene(), std::string("c1"));
}
BENCHMARK(BM_CrossingsOfSelectedCurve)->Unit(benchmark::kMillisecond);

} // namespace
