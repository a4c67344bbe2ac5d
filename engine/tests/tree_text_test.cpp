// treeToText: the canonical texts, the implicit-product joining rule, and
// that every tree the parser makes prints to text that reads back.
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"
#include "engine/tests/parse_case_file.h"
#include "engine/tests/sexpr.h"
#include "engine/values/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Checks treeToText from three sides: hand-built trees against fixed strings, typed lines against
// their canonical text, and the case file's valid lines through a print, parse and print again
// cycle. The one-line builders here assemble trees without the parser, so the first two tests
// judge the printer alone. printsLosslessly then decides which parsed trees must come back with
// the same shape; the others need only give the same text a second time.
NodePtr id(const char* name) { return makeIdent(name); }
NodePtr num(double v) { return makeNum(v); }
NodePtr add(NodePtr a, NodePtr b) { return makeBinary(BinaryOp::Add, std::move(a), std::move(b)); }
NodePtr mul(NodePtr a, NodePtr b) { return makeBinary(BinaryOp::Mul, std::move(a), std::move(b)); }
NodePtr over(NodePtr a, NodePtr b) { return makeBinary(BinaryOp::Div, std::move(a), std::move(b)); }
NodePtr raise(NodePtr a, NodePtr b) { return makeBinary(BinaryOp::Pow, std::move(a), std::move(b)); }
NodePtr neg(NodePtr a) { return makeUnary(std::move(a)); }

