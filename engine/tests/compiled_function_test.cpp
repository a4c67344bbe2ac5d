// Compiled functions against the evaluator on grids of points, their
// compile-time messages, and NaN instead of failure at run time.
#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/compile/real_power.h"
#include "engine/compile/real_program.h"
#include "engine/eval/evaluator.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace engine {
namespace {

// Compiles formulas to real and complex functions and checks the results against an independent
// reference: the tree evaluator, a call at a single point, row by row sampling, or numbers worked
// out by hand. Definitions holds the named values and functions once and presents them to the
// evaluator as an Environment and to the compilers as a context, so both sides see the same names.
// The fixtures fill it before each test. NaN stands for an undefined result on both sides, which
// is why the comparison helpers treat two NaNs as equal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The person's definitions, seen both by the evaluator (as an Environment
// with the variable bound) and by the compilers (as a context).
struct Definitions {
    // Values and functions live in separate maps; defining a name again replaces its entry in one
    // map and leaves the other alone.
    std::map<std::string, Value> values;
    std::map<std::string, std::shared_ptr<const UserFunction>> functions;

    // Text with a parameter list, like f(x) = x^2 - 1, is stored as an unevaluated body, so it may
    // use names that are defined later. Text without one, like a = 2, is evaluated at once, so the
    // names it uses must exist already and later changes to them have no effect on it.
    void define(const std::string& text, const EngineSettings& settings = {}) {
        Statement stmt = parseStatement("let " + text);
        // The result is dereferenced unchecked, so the text must parse as a definition.
        const auto& def = *stmt.as<DefineStatement>();
        if (def.params)
            functions[def.name] = std::make_shared<UserFunction>(UserFunction{*def.params, def.body});
        else values[def.name] = evaluate(def.body, MapLookup{*this, {}}, settings);
    }

    // Answers the evaluator's name lookups. Bound names, such as the x of a graph, are searched
    // first and so hide a stored value of the same name.
    struct MapLookup final : Environment {
        // A reference, not a copy: the Definitions object has to outlive the lookup.
        const Definitions& defs;
        std::map<std::string, Value> bound;
        MapLookup(const Definitions& d, std::map<std::string, Value> b) : defs(d), bound(std::move(b)) {}
        std::optional<Value> value(const std::string& name) const override {
            if (auto it = bound.find(name); it != bound.end()) return it->second;
            if (auto it = defs.values.find(name); it != defs.values.end()) return it->second;
            return std::nullopt;
        }
        std::shared_ptr<const UserFunction> func(const std::string& name) const override {
            auto it = defs.functions.find(name);
            return it == defs.functions.end() ? nullptr : it->second;
        }
    };

    // The lambdas capture this and search the maps when they are called, so the Definitions object
    // must outlive the context, and a context made earlier sees later definitions. The order of
    // vars is the order in which the compiled function takes its arguments.
    CompileContext realContext(AngleUnit angle, std::vector<std::string> vars = {"x"}) const {
        CompileContext c;
        c.vars = std::move(vars);
        c.angle = angle;
        c.value = [this](const std::string& name) -> std::optional<double> {
            auto it = values.find(name);
            if (it == values.end()) return std::nullopt;
            // Hands over the real part alone, so values used through this context should be real
            // numbers.
            return it->second.num().re;
        };
        c.func = [this](const std::string& name) -> std::shared_ptr<const UserFunction> {
            auto it = functions.find(name);
            return it == functions.end() ? nullptr : it->second;
        };
        return c;
    }

    // The counterpart for complex functions: the variable is always z, and values pass with both
    // their parts.
    ComplexCompileContext complexContext(AngleUnit angle) const {
        ComplexCompileContext c;
        c.variable = "z";
        c.angle = angle;
        c.value = [this](const std::string& name) -> std::optional<Complex> {
            auto it = values.find(name);
            if (it == values.end()) return std::nullopt;
            return it->second.num();
        };
        c.func = [this](const std::string& name) -> std::shared_ptr<const UserFunction> {
            auto it = functions.find(name);
            return it == functions.end() ? nullptr : it->second;
        };
        return c;
    }
};

// What a graph of the formula should show at x: the evaluator's number, or
// NaN where it refuses (a non-real result, no case covering x).
double evaluatedAt(const NodePtr& tree, const Definitions& defs, const EngineSettings& settings, double x) {
    try {
        Value v = evaluate(tree, Definitions::MapLookup{defs, {{"x", Value::number(x)}}}, settings);
        return v.isRealNumber() ? v.num().re : kNaN;
    } catch (const MathError&) {
        return kNaN;
    }
}

// The order of the checks matters. NaN fails every comparison and the difference of two equal
// infinities is NaN, so both are settled before the tolerance test.
bool sameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    // The tolerance is absolute up to magnitude 1 and relative above it: 1e-9 for values near 0.5,
    // but 1e-3 for values near 1e6.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// One NaN component makes the whole number undefined, so (NaN, 0) matches (5, NaN). That lets a
// single NaN marker stand for any undefined complex result.
bool sameComplex(Complex a, Complex b) {
    bool nanA = std::isnan(a.re) || std::isnan(a.im);
    bool nanB = std::isnan(b.re) || std::isnan(b.im);
    if (nanA || nanB) return nanA && nanB;
    // With an infinite component the difference could be NaN, so such numbers must be exactly
    // equal.
    if (!std::isfinite(a.re) || !std::isfinite(a.im) || !std::isfinite(b.re) || !std::isfinite(b.im))
        return a == b;
    return (a - b).abs() <= 1e-9 * std::max({1.0, a.abs(), b.abs()});
}

// Ten chosen points hit zeros, poles, case borders and both sides of zero within the case
// tolerance; the loop adds 29 evenly spaced ones from -4.9 to 4.9, which makes 39 in all.
std::vector<double> grid() {
    std::vector<double> xs = {-2, -1, -0.5, 0, 0.5, 1, 2, 3, -1e-12, 1e-12};
    for (double x = -4.9; x < 5; x += 0.35) xs.push_back(x);
    return xs;
}

// Returns a marker text when nothing is thrown, so a formula that unexpectedly compiles shows up
// as a readable mismatch. Exceptions other than MathError pass through and fail the test.
std::string messageOf(const std::function<void()>& compileIt) {
    try {
        compileIt();
    } catch (const MathError& e) {
        return e.message;
    }
    return "(compiled)";
}

// GoogleTest builds a new fixture object for each test, so a test may redefine a name without
// affecting the others.
class CompiledFunctionTest : public ::testing::Test {
protected:
    Definitions defs;

