// Lines to type into the field and the reading they must keep, shared by
// the model's test and the widget's: everyday lines, a seeded generator of
// random expressions, and a statement's reading as canonical text.
#pragma once

#include "engine/syntax/math_error.h"
#include "engine/syntax/node.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace input::test {

// The two regroupings the comparison forgives, both of the same value: a
// product times a quotient read as the quotient of the product (the field
// shows 2x/3 as 2 times x over 3, the line reads (2x)/3), and a quotient of
// a negation read as the negation of the quotient (-b/a: minus b over a).
inline engine::NodePtr regroupProducts(const engine::NodePtr& node) {
    using namespace engine;
    // Rebuilds a list with its items regrouped in the same order, for the call and list branches
    // below.
    auto all = [](const NodeList& items) {
        NodeList out;
        for (const NodePtr& n : items) out.push_back(regroupProducts(n));
        return out;
    };
    if (const auto* b = node->as<BinaryNode>()) {
        // The children are regrouped first, so the tests below see operands already in their final
        // shape, and a quotient buried deep on the right has risen to the top of that side by now.
        const NodePtr left = regroupProducts(b->left);
        const NodePtr right = regroupProducts(b->right);
        const auto* quotient = right->as<BinaryNode>();
        // a * (p/q) becomes (a * p)/q, so 2 * (x/3) becomes (2 * x)/3. The result is regrouped
        // again because the new product may expose a further case: a negated numerator, or a p
        // that is itself a quotient. Only a quotient on the right is moved; (a/b) * c keeps its
        // shape.
        if (b->op == BinaryOp::Mul && quotient && quotient->op == BinaryOp::Div)
            return regroupProducts(
                makeBinary(BinaryOp::Div, makeBinary(BinaryOp::Mul, left, quotient->left), quotient->right));
        // (-b)/a becomes -(b/a). The inner quotient goes through again since b may carry another
        // minus: (--b)/a ends as -(-(b/a)). A negated factor of a product is left alone, so (-2) *
        // x and -(2 * x) still count as different readings.
        if (const auto* negated = left->as<UnaryNode>(); b->op == BinaryOp::Div && negated)
            return makeUnary(regroupProducts(makeBinary(BinaryOp::Div, negated->arg, right)));
        return makeBinary(b->op, left, right);
    }
    if (const auto* u = node->as<UnaryNode>()) return makeUnary(regroupProducts(u->arg));
    if (const auto* r = node->as<RelNode>())
        return makeRel(r->op, regroupProducts(r->left), regroupProducts(r->right));
    // The primes travel with the rebuilt call; without them f'(x) and f(x) would compare equal.
    if (const auto* c = node->as<CallNode>()) return makeCall(c->name, all(c->args), c->primes);
    if (const auto* l = node->as<ListNode>()) return makeList(all(l->items));
    // A tuple is rebuilt from exactly two items, at indexes 0 and 1.
    if (const auto* t = node->as<TupleNode>())
        return makeTuple(regroupProducts(t->items[0]), regroupProducts(t->items[1]));
    if (const auto* a = node->as<AbsNode>()) return makeAbs(regroupProducts(a->arg));
    if (const auto* f = node->as<FactorialNode>()) return makeFactorial(regroupProducts(f->arg));
    // Any other kind of node comes back as the same pointer, and nothing inside it is regrouped. A
    // kind with children takes part in the regrouping only if it has a branch above.
    return node;
}

// Both sides of a comparison go through here, the typed line and the field's text, so the
// regrouping forgives a difference whichever side it is on.
inline std::string readingOf(const engine::NodePtr& node) {
    return engine::treeToText(regroupProducts(node));
}

// The statement a text parses to, as canonical text; a parse failure as its message.
inline std::string statementReading(const std::string& text) {
    // A line that doesn't parse still has a reading: two texts agree if they fail with the same
    // message. The typing test matches on the "error: " prefix, so changing it here means changing
    // it there. Only MathError is turned into text; another exception passes through to the
    // caller.
    try {
        const engine::Statement s = engine::parseStatement(text);
        std::string where;
        // Restrictions are gathered in order, each in its own braces, and appended after the body.
        // A lost, added or reordered restriction therefore changes the reading.
        if (s.restriction)
            for (const engine::NodePtr& r : *s.restriction) where += " {" + readingOf(r) + "}";
        // The leading word keeps the kinds of statement apart, so a relation can't match an
        // expression that happens to print the same text.
        if (const auto* e = s.as<engine::ExprStatement>()) return "expr " + readingOf(e->expr) + where;
        if (const auto* r = s.as<engine::RelationStatement>())
            return "relation " + readingOf(r->left) + " " + std::string(engine::relOpText(r->op)) + " " +
                   readingOf(r->right) + where;
        if (const auto* d = s.as<engine::DefineStatement>()) {
            std::string out = std::string(d->isMutable ? "let " : "const ") + d->name;
            // A definition without a parameter list prints just its name, while an empty list
            // would print "()", so the two stay distinct.
            if (d->params) {
                out += "(";
                // The comma goes before every parameter but the first: x and y give "(x,y)".
                for (std::size_t i = 0; i < d->params->size(); ++i) out += (i ? "," : "") + (*d->params)[i];
                out += ")";
            }
            return out + " = " + readingOf(d->body) + where;
        }
        // Reached by a statement that is none of the three kinds above; a restriction gathered for
        // it isn't printed.
        return "empty";
    } catch (const engine::MathError& e) {
        return "error: " + e.message;
    }
}

