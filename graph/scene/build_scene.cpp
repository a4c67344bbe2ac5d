// The scene builder: frame, complex colouring, every graphable in list
// order, then points, exam curve names, exam text and line styles.
#include "graph/scene/build_scene.h"

#include "graph/plots/complex_colouring.h"
#include "graph/plots/point_labels.h"
#include "graph/plots/special_plots.h"
#include "graph/scene/curve_sampling.h"
#include "graph/scene/parametric_sampling.h"
#include "graph/scene/region_sampling.h"
#include "graph/scene/segment_chains.h"

#include "engine/support/visit.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace graph {

namespace {

using engine::RelOp;

// A strict relation becomes the `dashed` flag of the curve record; the non-strict inequalities and
// equality pass false.
bool isStrict(RelOp op) { return op == RelOp::Lt || op == RelOp::Gt; }
bool isInequality(RelOp op) {
    return op == RelOp::Lt || op == RelOp::Le || op == RelOp::Gt || op == RelOp::Ge;
}

// Shared by restricted explicit inequalities and implicit relations, so both kinds of region are
// resolved equally finely within one scene.
double cellSize(const SceneOptions& options) { return options.style == FigureStyle::Exam ? 2 : 4; }

// Callers fill either `polys` (areas closed from a sampled line) or `rects` (areas tested cell by
// cell) and leave the other empty. With both empty nothing is recorded, so a graphable without a
// visible area leaves no blank entry in `scene.fills`.
void addFill(Scene& scene, const engine::Graphable& g, const SceneOptions& options,
             std::vector<Polyline> polys, std::vector<double> rects) {
    if (polys.empty() && rects.empty()) return;
    FillRecord fill;
    fill.id = g.id;
    fill.series = options.seriesOf(g.id);
    fill.polys = std::move(polys);
    fill.rects = std::move(rects);
    scene.fills.push_back(std::move(fill));
}

// Takes ownership of the lines. A caller that must know whether there were any has to ask before
// handing them over, as addExplicitCurve does. Nothing is recorded when there is nothing to
// stroke.
void addCurveRecord(Scene& scene, const engine::Graphable& g, const SceneOptions& options, bool dashed,
                    std::vector<Polyline> lines, Segments segs) {
    if (lines.empty() && segs.empty()) return;
    CurveRecord curve;
    curve.id = g.id;
    curve.series = options.seriesOf(g.id);
    curve.dashed = dashed;
    curve.lines = std::move(lines);
    curve.segs = std::move(segs);
    scene.curves.push_back(std::move(curve));
}

// The margin widens all four sides: with a width of 600 and a margin of 10, px from -10 to 610
// passes. NaN fails every comparison and counts as outside.
bool nearArea(const Viewport& vp, double px, double py, double margin) {
    return px >= -margin && px <= vp.width + margin && py >= -margin && py <= vp.height + margin;
}

// A function with values only at whole numbers (binompdf(4, 0.5, x),
// poissonpdf(2, x)) has no two neighbouring samples to join: its values, as
// points, where it is defined at whole numbers in view and nowhere between
// them. Nothing for any other function, or when the whole numbers in view
// lie closer than a pixel.
std::vector<std::pair<double, double>> wholeNumberValues(const engine::CurveGraph& c,
                                                         const engine::GraphMask& mask, double lo, double hi,
                                                         double pixelsPerUnit) {
    // For lo = -2.5 and hi = 3.2 the candidates run from -2 to 3. The comparisons are written
    // negated so that a NaN bound or scale also returns nothing, and the 4000 limit bounds the
    // number of evaluations.
    const double first = std::ceil(lo), last = std::floor(hi);
    if (!(last >= first) || !(pixelsPerUnit >= 1) || last - first > 4000) return {};
    // The mask takes x before y whatever the curve's direction, so t and v swap places when the
    // curve gives x from y. A value the restriction rejects becomes NaN, the same as an undefined
    // one.
    auto value = [&](double t) {
        double v = c.fn(t);
        if (!std::isfinite(v)) return v;
        bool byX = c.dir == engine::CurveDir::Y;
        if (mask && !mask(byX ? t : v, byX ? v : t, std::numeric_limits<double>::quiet_NaN()))
            return std::numeric_limits<double>::quiet_NaN();
        return v;
    };
    std::vector<std::pair<double, double>> out;
    // An undefined whole number is merely skipped, but one finite value at a probe beside any k
    // rejects the whole function: points already collected are dropped too. The probes go through
    // value(), so a gap made by the restriction also counts as having no value.
    for (double k = first; k <= last; ++k) {
        double v = value(k);
        if (!std::isfinite(v)) continue;
        // Between whole numbers it must have no value at all.
        if (std::isfinite(value(k + 0.5)) || std::isfinite(value(k - 0.37)) || std::isfinite(value(k + 1e-6)))
            return {};
        out.emplace_back(k, v);
    }
    return out;
}

void addExplicitCurve(Scene& scene, const engine::Graphable& g, const engine::CurveGraph& c,
                      const Viewport& vp, const SceneOptions& options) {
    const bool byX = c.dir == engine::CurveDir::Y;
    engine::Edges edges;
    // The range is that of the independent variable in view. Without an edge finder both lists
    // stay empty, and the curve is sampled with no known cuts or dots.
    if (c.edges) edges = byX ? c.edges(xmin(vp), xmax(vp)) : c.edges(ymin(vp), ymax(vp));
    std::vector<double> dotParams;
    dotParams.reserve(edges.dots.size());
    for (const auto& dot : edges.dots) dotParams.push_back(dot.t);

    // Zero, negative and NaN steps all fall back to 1, since sampleCurve returns nothing for a
    // step that is not positive.
    const double step = options.sampleStep > 0 ? options.sampleStep : 1;
    std::vector<Polyline> lines =
        sampleCurve(c.fn, c.dir, vp, step, g.mask, edges.cuts, dotParams, options.sampleBeyond);

    // The fill is built before the curve record because inequalityPolygons needs the sampled
    // lines, which are moved away below.
    if (isInequality(c.op)) {
        if (g.mask) {
            // With a restriction only points meeting both are shaded, so the
            // region is tested cell by cell rather than closed to an edge.
            const engine::CompiledFunction& fn = c.fn;
            // The sign of the difference matches the operator: for y < x^2 the point (2, 3) gives
            // 3 - 4 = -1, below zero and so inside. The lambdas hold `fn` by reference, so `diff`
            // must not outlive the graphable.
            PlaneFunction diff = byX ? PlaneFunction([&fn](double x, double y) { return y - fn(x); })
                                     : PlaneFunction([&fn](double x, double y) { return x - fn(y); });
            addFill(scene, g, options, {},
                    regionCells(diff, c.op, vp, cellSize(options), g.mask, options.pool));
        } else {
            addFill(scene, g, options, inequalityPolygons(lines, c.dir, c.op, vp), {});
        }
    }
    // Read before the move on the next line; afterwards `lines` no longer tells whether sampling
    // found anything.
    const bool empty = lines.empty();
    addCurveRecord(scene, g, options, isStrict(c.op), std::move(lines), {});

    // Reached only when sampling produced no line at all, so a curve that was drawn never gets
    // whole-number points on top.
    if (empty && c.op == RelOp::Eq) {
        for (const auto& [t, v] :
             wholeNumberValues(c, g.mask, byX ? xmin(vp) : ymin(vp), byX ? xmax(vp) : ymax(vp), vp.scale)) {
            double px = byX ? toScreenX(vp, t) : toScreenX(vp, v);
            double py = byX ? toScreenY(vp, v) : toScreenY(vp, t);
            if (!std::isfinite(px) || !std::isfinite(py) || !nearArea(vp, px, py, 10)) continue;
            PointRecord point;
            point.id = g.id;
            point.x = px;
            point.y = py;
            point.series = options.seriesOf(g.id);
            point.colored = true;
            scene.points.push_back(std::move(point));
        }
    }

    // `dot.t` is the independent variable and `dot.v` the value, so they trade axes when the curve
    // gives x from y. `open` is carried over to tell a hollow dot from a filled one.
    for (const auto& dot : edges.dots) {
        double px = byX ? toScreenX(vp, dot.t) : toScreenX(vp, dot.v);
        double py = byX ? toScreenY(vp, dot.v) : toScreenY(vp, dot.t);
        if (!std::isfinite(px) || !std::isfinite(py) || !nearArea(vp, px, py, 10)) continue;
        PointRecord point;
        point.id = g.id;
        point.x = px;
        point.y = py;
        point.series = options.seriesOf(g.id);
        point.colored = true;
        point.open = dot.open;
        scene.points.push_back(std::move(point));
    }
}

// One pass over the cells yields both the shaded area and the boundary. Only `rects` is moved out
// for the fill, which leaves `contour` intact for the joining below.
void addImplicit(Scene& scene, const engine::Graphable& g, const engine::ImplicitGraph& im,
                 const Viewport& vp, const SceneOptions& options) {
    ImplicitCells cells = implicitCells(im.fn, im.op, vp, cellSize(options), g.mask, options.pool);
    addFill(scene, g, options, {}, std::move(cells.rects));
    // Joined into polylines so that dashes (a strict inequality's boundary,
    // or a dashed style) run along the curve rather than restarting per cell.
    addCurveRecord(scene, g, options, isStrict(im.op), joinSegments(cells.contour), {});
}

constexpr int kParametricSamples = 1500;

void addParametric(Scene& scene, const engine::Graphable& g, const engine::ParametricGraph& p,
                   const Viewport& vp, const SceneOptions& options) {
    ParameterFunction fx = p.fx, fy = p.fy;
    addCurveRecord(scene, g, options, false,
                   sampleParametric(fx, fy, p.tmin, p.tmax, vp, g.mask, kParametricSamples), {});
}

// A polar curve is sampled as a parametric one, x = r cos and y = r sin. `unit` scales t to the
// radians std::cos expects: with pi/180, t = 90 and r = 2 land at (0, 2). A negative r lands on
// the opposite side of the origin. The lambdas refer to the graphable's own function, so they are
// good only during this call.
void addPolar(Scene& scene, const engine::Graphable& g, const engine::PolarGraph& p, const Viewport& vp,
              const SceneOptions& options) {
    const engine::CompiledFunction& fr = p.fr;
    const double unit = p.unit;
    ParameterFunction fx = [&fr, unit](double t) { return fr(t) * std::cos(t * unit); };
    ParameterFunction fy = [&fr, unit](double t) { return fr(t) * std::sin(t * unit); };
    addCurveRecord(scene, g, options, false,
                   sampleParametric(fx, fy, p.tmin, p.tmax, vp, g.mask, kParametricSamples), {});
}

} // namespace

