// Which lines the graph draws and as what: each drawable line becomes one
// record of compiled functions, with its restriction as a mask and, for
// piecewise curves, the places where the curve jumps.
#include "engine/eval/evaluator.h"
#include "engine/program/graph_edges.h"
#include "engine/program/line_text.h"
#include "engine/program/program_state.h"
#include "engine/program/tree_rewrite.h"
#include "engine/support/visit.h"
#include "engine/values/fit.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Matches a side that is exactly the bare name: r passes for "r", but 2r and r + 1 do not. The
// node itself must not be null.
bool isIdent(const NodePtr& n, const std::string& name) {
    const auto* id = n->as<IdentNode>();
    return id && id->name == name;
}

// d is left minus right, so the sign alone decides the strict comparisons. The inclusive ones
// allow 1e-12 of rounding, so a point computed as 1.0000000000001 still satisfies x ≤ 1. Eq and Ne
// split at 1e-9 and exclude each other. A NaN d fails every comparison here, Ne included, so a
// point where a condition is undefined is masked out.
bool conditionHolds(RelOp op, double d) {
    switch (op) {
    case RelOp::Lt: return d < 0;
    case RelOp::Le: return d <= 1e-12;
    case RelOp::Gt: return d > 0;
    case RelOp::Ge: return d >= -1e-12;
    case RelOp::Ne: return std::fabs(d) > 1e-9;
    case RelOp::Eq: return std::fabs(d) <= 1e-9;
    }
    return false;
}

// Both spellings of the angle end up as θ, so a compiled function needs one variable slot for it
// and range("θ") also finds bounds written with theta.
NodePtr withTheta(const NodePtr& tree) { return substitute(tree, {{"theta", makeIdent("θ")}}); }

// The body of the line's expression, or of its value definition.
NodePtr valueTree(const Statement& stmt) {
    // Function definitions, relations and empty lines give a null tree, which callNamed accepts.
    return visitKinds(
        stmt.body, [](const ExprStatement& e) { return e.expr; },
        [](const DefineStatement& d) { return d.params ? NodePtr() : d.body; },
        onKinds<EmptyStatement, RelationStatement>([](const auto&) { return NodePtr(); }));
}

// Returns null for a null tree, for another name and for a primed call, so callers can test the
// pointer and nothing else.
const CallNode* callNamed(const NodePtr& tree, const char* name) {
    const auto* call = tree ? tree->as<CallNode>() : nullptr;
    return call && call->primes == 0 && call->name == name ? call : nullptr;
}

// One condition of a restriction, compiled as left − right in x, y, t, θ.
struct Condition {
    RelOp op;
    // The trees are kept beside the compiled difference because range() has to see a bare
    // parameter name on one side, which can't be read back from d.
    NodePtr left, right;
    CompiledFunction d;
};

} // namespace

// Turns lines into graph records one at a time. The conditions, the mask and the angle unit are
// scratch state for the line in hand: record() sets them first, and range() and make() read them
// afterwards, so those two give another line's answer if called before it.
class GraphableBuilder {
public:
    explicit GraphableBuilder(const LineProgram& program) : m_p(program) {}

    // A line's graph is kept until a recompute works the line out again.
    void build(Graphables& out, std::map<std::string, std::string>& issues,
               std::map<std::string, LineProgram::State::GraphRecord>& records) {
        // Walking the line order keeps the output in that order, whichever records were kept from
        // earlier builds.
        for (const auto& id : m_p.m_order) {
            const Statement* stmt = m_p.statement(id);
            const LineResult& r = m_p.result(id);
            if (!stmt || r.status == LineStatus::Error || r.status == LineStatus::Pending) continue;
            auto kept = records.find(id);
            if (kept == records.end()) {
                // A record may stay without a graph and without an issue. That is stored too, so a
                // line with nothing to draw is not examined again on the next build.
                LineProgram::State::GraphRecord made;
                // Finding breakpoints inlines functions, which is charged to a budget. Starting it
                // here keeps one heavy line from using up the allowance of the next.
                m_p.startLineBudget();
                try {
                    made.graphable = record(id, *stmt, r);
                } catch (const PendingError&) {
                    continue; // tried again on the next build, once the answer may be there
                } catch (const MathError& e) {
                    // The failure concerns the drawing and not the result, which the line keeps.
                    // The message is stored in the record, so later builds report it without
                    // trying again.
                    made.issue = e.message;
                }
                kept = records.emplace(id, std::move(made)).first;
            }
            // The graph is copied out, since the record has to survive for the next build.
            if (kept->second.graphable) out.push_back(*kept->second.graphable);
            if (kept->second.issue) issues[id] = *kept->second.issue;
        }
    }

private:
    const LineProgram& m_p;
    std::vector<Condition> m_conditions;
    GraphMask m_mask;
    bool m_degrees = false;