    void SetUp() override {
        defs.define("a = 2");
        defs.define("b = -0.5");
        defs.define("c = 3");
        defs.define("f(x) = x^2 - 1");
        // Calls f, so compiling g also exercises a user function inside another one.
        defs.define("g(t) = f(t) + t");
        defs.define("h(u, v) = u v + f(v)");
        defs.define("p(a) = a^2 + x"); // the parameter hides the value a; x is the formula's own
        defs.define("step(x) = {x < 0: 0, 1}");
        defs.define("k(x) = 5");
    }

    CompiledFunction compileText(const std::string& text, AngleUnit angle = AngleUnit::Rad) const {
        return compileReal(parseExpression(text), defs.realContext(angle));
    }
};

// Each formula is compiled once and then called at every grid point, with the evaluator working on
// the same tree. A point where the evaluator refuses must come out as NaN from the compiled
// function.
TEST_F(CompiledFunctionTest, ValuesMatchTheEvaluatorOnAGrid) {
    struct Row {
        const char* formula;
        AngleUnit angle = AngleUnit::Rad;
    };
    const Row rows[] = {
        {"sin(x)*x^2 + 3x - 1"},
        {"x^3 - 3x"},
        {"x^4 - x^-2 + x^-1 + x^0 + x^1"},
        {"sin(x)cos(2x) + x/3"},
        {"sqrt(abs(x))exp(-x^2/10)"},
        {"(x^2 + 1)/(x - 2)"},
        {"1/x"},
        {"tan(x) + sec(x) + csc(x)"},
        {"floor(x) + x^2"},
        {"ceil(x) - round(x) + sign(x)"},
        {"mod(x, 3) + mod(x, -2)"},
        {"ln(x^2 + 1) - arctan(x)"},
        {"arcsin(x/5) + arccos(x/5) + atan(x)"},
        {"sinh(x) - cosh(x) + tanh(x) + exp(x)"},
        {"sqrt(x)"},
        {"ln(x)"},
        {"log(x) + log_2(x)"},
        {"x^(1/3)"},
        {"x^(2/3)"},
        {"x^(-1/3)"},
        {"x^0.5"},
        {"x^x"},
        {"2^x + (-8)^(1/3)"},
        {"cbrt(x) + root(x, 3)"},
        {"root(x, 4)"},
        {"root(x, -3)"},
        {"factorial(x) + x!"},
        {"min(x, 1, x^2) + max(x, -x)"},
        {"|x - 1| + |x|"},
        {"normalpdf(x) + normalpdf(x, 1, 2)"},
        {"tpdf(x, 3) + chisqpdf(abs(x), 2)"},
        {"binompdf(10, 0.3, round(abs(x))) + poissonpdf(2, round(abs(x)))"},
        {"degrees(x) + 30°"},
        {"pi x + tau + e + 1/(inf + x)"},
        // names: values, products of letters, value calls
        {"a x^2 + b"},
        {"ab x + ax + ex"},
        {"a(x + 1) + x(2)"},
        {"a(3)^2 + a(x)^2"},
        {"c(x - 1)^2"},
        // cases
        {"{x < 0: -x, x}"},
        {"{x < -1: 1, x < 1: x^2, 2x}"},
        {"{x > 0 and x < 2: 1, 0}"},
        {"{x < -2 or x > 2: x, 0}"},
        {"{x < 0: 1}"},
        {"{x < 0: {x < -2: 1, 2}, 3}"},
        {"x^2 if x > 0, -x otherwise"},
        {"{x > 0 and sqrt(x) < 2: sqrt(x), x <= 0 or sqrt(x) > 3: -1, 0}"},
        {"{sin(x) > 0: sin(x), x > 1 or sin(x) < -0.5: sin(x)^2, -sin(x)}"},
        {"{1 < 2: x, 0} + {a > 5: 1, 2}"},
        // a value computed on one branch only is computed afresh on another
        {"{x < 0: sqrt(x + 5), sqrt(x + 5) + 1}"},
        {"{x < -1 or exp(x) > 2: exp(x), exp(x) + 1} + {x > 1 and ln(x) < 1: ln(x), ln(x + 9)}"},
        {"{0 < x and x < 1 and x != 0.5: x, -1}"},
        {"{x = 0: 1, 0} + {x >= 1: 1, 0} + {x <= -1: 1, 0}"},
        // user functions
        {"f(x)"},
        {"g(2x)"},
        {"h(x, 3) + h(3, x)"},
        {"f(f(x)) + f(x)"},
        {"g(x)^2"},
        {"p(x - 1)"},
        {"step(x) + step(-x)"},
        // degree mode
        {"sin(x) + cos(x)", AngleUnit::Deg},
        {"tan(x) + sec(x) + csc(x) + cot(x)", AngleUnit::Deg},
        {"arcsin(x/5) + arccos(x/5) + arctan(x)", AngleUnit::Deg},
        {"degrees(x) + 30° + sin(30°)", AngleUnit::Deg},
        {"sin(x°)", AngleUnit::Rad},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        // The angle unit goes to both sides, here and in the context below; with only one of them
        // set, the degree rows would compare different functions.
        EngineSettings settings{row.angle, false};
        NodePtr tree = parseExpression(row.formula);
        CompiledFunction fn = compileReal(tree, defs.realContext(row.angle));
        for (double x : grid()) {
            double expected = evaluatedAt(tree, defs, settings, x);
            double got = fn(x);
            EXPECT_TRUE(sameNumber(got, expected))
                << "at x = " << x << ": compiled " << got << ", evaluated " << expected;
        }
    }
}

// Names, argument counts and unsupported functions are checked while compiling, before any x is
// known. So {x < 0: y, 0} is refused for its undefined y although that branch might never be
// taken.
TEST_F(CompiledFunctionTest, CompileTimeFailuresCarryTheirMessages) {
    // w passes its argument straight through, so the w(q) row shows that an undefined name inside
    // an argument is reported by its own name.
    defs.define("w(x) = x");
    struct Row {
        const char* formula;
        const char* message;
    };
    const Row rows[] = {
        {"i x", "Complex numbers can\u2019t be graphed on the real plane"},
        {"y2 + x", "y2 is not defined"},
        {"sinx", "sinx is not defined"},
        {"f'(x)", "f' can't be graphed directly; define it with let g(x) = diff(\u2026)"},
        {"f''(x)", "f' can't be graphed directly; define it with let g(x) = diff(\u2026)"},
        {"gcd(x, 4)", "gcd can't be graphed"},
        {"nCr(x, 2)", "nCr can't be graphed"},
        {"mean([1, x])", "Only real-valued formulas can be graphed"},
        {"nowhere(x)", "nowhere can't be graphed"},
        {"log_2(x, 3)", "log_2 can't be graphed"},
        {"[x, 1]", "Only real-valued formulas can be graphed"},
        {"(x, 1)", "Only real-valued formulas can be graphed"},
        {"f(x, 1)", "f takes 1 argument"},
        {"h(x)", "h takes 2 arguments"},
        {"sin(x, 2)", "sin takes 1 argument, got 2"},
        {"normalpdf(x, 0, 1, 2)", "normalpdf takes 1\u20133 arguments, got 4"},
        {"{x < 0: y, 0}", "y is not defined"},
        {"w(q)", "q is not defined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        // The wording is compared exactly, so changing a message in the compiler means changing
        // its row here.
        EXPECT_EQ(messageOf([&] { compileText(row.formula); }), row.message);
    }
    // Trees the parser would not make on its own.
    auto x = makeIdent("x");
    EXPECT_EQ(
        messageOf([&] { compileReal(makeRel(RelOp::Eq, x, makeNum(1)), defs.realContext(AngleUnit::Rad)); }),
        "Only real-valued formulas can be graphed");
    // The arguments are condition, value and default; the condition here is the bare name x
    // instead of a comparison.
    auto notACondition = makeCall("piecewise", {x, makeNum(1), makeNum(0)});
    EXPECT_EQ(messageOf([&] { compileReal(notACondition, defs.realContext(AngleUnit::Rad)); }),
              "A case needs a condition, like x < 0");
}

// f1(x) = f2(x) + 1, ..., f{n-1}(x) = fn(x) + 1, fn(x) = x.
Definitions chainOf(int n) {
    // chainOf(3) defines f1(x) = f2(x) + 1, f2(x) = f3(x) + 1 and f3(x) = x, so f1(x) is x + 2.
    // Each body names a function that does not exist yet, which works because define() stores
    // bodies unevaluated.
    Definitions defs;
    for (int j = 1; j < n; ++j)
        defs.define("f" + std::to_string(j) + "(x) = f" + std::to_string(j + 1) + "(x) + 1");
    defs.define("f" + std::to_string(n) + "(x) = x");
    return defs;
}

// Depth 60 must compile and depth 70 must not. The two bracket the limit without pinning its exact
// value.
TEST(CompiledFunction, UserFunctionsNestedTooDeeplyAreRefused) {
    Definitions ok = chainOf(60);
    CompiledFunction fn = compileReal(parseExpression("f1(x)"), ok.realContext(AngleUnit::Rad));
    // 59 additions of 1 to 0.5, all exact in a double, so plain equality is right.
    EXPECT_EQ(fn(0.5), 59.5);

    Definitions tooDeep = chainOf(70);
    EXPECT_EQ(messageOf([&] { compileReal(parseExpression("f1(x)"), tooDeep.realContext(AngleUnit::Rad)); }),
              "Functions call each other too deeply to graph");
    EXPECT_EQ(
        messageOf([&] { compileComplex(parseExpression("f1(z)"), tooDeep.complexContext(AngleUnit::Rad)); }),
        "Functions call each other too deeply to draw");

    // A function that calls itself has no finite expansion; it has to end in the same depth
    // message instead of running forever.
    Definitions recursive;
    recursive.define("r(x) = r(x - 1) + r(x - 2)");
    EXPECT_EQ(messageOf([&] { compileReal(parseExpression("r(x)"), recursive.realContext(AngleUnit::Rad)); }),
              "Functions call each other too deeply to graph");
}

TEST(CompiledFunction, InliningStaysLinearWhenFunctionsReuseEachOther) {
    // d1(x) = x + x and each d(k+1)(x) = dk(x) + dk(x): naive substitution
    // would copy the body 2^30 times.
    Definitions defs;
    // Every level doubles its argument, so d30(x) is 2^30 x.
    defs.define("d1(x) = x + x");
    for (int j = 1; j < 30; ++j)
        defs.define("d" + std::to_string(j + 1) + "(x) = d" + std::to_string(j) + "(x) + d" +
                    std::to_string(j) + "(x)");
    defs.define("twice(x) = x + x");
    std::string nested = "x";
    // Here the nesting is in the arguments, not in the definitions: 25 calls give 2^25 x.
    for (int j = 0; j < 25; ++j) nested = "twice(" + nested + ")";

    // An expanded definition may share one subtree many times over.
    NodePtr shared = makeIdent("x");
    // Both operands are the same pointer, so 40 additions describe 2^40 paths to x while only 41
    // nodes exist. A compiler that walked it as a tree would not finish.
    for (int j = 0; j < 40; ++j) shared = makeBinary(BinaryOp::Add, shared, shared);

    // Only the three compilations are timed; the calls come afterwards.
    auto start = std::chrono::steady_clock::now();
    CompiledFunction chain = compileReal(parseExpression("d30(x)"), defs.realContext(AngleUnit::Rad));
    CompiledFunction composed = compileReal(parseExpression(nested), defs.realContext(AngleUnit::Rad));
    CompiledFunction dag = compileReal(shared, defs.realContext(AngleUnit::Rad));
    auto elapsed = std::chrono::steady_clock::now() - start;

    // Results are powers of two, which doubles hold exactly.
    EXPECT_EQ(chain(1.0), std::ldexp(1.0, 30));
    EXPECT_EQ(composed(1.0), std::ldexp(1.0, 25));
    EXPECT_EQ(dag(1.0), std::ldexp(1.0, 40));
    // At most one instruction per doubling, which holds only if a repeated subexpression is
    // computed once and its result reused.
    EXPECT_LE(chain.instructionCount(), 30u);
    EXPECT_LE(composed.instructionCount(), 25u);
    EXPECT_LE(dag.instructionCount(), 40u);
    // The instruction counts show the sharing; this only guards against an expansion that never ends.
    EXPECT_LT(std::chrono::duration<double>(elapsed).count(), 60.0);
}

TEST_F(CompiledFunctionTest, TrigonometryIsPlainFloatingPointWithoutQuarterTurnSnaps) {
    // The evaluator makes sin(pi) exactly 0; a plotted curve does not need it. The reference is the
    // run-time sin: the compiler folds std::sin of a constant with its own, more exact library, and
    // mingw-w64's sin differs from it in the last digits.
    const auto runtimeSin = [](double x) {
        volatile double unfolded = x;
        return std::sin(unfolded);
    };
    EXPECT_EQ(compileText("sin(x)")(kPi), runtimeSin(kPi));
    // kPi is pi rounded to a double, so its true sine is tiny but not zero. A result of exactly 0
    // would mean that a snap had crept in.
    EXPECT_NE(compileText("sin(x)")(kPi), 0.0);
    EXPECT_TRUE(std::isfinite(compileText("tan(x)")(kPi / 2)));
    // The conversion factor is grouped as kPi / 180 first; another grouping could round
    // differently and break the exact comparison.
    EXPECT_EQ(compileText("sin(x)", AngleUnit::Deg)(180), runtimeSin(180 * (kPi / 180)));
    // In degree mode the period of sin is 360.
    CompiledFunction sinDeg = compileText("sin(x)", AngleUnit::Deg);
    for (double x : {-100.0, 10.0, 33.3, 271.0}) EXPECT_NEAR(sinDeg(x), sinDeg(x + 360), 1e-12) << x;
    EXPECT_DOUBLE_EQ(compileText("arcsin(x)", AngleUnit::Deg)(1), 90);
}

// At run time a compiled function reports trouble only through its result. Operations without a
// real result give NaN, while 1/x and ln(x) at 0 keep their infinities.
TEST_F(CompiledFunctionTest, UndefinedValuesAreNaNAtRunTime) {
    EXPECT_TRUE(std::isnan(compileText("sqrt(x)")(-1)));
    EXPECT_TRUE(std::isnan(compileText("ln(x)")(-1)));
    EXPECT_TRUE(std::isnan(compileText("x^(1/2)")(-4)));
    EXPECT_TRUE(std::isnan(compileText("arcsin(x)")(2)));
    EXPECT_TRUE(std::isnan(compileText("{x < 0: 1}")(1)));
    EXPECT_TRUE(std::isnan(compileText("mod(x, 0)")(1)));
    // The third argument is a count of successes, so 2.5 has no probability; the next line does
    // the same with the second argument of poissonpdf.
    EXPECT_TRUE(std::isnan(compileText("binompdf(10, 0.5, x)")(2.5)));
    EXPECT_TRUE(std::isnan(compileText("poissonpdf(2, x)")(0.5)));
    EXPECT_EQ(compileText("1/x")(0), kInf);
    EXPECT_EQ(compileText("ln(x)")(0), -kInf);
    // The exponent arrives as the double nearest to 1/3, yet the real cube root of -8 is expected
    // instead of NaN.
    EXPECT_DOUBLE_EQ(compileText("x^(1/3)")(-8), -2);
    EXPECT_DOUBLE_EQ(compileText("x^(2/3)")(-8), 4);
    // A condition on an undefined value does not hold (the evaluator would
    // refuse it); the next case decides.
    EXPECT_EQ(compileText("{sqrt(x) < 1: 1, 2}")(-1), 2);
    // sqrt(-1) is NaN here, and NaN counts as different from 1, so this condition does hold and
    // the first case is taken.
    EXPECT_EQ(compileText("{sqrt(x) != 1: 1, 2}")(-1), 1);
    // Too few arguments, or no program at all.
    CompiledFunction twoVars =
        compileReal(parseExpression("x + y"), defs.realContext(AngleUnit::Rad, {"x", "y"}));
    // Missing arguments give NaN, both with none passed and with one passed for two variables.
    EXPECT_TRUE(std::isnan(twoVars(std::span<const double>())));
    EXPECT_TRUE(std::isnan(twoVars(1.0)));
    EXPECT_TRUE(std::isnan(CompiledFunction{}(1.0)));
}

TEST_F(CompiledFunctionTest, ConditionsCompareWithTheCaseTolerance) {
    // -1e-12 counts as equal to 0, so x < 0 fails and the default applies.
    CompiledFunction fn = compileText("{x < 0: -x, x}");
    EXPECT_EQ(fn(-1e-12), -1e-12);
    // -1e-6 lies outside the tolerance, so it is truly negative and the first case returns 1e-6.
    EXPECT_EQ(fn(-1e-6), 1e-6);
    EXPECT_EQ(compileText("{x = 1: 5, 0}")(1 + 1e-12), 5);
    // The mirrored form checks that the tolerance also applies with the constant on the left.
    EXPECT_EQ(compileText("{1 = x: 5, 0}")(1 + 1e-12), 5);
    // 1 and 1 + 1e-12 count as equal, so a strict comparison between them fails.
    EXPECT_EQ(compileText("{1 < x: 5, 0}")(1 + 1e-12), 0);

    const double values[] = {0, 1, -1, 1 + 1e-12, 1e12, 1e12 + 1, 0.1 + 0.2, 0.3, kInf, -kInf, kNaN};
    // Six relations over all 121 ordered pairs, with infinities and NaN among them. The compiled
    // comparison must agree with the evaluator's compareTolerant everywhere, or a graph would
    // switch cases at another point than the evaluated formula.
    for (RelOp op : {RelOp::Eq, RelOp::Ne, RelOp::Lt, RelOp::Gt, RelOp::Le, RelOp::Ge})
        for (double a : values)
            for (double b : values)
                EXPECT_EQ(compile::holdsTolerant(op, a, b), compareTolerant(op, a, b))
                    << relOpText(op) << " " << a << " " << b;
}

TEST(CompiledFunction, RealPowerKeepsOddRootsOfNegativeNumbers) {
    struct Row {
        double a, b, expected;
    };
    // The exponent decides for a negative base: 1.0 / 3 and 0.2 act as odd roots, 2.0 / 3 gives a
    // positive result, and 0.5 and 0.25 are even roots and so NaN. 1.0 / 101 is expected to be NaN
    // although 101 is odd, so not every odd denominator is recognised.
    const Row rows[] = {
        {-8, 1.0 / 3, -2}, {-8, 2.0 / 3, 4}, {-8, -1.0 / 3, -0.5}, {-32, 0.2, -2},
        {-2, 3, -8},       {-2, -1, -0.5},   {4, 0.5, 2},          {0, 0, 1},
        {-1, 0.5, kNaN},   {-8, 0.25, kNaN}, {-8, kNaN, kNaN},     {-1, 1.0 / 101, kNaN},
        {2, kInf, kInf},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " ^ " + std::to_string(row.b));
        EXPECT_TRUE(sameNumber(realPower(row.a, row.b), row.expected)) << realPower(row.a, row.b);
    }
}

// The base is the second argument and defaults to ten; the last line shows that it may itself be
// the variable.
TEST_F(CompiledFunctionTest, LogarithmTakesAnOptionalBase) {
    EXPECT_DOUBLE_EQ(compileText("log(x, 2)")(8), 3);
    EXPECT_DOUBLE_EQ(compileText("log(x)")(1000), 3);
    EXPECT_DOUBLE_EQ(compileText("log(27, x)")(3), 3);
}

TEST_F(CompiledFunctionTest, SeveralVariablesComeInTheirListedOrder) {
    CompiledFunction fn =
        compileReal(parseExpression("x y^2 + a"), defs.realContext(AngleUnit::Rad, {"y", "x"}));
    // The listed order is y, x, so y is 3 and x is 2, which gives 2 * 9 plus the stored a = 2.
    const double args[] = {3, 2};
    EXPECT_EQ(fn(args), 2 * 9 + 2);
    EXPECT_EQ(fn.arity(), 2u);
    // A variable hides a value of the same name.
    CompiledFunction shadow = compileReal(parseExpression("a + 1"), defs.realContext(AngleUnit::Rad, {"a"}));
    // The argument 10 is used for a; the stored value 2 would have given 3.
    EXPECT_EQ(shadow(10.0), 11);
}

TEST_F(CompiledFunctionTest, NativeFunctionsStandForFittedModels) {
    CompileContext context = defs.realContext(AngleUnit::Rad);
    // The context asks this for functions by name, and an empty NativeFunction means there is none
    // of that name.
    context.native = [](const std::string& name) -> NativeFunction {
        if (name == "m") return [](double x) { return 2 * x + 1; };
        return {};
    };
    // At x = 1 the model gives 2 * 1 + 1 = 3, and m(3) gives 7.
    EXPECT_EQ(compileReal(parseExpression("m(x) + m(3)"), context)(1.0), 3 + 7);
    // A model is not a value: m(2)^2 is the square of the prediction.
    EXPECT_EQ(compileReal(parseExpression("m(2)^2"), context)(0.0), 25);
    // Native functions take exactly one number, so a second argument is refused while compiling.
    EXPECT_EQ(messageOf([&] { compileReal(parseExpression("m(x, 1)"), context); }), "m can't be graphed");
}

TEST_F(CompiledFunctionTest, ValuesAreFixedWhenCompiled) {
    CompiledFunction fn = compileText("a x");
    CompiledFunction copy = fn;
    // Changes the stored value after compiling. The compiled function and its copy keep a = 2, and
    // only a fresh compilation sees 100.
    defs.define("a = 100");
    EXPECT_EQ(fn(3.0), 6);
    EXPECT_EQ(copy(3.0), 6);
    EXPECT_EQ(compileText("a x")(3.0), 300);
}

// Checks sample() against the one-point call, which the evaluator tests above have already tied to
// the reference. The constant 7 is included because such a function has no work that depends on x.
TEST_F(CompiledFunctionTest, SamplingMatchesPointByPointEvaluation) {
    const char* formulas[] = {
        "sin(x)*x^2 + 3x - 1",
        "{x < -1: 1, x < 1: x^2, 2x}",
        "{x < 0: {x < -2: 1, 2}, 3} + {x > 3: x}",
        "{x > 0 and sqrt(x) < 2: sqrt(x), x <= 0 or sqrt(x) > 3: -1, 0}",
        "{sin(x) > 0: sin(x), x > 1 or sin(x) < -0.5: sin(x)^2, -sin(x)}",
        "7",
        "{x < 0: sqrt(x + 5), sqrt(x + 5) + 1}",
        "{x < -1 or exp(x) > 2: exp(x), exp(x) + 1} + {x > 1 and ln(x) < 1: ln(x), ln(x + 9)}",
        "g(x) + f(2) + step(x) x",
        "x^(1/3) + x^x + sqrt(x)",
    };
    std::vector<double> xs;
    for (int j = 0; j <= 1000; ++j) xs.push_back(-5 + j * 0.01); // several blocks and a partial one
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        CompiledFunction fn = compileText(formula);
        std::vector<double> out(xs.size());
        fn.sample(xs, out);
        for (std::size_t j = 0; j < xs.size(); ++j) {
            double one = fn(xs[j]);
            EXPECT_TRUE(sameNumber(out[j], one))
                << "at " << xs[j] << ": sampled " << out[j] << ", alone " << one;
        }
    }
    // A function of two variables cannot be sampled along x alone.
    CompiledFunction twoVars =
        compileReal(parseExpression("x + y"), defs.realContext(AngleUnit::Rad, {"x", "y"}));
    // Filled with zeros first, so the NaNs checked below must have been written by sample().
    std::vector<double> out(3, 0.0);
    twoVars.sample(std::vector<double>{1, 2, 3}, out);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[2]));
    // With y held fixed it samples one row of the plane.
    CompiledFunction plane = compileReal(parseExpression("sin(x y) + y^2 / (x - 1)"),
                                         defs.realContext(AngleUnit::Rad, {"x", "y"}));
    for (double y : {-2.5, 0.0, 3.0}) {
        // The swept variable is the first in the list; this array holds the values of those after
        // it, here only y.
        const double rest[1] = {y};
        std::vector<double> row(xs.size());
        plane.sample(xs, rest, row);
        for (std::size_t j = 0; j < xs.size(); ++j) {
            double one = plane(std::vector<double>{xs[j], y});
            EXPECT_TRUE(sameNumber(row[j], one)) << "at (" << xs[j] << ", " << y << ")";
        }
    }
}

