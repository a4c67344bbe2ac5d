// Calculator text in, algebra-service source out: what the service is asked
// must mean exactly what the person typed, in either angle unit.
#include "cas/core/sympy_source.h"

#include "cas/core/request_key.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using namespace engine;

const EngineSettings kRad{};
const EngineSettings kDeg{AngleUnit::Deg, false};

// A typed line as one tree: relations are welcome, as inside solve.
NodePtr tree(const std::string& text) {
    // A relation at the top level is a statement of its own kind, so it is taken apart and rebuilt
    // as a node that can stand as an argument. Other statements throw, which fails the test.
    Statement st = parseStatement(text);
    if (const auto* e = st.as<ExprStatement>()) return e->expr;
    const auto* r = st.as<RelationStatement>();
    if (!r) throw std::runtime_error("not an expression: " + text);
    return makeRel(r->op, r->left, r->right);
}

// The settings default to radians, so only the angle table has to name them.
struct Row {
    const char* text;
    const char* source;
    EngineSettings settings = kRad;
};

// Every operation is wrapped in parentheses, so the tree's grouping survives whatever precedence
// the reader applies. Whole numbers go out as Integer(...) because plain Python 1/3 would be a
// float, while Integer(1)/Integer(3) stays exact. A final case without a condition gets True as
// its condition.
TEST(SympySource, TranslatesEveryKindOfNode) {
    const Row rows[] = {
        {"x^2 + 3x", R"(((Sym("x") ** Integer(2)) + (Integer(3) * Sym("x"))))"},
        {"x^2 = 4", R"(Eq((Sym("x") ** Integer(2)), Integer(4)))"},
        {"{x < 0: -x, x}", R"(Piecewise(((-Sym("x")), Lt(Sym("x"), Integer(0))), (Sym("x"), True)))"},
        {"[[1, 2], [3, 4]]^T", R"(_transpose(Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]])))"},
        {"[1, x]", R"(Matrix([Integer(1), Sym("x")]))"},
        {"[]", "Matrix([])"},
        {"[[1], 2]", R"(Matrix([Matrix([Integer(1)]), Integer(2)]))"},
        {"a - b / c", R"((Sym("a") - (Sym("b") / Sym("c"))))"},
        {"|x| + n!", R"((Abs(Sym("x")) + factorial(Sym("n"))))"},
        {"pi + e + i + tau + inf", "((((pi + E) + I) + (2*pi)) + oo)"},
        {"θ", R"(Sym("θ"))"},
        {"x != 1", R"(Ne(Sym("x"), Integer(1)))"},
        {"x <= 1", R"(Le(Sym("x"), Integer(1)))"},
        {"x >= 1", R"(Ge(Sym("x"), Integer(1)))"},
        {"x > 1", R"(Gt(Sym("x"), Integer(1)))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(cas::toSympySource(tree(row.text), row.settings), row.source);
    }
}

// Whole numbers go out as Integer up to 2^53 - 1 = 9007199254740991. From 2^53 on a double no
// longer tells every whole number from its neighbour, and the decimal text is used. The quotes
// matter: Rational('0.1') is 1/10, while Rational(0.1) would take over the binary rounding error.
// The rows also pin where exponents begin: 0.000001 is written plainly, 1.5e-7 is not. Negative
// infinity has its own parentheses to keep the minus sign with it.
TEST(SympySource, WritesNumbersExactly) {
    const std::pair<double, const char*> rows[] = {
        {0.1, "Rational('0.1')"},
        {0.5, "Rational('0.5')"},
        {2, "Integer(2)"},
        {-7, "Integer(-7)"},
        {9007199254740991.0, "Integer(9007199254740991)"},
        {9007199254740992.0, "Rational('9007199254740992')"},
        {1e21, "Rational('1e+21')"},
        {1.5e-7, "Rational('1.5e-7')"},
        {0.000001, "Rational('0.000001')"},
        {123.456, "Rational('123.456')"},
        {-0.25, "Rational('-0.25')"},
        {std::numeric_limits<double>::infinity(), "oo"},
        {-std::numeric_limits<double>::infinity(), "(-oo)"},
    };
    for (const auto& [value, source] : rows) {
        SCOPED_TRACE(source);
        EXPECT_EQ(cas::toSympySource(makeNum(value), kRad), source);
    }
    // The parser keeps a typed tenth as the nearest double; it still goes out as 1/10.
    EXPECT_EQ(cas::toSympySource(tree("0.1x"), kRad), R"((Rational('0.1') * Sym("x")))");
}

// The exact comparison is intended, as the text must lead back to the very same double, even for
// the smallest positive value, 5e-324, and the largest finite one. That the text is also short is
// shown by the table above, where 0.1 stays 0.1.
TEST(SympySource, ShortestDecimalReadsBackAsTheSameDouble) {
    for (double v : {0.1, 1.0 / 3, 2.0 / 3e-9, 6.02214076e23, 5e-324, 1.7976931348623157e308, 0.3}) {
        std::string text = cas::shortestDecimal(v);
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
    }
}

// In degree mode a trigonometric function converts its argument with pi/180, and an inverse one,
// or arg, converts its result with 180/pi. The degree sign converts only in radian mode, where 30°
// becomes 30*pi/180; in degree mode it leaves 30 alone. So sin(30°) is converted exactly once in
// either unit, by the sign or by sin, and gives the same source.
TEST(SympySource, ConvertsAnglesInDegreeMode) {
    const Row rows[] = {
        {"sin(x)", R"(sin(((Sym("x"))*pi/180)))", kDeg},
        {"arcsin(x)", R"(((asin(Sym("x")))*180/pi))", kDeg},
        {"atan(x) + acos(x)", R"((((atan(Sym("x")))*180/pi) + ((acos(Sym("x")))*180/pi)))", kDeg},
        {"arg(z)", R"(((arg(Sym("z")))*180/pi))", kDeg},
        {"sin(x)", R"(sin(Sym("x")))", kRad},
        {"cot(x) + asin(x)", R"((cot(Sym("x")) + asin(Sym("x"))))", kRad},
        // The degree sign reads its argument as degrees in the current unit.
        {"sin(30°)", "sin(((Integer(30))*pi/180))", kRad},
        {"sin(30°)", "sin(((Integer(30))*pi/180))", kDeg},
        {"30°", "((Integer(30))*pi/180)", kRad},
        {"30°", "Integer(30)", kDeg},
    };
    for (const Row& row : rows) {
        // Some texts appear in both units, so the trace names the unit to tell the rows apart.
        SCOPED_TRACE(std::string(row.text) + (row.settings.angle == AngleUnit::Deg ? " (deg)" : " (rad)"));
        EXPECT_EQ(cas::toSympySource(tree(row.text), row.settings), row.source);
    }
}

// SymPy's log with one argument is the natural logarithm, so ln maps to it directly, while log(x)
// must state its base 10. nPr becomes the falling factorial ff: for n = 5 and 2 factors, 5*4 = 20.
// A name the translator does not know is kept as an unknown function through Fn.
TEST(SympySource, NamesCallsTheWayTheServiceKnowsThem) {
    const Row rows[] = {
        {"ln(x)", R"(log(Sym("x")))"},
        {"log(x)", R"(log(Sym("x"), 10))"},
        {"log(x, 2)", R"(log(Sym("x"), Integer(2)))"},
        {"log_2(x)", R"(log(Sym("x"), 2))"},
        {"cbrt(x)", R"(_cbrt(Sym("x")))"},
        {"root(x, 3)", R"(_root(Sym("x"), Integer(3)))"},
        {"abs(x)", R"(Abs(Sym("x")))"},
        {"ceil(x)", R"(ceiling(Sym("x")))"},
        {"round(x)", R"(_round(Sym("x")))"},
        {"conj(z)", R"(conjugate(Sym("z")))"},
        {"min(x, 1, 2)", R"(Min(Sym("x"), Integer(1), Integer(2)))"},
        {"max(x, 1)", R"(Max(Sym("x"), Integer(1)))"},
        {"gcd(a, b) + lcm(a, b)", R"((gcd(Sym("a"), Sym("b")) + lcm(Sym("a"), Sym("b"))))"},
        {"mod(a, 3)", R"(Mod(Sym("a"), Integer(3)))"},
        {"nCr(n, 2) + ncr(n, 3)", R"((binomial(Sym("n"), Integer(2)) + binomial(Sym("n"), Integer(3))))"},
        {"nPr(n, 2) + npr(n, 3)", R"((ff(Sym("n"), Integer(2)) + ff(Sym("n"), Integer(3))))"},
        {"det(m)", R"(_det(Sym("m")))"},
        {"dot(a, b)", R"(_dot(Sym("a"), Sym("b")))"},
        {"rref(m)", R"(_rref(Sym("m")))"},
        {"identity(3)", "eye(Integer(3))"},
        {"sinh(x) + exp(x) + sqrt(x)", R"(((sinh(Sym("x")) + exp(Sym("x"))) + sqrt(Sym("x"))))"},
        {"floor(x) + sign(x) + re(z) + im(z)",
         R"((((floor(Sym("x")) + sign(Sym("x"))) + re(Sym("z"))) + im(Sym("z"))))"},
        {"f(x, 2)", R"(Fn("f")(Sym("x"), Integer(2)))"},
        {"{x < 0: 1, x > 5: 2}",
         R"(Piecewise((Integer(1), Lt(Sym("x"), Integer(0))), (Integer(2), Gt(Sym("x"), Integer(5)))))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(cas::toSympySource(tree(row.text), row.settings), row.source);
    }
}

// Goes through makeRequestKey and not toSympySource, because the name that decides may stand in
// another argument: t(2) is a product only because the request also holds t. A call with two
// arguments, such as x(1, 2), cannot be read as a product and remains a function.
TEST(SympySource, CallsNamedLikeASymbolOfTheRequestAreProducts) {
    struct Request {
        std::vector<const char*> args;
        std::vector<const char*> sources;
    };
    const Request requests[] = {
        {{"1/(x(x + 1))", "x"}, {R"((Integer(1) / (Sym("x") * (Sym("x") + Integer(1)))))", R"(Sym("x"))"}},
        // the variable alone makes t(2) a product, as a compiled function reads it
        {{"t(2)", "t"}, {R"((Sym("t") * Integer(2)))", R"(Sym("t"))"}},
        // a name no argument uses as a symbol stays an unknown function
        {{"f(x)", "x"}, {R"(Fn("f")(Sym("x")))", R"(Sym("x"))"}},
        {{"x(1, 2)", "x"}, {R"(Fn("x")(Integer(1), Integer(2)))", R"(Sym("x"))"}},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.args[0]);
        NodeList trees;
        for (const char* text : r.args) trees.push_back(tree(text));
        cas::RequestKey key = cas::makeRequestKey("integrate", trees, kRad);
        // Converted to strings because comparing the const char* values would compare addresses
        // and not the text.
        EXPECT_EQ(key.sources, std::vector<std::string>(r.sources.begin(), r.sources.end()));
    }
}

// The calls are built by hand around shared condition nodes. They must become And(...) and
// Or(...), since Python's own and/or would ask a symbolic relation for a truth value, which SymPy
// refuses with an error.
TEST(SympySource, JoinsConditionsWithAndOr) {
    NodePtr below = tree("x < 1"), above = tree("x > 0");
    EXPECT_EQ(cas::toSympySource(makeCall("and", {below, above}), kRad),
              R"(And(Lt(Sym("x"), Integer(1)), Gt(Sym("x"), Integer(0))))");
    EXPECT_EQ(cas::toSympySource(makeCall("or", {below, above}), kRad),
              R"(Or(Lt(Sym("x"), Integer(1)), Gt(Sym("x"), Integer(0))))");
}

// The size given to identity is worked out and not just read as a literal: 10^4 is 10000, over the
// limit of 1000, and is refused like 12000.
TEST(SympySource, RefusesWhatHasNoSymbolicMeaning) {
    const std::pair<const char*, const char*> rows[] = {
        {"(1, 2)", "Points can't be used inside diff"},
        {"x + (1, 2)", "Points can't be used inside diff"},
        {"mean(x)", "mean can't be used inside diff"},
        {"slopefield(x)", "slopefield can't be used inside diff"},
        {"sin(x, y)", "sin takes 1 argument, got 2"},
        {"ln(x, 2)", "ln takes 1 argument, got 2"},
        {"log(x, 2, 3)", "log takes 1 argument, got 3"},
        {"log_2(x, 3)", "log_2 takes 1 argument, got 2"},
        {"identity()", "identity takes 1 argument, got 0"},
        {"identity(12000)", "identity goes up to 1000"},
        {"identity(10^4)", "identity goes up to 1000"},
        // The inner fault is the one reported.
        {"mean(sin(x, y))", "sin takes 1 argument, got 2"},
        {"sin(mean(x), 2)", "mean can't be used inside diff"},
    };
    for (const auto& [text, message] : rows) {
        SCOPED_TRACE(text);
        try {
            // The third argument supplies the operation name that ends messages such as "can't be
            // used inside diff". The line after it is reached only if nothing was thrown.
            cas::toSympySource(tree(text), kRad, "diff");
            ADD_FAILURE() << "translated";
        } catch (const MathError& e) {
            EXPECT_EQ(e.message, message);
        }
    }
}

TEST(SympySource, SharedSubtreesThatSpellOutTooLongAreRefused) {
    // 2^40 leaves written out; the tree itself has 41 nodes.
    NodePtr doubled = makeIdent("x");
    for (int k = 0; k < 40; ++k) doubled = makeBinary(BinaryOp::Add, doubled, doubled);
    try {
        cas::toSympySource(doubled, kRad, "diff");
        ADD_FAILURE() << "translated";
    } catch (const MathError& e) {
        EXPECT_EQ(e.message, "This calculation is too large to finish");
    }
    // Sharing alone is no reason to refuse: 8 doublings make 2^8 = 256 leaves from 9 nodes, and
    // that passes.
    NodePtr small = makeIdent("x");
    for (int k = 0; k < 8; ++k) small = makeBinary(BinaryOp::Add, small, small);
    EXPECT_NO_THROW(cas::toSympySource(small, kRad, "diff"));
}

TEST(SympySource, ContextDefaultsToThis) {
    try {
        cas::toSympySource(tree("(1, 2)"), kRad);
        ADD_FAILURE() << "translated";
    } catch (const MathError& e) {
        EXPECT_EQ(e.message, "Points can't be used inside this");
    }
}

// Names are written between quotes in Python source, where a quote, backslash or line break would
// end or change the literal. Identifiers and function names are both tried, as they go out through
// different forms, Sym("...") and Fn("...").
TEST(SympySource, NamesThatCouldBreakOutOfTheirQuotesAreRefused) {
    for (const char* name : {"a\"b", "a\\b", "a'b", "a\nb"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(cas::toSympySource(makeIdent(name), kRad), MathError);
        EXPECT_THROW(cas::toSympySource(makeCall(name, {makeIdent("x")}), kRad), MathError);
    }
    // Unlike the infinities, which become oo, a NaN has no value to write down, so it is refused.
    EXPECT_THROW(cas::toSympySource(makeNum(std::nan("")), kRad), MathError);
}

} // namespace