// The typing test types each of these into a fresh field, so adding a line here is enough to cover
// it. A line need not be valid: if it fails to parse, the field's text has to fail with the same
// message. A line the field is meant to take differently also needs an entry in that test's list
// of known ambiguities.
inline std::vector<std::string> everydayLines() {
    return {
        // The lines that once changed meaning.
        "2^10",
        "x^12 - 1 = 0",
        "y = x^3/3 - x",
        "1/2 + 1/3",
        "e^(2x) + 1",
        "integrate(x e^x, x)",
        "limit(sin(x)/x, x, 0)",
        // Powers.
        "x^2",
        "x^2 + 1",
        "x^2+2x+1",
        "x^-1",
        "10^-6",
        "2^3.5",
        "2^3^2",
        "x^2y",
        "x^2 y",
        "e^x",
        "e^-x",
        "e^(-x^2/2)",
        "2^(1/2)",
        "x^(1/3)",
        "x^(2/3) + y^(2/3) = 1",
        "e^(i pi) + 1",
        "a^b^c",
        "(x+1)^2",
        "(x+1)^2/(x-1)^3",
        "x^2!",
        "3!^2",
        "2^x - 1",
        "x^10 - 1",
        "x^n",
        "x^n + y^n = z^n",
        "e^sin(x)",
        "e^sin x + 1",
        "10^3e5",
        "x**2 + y**2",
        "2**10",
        "x^a2 + 1",
        "x^a b",
        "e^2x",
        "x^y^2",
        "2^-3^2",
        "x^2^-1",
        "e^(2x)!",
        "e^(x)(x)",
        "e^(x)^2",
        "x^3.5e2",
        // Fractions.
        "1/2",
        "1/x",
        "1/x + 1",
        "a/b/c",
        "x/y^2",
        "1/2x",
        "2x/3",
        "x/2 + y/3 = 1",
        "(x+1)/(x-1)",
        "(x^2 - 1)/(x + 1)",
        "1/(1 + e^-x)",
        "1/(x+1)^2",
        "5.6E3/7",
        "1.5e-3/2",
        "3/4 - 1/4",
        "ab/c",
        "2ab/c",
        "x2/3",
        "f(x)/2",
        "f'(x)/f(x)",
        "sin(x)/x",
        "sin x/x",
        "-x/2",
        "2/3x^2",
        "1/2e5",
        "1/2e",
        "1/2e + 1",
        "(1/2)x",
        "1/x/y",
        "x/y/z + 1",
        "2(x+1)/3",
        "|x|/2",
        "x!/2",
        "3!/2",
        "1/sqrt(x)",
        "sqrt(x)/2",
        "1/-x",
        "1/(2)(3)",
        "a/b^c^d",
        "x/2y",
        "1/x y",
        "1/x(y+1)",
        "pi/2",
        "2pi/3",
        "(a+b)/(c+d)/(e+f)",
        "1/2/3/4",
        "x ÷ 2",
        "6÷2(1+2)",
        "3×4",
        "1/x^2 + 1/y^2 = 1",
        "(1, 2)/2",
        "45°/2",
        // Roots and bars.
        "sqrt(x)",
        "sqrt(x + 1)",
        "sqrt(x) + 1",
        "sqrt(x)^2",
        "sqrt(x^2 + y^2)",
        "sqrt(2)/2",
        "cbrt(13.3)*tanh(7)",
        "cbrt(x) + 1",
        "sqrt x + 1",
        "sqrt 2x",
        "sqrt(1 - x^2)",
        "|x| + 1",
        "|x - 1| + |x + 1|",
        "||x| - 1|",
        "|x|y",
        "2|x|",
        "abs(x)",
        "sqrt(sqrt(x))",
        // Lines of the program.
        "let f(x) = x^3 - 3x",
        "let a = 2",
        "const g = 9.81",
        "let f(x, y) = x^2 + y^2",
        "y = 2x + 1",
        "y = f(x)",
        "y = f'(a)(x - a) + f(a)",
        "y <= f(x) {y >= g(x)}",
        "x^2 + y^2 = 25",
        "y = x^2 {x > 0}",
        "y = sin(x)",
        "y = sin x",
        "y = 2sin(3x) + 1",
        "y = ln(x)",
        "y = log(x, 2)",
        "y = e^x",
        "y = tan x",
        "r = 2cos(3theta)",
        "(cos t, sin t)",
        "(1, 2)",
        "[1, 2, 3]",
        "[[1, 2], [3, 4]]",
        "mean([1, 2, 3])",
        "diff(x^3, x)",
        "diff(sin(x)^2, x)",
        "integrate(x^2, x)",
        "integrate(x^2, x, 0, 1)",
        "integrate(1/x, x, 1, e)",
        "solve(x^2 = 4, x)",
        "solve(x^2 - 5x + 6 = 0, x)",
        "factor(x^2 - 1)",
        "expand((x+1)^3)",
        "simplify(sin(x)^2 + cos(x)^2)",
        "taylor(e^x, x, 0, 4)",
        "limit(1/x, x, inf)",
        "limit((1 + 1/n)^n, n, inf)",
        "sum(1/n^2, n, 1, inf)",
        "{x < 0: -x, x}",
        "x^2 if x > 0, -x otherwise",
        "f(x) = {x < 0: x^2, x}",
        "y = |x - 2| - 1",
        "x! + 1",
        "30°",
        "sin(30°)",
        "5!/(2!3!)",
        "nCr(5, 2)",
        "gcd(12, 18)",
        "mod(7, 3)",
        "round(2.5)",
        "floor(x/2)",
        "y = a x^2 + b x + c",
        "2x + 3y = 6",
        "x^2 - 4 = 0",
        "x^3 - 3x^2 + 2 = 0",
        "y = (x - 1)(x + 2)",
        "y = 1/(x^2 + 1)",
        "y = e^(-x)sin(x)",
        "y = x^2 - 2x + 1 {0 < x < 2}",
        "y = sqrt(4 - x^2)",
        "y = 3/x",
        "y = 2^x",
        "y = log(x)/log(2)",
        "p = 1/(1 + e^-(x - 5))",
        "A = pi r^2",
        "V = 4/3 pi r^3",
        "E = m c^2",
        "F = G m1 m2/r^2",
        "v = s/t",
        "a = (v - u)/t",
        "s = u t + 1/2 a t^2",
        "c = sqrt(a^2 + b^2)",
        "x = (-b + sqrt(b^2 - 4a c))/(2a)",
        "1 + 2 * 3",
        "2 * (3 + 4)",
        "10 - 2 - 3",
        "2.5 * 4",
        "1e3 + 1",
        "0.1 + 0.2",
        "-3 + 5",
        "7 - -2",
        "y  =  f (x)",
        "  x + 1",
        "x  ^  2",
        "2 ^ 10",
        "1 / 2 + 1 / 3",
        "x ^ 2 / 3",
        // Functions without brackets, Greek letters, constants.
        "1/ln x + 1",
        "1/ln x (x + 1)",
        "2/sin x^2 y",
        "sin x y/2",
        "e^sin x (x)",
        "sqrt x (2)",
        "sqrt (x + 1)^2",
        "a^pi b",
        "pi a^2",
        "2pi r",
        "θ(2)/3",
        "α + β = γ",
        "sin θ/cos θ",
        "sin^2 x + cos^2 x",
        "ln 2/ln 3",
        "pi2 + 1",
        "x_1/x_2",
        "a_n = a_1 r^(n - 1)",
        "f''(x)/2",
        "y' = 2x",
    };
}

