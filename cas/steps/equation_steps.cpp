// Both sides are read as polynomials; the difference is solved by the first
// case that fits (linear, common power of x, quadratic, pure power, rational
// root), each case recording what a person would write down.
#include "cas/steps/equation_steps.h"

#include "cas/steps/exact_rational.h"
#include "cas/steps/polynomial.h"
#include "cas/steps/simplify.h"
#include "cas/steps/tree_helpers.h"

#include <utility>

namespace cas::steps {

using namespace engine;

std::string_view equationRuleName(EquationRule rule) {
    switch (rule) {
    case EquationRule::Given: return "given";
    case EquationRule::Collect: return "collect";
    case EquationRule::Isolate: return "isolate";
    case EquationRule::Divide: return "divide";
    case EquationRule::Identity: return "identity";
    case EquationRule::Contradiction: return "contradiction";
    case EquationRule::FactorOut: return "factorOut";
    case EquationRule::ZeroProduct: return "zeroProduct";
    case EquationRule::SquareRoot: return "squareRoot";
    case EquationRule::NthRoot: return "nthRoot";
    case EquationRule::Formula: return "formula";
    case EquationRule::Discriminant: return "discriminant";
    case EquationRule::FormulaValues: return "formulaValues";
    case EquationRule::NoReal: return "noReal";
    case EquationRule::ComplexRoots: return "complexRoots";
    case EquationRule::Factor: return "factor";
    case EquationRule::RationalRoot: return "rationalRoot";
    case EquationRule::Solutions: return "solutions";
    case EquationRule::Unsolved: return "unsolved";
    }
    return "unsolved";
}

namespace {

const ExactRational kOne = ExactRational::make(1);

// k * sqrt(m) written as a person would: 3, sqrt(2), 2sqrt(2), sqrt(2)/2.
NodePtr radicalTerm(const ExactRational& k, std::int64_t m) {
    if (m == 1) return k.toTree();
    NodePtr root = call("sqrt", makeNum(static_cast<double>(m)));
    if (k == kOne) return root;
    if (k.isInteger()) return mul(k.toTree(), root);
    // A numerator of 1 is dropped from the product: k = 3/2 with m = 5 gives 3*sqrt(5) over 2, but
    // k = 1/2 gives sqrt(5) over 2.
    NodePtr top = k.num() == 1 ? root : mul(makeNum(static_cast<double>(k.num())), root);
    return div(top, makeNum(static_cast<double>(k.den())));
}

// centre -+ k*sqrt(m) (times i when imaginary), the smaller sign first.
NodeList rootPair(const ExactRational& centre, const ExactRational& k, std::int64_t m, bool imaginary) {
    NodePtr term = radicalTerm(k, m);
    if (imaginary) term = simplify(mul(term, name("i")));
    // A zero centre is left out, so the pair reads -sqrt(2), sqrt(2) and not 0 - sqrt(2), 0 +
    // sqrt(2).
    if (centre.isZero()) return {neg(term), term};
    return {sub(centre.toTree(), term), add(centre.toTree(), term)};
}

// Keeps the order of first appearance and compares whole trees. Rational roots match reliably
// because a reduced fraction always gives the same tree, so a root met again after deflation is
// listed once.
void appendNew(NodeList& roots, const NodeList& more) {
    for (const NodePtr& r : more) {
        bool seen = false;
        for (const NodePtr& have : roots) seen = seen || sameTree(have, r);
        if (!seen) roots.push_back(r);
    }
}

// Appends its steps to a vector owned by the caller, which must outlive it. solve calls itself
// through factorOut and deflate on polynomials of lower degree, so it ends. Nothing recorded is
// taken back: a failed attempt keeps the steps it reached.
class Solver {
public:
    Solver(std::string_view x, bool complex, std::vector<EquationStep>& steps)
        : m_x(x), m_complex(complex), m_steps(steps) {}

    NodePtr var() const { return name(m_x); }