TEST(TreeToText, PrintsTheDocumentedExamples) {
    struct Row {
        const char* what;
        NodePtr tree;
        const char* text;
    };
    // The last row shows when an implicit product keeps its star: 2e2 would read as the number
    // 200, so 2·e2 prints as 2*e2, while 2x has no such second reading.
    const Row rows[] = {
        {"2·x", mul(num(2), id("x")), "2x"},
        {"2·(x+1)", mul(num(2), add(id("x"), num(1))), "2(x + 1)"},
        {"(a+b)(c+d)", mul(add(id("a"), id("b")), add(id("c"), id("d"))), "(a + b)(c + d)"},
        {"a·(b·c)", mul(id("a"), mul(id("b"), id("c"))), "a*(b*c)"},
        {"x^(-1)", raise(id("x"), neg(num(1))), "x^(-1)"},
        {"a/(b·c)", over(id("a"), mul(id("b"), id("c"))), "a/(b*c)"},
        {"-(a+b)", neg(add(id("a"), id("b"))), "-(a + b)"},
        {"a + (-b)", add(id("a"), neg(id("b"))), "a - b"},
        {"2·e2", mul(num(2), id("e2")), "2*e2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(treeToText(row.tree), row.text);
    }
}

TEST(TreeToText, PrintsNumbersByKind) {
    struct Row {
        NodePtr tree;
        const char* text;
    };
    // The second argument of makeNum is the base the number prints in. A negative value in a
    // number node is not a negation node: add(a, neg(b)) prints a - b in the test above, but
    // add(a, num(-2)) prints a + -2.
    const Row rows[] = {
        {makeNum(31, 16), "0x1f"},
        {makeNum(5, 2), "0b101"},
        {makeNum(8, 8), "0o10"},
        {makeNum(0, 16), "0x0"},
        {num(0.1), "0.1"},
        {num(1.0 / 3), "0.333333333333"},
        {num(1e20), "1e+20"},
        {num(-2), "-2"},
        {num(std::numeric_limits<double>::infinity()), "inf"},
        // A negative number binds like a negation.
        {raise(num(-2), num(2)), "(-2)^2"},
        {add(id("a"), num(-2)), "a + -2"},
        {mul(num(-2), id("x")), "-2*x"},
        // A based number never touches a name: 0x1fx would be another literal.
        {mul(makeNum(31, 16), id("x")), "0x1f*x"},
        {mul(num(1e20), id("x")), "1e+20x"},
        // Nor does a zero meet a name that would make it a prefixed integer.
        {mul(num(0), id("x1")), "0*x1"},
        {mul(num(0), id("b")), "0*b"},
        {mul(num(0), id("y")), "0y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(treeToText(row.tree), row.text);
    }
}

TEST(TreeToText, PrintsParsedLinesCanonically) {
    struct Row {
        const char* input;
        const char* text;
    };
    // Some rows show how the parser groups as well as how the printer writes. 1/2x comes out as
    // 1/2*x, so it is (1/2)·x; a divisor that is a product keeps its brackets, as a/(b*c) does in
    // the first test. 2^3^2 gains brackets around 3^2, which the tower test at the end depends on.
    const Row rows[] = {
        {"sin x", "sin(x)"},
        {"sin^2 x", "sin(x)^2"},
        {"30°", "degrees(30)"},
        {"f''(x)", "f''(x)"},
        {"{x < 0: -x, x}", "piecewise(x < 0, -x, x)"},
        {"{a < x < b: 1, 0}", "piecewise(and(a < x, x < b), 1, 0)"},
        {"[1, [2, 3]]", "[1, [2, 3]]"},
        {"(1, -2)", "(1, -2)"},
        {"|x| y", "|x|*y"},
        {"2|x|", "2*|x|"},
        {"||x| - 1|", "||x| - 1|"},
        {"0b101", "0b101"},
        {"2^3^2", "2^(3^2)"},
        {"(2^3)^2", "(2^3)^2"},
        {"-x^2", "-x^2"},
        {"(-x)^2", "(-x)^2"},
        {"(x + 1)!", "(x + 1)!"},
        {"-3!", "-3!"},
        {"1/2x", "1/2*x"},
        {"a - (b - c)", "a - (b - c)"},
        {"a - -b", "a - -b"},
        {"a/-b", "a/-b"},
        {"2*-x", "2*-x"},
        {"x^-1", "x^(-1)"},
        {"2e", "2e"},
        {"2 E5", "2*E5"},
        {"0.5x", "0.5x"},
        {"2θ", "2θ"},
        {"2 sin x", "2sin(x)"},
        {"x(y)(z + 1)", "x(y)(z + 1)"},
        {"2 * if(x > 0, 1, 2)", "2*if(x > 0, 1, 2)"},
        {"iterate(sin, 0.5, 10)", "iterate(sin, 0.5, 10)"},
        {"(sin)", "(sin)"},
        {"x + (cos)", "x + (cos)"},
        {"[sin, 1]", "[(sin), 1]"},
        {"solve(x^2 = 4, x)", "solve(x^2 = 4, x)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(treeToText(parseExpression(row.input)), row.text);
    }
}

// The printed forms that read back as an equal but differently shaped tree:
// -(a*b) prints -a*b, a + (-b) prints a - b, a + (b + c) prints a + b + c;
// numbers print with 12 significant digits and infinity as the name inf.
bool printsLosslessly(const NodePtr& node) {
    // The if constexpr chain compiles each branch only for the node kinds that have its fields, so
    // one generic lambda serves the whole variant. The answer concerns the whole tree: one lossy
    // node anywhere below makes it false.
    return std::visit(
        [](const auto& k) -> bool {
            using T = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<T, NumNode>) {
                if (!std::isfinite(k.value)) return false;
                // A based literal prints in its own base, 31 as 0x1f, so the rounding to decimal
                // digits tested below does not touch it.
                if (k.base) return true;
                std::string text = formatReal(k.value);
                double back = 0;
                std::from_chars(text.data(), text.data() + text.size(), back);
                // The comparison is exact: 0.1 prints as 0.1 and gives the same double back, but
                // 1.0 / 3 prints as 0.333333333333, a different double, so a tree holding it is
                // excused from the shape check.
                return back == k.value;
            } else if constexpr (std::is_same_v<T, IdentNode>) {
                return true;
            } else if constexpr (std::is_same_v<T, UnaryNode>) {
                // The minus moves to the first factor on reading back: -(2x) prints -2x, which
                // returns as (-2)·x. The template keyword is needed because the type of k depends
                // on the lambda's parameter.
                const auto* b = k.arg->template as<BinaryNode>();
                if (b && (b->op == BinaryOp::Mul || b->op == BinaryOp::Div)) return false;
                return printsLosslessly(k.arg);
            } else if constexpr (std::is_same_v<T, BinaryNode> || std::is_same_v<T, RelNode>) {
                if constexpr (std::is_same_v<T, BinaryNode>) {
                    // Only addition drops the brackets of its right side. a - (b - c) keeps them,
                    // so a subtraction is lossless whenever both its sides are.
                    if (k.op == BinaryOp::Add) {
                        if (k.right->template is<UnaryNode>()) return false;
                        const auto* r = k.right->template as<BinaryNode>();
                        if (r && (r->op == BinaryOp::Add || r->op == BinaryOp::Sub)) return false;
                    }
                }
                return printsLosslessly(k.left) && printsLosslessly(k.right);
            } else if constexpr (std::is_same_v<T, AbsNode> || std::is_same_v<T, FactorialNode>) {
                return printsLosslessly(k.arg);
            } else {
                // Every kind not handled above must hold its children in args, for a call, or in
                // items; a new node kind without items stops this from compiling. An empty list
                // counts as lossless.
                const NodeList* children = nullptr;
                if constexpr (std::is_same_v<T, CallNode>) children = &k.args;
                else children = &k.items;
                for (const NodePtr& c : *children)
                    if (!printsLosslessly(c)) return false;
                return true;
            }
        },
        node->kind);
}

TEST(TreeToText, EveryParsedTreeOfTheCaseFileReadsBack) {
    const std::string path = test::parseCaseFilePath();
    auto cases = test::readParseCases();
    // Without this check a missing case file would give a loop of zero rounds and a test that
    // passes.
    ASSERT_FALSE(cases.empty()) << "case file not found: " << path;
    for (const auto& c : cases) {
        // rfind with position 0 can match only at the start, so this is a prefix test for the
        // cases that expect an error.
        if (c.expected.rfind("error", 0) == 0) continue;
        Statement s;
        try {
            s = parseStatement(c.input);
        } catch (const MathError&) {
            continue; // the parser test reports this line
        }
        // Holds the expressions found in the statement. The sides of a relation go in separately,
        // because each tree is printed and then parsed as an expression of its own.
        NodeList trees;
        if (const auto* e = s.as<ExprStatement>()) trees.push_back(e->expr);
        if (const auto* r = s.as<RelationStatement>()) trees.insert(trees.end(), {r->left, r->right});
        if (const auto* d = s.as<DefineStatement>()) trees.push_back(d->body);
        // Only the restriction's relation nodes are taken apart here; other nodes in it are passed
        // over.
        if (s.restriction)
            for (const NodePtr& rel : *s.restriction)
                if (const auto* r = rel->as<RelNode>()) trees.insert(trees.end(), {r->left, r->right});
        for (const NodePtr& tree : trees) {
            std::string text = treeToText(tree);
            NodePtr back;
            try {
                back = parseExpression(text);
            } catch (const MathError& e) {
                // The failure is reported at the line of the case file, not of this loop, and does
                // not end the test, so the remaining cases still run.
                ADD_FAILURE_AT(path.c_str(), c.line)
                    << c.input << "\nprinted " << text << "\nwhich fails: " << e.message;
                continue;
            }
            // The text must be stable even where the shape is not: a + (b + c) prints a + b + c,
            // reads back as (a + b) + c and prints a + b + c again.
            std::string again = treeToText(back);
            if (again != text)
                ADD_FAILURE_AT(path.c_str(), c.line) << c.input << "\nprinted " << text << "\nthen " << again;
            if (printsLosslessly(tree) && !sameTree(tree, back))
                ADD_FAILURE_AT(path.c_str(), c.line)
                    << c.input << "\nprinted " << text << "\nread back as " << test::sexpr(back)
                    << "\ninstead of " << test::sexpr(tree);
        }
    }
}

TEST(TreeToText, LossyShapesStillReadBackAsEquivalentText) {
    struct Row {
        const char* input;
        const char* text;
        const char* readBack;
    };
    // The third column shows the shape that the text hides. 1e400 is beyond the range of a double,
    // so it becomes infinity and prints as inf.
    const Row rows[] = {
        {"-(2x)", "-2x", "(* (- 2) x)"},
        {"-(a/b)", "-a/b", "(/ (- a) b)"},
        {"a + (b + c)", "a + b + c", "(+ (+ a b) c)"},
        {"a + (b - c)", "a + b - c", "(- (+ a b) c)"},
        {"a + (-b)", "a - b", "(- a b)"},
        {"1e400", "inf", "inf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        std::string text = treeToText(parseExpression(row.input));
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(test::sexpr(parseExpression(text)), row.readBack);
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(TreeToText, LongPowerTowersReadBackDespiteTheirBrackets) {
    // x^x^…^x prints as x^(x^(…)); the brackets must not push the canonical
    // text over the nesting limit that the typed line stayed under.
    std::string tower = "x";
    // The typed line has no brackets, but the printed one puts a pair around every exponent except
    // the last: three carets give x^(x^(x^x)), two pairs. Staying 10 below kMaxNesting keeps the
    // typed tower within the limit while its text still nests almost that deep.
    for (int k = 0; k < kMaxNesting - 10; ++k) tower += "^x";
    NodePtr tree = parseExpression(tower);
    NodePtr again = parseExpression(treeToText(tree));
    EXPECT_TRUE(sameTree(tree, again));
}

} // namespace
} // namespace engine
