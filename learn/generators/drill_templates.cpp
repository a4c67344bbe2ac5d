/*
 * Makes calculator drills by drawing small random integers, writing them as formula text and
 * parsing that text into trees. Equation makers start from the roots, and integral makers write
 * the antiderivative next to the integrand. Derivative makers leave the answer to the step engine,
 * except for polynomials, which are differentiated term by term here. Three builders turn the text
 * into an exercise, whose target and solutions the answer checker reads. The table at the end ties
 * the makers to their keys, levels and topics.
 */
#include "learn/generators/drill_templates.h"

#include "cas/steps/derivative_steps.h"
#include "cas/steps/simplify.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace learn {

namespace {

using engine::NodePtr;

// Calculator text of a polynomial from its coefficients, constant term first.
std::string calcPoly(const std::vector<std::int64_t>& c) {
    // Runs from the highest power down and lets the sign double as the joiner: {6, -5, 1} becomes
    // "x^2 - 5x + 6". A coefficient of 1 or -1 shows its digit only in the constant term, and an
    // all-zero list gives "0".
    std::string out;
    for (std::size_t i = c.size(); i-- > 0;) {
        std::int64_t a = c[i];
        if (a == 0) continue;
        std::int64_t mag = std::llabs(a);
        out += out.empty() ? (a < 0 ? "-" : "") : (a < 0 ? " - " : " + ");
        if (mag != 1 || i == 0) out += std::to_string(mag);
        if (i >= 1) out += "x";
        if (i > 1) out += "^" + std::to_string(i);
    }
    return out.empty() ? "0" : out;
}

std::string canonical(const std::string& text) { return engine::treeToText(engine::parseExpression(text)); }

// A given answer is copied in as it stands; a null pointer leaves the derivative to the step
// engine.
Exercise derivativeOf(const std::string& f, const std::string* answer = nullptr) {
    Exercise e;
    NodePtr tree = engine::parseExpression(f);
    e.target = {tree};
    e.question = "diff(" + engine::treeToText(tree) + ", x)";
    e.answer = answer ? *answer : engine::treeToText(cas::steps::differentiate(tree, "x").result);
    return e;
}

// The antiderivative comes from the caller and is not compared with the integrand, so a maker must
// get its factor and sign right. The constant is added after simplifying, to the text alone.
Exercise integralOf(const std::string& integrand, const std::string& antiderivative) {
    Exercise e;
    NodePtr tree = engine::parseExpression(integrand);
    e.target = {tree};
    e.question = "integrate(" + engine::treeToText(tree) + ", x)";
    e.answer = engine::treeToText(cas::steps::simplify(engine::parseExpression(antiderivative))) + " + C";
    return e;
}

struct Root {
    std::int64_t p, q; // q > 0, reduced
    double value() const { return static_cast<double>(p) / static_cast<double>(q); }
    std::string text() const {
        return q == 1 ? std::to_string(p) : std::to_string(p) + "/" + std::to_string(q);
    }
};

// q must not be zero. Moving the sign to p and dividing by the gcd gives equal fractions equal
// pairs, which equationOf relies on to find repeats: 6 over -4 becomes -3 over 2, and 0 over 5
// becomes 0 over 1.
Root root(std::int64_t p, std::int64_t q) {
    if (q < 0) {
        p = -p;
        q = -q;
    }
    std::int64_t g = std::gcd(p, q);
    return {p / g, q / g};
}

Exercise equationOf(const std::string& left, const std::string& right, std::vector<Root> roots) {
    Exercise e;
    NodePtr l = engine::parseExpression(left), r = engine::parseExpression(right);
    e.target = {l, r};
    e.question = engine::treeToText(l) + " = " + engine::treeToText(r);
    // std::unique removes only neighbours, so the sort has to come first. A double root then
    // stands once in solutions, and checkEquation compares that count.
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.value() < b.value(); });
    roots.erase(std::unique(roots.begin(), roots.end(),
                            [](const Root& a, const Root& b) { return a.p == b.p && a.q == b.q; }),
                roots.end());
    for (const Root& x : roots) {
        e.answer += (e.answer.empty() ? "x = " : ", x = ") + x.text();
        e.solutions.push_back(x.value());
    }
    return e;
}