    NodePtr expanded(const NodePtr& tree) const {
        bool used = false;
        // Whether an answer of the algebra service was used matters to a line's result but not to
        // its graph, so the flag is dropped.
        return m_p.expand(tree, {}, used);
    }

    // The order of vars is the order in which the compiled function takes its arguments; callers
    // and drawing code rely on it.
    CompiledFunction compileIn(const NodePtr& tree, std::vector<std::string> vars) const {
        return compileReal(tree, m_p.compileContext(std::move(vars)));
    }

    void readRestriction(const Statement& stmt) {
        // Clearing both first keeps the bounds and mask of the previous line from leaking into a
        // line that has no restriction.
        m_conditions.clear();
        m_mask = nullptr;
        if (!stmt.restriction) return;
        for (const auto& node : *stmt.restriction) {
            const auto* rel = node->as<RelNode>();
            if (!rel) throw MathError("Inside { } write a condition, like {x > 0}");
            NodePtr left = withTheta(expanded(rel->left));
            NodePtr right = withTheta(expanded(rel->right));
            CompiledFunction d = compileIn(makeBinary(BinaryOp::Sub, left, right), {"x", "y", "t", "θ"});
            // The trees are copied and just the compiled difference is moved, because both are
            // used later: the trees by range(), the difference by the mask.
            m_conditions.push_back({rel->op, left, right, std::move(d)});
        }
        std::vector<std::pair<RelOp, CompiledFunction>> tests;
        // The mask gets its own copies of the compiled tests, as it is stored in the graph and
        // outlives both this builder and m_conditions.
        for (const auto& c : m_conditions) tests.emplace_back(c.op, c.d);
        m_mask = [tests = std::move(tests)](double x, double y, double t) {
            // The slots follow the variable list given to compileIn: x, y, t, θ. The one curve
            // parameter fills both t and θ, so a condition may use the name that suits the curve.
            const double args[4] = {x, y, t, t};
            // Conditions are joined by "and", and the first one that fails settles the point.
            for (const auto& [op, d] : tests)
                if (!conditionHolds(op, d(std::span<const double>(args, 4)))) return false;
            return true;
        };
    }

    // A side that is a number (user values allowed), or nothing.
    std::optional<double> constant(const NodePtr& side) const {
        try {
            // Compiling with no variables makes any side that depends on x, t or θ fail, and that
            // failure is read as "not a constant". An infinite or NaN value counts as no bound
            // either.
            CompiledFunction f = compileIn(side, {});
            double v = f(std::span<const double>{});
            if (std::isfinite(v)) return v;
        } catch (const MathError&) {
        }
        return std::nullopt;
    }

    // Starts from one full turn, 0 to 2π or 0 to 360 in degrees, and replaces an end for each
    // bound found. With t < 3 the name is on the left and the bound is upper, so hi becomes 3;
    // with 1 < t the name is on the right, so the same kind of operator sets lo to 1. Strictness
    // is dropped here, but the mask still tests the condition itself.
    std::pair<double, double> range(const std::string& name) const {
        double lo = 0;
        double hi = m_degrees ? 360 : 2 * std::numbers::pi;
        for (const auto& c : m_conditions) {
            if (c.op == RelOp::Eq || c.op == RelOp::Ne) continue;
            bool upper = c.op == RelOp::Lt || c.op == RelOp::Le;
            if (isIdent(c.left, name)) {
                if (auto v = constant(c.right)) (upper ? hi : lo) = *v;
            } else if (isIdent(c.right, name)) {
                if (auto v = constant(c.left)) (upper ? lo : hi) = *v;
            }
        }
        return {lo, hi};
    }