Scene buildScene(const engine::Graphables& all, const Viewport& vp, const SceneOptions& options) {
    // Lines hidden from the graph are left out before anything is built.
    engine::Graphables shown;
    // The list is copied only when a filter is set; otherwise `graphables` refers straight to the
    // caller's list. Every later step uses the filtered list, so a hidden line contributes no
    // points or names either.
    if (options.hidden) {
        for (const auto& g : all)
            if (!options.hidden(g.id)) shown.push_back(g);
    }
    const engine::Graphables& graphables = options.hidden ? shown : all;

    Scene scene;
    scene.width = vp.width;
    scene.height = vp.height;
    scene.style = options.style;
    const bool exam = options.style == FigureStyle::Exam;

    Frame frame = buildFrame(vp, options.frameOptions());
    scene.gridMinor = std::move(frame.gridMinor);
    scene.gridMajor = std::move(frame.gridMajor);
    scene.axes = std::move(frame.axes);
    scene.ticks = std::move(frame.ticks);
    scene.arrows = std::move(frame.arrows);
    scene.labels = std::move(frame.labels);

    if (!exam) {
        // The scene holds a single background image, so the search runs from the end of the list:
        // the last complex graph wins and earlier ones are not computed.
        for (auto it = graphables.rbegin(); it != graphables.rend(); ++it) {
            if (const auto* complex = it->as<engine::ComplexGraph>()) {
                scene.image = complexImage(complex->fn, vp, options.sampleStep < 1 ? 1 : 2, options.pool);
                break;
            }
        }
    }

    // Records are appended as the list is walked, so the order of `scene.fills` and `scene.curves`
    // follows the order of the graphables.
    for (const engine::Graphable& g : graphables) {
        engine::visitKinds(
            g.data, [&](const engine::CurveGraph& c) { addExplicitCurve(scene, g, c, vp, options); },
            [&](const engine::ImplicitGraph& c) { addImplicit(scene, g, c, vp, options); },
            [&](const engine::ParametricGraph& c) { addParametric(scene, g, c, vp, options); },
            [&](const engine::PolarGraph& c) { addPolar(scene, g, c, vp, options); },
            engine::onKinds<engine::ScatterGraph, engine::ShapeGraph, engine::FieldGraph, engine::CobwebGraph,
                            engine::AngleGraph>([&](const auto&) { addSpecialPlot(scene, g, vp, options); }),
            // Points are added over every curve below; the complex image is the
            // scene's background; surfaces are drawn by the 3D view only.
            engine::onKinds<engine::PointGraph, engine::ComplexGraph, engine::SurfaceGraph>(
                [](const auto&) {}));
    }

    // By now `scene.points` already holds the dots at curve edges and the whole-number values
    // added during the loop.
    addPoints(scene, graphables, vp, options);
    if (exam) {
        // Names go in before the text is cleaned, so that cleanExamText runs on a scene that
        // already contains them.
        addCurveNames(scene, graphables, options);
        cleanExamText(scene);
    }
    // Last, because it works on the finished scene: a record added after this call would miss its
    // look.
    if (options.look) applyLooks(scene, options);
    return scene;
}

} // namespace graph