// Random expressions over the syntax the field builds structure for: sums,
// products written and implied, fractions, powers, brackets, calls, roots,
// bars, factorials, signs, numbers of every form.
class LineGenerator {
public:
    // The seed fixes the engine's sequence, but how a distribution maps it to a range is left to
    // the standard library. A seed therefore names the same lines only where the same toolchain
    // builds the test.
    explicit LineGenerator(std::uint32_t seed) : m_random(seed) {}

    // Seven lines in ten are a bare expression; the rest are split evenly between "y = ...", an
    // equation and a definition of f. The expression is drawn before the shape, and changing the
    // number or order of draws changes the lines that follow for a given seed.
    std::string line() {
        std::string e = expression(3);
        const int shape = pick(10);
        if (shape == 0) return "y = " + e;
        if (shape == 1) return e + " = " + expression(2);
        if (shape == 2) return "let f(x) = " + e;
        return e;
    }

private:
    // Uniform over 0 to n - 1, so n must be at least 1. Used as a condition it is true n - 1 times
    // in n: pick(4) holds three times in four, pick(3) == 0 once in three.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::string space() { return pick(3) == 0 ? " " : ""; }

    std::string number() {
        static const char* const kNumbers[] = {"2",   "3",   "10",    "12",     "0.5",
                                               "2.5", "1e3", "5.6E3", "1.5e-3", "100"};
        // The argument must equal the length of the table: a smaller one never reaches the last
        // entries, a larger one reads past the end. The same holds for the names and the calls
        // below.
        return kNumbers[pick(10)];
    }
    std::string name() {
        static const char* const kNames[] = {"x", "y", "a", "b", "t", "n", "pi", "e", "x1", "ab"};
        return kNames[pick(10)];
    }