    // The label is the line as typed, less its restriction: "y = x^2 {x > 0}" gives "y = x^2" when
    // the restriction text is "{x > 0}". Searching from the right finds the restriction at the end
    // even if the same text occurs earlier. A blank line gives an empty label.
    std::string defaultLabel(const std::string& id, const Statement& stmt) const {
        std::string text = m_p.source(id);
        if (stmt.restriction) {
            std::string tail = restrictionText(text);
            if (!tail.empty()) text = text.substr(0, text.rfind(tail));
        }
        auto begin = text.find_first_not_of(" \t");
        auto end = text.find_last_not_of(" \t");
        return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    }

    // The breakpoints of a formula in `var`, from the conditions of its cases
    // (user functions inlined, so y = f(x) finds the cases of f).
    EdgeFinder edgesOf(const NodePtr& formula, const std::string& var, const CompiledFunction& fn) const {
        NodePtr inlined;
        try {
            inlined = m_p.inlineTree(formula, {var});
        } catch (const MathError&) {
            // Breakpoints are an extra: a formula that can't be inlined, for instance because it
            // grows too large, is still drawn, just without them.
            return {};
        }
        std::vector<CompiledFunction> gs;
        for (const auto* rel : caseConditions(inlined)) {
            try {
                // A condition such as x < 2 becomes x − 2, which changes sign where the case
                // changes. A condition that doesn't compile in this one variable is skipped, and
                // the others still count.
                gs.push_back(compileIn(makeBinary(BinaryOp::Sub, rel->left, rel->right), {var}));
            } catch (const MathError&) {
            }
        }
        if (gs.empty()) return {};
        // The finder owns copies of the curve and of its conditions, so it can be called for any
        // interval long after the builder is gone.
        return [fn, gs = std::move(gs)](double a, double b) { return findEdges(fn, gs, a, b); };
    }

    // The static type of data picks the variant alternative, and with it what kind() reports. With
    // masked false the restriction is read and checked but not attached to the graph.
    Graphable make(const std::string& id, std::string label, auto data, bool masked) const {
        Graphable g;
        g.id = id;
        g.label = std::move(label);
        if (masked) g.mask = m_mask;
        g.data = std::move(data);
        return g;
    }

    // The formula may use any variable name, as a definition f(s) is compiled in s. op must
    // already be turned so that the dependent variable stands on its left. The edges are made from
    // c.fn while c still holds it, before c is moved into the record.
    Graphable curve(const std::string& id, std::string label, CurveDir dir, const NodePtr& formula,
                    const std::string& var, RelOp op) const {
        CurveGraph c;
        c.dir = dir;
        c.fn = compileIn(formula, {var});
        c.op = op;
        c.edges = edgesOf(formula, var, c.fn);
        return make(id, std::move(label), std::move(c), true);
    }

    // Accepts the forms LineProgram::movePoint can rewrite: a mutable point with two plain
    // numbers, like (1, 2), or one whose first coordinate names another mutable plain number, like
    // (a, f(a)). If the two tests drift apart, a point may offer a drag that is then refused.
    bool draggable(const DefineStatement& def) const {
        if (!def.isMutable) return false;
        const auto* tuple = def.body->as<TupleNode>();
        if (!tuple) return false;
        if (isPlainNumber(tuple->items[0]) && isPlainNumber(tuple->items[1])) return true;
        const auto* param = tuple->items[0]->as<IdentNode>();
        if (!param || param->name == def.name) return false;
        const DefineStatement* pdef = m_p.definition(param->name);
        return pdef && pdef->isMutable && !pdef->params && isPlainNumber(pdef->body);
    }

