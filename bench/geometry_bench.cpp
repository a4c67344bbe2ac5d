// Geometry figures on every board change: evaluating, decorating and
// drawing a construction of 200 objects; the label collision rule over 300
// labels in one cluster; the snapping crossings, rebuilt or reused.
#include "geometry/figure/decorations.h"
#include "geometry/figure/draw.h"
#include "geometry/kernel/evaluate.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace geometry;

Object make(std::string id, ObjectDef def, std::string name = "") {
    Object o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.def = std::move(def);
    return o;
}

// 200 objects: triangles with labelled sides and corners, a circle through
// each, midpoints, and segments between neighbours.
Construction boardOf200() {
    Construction c;
    // Each pass adds eight objects, and the size is tested only between passes, so 25 passes reach
    // 200 exactly.
    for (int i = 0; c.size() < 200; ++i) {
        std::string k = std::to_string(i);
        // Cells lie five units apart, six to a row, and the integer division picks the row: i = 7
        // gives x = 5, y = 5.
        double x = (i % 6) * 5, y = (i / 6) * 5;
        c.push_back(make("a" + k, PointDef{x, y}, "A_" + k));
        c.push_back(make("b" + k, PointDef{x + 3, y + 0.5}, "B_" + k));
        c.push_back(make("c" + k, PointDef{x + 1, y + 2.5}, "C_" + k));
        // The polygon refers to its corners by id, as do the objects below. The suffix k keeps ids
        // unique across cells, and each object comes after those it names.
        Object t = make("t" + k, PolygonDef{{"a" + k, "b" + k, "c" + k}}, "t" + k);
        t.props.sideLabel = LabelMode::Value;
        t.props.cornerLabel = LabelMode::Value;
        c.push_back(t);
        Object circle = make("k" + k, CircleDef{"a" + k, "c" + k}, "k" + k);
        circle.props.circleValue = CircleValue::Area;
        c.push_back(circle);
        c.push_back(make("m" + k, MidpointDef{"a" + k, "b" + k}, "M_" + k));
        c.push_back(make("s" + k, SegmentDef{"m" + k, "c" + k}, "s" + k));
        c.push_back(make("g" + k, AngleDef{"b" + k, "a" + k, "c" + k}));
    }
    // Holds the count at 200 even if the number of objects per pass changes; with eight it removes
    // nothing.
    c.resize(200);
    return c;
}

void BM_EvaluateDecorateDraw200(benchmark::State& state) {
    Construction c = boardOf200();
    DisplayProps doc;
    doc.autoTicks = true;
    DrawOptions options;
    // Screen y grows downwards, hence the minus: board (5, 5) lands at (600, 100). The factor 40
    // must agree with options.scale below.
    options.toScreen = [](Vec2 p) { return Vec2{400 + 40 * p.x, 300 - 40 * p.y}; };
    options.scale = 40;
    std::size_t elements = 0;
    // Each stage takes the results of the one before, and all three run again in every iteration,
    // as after a board change.
    for (auto _ : state) {
        Shapes shapes = evaluate(c);
        Decorations d = decorate(c, shapes, doc);
        auto drawn = draw(c, shapes, d, options);
        elements = drawn.size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_EvaluateDecorateDraw200)->Unit(benchmark::kMillisecond);

void BM_ThreeHundredLabelsInOneCluster(benchmark::State& state) {
    Construction c;
    // The remainders by 7 and 5 give 35 distinct places within 0.06 by 0.04 units, so points
    // coincide too: 0 and 35 both sit at the origin.
    for (int i = 0; i < 300; ++i)
        c.push_back(make("p" + std::to_string(i), PointDef{0.01 * (i % 7), 0.01 * (i % 5)},
                         "P_" + std::to_string(i)));
    // Evaluated once outside the loop, so only decorate is timed.
    Shapes shapes = evaluate(c);
    for (auto _ : state) benchmark::DoNotOptimize(decorate(c, shapes, {}));
}
BENCHMARK(BM_ThreeHundredLabelsInOneCluster)->Unit(benchmark::kMillisecond);

void BM_SnapCrossings(benchmark::State& state) {
    Construction c = boardOf200();
    Shapes shapes = evaluate(c);
    CrossingCache cache;
    std::uint64_t version = 0;
    bool rebuild = state.range(0) != 0;
    for (auto _ : state) {
        // The construction never changes here; the new version number alone makes the cache treat
        // it as new. With argument 0 the version stays 0, so the crossings from the first call can
        // be reused.
        if (rebuild) ++version;
        benchmark::DoNotOptimize(cache.get(version, c, shapes));
    }
}
BENCHMARK(BM_SnapCrossings)->Arg(1)->Arg(0)->ArgName("rebuilt")->Unit(benchmark::kMicrosecond);

} // namespace