// A block runs only the branches its points select, so the points are laid
// out to make blocks that select one branch, blocks that mix them lane by
// lane, and lanes whose condition is NaN or selects nothing.
TEST_F(CompiledFunctionTest, SamplingCasesMatchesPointByPointWhateverTheBranchesOfABlock) {
    // Replaces the fixture's h of two parameters. The inner if() nests a second choice inside the
    // default of the first.
    defs.define("h(x) = {x > 1: ln(x), if(x < -1, -x, x^3)}");
    const char* formulas[] = {
        "{x < -1: -x, x < 1: x^2, 2x - 1}",
        "{x < -1: -x, x < 1: x^2}",             // nothing selected: NaN
        "{sqrt(x) < 1: 1, sqrt(-x) < 1: 2, 3}", // conditions NaN on one side
        "{x > 0: sqrt(-x), ln(x)} + 1",         // branches NaN where taken
        "{x < 0: {x < -2: 1, x > -1: 2}, {x < 2: 3 + x, 4}} * {x > 3: x, -x}",
        "if(x > 0 and x < 2, x, if(x < -3 or x > 4, 0, -1))",
        "h(x) + h(-x) + {h(x) < 0: h(2x)}",
        "{0/0 < 1: 1, x}", // a condition NaN at every point
    };
    constexpr double kNaNIn = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted, interleaved, scattered;
    for (int j = 0; j <= 300; ++j) sorted.push_back(-6 + j * 0.04);
    // Cycles through -2.5, 0.5 and 3.5, so neighbouring lanes fall into different cases of the
    // first formula.
    for (int j = 0; j < 300; ++j) interleaved.push_back(j % 3 == 0 ? -2.5 : j % 3 == 1 ? 0.5 : 3.5);
    // Every 17th point is NaN and every 29th infinite, with NaN winning where both apply, as at j
    // = 0. The rest lie between -5 and 5.
    for (int j = 0; j < 300; ++j)
        scattered.push_back(j % 17 == 0 ? kNaNIn : j % 29 == 0 ? kInf : std::sin(j * 7.3) * 5);
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        CompiledFunction fn = compileText(formula);
        for (const std::vector<double>* xs : {&sorted, &interleaved, &scattered}) {
            std::vector<double> out(xs->size());
            fn.sample(*xs, out);
            for (std::size_t j = 0; j < xs->size(); ++j) {
                double one = fn((*xs)[j]);
                EXPECT_TRUE(sameNumber(out[j], one))
                    << "at " << (*xs)[j] << ": sampled " << out[j] << ", alone " << one;
            }
        }
    }
}