    // A value that is itself a figure: a point, a shape, a point set or a
    // fitted model's curve. Other values are drawn only as what made them.
    std::optional<Graphable> drawnValue(const std::string& id, const Statement& stmt, const Value& v) const {
        const auto* def = stmt.as<DefineStatement>();
        return visitKinds(
            v.data(),
            [&](const PointValue& pt) -> std::optional<Graphable> {
                // A point typed as a bare expression has no name to move it by, so it gets no drag
                // flag and an empty label.
                PointGraph p{pt.x, pt.y, def && draggable(*def)};
                return make(id, def ? def->name : std::string(), p, false);
            },
            [&](const ShapeValue& shape) -> std::optional<Graphable> {
                return make(id, defaultLabel(id, stmt), ShapeGraph{*shape.shape}, false);
            },
            [&](const PointsValue& points) -> std::optional<Graphable> {
                return make(id, defaultLabel(id, stmt), ScatterGraph{*points.pts}, false);
            },
            [&](const FitValue& fitValue) -> std::optional<Graphable> {
                std::string name = def ? def->name : std::string("model");
                CompileContext context = m_p.compileContext({"x"});
                Fit fit = *fitValue.fit;
                // The curve is compiled as the call name(x), and this lookup answers that name
                // with the fit itself. That lets a fit typed without a definition be drawn as
                // well, though no line defines its name. The closures hold a copy of the fit.
                context.native = [name, fit](const std::string& n) -> NativeFunction {
                    if (n != name) return {};
                    return [fit](double x) { return predict(fit, x); };
                };
                // The defaults stand: y as a function of x, an equality, and no breakpoints.
                CurveGraph c;
                c.fn = compileReal(makeCall(name, {makeIdent("x")}), context);
                std::string label = def ? "y = " + def->name + "(x)" : defaultLabel(id, stmt);
                return make(id, std::move(label), std::move(c), false);
            },
            // Numbers may still be drawn as a cobweb or an angle mark below.
            onKinds<NumValue, BoolValue, ListValue, MatrixValue>(
                [](const auto&) -> std::optional<Graphable> { return std::nullopt; }));
    }