// Expanded coefficients (constant first) of lead·(x − r1)(x − r2)…
std::vector<std::int64_t> fromRoots(std::int64_t lead, const std::vector<std::int64_t>& roots) {
    // Multiplying by (x - r) shifts the list up one power and subtracts r times the old one. From
    // lead 1, root 2 gives {-2, 1} and root 3 then gives {6, -5, 1}.
    std::vector<std::int64_t> c{lead};
    for (std::int64_t r : roots) {
        std::vector<std::int64_t> next(c.size() + 1, 0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= r * c[i];
        }
        c = next;
    }
    return c;
}

std::string paren(const std::string& s) { return "(" + s + ")"; }
// a·x written without the 1: x, -x, 3x
std::string timesX(std::int64_t a) { return a == 1 ? "x" : a == -1 ? "-x" : std::to_string(a) + "x"; }

Exercise derivativePolynomial(SeededRandom& r) {
    int d = r.integer(2, 5);
    std::vector<std::int64_t> c(static_cast<std::size_t>(d) + 1);
    for (int k = 0; k <= d; ++k)
        c[static_cast<std::size_t>(k)] =
            k == d ? r.nonzero(-6, 6) : (r.fraction() < 1.0 / 3 ? 0 : r.nonzero(-9, 9));
    // The list starts at k = 1, so k * c[k] lands at index k - 1: {5, 0, 3} turns into {0, 6},
    // that is 6x.
    std::vector<std::int64_t> dc;
    for (int k = 1; k <= d; ++k) dc.push_back(c[static_cast<std::size_t>(k)] * k);
    std::string answer = canonical(calcPoly(dc));
    return derivativeOf(calcPoly(c), &answer);
}

Exercise derivativeProduct(SeededRandom& r) {
    int k = r.integer(1, 4);
    std::string g = r.pick(std::vector<std::string>{"sin", "cos", "exp", "ln"});
    std::string xk = k == 1 ? "x" : "x^" + std::to_string(k);
    std::string gx = g == "exp" ? "e^x" : g + "(x)";
    return derivativeOf(xk + " * " + gx);
}

Exercise derivativeChain(SeededRandom& r) {
    int a = r.nonzero(-5, 5), b = r.integer(-6, 6);
    std::string kind = r.pick(std::vector<std::string>{"trig", "power", "exp", "ln"});
    // The lists go constant first, so {b, 0, a} is ax^2 + b and {b, a} is ax + b.
    if (kind == "trig") {
        std::string g = r.pick(std::vector<std::string>{"sin", "cos"});
        return derivativeOf(g + "(" + calcPoly({b, 0, a}) + ")");
    }
    if (kind == "power") {
        int k = r.integer(2, 6);
        return derivativeOf("(" + calcPoly({b, a}) + ")^" + std::to_string(k));
    }
    if (kind == "exp") return derivativeOf("e^(" + calcPoly({b, 0, a}) + ")");
    return derivativeOf("ln(" + calcPoly({b, a}) + ")");
}

Exercise derivativeQuotient(SeededRandom& r) {
    int a = r.nonzero(-5, 5), b = r.integer(-6, 6), c = r.nonzero(-4, 4), d = r.nonzero(-6, 6);
    return derivativeOf(paren(calcPoly({b, a})) + " / " + paren(calcPoly({d, c})));
}

Exercise equationLinear(SeededRandom& r) {
    int t = r.integer(-9, 9), n = r.nonzero(-9, 9), rr = r.integer(-9, 9), i = r.integer(-15, 15);
    // Equal slopes would cancel x. The right constant is chosen so that both sides meet at t: t =
    // 2, n = 3, rr = 1, i = 4 give 3x + 4 = x + 8.
    if (rr == n) rr = n + 1;
    return equationOf(calcPoly({i, n}), calcPoly({(n - rr) * t + i, rr}), {root(t, 1)});
}

Exercise equationQuadratic(SeededRandom& r) {
    int t = r.integer(-7, 7), n = r.integer(-7, 7);
    // Some equal pairs are pulled apart, and the rest stay as a double root, which yields one
    // solution.
    if (t == n && r.fraction() < 0.75) n = t + r.integer(1, 3);
    int lead = r.pick({1, 1, 1, 2, -1});
    return equationOf(calcPoly(fromRoots(lead, {t, n})), "0", {root(t, 1), root(n, 1)});
}