TEST_F(CompiledFunctionTest, LargeFormulasStillRun) {
    // sin(x + 1) + (sin(x + 2) + (...)): every term stays live until the end,
    // more than fit in the interpreter's stack registers.
    NodePtr x = makeIdent("x");
    // The tree is built from the inside out, starting with the innermost term sin(x + 400) and
    // wrapping the other 399 around it.
    NodePtr tree = makeCall("sin", {makeBinary(BinaryOp::Add, x, makeNum(400))});
    for (int j = 399; j >= 1; --j)
        tree = makeBinary(BinaryOp::Add, makeCall("sin", {makeBinary(BinaryOp::Add, x, makeNum(j))}), tree);
    CompiledFunction fn = compileReal(tree, defs.realContext(AngleUnit::Rad));
    for (double at : {0.5, -3.0}) EXPECT_TRUE(sameNumber(fn(at), evaluatedAt(tree, defs, {}, at))) << at;
}

TEST_F(CompiledFunctionTest, UnusedArgumentsOfUserFunctionsCostNothing) {
    // k(x) = 5 ignores its argument, as if the argument were substituted.
    CompiledFunction fn = compileText("k(sqrt(x) + sin(x))");
    // sqrt(-1) is NaN, so a result of 5 shows that the argument does not leak into the value.
    EXPECT_EQ(fn(-1.0), 5);
    // No instructions at all: the result is a constant and the argument left nothing behind.
    EXPECT_EQ(fn.instructionCount(), 0u);
}

