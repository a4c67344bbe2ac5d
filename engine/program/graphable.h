// What the graph draws for one line: compiled functions, the line's
// restriction as a mask and, for piecewise curves, where they jump. Built
// once per recompute; nothing here interprets trees while drawing.
#pragma once

#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/syntax/node.h"
#include "engine/values/shape.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Whether a point satisfies every condition of the line's restriction; t is
// the curve parameter (θ for polar curves), NaN when there is none.
using GraphMask = std::function<bool(double x, double y, double t)>;

// A marker where a piecewise curve jumps or has an isolated value: at
// parameter t with value v, hollow when `open`.
struct EdgeDot {
    double t = 0;
    double v = 0;
    bool open = false;
};
struct Edges {
    std::vector<double> cuts; // parameter values where the curve jumps
    std::vector<EdgeDot> dots;
};
// The breakpoints of a curve within [a, b].
using EdgeFinder = std::function<Edges(double a, double b)>;

// y as a function of x, or x as a function of y.
enum class CurveDir { Y, X };

struct CurveGraph {
    CurveDir dir = CurveDir::Y;
    CompiledFunction fn;  // of the independent variable
    RelOp op = RelOp::Eq; // for dir Y, Lt shades below the curve
    EdgeFinder edges;     // empty when the formula has no cases
};
struct ImplicitGraph {
    CompiledFunction fn; // (x, y): left side minus right side
    RelOp op = RelOp::Eq;
};
struct ParametricGraph {
    CompiledFunction fx, fy; // of t
    double tmin = 0, tmax = 0;
};
struct PolarGraph {
    CompiledFunction fr; // of θ
    double tmin = 0, tmax = 0;
    double unit = 1; // multiply θ by it to get radians
};
struct PointGraph {
    double x = 0, y = 0;
    bool drag = false; // dragging may rewrite the line
};
struct ShapeGraph {
    Shape shape;
};
struct ScatterGraph {
    std::vector<Point2> pts;
};
struct CobwebGraph {
    CompiledFunction fn; // of x
    double x0 = 0;
    double steps = 0;
};
struct FieldGraph {
    bool vector = false;       // arrows (p, q), else slopes dy/dx = slope
    CompiledFunction slope;    // (x, y)
    CompiledFunction p, q;     // (x, y)
    std::vector<Point2> seeds; // solution curves pass through these
};
struct ComplexGraph {
    CompiledComplexFunction fn;
};
struct SurfaceGraph {
    CompiledFunction fn; // (x, y)
};
struct AngleGraph {
    Point2 a, b, c; // the angle is at b
    bool right = false;
};

// In the order of the alternatives of Graphable::data.
enum class GraphableKind {
    Curve,
    Implicit,
    Parametric,
    Polar,
    Point,
    Shape,
    Scatter,
    Cobweb,
    Field,
    Complex,
    Surface,
    Angle
};

const char* graphableKindText(GraphableKind kind); // "curve", "implicit", ...

struct Graphable {
    std::string id;    // the line's id
    std::string label; // the point's name for points (maybe empty)
    GraphMask mask;    // curves (not fitted models), implicit, parametric, polar; empty when unrestricted
    std::variant<CurveGraph, ImplicitGraph, ParametricGraph, PolarGraph, PointGraph, ShapeGraph, ScatterGraph,
                 CobwebGraph, FieldGraph, ComplexGraph, SurfaceGraph, AngleGraph>
        data;

    GraphableKind kind() const { return static_cast<GraphableKind>(data.index()); }
    template <class T> const T* as() const { return std::get_if<T>(&data); }
};

using Graphables = std::vector<Graphable>;

} // namespace engine