    // Tries the kinds in a fixed order and returns the first that fits, so the order carries
    // meaning: special relations come before general ones, and a function of z before ordinary
    // functions of one variable. An empty return means the line draws nothing, while an exception
    // becomes its issue.
    std::optional<Graphable> record(const std::string& id, const Statement& stmt, const LineResult& r) {
        // The unit has to be known before the polar and parametric branches call range(), whose
        // default turn depends on it.
        m_degrees = m_p.m_settings.angle == AngleUnit::Deg;
        readRestriction(stmt);
        const auto* def = stmt.as<DefineStatement>();
        const Environment& env = m_p.environment();
        const EngineSettings& settings = m_p.m_settings;

        // 1, 2: parametric and polar curves.
        if (r.status == LineStatus::Curve && r.curve == "parametric") {
            if (const auto* e = stmt.as<ExprStatement>()) {
                NodePtr tree = expanded(e->expr);
                if (const auto* tuple = tree->as<TupleNode>()) {
                    ParametricGraph p;
                    p.fx = compileIn(tuple->items[0], {"t"});
                    p.fy = compileIn(tuple->items[1], {"t"});
                    // An unrestricted parametric curve gets one full turn, also when t is not an
                    // angle.
                    std::tie(p.tmin, p.tmax) = range("t");
                    return make(id, defaultLabel(id, stmt), std::move(p), true);
                }
            }
        }
        if (r.status == LineStatus::Curve && r.curve == "polar") {
            // relationResult reports "polar" for relations alone, so the statement needs no check.
            // It also makes sure that r stands bare on exactly one side.
            const auto* rel = stmt.as<RelationStatement>();
            NodePtr side = isIdent(rel->left, "r") ? rel->right : rel->left;
            PolarGraph p;
            p.fr = compileIn(withTheta(expanded(side)), {"θ"});
            std::tie(p.tmin, p.tmax) = range("θ");
            // fr takes θ in the unit of the angle setting, while placing a point needs radians. In
            // degrees the default end is 360, and 360 · π/180 = 2π.
            p.unit = m_degrees ? std::numbers::pi / 180 : 1;
            return make(id, defaultLabel(id, stmt), std::move(p), true);
        }

        // 3, 4: values drawn as they are.
        if (r.status == LineStatus::Value && r.value) {
            // Numbers, lists and matrices give nothing here and go on to the cobweb and angle
            // checks.
            if (auto g = drawnValue(id, stmt, *r.value)) return g;
        }

        // 5: cobweb diagrams.
        if (r.status == LineStatus::Value) {
            const CallNode* call = callNamed(valueTree(stmt), "cobweb");
            if (call && call->args.size() == 3) {
                // The first argument has to be the name of a function, not a formula, since both
                // the curve and its label are built from that name.
                if (const auto* f = call->args[0]->as<IdentNode>()) {
                    CobwebGraph c;
                    c.fn = compileIn(makeCall(f->name, {makeIdent("x")}), {"x"});
                    // The start and the step count are fixed at build time, and their real parts
                    // are kept. If either is not a number, the line falls through to the later
                    // kinds.
                    Value x0 = evaluate(expanded(call->args[1]), env, settings);
                    Value steps = evaluate(expanded(call->args[2]), env, settings);
                    if (x0.is(ValueKind::Num) && steps.is(ValueKind::Num)) {
                        c.x0 = x0.num().re;
                        c.steps = steps.num().re;
                        return make(id, "y = " + f->name + "(x)", std::move(c), false);
                    }
                }
            }
        }

        // 6: slope and vector fields.
        if (r.status == LineStatus::Curve && r.curve == "field") {
            // exprResult reports "field" just for a direct slopefield or vectorfield call with
            // enough formulas, so neither the casts nor the first arguments need a check.
            const auto* call = stmt.as<ExprStatement>()->expr->as<CallNode>();
            FieldGraph f;
            f.vector = call->name == "vectorfield";
            size_t formulas = f.vector ? 2 : 1;
            if (f.vector) {
                f.p = compileIn(expanded(call->args[0]), {"x", "y"});
                f.q = compileIn(expanded(call->args[1]), {"x", "y"});
            } else {
                f.slope = compileIn(expanded(call->args[0]), {"x", "y"});
            }
            // Seeds start after the formulas: for vectorfield(P, Q, (0, 1)) the first seed is
            // argument 2, for slopefield(f, (0, 1)) it is argument 1.
            for (size_t k = formulas; k < call->args.size(); ++k) {
                Value seed = evaluate(expanded(call->args[k]), env, settings);
                const auto* pt = seed.as<PointValue>();
                if (!pt)
                    throw MathError(
                        call->name +
                        ": after the formula, give points the solution curves pass through, like (0, 1)");
                f.seeds.push_back({pt->x, pt->y});
            }
            return make(id, defaultLabel(id, stmt), std::move(f), false);
        }

        // 7, 8: functions of z and of two variables.
        if (def && def->params && r.status == LineStatus::Function) {
            const auto& params = *def->params;
            // The parameter name decides: f(z) is drawn as a complex function, while the same body
            // in f(x) reaches the curve branch further down.
            if (params.size() == 1 && params[0] == "z") {
                ComplexGraph c{compileComplex(m_p.expandedBody(def->name), m_p.complexContext("z"))};
                return make(id, def->name + "(z)", std::move(c), false);
            }
            if (params.size() == 2) {
                // Parameters are matched by position, so in f(a, b) the graph passes its x as a
                // and its y as b.
                SurfaceGraph s{compileIn(m_p.expandedBody(def->name), params)};
                return make(id, "z = " + def->name + "(x, y)", std::move(s), false);
            }
        }

        // 9: z = f(x, y).
        if (r.status == LineStatus::Curve && r.curve == "surface") {
            const auto* rel = stmt.as<RelationStatement>();
            NodePtr side = isIdent(rel->left, "z") ? rel->right : rel->left;
            return make(id, defaultLabel(id, stmt), SurfaceGraph{compileIn(expanded(side), {"x", "y"})},
                        false);
        }

        // 10: angle marks.
        if (r.status == LineStatus::Value && r.value && r.value->is(ValueKind::Num)) {
            const CallNode* call = callNamed(valueTree(stmt), "angle");
            if (call && call->args.size() == 3) {
                std::vector<Point2> pts;
                for (const auto& a : call->args) {
                    Value v = evaluate(expanded(a), env, settings);
                    // An argument that is not a point is left out, and a list shorter than three
                    // then means no mark.
                    if (const auto* pt = v.as<PointValue>()) pts.push_back({pt->x, pt->y});
                }
                if (pts.size() == 3) {
                    // The angle comes in the user's unit and is compared in degrees: π/2 · 180/π =
                    // 90. The tolerance of 1e-9 absorbs the rounding of that conversion.
                    double degrees = r.value->num().re * (m_degrees ? 1 : 180 / std::numbers::pi);
                    AngleGraph a{pts[0], pts[1], pts[2], std::fabs(degrees - 90) <= 1e-9};
                    return make(id, def ? def->name : std::string(), a, false);
                }
            }
        }

        // 11: y = f(x) from a function definition.
        if (def && def->params && def->params->size() == 1 && r.status == LineStatus::Function) {
            // Functions of one variable named z have returned above. Those with no parameter or
            // more than two are not drawn, because the relation test below rejects definitions.
            return curve(id, "y = " + def->name + "(x)", CurveDir::Y, m_p.expandedBody(def->name),
                         (*def->params)[0], RelOp::Eq);
        }

        // 12: nothing else but relations is drawn.
        const auto* rel = stmt.as<RelationStatement>();
        if (!rel) return std::nullopt;

        // 13, 14: relations in x and y.
        NodePtr left = expanded(rel->left);
        // The names are worked out afresh instead of going by the status, so a relation that was
        // solved, like x = 3, still draws its line.
        NodePtr right = expanded(rel->right);
        auto leftNames = m_p.unknownNames(left);
        auto rightNames = m_p.unknownNames(right);
        std::set<std::string> all = leftNames;
        all.insert(rightNames.begin(), rightNames.end());
        // A relation without unknowns is simply true or false, and one with other unknowns is no
        // set of points in the plane. Both are left undrawn without an issue.
        if (all.empty()) return std::nullopt;
        for (const auto& n : all)
            if (n != "x" && n != "y") return std::nullopt;
        if (rel->op == RelOp::Ne)
            throw MathError(
                "\u2260 is every point except the curve: graph the = line instead, or use {x \u2260 a} to "
                "leave out a point");
        // y is tried before x, so y = x is a curve over x. A variable counts as isolated if it
        // stands alone and is absent from the other side: y = x + y fails that and becomes
        // implicit, while x = 3 becomes a curve of direction X.
        for (const auto& [v, w] : {std::pair<std::string, std::string>{"y", "x"}, {"x", "y"}}) {
            CurveDir dir = v == "y" ? CurveDir::Y : CurveDir::X;
            if (isIdent(left, v) && !rightNames.count(v))
                return curve(id, defaultLabel(id, stmt), dir, right, w, rel->op);
            // Swapping the sides has to mirror the operator: x^2 > y means y < x^2, and the Lt
            // then shades below the curve.
            if (isIdent(right, v) && !leftNames.count(v))
                return curve(id, defaultLabel(id, stmt), dir, left, w, mirroredRelOp(rel->op));
        }
        // x^2 + y^2 < 1 becomes x^2 + y^2 − 1 with Lt: the difference is zero on the border and
        // negative inside. The operator stays as written because the sides keep their order.
        ImplicitGraph g{compileIn(makeBinary(BinaryOp::Sub, left, right), {"x", "y"}), rel->op};
        return make(id, defaultLabel(id, stmt), std::move(g), true);
    }
};