// The same double, or NaN for NaN (a NaN's payload is no value to show).
bool sameBits(double a, double b) {
    // Stricter than sameNumber: there is no tolerance, and 0 and -0 differ. NaN needs its own
    // check because its bits may vary.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    std::uint64_t u = 0, v = 0;
    std::memcpy(&u, &a, sizeof u);
    std::memcpy(&v, &b, sizeof v);
    return u == v;
}

// Several column blocks and a partial one; zeros, ones and near-zeros where
// divisions and logarithms break.
std::vector<double> gridColumns() {
    // Five special values and 145 spaced ones make 150 columns; gridRows() makes 23 rows in the
    // same way.
    std::vector<double> xs = {0, 1, -1, -1e-12, 2};
    for (int i = 0; i < 145; ++i) xs.push_back(-3.7 + 0.053 * i);
    return xs;
}

std::vector<double> gridRows() {
    std::vector<double> ys = {0, 1, -1, 1e-12, 0.5};
    for (int j = 0; j < 18; ++j) ys.push_back(3.1 - 0.37 * j);
    return ys;
}

// Each row of the grid compared with sample() along that row.
void expectGridMatchesRows(const CompiledFunction& fn, const std::vector<double>& xs,
                           const std::vector<double>& ys) {
    // Prefilled with -7 so that a cell sampleGrid() skips shows up as a mismatch instead of
    // passing as a plausible zero.
    std::vector<double> grid(xs.size() * ys.size(), -7.0);
    fn.sampleGrid(xs, ys, grid);
    std::vector<double> row(xs.size());
    int mismatches = 0;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        const double rest[1] = {ys[j]};
        fn.sample(xs, rest, row);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // The grid is stored row by row: column i of row j is at j times the row width plus i.
            const double cell = grid[j * xs.size() + i];
            // The counter moves only on a mismatch, because && stops early otherwise. All
            // mismatches are counted but only the first five are printed.
            if (!sameBits(cell, row[i]) && ++mismatches <= 5)
                ADD_FAILURE() << "at (" << xs[i] << ", " << ys[j] << "): grid " << cell << ", row " << row[i];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The formulas mix parts that depend on x alone, on y alone, on both or on neither. However
// sampleGrid() divides that work, each cell must have the same bits as row sampling, so even a
// different order of additions could fail here.
TEST_F(CompiledFunctionTest, GridSamplingGivesTheSameNumbersAsRowByRowSampling) {
    CompileContext context = defs.realContext(AngleUnit::Rad, {"x", "y"});
    context.native = [](const std::string& name) -> NativeFunction {
        if (name == "m") return [](double v) { return 2 * v + 1; };
        return {};
    };
    // Many values of x and of y live at once: slots are reused and kept.
    std::string manyTerms = "0";
    for (int k = 1; k <= 150; ++k)
        manyTerms += " + sin(x + " + std::to_string(k) + ") cos(y - " + std::to_string(k) + ")";
    const std::string formulas[] = {
        "x^2 + y^2 - 9",
        "x^2 + y^2 - (9 + sin(3x) sin(3y))",
        "x^3 - 3x y + y^2/4",
        "x^2 y + (x^2 + 1) + sin(x) + y^2 x + (y^2 + 1) + cos(y)", // read across parts, then again within one
        "sin(x) + 2",
        "cos(y) y",
        "sin(x y) - 0.5",
        "tan(x) + tan(y) + sec(x + y)",
        "sqrt(x) + ln(y)",
        "sqrt(y - x) + ln(x y)",
        "1/x + y/(y - 1)",
        "(x - y)^(1/3) + mod(x, y) + max(x, y, 1) + x^y",
        "exp(a x) tan(y) + floor(x) sign(y) + factorial(abs(y))",
        "normalpdf(x, y, 2) + normalpdf(y, 1, x)",
        "h(x, y) + f(y) - f(x) + p(y)",
        "m(x) + m(y) x + m(2)",
        "{x < y: x, y^2}",
        "{x^2 + y^2 < 4: 1, 0} + sqrt(y)",
        "step(x) + step(y)",
        "7",
        "a + c",
        "x",
        "y",
        manyTerms,
    };
    const std::vector<double> xs = gridColumns(), ys = gridRows();
    for (const std::string& formula : formulas) {
        // Shortened because the generated formula runs to thousands of characters.
        SCOPED_TRACE(formula.substr(0, 60));
        expectGridMatchesRows(compileReal(parseExpression(formula), context), xs, ys);
    }
    // Functions of one variable (y is ignored) or of three (y alone is not
    // enough: NaN) are sampled as rows too.
    expectGridMatchesRows(compileText("x^2 - sin(x)"), xs, ys);
    // The row helper passes a value for y only, so z is missing, and both ways of sampling have to
    // agree on NaN.
    expectGridMatchesRows(
        compileReal(parseExpression("x + y + z"), defs.realContext(AngleUnit::Rad, {"x", "y", "z"})), xs, ys);
    expectGridMatchesRows(CompiledFunction{}, xs, ys);
}

TEST_F(CompiledFunctionTest, GridSamplingRunsSingleVariableWorkOncePerColumnOrRow) {
    // Captured by reference in the native function, so it counts every call made while sampling
    // and must outlive fn.
    int calls = 0;
    CompileContext context = defs.realContext(AngleUnit::Rad, {"x", "y"});
    context.native = [&calls](const std::string&) -> NativeFunction {
        return [&calls](double v) {
            ++calls;
            return v / 2;
        };
    };
    CompiledFunction fn = compileReal(parseExpression("m(x) m(y) + x y"), context);
    const std::vector<double> xs = gridColumns(), ys = gridRows();
    std::vector<double> grid(xs.size() * ys.size());
    fn.sampleGrid(xs, ys, grid);
    // Row 3 has y = 1e-12 and column 4 has x = 2. Since m halves its argument, the cell is 1 *
    // 5e-13 + 2e-12 = 2.5e-12, which shows that the saving did not change the number.
    EXPECT_DOUBLE_EQ(grid[3 * xs.size() + 4], (2.0 / 2) * (1e-12 / 2) + 2 * 1e-12);
    // Row by row it would be two calls per cell; here about one per column
    // (a block of columns at a time) and one per row.
    EXPECT_LT(calls, static_cast<int>(xs.size() + 64 + ys.size()));
}

TEST_F(CompiledFunctionTest, GridSamplingFillsOnlyTheRowsThatFit) {
    CompiledFunction fn =
        compileReal(parseExpression("x + 10 y"), defs.realContext(AngleUnit::Rad, {"x", "y"}));
    const std::vector<double> xs = {1, 2, 3}, ys = {0, 1, 2};
    std::vector<double> out(7, -1.0); // two rows and one cell of the third
    fn.sampleGrid(xs, ys, out);
    // The third row would be 21, 22, 23; only its first cell fits, and the other two are dropped
    // without writing past the end.
    EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 11, 12, 13, 21}));
    fn.sampleGrid(std::vector<double>{}, ys, out); // no columns: nothing to do
    // With no columns the buffer keeps what the previous call wrote.
    EXPECT_EQ(out[0], 1);
}