    // Draws one operand. At depth 0 or below only the first two kinds are possible, a number or a
    // name, which stops the nesting; above that, the bracketed kinds recurse with depth - 1.
    std::string primary(int depth) {
        const int kind = depth <= 0 ? pick(2) : pick(14);
        switch (kind) {
        case 0: return number();
        case 1: return name();
        case 2: return "(" + expression(depth - 1) + ")";
        case 3: {
            static const char* const kCalls[] = {"sin", "cos", "ln", "f", "exp", "abs", "tanh", "g"};
            return std::string(kCalls[pick(8)]) + "(" + expression(depth - 1) + ")";
        }
        case 4: return std::string(pick(2) ? "sqrt(" : "cbrt(") + expression(depth - 1) + ")";
        case 5: return "|" + expression(depth - 1) + "|";
        case 6: return number() + "!";
        case 7:
            return std::string(pick(2) ? "f(" : "ab(") + expression(depth - 1) + ", " +
                   expression(depth - 1) + ")";
        // A function without brackets takes a single name here, so what follows in the term tests
        // where its argument ends.
        case 8: return std::string(pick(2) ? "sin " : "ln ") + name();
        case 9: return pick(2) ? "a_1" : "x_n";
        case 10: return std::string(pick(2) ? "f'(" : "g''(") + expression(depth - 1) + ")";
        case 11: return pick(2) ? "θ" : "30°";
        case 12: return "[" + expression(depth - 1) + ", " + expression(depth - 1) + "]";
        // Kind 13 lands here and gives a name as kind 1 does, which makes names twice as likely as
        // numbers above depth 0.
        default: return name();
        }
    }

    std::string unary(int depth) {
        std::string p = primary(depth);
        // One operand in four gets an exponent, spelled ^ or ** with equal chance; both spellings
        // have to read as a power.
        if (pick(4) == 0) p += pick(2) ? "^" + power(depth - 1) : "**" + power(depth - 1);
        return p;
    }
    std::string power(int depth) {
        const std::string sign = pick(5) == 0 ? "-" : "";
        // Two exponents in three are a bare number or name, without brackets, so the field has to
        // find by itself where the exponent ends. At depth 0 or below the bracketed form is ruled
        // out, and pick(3) isn't drawn at all.
        if (depth <= 0 || pick(3)) return sign + primary(0);
        return sign + "(" + expression(depth - 1) + ")";
    }

    // One operand, with a minus in front one time in six, then up to two more factors. Division
    // has two of the five choices, so fractions come up twice as often as each other way of
    // joining.
    std::string term(int depth) {
        std::string t = (pick(6) == 0 ? "-" : "") + unary(depth);
        const int more = pick(3);
        for (int i = 0; i < more; ++i) {
            const int op = pick(5);
            if (op == 0) t += space() + (pick(4) ? "*" : "×") + space() + unary(depth - 1);
            else if (op == 1 || op == 2) t += space() + (pick(4) ? "/" : "÷") + space() + unary(depth - 1);
            else if (op == 3) t += " " + name();
            else t += "(" + expression(depth - 1) + ")";
        }
        return t;
    }

    // Adds up to two more terms above depth 0, and none below. A term can start with its own
    // minus, so "a--b" and "a + -b" both occur.
    std::string expression(int depth) {
        std::string e = term(depth);
        const int more = depth > 0 ? pick(3) : 0;
        for (int i = 0; i < more; ++i) e += space() + (pick(2) ? "+" : "-") + space() + term(depth - 1);
        return e;
    }

    // The only state: each draw advances it, so a line depends on the lines drawn before it.
    std::mt19937 m_random;
};

// One generator serves the whole list, so for a given seed a shorter list is the start of a longer
// one. Lines may repeat, and a count of zero or less gives an empty list.
inline std::vector<std::string> randomLines(std::uint32_t seed, int count) {
    LineGenerator generator(seed);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(generator.line());
    return out;
}

} // namespace input::test