// kind() is the index of the data: the enum names every alternative, in order.
using GraphData = decltype(Graphable::data);
// kind() casts the index without looking at the type, so a reordered list would mislabel graphs
// silently. With this check it fails to build instead.
static_assert(kKindNames<GraphData, GraphableKind::Curve, CurveGraph> &&
              kKindNames<GraphData, GraphableKind::Implicit, ImplicitGraph> &&
              kKindNames<GraphData, GraphableKind::Parametric, ParametricGraph> &&
              kKindNames<GraphData, GraphableKind::Polar, PolarGraph> &&
              kKindNames<GraphData, GraphableKind::Point, PointGraph> &&
              kKindNames<GraphData, GraphableKind::Shape, ShapeGraph> &&
              kKindNames<GraphData, GraphableKind::Scatter, ScatterGraph> &&
              kKindNames<GraphData, GraphableKind::Cobweb, CobwebGraph> &&
              kKindNames<GraphData, GraphableKind::Field, FieldGraph> &&
              kKindNames<GraphData, GraphableKind::Complex, ComplexGraph> &&
              kKindNames<GraphData, GraphableKind::Surface, SurfaceGraph> &&
              kKindNames<GraphData, GraphableKind::Angle, AngleGraph> &&
              kLastKind<GraphData, GraphableKind::Angle>);