// --- complex ---

class CompiledComplexFunctionTest : public ::testing::Test {
protected:
    Definitions defs;

    void SetUp() override {
        // The true flag switches the evaluator to complex mode. It matters for c, which is
        // evaluated on the spot; function bodies are only stored.
        EngineSettings complexMode{AngleUnit::Rad, true};
        defs.define("c = 1 + i", complexMode);
        defs.define("r = 2", complexMode);
        defs.define("f(w) = w^2 + c", complexMode);
        defs.define("sq(w) = w w", complexMode);
    }

    CompiledComplexFunction compileText(const std::string& text, AngleUnit angle = AngleUnit::Rad) const {
        return compileComplex(parseExpression(text), defs.complexContext(angle));
    }
};

TEST_F(CompiledComplexFunctionTest, ValuesMatchTheComplexEvaluator) {
    struct Row {
        const char* formula;
        AngleUnit angle = AngleUnit::Rad;
    };
    const Row rows[] = {
        {"z^2"},
        {"sin(z) + cos(z) + tan(z)"},
        {"sec(z) + csc(z) + cot(z)"},
        {"exp(1/z)"},
        {"(z^3 - 1)/(z^2 + i)"},
        {"sqrt(z) + ln(z) + log(z) + log_2(z)"},
        {"conj(z) re(z) + im(z) + arg(z) + abs(z) + |z - 1|"},
        {"arcsin(z) + arccos(z) + arctan(z)"},
        {"sinh(z) cosh(z) - tanh(z)"},
        {"z^z + 2^z + z^(1/3) + z^-2"},
        {"pi z + tau + e i + c z + rz"},
        {"f(z) + f(f(z)) + sq(z + 1)"},
        {"c(z + 1) + r(2)^2 + z(3)"},
        {"degrees(z)"},
        {"sin(z) + arcsin(z) + arg(z) + degrees(z)", AngleUnit::Deg},
    };
    // Includes 0, where 1/z and ln(z) break down, i, where z^2 + 1 vanishes, and a negative real
    // number, where the choice of branch for roots and logarithms shows.
    const Complex points[] = {{0.5, 0.25}, {-1.5, 2}, {3, -0.5}, {0, 1},
                              {-2, 0},     {0.7, 0},  {0, 0},    {-0.3, -4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        EngineSettings settings{row.angle, true};
        NodePtr tree = parseExpression(row.formula);
        CompiledComplexFunction fn = compileComplex(tree, defs.complexContext(row.angle));
        for (Complex z : points) {
            // Starts out undefined, so a refusal by the evaluator leaves NaN as the expected
            // result and needs no work in the handler.
            Complex expected{kNaN, 0};
            try {
                Value v = evaluate(tree, Definitions::MapLookup{defs, {{"z", Value::number(z)}}}, settings);
                expected = v.num();
            } catch (const MathError&) {
            }
            Complex got = fn(z);
            EXPECT_TRUE(sameComplex(got, expected))
                << "at " << z.re << "+" << z.im << "i: compiled " << got.re << "+" << got.im
                << "i, evaluated " << expected.re << "+" << expected.im << "i";
        }
    }
}

// Compares with exact equality against the Complex operations themselves. Another way of computing
// the same power or quotient could differ in the last digits and fail.
TEST_F(CompiledComplexFunctionTest, UsesTheComplexKernels) {
    Complex z{1.25, -0.75};
    EXPECT_EQ(compileText("z^2")(z), z * z);
    EXPECT_EQ(compileText("(z^3 - 1)/(z^2 + i)")(z), (z.pow(Complex(3)) - kOne) / (z * z + kI));
    EXPECT_EQ(compileText("exp(1/z)")(z), (kOne / z).exp());
    // The quarter-turn snap of exp and the principal square root.
    EXPECT_EQ(compileText("exp(z)")(Complex(0, kPi)), Complex(-1, 0));
    EXPECT_EQ(compileText("sqrt(z)")(Complex(-4)), Complex(0, 2));
    EXPECT_EQ(compileText("z^0.5")(Complex(-1)), kI);
    // Degrees are scaled before the sine, and the imaginary part is scaled along with the real
    // one.
    EXPECT_EQ(compileText("sin(z)", AngleUnit::Deg)(Complex(30, 1)),
              (Complex(30, 1) * Complex(kPi / 180)).sin());
    EXPECT_DOUBLE_EQ(compileText("log_2(z)")(Complex(8)).re, 3);
    EXPECT_TRUE(std::isnan(CompiledComplexFunction{}(z).re));
}

TEST_F(CompiledComplexFunctionTest, SamplingMatchesPointByPointEvaluation) {
    std::vector<Complex> zs;
    // 120 points: 40 real parts from -2 to 1.9, each with imaginary parts -1, 0 and 1.
    for (int j = 0; j < 40; ++j)
        for (int k = 0; k < 3; ++k) zs.emplace_back(-2 + j * 0.1, -1 + k);
    for (const char* formula : {"(z^3 - 1)/(z^2 + i)", "f(z) + sin(z) + c", "7 + i"}) {
        SCOPED_TRACE(formula);
        CompiledComplexFunction fn = compileText(formula);
        std::vector<Complex> out(zs.size());
        fn.sample(zs, out);
        for (std::size_t j = 0; j < zs.size(); ++j) EXPECT_TRUE(sameComplex(out[j], fn(zs[j])));
    }
}

TEST_F(CompiledComplexFunctionTest, CompileTimeFailuresCarryTheirMessages) {
    struct Row {
        const char* formula;
        const char* message;
    };
    // The complex compiler has its own wording and a smaller vocabulary: inf, factorials and cases
    // work in the real tests above but are refused here, and x is unknown because the variable is
    // z.
    const Row rows[] = {
        {"z!", "Only formulas in complex numbers can be drawn here"},
        {"[z]", "Only formulas in complex numbers can be drawn here"},
        {"{z < 0: 1, 0}", "Only formulas in complex numbers can be drawn here"},
        {"f'(z)", "f' can't be drawn directly"},
        {"f(z, 1)", "f takes 1 argument(s)"},
        {"floor(z)", "floor can't be drawn as a complex function"},
        {"sin(z, 1)", "sin can't be drawn as a complex function"},
        {"inf z", "inf is not defined"},
        {"x + z", "x is not defined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        EXPECT_EQ(messageOf([&] { compileText(row.formula); }), row.message);
    }
}

} // namespace
} // namespace engine