Exercise integralPolynomial(SeededRandom& r) {
    int d = r.integer(1, 4);
    std::vector<std::int64_t> c(static_cast<std::size_t>(d) + 1), anti(static_cast<std::size_t>(d) + 2, 0);
    for (int k = 0; k <= d; ++k) {
        // The coefficient is a multiple of k + 1, so the division below is exact and the
        // antiderivative has whole coefficients: a drawn 4 at k = 2 gives 12x^2 and 4x^3.
        std::int64_t v =
            k == d ? r.nonzero(-6, 6) * (k + 1) : (r.fraction() < 0.5 ? 0 : r.nonzero(-5, 5) * (k + 1));
        c[static_cast<std::size_t>(k)] = v;
        anti[static_cast<std::size_t>(k) + 1] = v / (k + 1);
    }
    return integralOf(calcPoly(c), calcPoly(anti));
}

std::string ax(int a) { return timesX(a); }

Exercise integralBasic(SeededRandom& r) {
    int a = r.nonzero(-4, 4), n = r.integer(1, 6);
    std::string g = r.pick(std::vector<std::string>{"exp", "cos", "sin"});
    std::string inner = ax(a);
    std::string lead = n == 1 ? "" : std::to_string(n) + " * ";
    // The chain rule's factor a is divided out, and the sine's antiderivative brings a minus. For
    // 3 sin(-2x), root(-3, -2) gives 3/2, and (3/2) cos(-2x) differentiates back to the integrand.
    Root k = root(g == "cos" ? n : g == "sin" ? -n : n, a);
    std::string coef = paren(k.text()) + " * ";
    if (g == "exp") return integralOf(lead + "e^(" + inner + ")", coef + "e^(" + inner + ")");
    if (g == "cos") return integralOf(lead + "cos(" + inner + ")", coef + "sin(" + inner + ")");
    return integralOf(lead + "sin(" + inner + ")", coef + "cos(" + inner + ")");
}

Exercise derivativeExpTrig(SeededRandom& r) {
    int a = r.nonzero(-3, 3), b = r.integer(1, 4), c = r.integer(1, 5);
    std::string g = r.pick(std::vector<std::string>{"sin", "cos"});
    std::string lead = c == 1 ? "" : std::to_string(c) + " * ";
    return derivativeOf(lead + "e^(" + ax(a) + ") * " + g + "(" + ax(b) + ")");
}

Exercise derivativePowerOfTrig(SeededRandom& r) {
    int p = r.integer(2, 5), b = r.integer(1, 4);
    std::string g = r.pick(std::vector<std::string>{"sin", "cos", "tan"});
    int k = r.integer(1, 3);
    std::string xk = k == 1 ? "x" : "x^" + std::to_string(k);
    return derivativeOf(xk + " * (" + g + "(" + ax(b) + "))^" + std::to_string(p));
}

Exercise derivativeLogQuotient(SeededRandom& r) {
    int a = r.integer(1, 5), b = r.integer(1, 9);
    // a and b are positive, so the logarithm's argument is at least 1 for real x, and x^2 + c
    // below has no zero either. The form over x has a pole at 0, which is not among the checker's
    // sample points.
    std::string top = "ln(" + calcPoly({b, 0, a}) + ")";
    if (r.fraction() < 0.5) return derivativeOf(top + " / x");
    int c = r.integer(1, 4);
    return derivativeOf(top + " / (" + calcPoly({c, 0, 1}) + ")");
}

Exercise equationCubic(SeededRandom& r) {
    std::vector<std::int64_t> roots;
    // A repeat is drawn again, so the cubic has three different roots.
    while (roots.size() < 3) {
        int v = r.integer(-5, 5);
        if (std::find(roots.begin(), roots.end(), v) == roots.end()) roots.push_back(v);
    }
    int lead = r.pick({1, 1, 2, -1});
    return equationOf(calcPoly(fromRoots(lead, roots)), "0",
                      {root(roots[0], 1), root(roots[1], 1), root(roots[2], 1)});
}