const char* graphableKindText(GraphableKind kind) {
    switch (kind) {
    case GraphableKind::Curve: return "curve";
    case GraphableKind::Implicit: return "implicit";
    case GraphableKind::Parametric: return "parametric";
    case GraphableKind::Polar: return "polar";
    case GraphableKind::Point: return "point";
    case GraphableKind::Shape: return "shape";
    case GraphableKind::Scatter: return "scatter";
    case GraphableKind::Cobweb: return "cobweb";
    case GraphableKind::Field: return "field";
    case GraphableKind::Complex: return "complex";
    case GraphableKind::Surface: return "surface";
    case GraphableKind::Angle: return "angle";
    }
    // Reached just by a value outside the enum, and gives a valid text even then.
    return "curve";
}

const Graphables& LineProgram::graphables() const {
    // The list is built on first use after a recompute, which resets it, and the returned
    // reference holds until the next one. The per-line records last longer, so a rebuild works out
    // the lines whose record was dropped or not yet made.
    State& st = *m_state;
    if (!st.graphables) {
        Graphables out;
        st.graphIssues.clear();
        GraphableBuilder(*this).build(out, st.graphIssues, st.graphRecords);
        // Stored after the build has finished, so an exception that escapes leaves the list unset
        // and the next call starts over.
        st.graphables = std::move(out);
    }
    return *st.graphables;
}

std::optional<std::string> LineProgram::graphIssue(const std::string& id) const {
    // Issues are found while building, so the build has to come before the search.
    graphables();
    auto it = m_state->graphIssues.find(id);
    if (it == m_state->graphIssues.end()) return std::nullopt;
    return it->second;
}

// Gives the compiler its variables and its view of the worksheet. The lookups point into this
// program, so a context must not outlive it.
CompileContext LineProgram::compileContext(std::vector<std::string> vars) const {
    CompileContext c;
    c.vars = std::move(vars);
    c.angle = m_settings.angle;
    const Environment* env = &environment();
    // Functions, failed values and values still waiting for an answer all read as absent here, so
    // the compiler meets a missing value and not an exception from another line.
    auto lookup = [this, env](const std::string& name) -> std::optional<Value> {
        const DefineStatement* def = definition(name);
        if (!def || def->params) return std::nullopt;
        try {
            return env->value(name);
        } catch (const MathError&) {
        } catch (const PendingError&) {
        }
        return std::nullopt;
    };
    c.value = [lookup](const std::string& name) -> std::optional<double> {
        auto v = lookup(name);
        if (v && v->isRealNumber()) return v->num().re;
        return std::nullopt;
    };
    c.func = [env](const std::string& name) { return env->func(name); };
    c.native = [lookup](const std::string& name) -> NativeFunction {
        auto v = lookup(name);
        if (!v || !v->is(ValueKind::Fit)) return {};
        // The fit is copied into the returned function, which therefore stays valid after a
        // recompute has dropped the cached value.
        Fit fit = v->fitModel();
        return [fit](double x) { return predict(fit, x); };
    };
    return c;
}

ComplexCompileContext LineProgram::complexContext(std::string variable) const {
    ComplexCompileContext c;
    c.variable = std::move(variable);
    c.angle = m_settings.angle;
    const Environment* env = &environment();
    // Unlike the real context, this accepts numbers with an imaginary part. It sets no lookup for
    // fitted models.
    c.value = [this, env](const std::string& name) -> std::optional<Complex> {
        const DefineStatement* def = definition(name);
        if (!def || def->params) return std::nullopt;
        try {
            auto v = env->value(name);
            if (v && v->is(ValueKind::Num)) return v->num();
        } catch (const MathError&) {
        } catch (const PendingError&) {
        }
        return std::nullopt;
    };
    c.func = [env](const std::string& name) { return env->func(name); };
    return c;
}

} // namespace engine