    void record(EquationRule rule, NodeList eqs = {}, NodePtr value = nullptr,
                std::optional<std::string> tex = std::nullopt) {
        m_steps.push_back(EquationStep{rule, std::move(eqs), std::move(value), std::move(tex)});
    }

    // Roots of p (degree >= 1), or nothing when this solver can't find them all.
    std::optional<NodeList> solve(const Polynomial& p) {
        // Coefficients are indexed by power, so p[1] belongs to x. A degree of at least 1 means
        // some coefficient is nonzero, which is what stops the search for k below.
        const int n = degree(p);
        // Returns the root without recording a step: 2x - 3 gives 3/2. This serves factors left
        // over from a larger polynomial; solveSteps handles a linear equation itself.
        if (n == 1) return NodeList{(p[0].neg() / p[1]).toTree()};
        std::size_t k = 0;
        while (p[k].isZero()) ++k;
        // For x^3 - 4x the lowest nonzero power is 1, so x is taken out and x^2 - 4 remains. After
        // this line the constant term is known to be nonzero, and nthRoot relies on that.
        if (k > 0) return factorOut(p, k);
        if (n == 2) return quadratic(p[2], p[1], p[0]);
        bool pure = true;
        for (int i = 1; i < n; ++i) pure = pure && p[static_cast<std::size_t>(i)].isZero();
        if (pure) return nthRoot(p, n);
        if (auto s = rationalRoot(p)) return deflate(p, *s);
        // Recorded once, by the innermost call. The callers above only pass the empty optional on,
        // because a partial list must not look like the full set of roots.
        record(EquationRule::Unsolved);
        return std::nullopt;
    }

private:
    std::optional<NodeList> factorOut(const Polynomial& p, std::size_t k) {
        // Dropping the first k coefficients divides p by x^k.
        Polynomial rest(p.begin() + static_cast<std::ptrdiff_t>(k), p.end());
        // c*x^k = 0 needs no factoring: its only root is 0.
        if (degree(rest) <= 0) return NodeList{makeNum(0)};
        NodePtr s = k == 1 ? var() : pow(var(), makeNum(static_cast<double>(k)));
        NodePtr restTree = toTree(rest, m_x);
        record(EquationRule::FactorOut, {equation(mul(s, restTree), makeNum(0))}, s);
        record(EquationRule::ZeroProduct, {equation(s, makeNum(0)), equation(restTree, makeNum(0))});
        auto more = solve(rest);
        if (!more) return std::nullopt;
        NodeList roots{makeNum(0)};
        appendNew(roots, *more);
        return roots;
    }

    std::optional<NodeList> quadratic(const ExactRational& a, const ExactRational& b,
                                      const ExactRational& c) {
        NodePtr x = var();
        if (b.isZero()) {
            ExactRational t = c.neg() / a;
            record(EquationRule::SquareRoot, {equation(pow(x, makeNum(2)), t.toTree())});
            if (t.isZero()) return NodeList{makeNum(0)};
            if (t.isNegative() && !m_complex) {
                record(EquationRule::NoReal);
                // An empty list means solved with no real roots; an empty optional would mean
                // unsolved.
                return NodeList{};
            }
            // The root of |t| is split into c*sqrt(m): t = 8 gives -2sqrt(2) and 2sqrt(2). The
            // sign of t travels separately and decides whether i is added.
            SquareRootParts parts = squareRootParts(t.abs());
            return rootPair(ExactRational(), parts.c, parts.m, t.isNegative());
        }
        const ExactRational d = b * b - ExactRational::make(4) * a * c;
        const ExactRational twoA = ExactRational::make(2) * a;
        if (!d.isNegative()) {
            SquareRootParts parts = squareRootParts(d);
            // When the discriminant has a rational root, factors are shown in place of the
            // formula. For 2x^2 + 3x - 2, d = 9 + 16 = 25, so the roots are (-3 - 5)/4 = -2 and
            // (-3 + 5)/4 = 1/2.
            if (parts.m == 1) return factored(a, (b.neg() - parts.c) / twoA, (b.neg() + parts.c) / twoA);
        }
        const std::string v = m_x;
        record(EquationRule::Formula, {}, nullptr, v + "=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}");
        record(EquationRule::Discriminant, {}, d.toTree());
        if (d.isNegative() && !m_complex) {
            record(EquationRule::NoReal, {}, d.toTree());
            return NodeList{};
        }
        record(EquationRule::FormulaValues, {}, nullptr,
               v + "=\\frac{" + b.neg().toTex() + "\\pm\\sqrt{" + d.toTex() + "}}{" + twoA.toTex() + "}");
        SquareRootParts parts = squareRootParts(d.abs());
        // Dividing by |2a| keeps a negative a from flipping the sign of the radical, so the
        // smaller root stays first. For x^2 - 2x - 1, d = 8 = (2sqrt(2))^2, the centre is 1 and k
        // = 2/2 = 1, giving 1 - sqrt(2) and 1 + sqrt(2).
        NodeList roots = rootPair(b.neg() / twoA, parts.c / twoA.abs(), parts.m, d.isNegative());
        if (d.isNegative()) record(EquationRule::ComplexRoots);
        return roots;
    }