Exercise equationFractionRoots(SeededRandom& r) {
    int a = r.integer(2, 5), b = r.nonzero(-7, 7), c = r.integer(1, 4), d = r.nonzero(-7, 7);
    // Expands (ax - b)(cx - d), constant first. For a = 2, b = 3, c = 1, d = -4 that is 2x^2 + 5x
    // - 12, with roots 3/2 and -4. If both fractions reduce to the same number, equationOf keeps
    // one.
    std::vector<std::int64_t> coeffs{static_cast<std::int64_t>(b) * d,
                                     -(static_cast<std::int64_t>(a) * d + b * c),
                                     static_cast<std::int64_t>(a) * c};
    return equationOf(calcPoly(coeffs), "0", {root(b, a), root(d, c)});
}

Exercise integralSubstitution(SeededRandom& r) {
    int a = r.integer(1, 6), b = r.integer(1, 9);
    std::string twoA = std::to_string(2 * a);
    std::string inner = calcPoly({b, 0, 1});
    // Both forms carry 2ax, which is a times the derivative of x^2, so substitution leaves a/(k +
    // 1) for the power and a for the exponential. With a = 3, k = 2, 6x(x^2 + b)^2 gives (x^2 +
    // b)^3.
    if (r.fraction() < 0.5) {
        int k = r.integer(2, 5);
        return integralOf(twoA + "x * (" + inner + ")^" + std::to_string(k),
                          paren(root(a, k + 1).text()) + " * (" + inner + ")^" + std::to_string(k + 1));
    }
    return integralOf(twoA + "x * e^(x^2)", std::to_string(a) + " * e^(x^2)");
}

Exercise integralParts(SeededRandom& r) {
    int a = r.nonzero(-3, 3);
    std::string g = r.pick(std::vector<std::string>{"exp", "cos", "sin"});
    std::string inner = ax(a);
    // Integration by parts puts 1/a on the term with x and 1/a^2 on the other. The brackets keep a
    // negative fraction such as (-1/2) in one piece inside the text.
    std::string inv = paren(root(1, a).text()), inv2 = paren(root(1, a * a).text());
    std::string minusInv = paren(root(-1, a).text());
    if (g == "exp")
        return integralOf("x * e^(" + inner + ")",
                          inv + " * x * e^(" + inner + ") - " + inv2 + " * e^(" + inner + ")");
    if (g == "cos")
        return integralOf("x * cos(" + inner + ")",
                          inv + " * x * sin(" + inner + ") + " + inv2 + " * cos(" + inner + ")");
    return integralOf("x * sin(" + inner + ")",
                      minusInv + " * x * cos(" + inner + ") + " + inv2 + " * sin(" + inner + ")");
}

} // namespace

const std::vector<Template>& drillTemplates() {
    // Built once, on the first call, so the returned reference stays valid. The topic strings
    // steer checkAnswer: "equation" goes to the number check, "derivative" has its target
    // differentiated, and "integral" takes the remaining path.
    static const std::vector<Template> list = {
        {"derivative-polynomial", "basic", "derivative", 0, derivativePolynomial},
        {"derivative-product", "basic", "derivative", 0, derivativeProduct},
        {"derivative-chain", "basic", "derivative", 0, derivativeChain},
        {"derivative-quotient", "basic", "derivative", 0, derivativeQuotient},
        {"equation-linear", "basic", "equation", 0, equationLinear},
        {"equation-quadratic", "basic", "equation", 0, equationQuadratic},
        {"integral-polynomial", "basic", "integral", 0, integralPolynomial},
        {"integral-basic", "basic", "integral", 0, integralBasic},
        {"derivative-exp-trig", "advanced", "derivative", 0, derivativeExpTrig},
        {"derivative-power-of-trig", "advanced", "derivative", 0, derivativePowerOfTrig},
        {"derivative-log-quotient", "advanced", "derivative", 0, derivativeLogQuotient},
        {"equation-cubic", "advanced", "equation", 0, equationCubic},
        {"equation-fraction-roots", "advanced", "equation", 0, equationFractionRoots},
        {"integral-substitution", "advanced", "integral", 0, integralSubstitution},
        {"integral-parts", "advanced", "integral", 0, integralParts},
    };
    return list;
}

} // namespace learn