    // a(x - r1)(x - r2) written with whole-number factors (q x - p).
    std::optional<NodeList> factored(const ExactRational& a, const ExactRational& r1,
                                     const ExactRational& r2) {
        // A root p/q becomes q*x - p, so 1/2 gives 2x - 1 and -2 gives x + 2.
        auto factorOf = [&](const ExactRational& r) {
            return toTree(Polynomial{ExactRational::make(r.num()).neg(), ExactRational::make(r.den())}, m_x);
        };
        const bool twice = r1 == r2;
        NodePtr f1 = factorOf(r1), f2 = factorOf(r2);
        ExactRational q1 = ExactRational::make(r1.den()), q2 = ExactRational::make(r2.den());
        // Clearing the denominators multiplied the factors by q1*q2, so a is divided by the same
        // amount. For 2x^2 + 3x - 2 with roots -2 and 1/2, lead = 2/(1*2) = 1 and the product is
        // (x + 2)(2x - 1). For 4x^2 - 4x + 1, lead = 4/(2*2) = 1 and the square is (2x - 1)^2.
        ExactRational lead = twice ? a / (q1 * q1) : a / (q1 * q2);
        NodePtr product = twice ? pow(f1, makeNum(2)) : f2;
        ExactRational size = lead.abs();
        NodePtr left = size == kOne ? f1 : mul(size.toTree(), f1);
        if (!twice) product = mul(left, f2);
        else product = size == kOne ? product : mul(size.toTree(), product);
        // The sign goes in front of the whole product; size above holds only the magnitude.
        if (lead.isNegative()) product = neg(product);
        record(EquationRule::Factor, {equation(product, makeNum(0))});
        if (twice) return NodeList{r1.toTree()};
        record(EquationRule::ZeroProduct, {equation(f1, makeNum(0)), equation(f2, makeNum(0))});
        return NodeList{r1.toTree(), r2.toTree()};
    }

    std::optional<NodeList> nthRoot(const Polynomial& p, int n) {
        // Rewrites p as x^n = t: 2x^3 - 16 = 0 gives t = 8. solve has already taken out powers of
        // x, so t is not zero.
        const ExactRational t = p[0].neg() / p[static_cast<std::size_t>(n)];
        record(EquationRule::NthRoot, {equation(pow(var(), makeNum(n)), t.toTree())}, makeNum(n));
        const bool even = n % 2 == 0;
        if (m_complex) return std::nullopt; // the real roots alone would not be all of them
        if (even && t.isNegative()) return NodeList{};
        NodePtr root;
        // An exact root is preferred, so x^4 = 16 gives -2 and 2. Otherwise a cube root is written
        // with cbrt, even for negative t, and a higher odd root of a negative number has its sign
        // moved outside: x^5 = -2 gives -(2^(1/5)), which keeps the base of the fractional power
        // positive.
        if (auto exact = exactRootValue(t, n)) root = exact->toTree();
        else if (n == 3) root = call("cbrt", t.toTree());
        else if (t.isNegative()) root = neg(pow(t.abs().toTree(), div(makeNum(1), makeNum(n))));
        else root = pow(t.toTree(), div(makeNum(1), makeNum(n)));
        if (even) return NodeList{simplify(neg(root)), root};
        return NodeList{root};
    }

    std::optional<NodeList> deflate(const Polynomial& p, const ExactRational& s) {
        // Dividing by x - s lowers the degree by one. With s = 1, x^3 - 6x^2 + 11x - 6 leaves x^2
        // - 5x + 6, whose roots 2 and 3 are then appended. s may be a root of the quotient too,
        // hence appendNew.
        Polynomial q = divideByRoot(p, s);
        NodePtr factor = simplify(sub(var(), s.toTree()));
        record(EquationRule::RationalRoot, {equation(mul(factor, toTree(q, m_x)), makeNum(0))}, s.toTree());
        auto more = solve(q);
        if (!more) return std::nullopt;
        NodeList roots{s.toTree()};
        appendNew(roots, *more);
        return roots;
    }

    std::string m_x;
    bool m_complex;
    std::vector<EquationStep>& m_steps;
};

} // namespace

// The solver writes straight into out.steps, so every exit returns what was recorded up to that
// point, starting with the equation as given.
EquationResult solveSteps(const NodePtr& left, const NodePtr& right, std::string_view x, bool complex) {
    EquationResult out;
    Solver solver(x, complex, out.steps);
    solver.record(EquationRule::Given, {equation(left, right)});
    auto lp = fromTree(left, x);
    auto rp = fromTree(right, x);
    if (!lp || !rp) {
        solver.record(EquationRule::Unsolved);
        return out;
    }
    const Polynomial p = subtract(*lp, *rp);
    const int n = degree(p);
    auto solutionsStep = [&](const NodeList& roots) {
        NodeList eqs;
        for (const NodePtr& r : roots) eqs.push_back(equation(solver.var(), r));
        solver.record(EquationRule::Solutions, std::move(eqs));
    };
    if (n <= 0) {
        solver.record(EquationRule::Collect, {equation(toTree(p, x), makeNum(0))});
        // A negative degree marks the zero polynomial: x + 1 = x + 1 leaves 0 = 0 and every number
        // solves it, while x + 1 = x leaves 1 = 0 and none does. The solution list is empty in
        // both cases, so callers must read the all flag first.
        out.all = n < 0;
        solver.record(out.all ? EquationRule::Identity : EquationRule::Contradiction);
        out.solutions = NodeList{};
        return out;
    }
    if (n == 1) {
        const ExactRational e = p[1];
        const ExactRational t = p[0].neg();
        // True when the equation already reads e*x = constant, where Isolate would only repeat it.
        // 3x = 6 goes straight to Divide; 3x + 1 = 7 first records 3x = 6, then x = 2.
        const bool shaped = degree(*rp) <= 0 && degree(*lp) == 1 && (*lp)[0].isZero();
        if (!shaped)
            solver.record(EquationRule::Isolate,
                          {equation(toTree(Polynomial{ExactRational(), e}, x), t.toTree())});
        const ExactRational r = t / e;
        if (!(e == ExactRational::make(1)))
            solver.record(EquationRule::Divide, {equation(solver.var(), r.toTree())}, e.toTree());
        out.solutions = NodeList{r.toTree()};
        solutionsStep(*out.solutions);
        return out;
    }
    // With zero on the right the equation is already in collected form, so no Collect step is
    // added.
    if (degree(*rp) >= 0) solver.record(EquationRule::Collect, {equation(toTree(p, x), makeNum(0))});
    out.solutions = solver.solve(p);
    if (!out.solutions) {
        // solve may give up without saying so, as nthRoot does in complex mode; the check avoids a
        // second Unsolved. back() is valid because Given is always recorded.
        if (out.steps.back().rule != EquationRule::Unsolved) solver.record(EquationRule::Unsolved);
    } else if (!out.solutions->empty()) {
        solutionsStep(*out.solutions);
    }
    return out;
}

} // namespace cas::steps
