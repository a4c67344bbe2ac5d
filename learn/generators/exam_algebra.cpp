// The algebra unit: exponents and logarithms, trigonometric functions,
// sequences and sums.
#include "learn/generators/exam_builder.h"
#include "learn/generators/exam_templates.h"

#include <cstdlib>
#include <numeric>

namespace learn {

namespace {

std::string rootTex(int r, const std::string& body) {
    return r == 2 ? "\\sqrt{" + body + "}" : "\\sqrt[" + I(r) + "]{" + body + "}";
}

// Built backwards from the answer t^n: the root contributes the exponent i/r and the second factor
// a/r, and a = nr - i makes them add up to n. With t = 2, n = 3, r = 2, i = 1, a is 5, so the
// square root of 2 times 2^(5/2) is 8.
Exercise examExponent(SeededRandom& g) {
    int t = g.pick({2, 3});
    int n = g.integer(1, t == 2 ? 5 : 3);
    int r = g.pick({2, 3, 4});
    // i stops at nr - 1, so a is at least 1 and the second factor does not shrink to t^0.
    int i = g.integer(1, n * r - 1);
    int a = n * r - i;
    std::int64_t v = ipow(t, n);
    std::string expr =
        rootTex(r, I(t) + "^{" + I(i) + "}") + " \\times " + I(t) + "^{" + fraction(a, r) + "}";
    std::string asPower = rootTex(r, I(t) + "^{" + I(i) + "}") + " = " + I(t) + "^{" + fraction(i, r) + "}";
    std::string sum = fraction(i, r) + " + " + fraction(a, r) + " = " + I(n);
    std::string last = I(t) + "^{" + I(n) + "} = " + I(v);
    return examExercise(static_cast<double>(v), "Find the value of " + M(expr) + ".",
                        M(expr) + "의 값을 구하시오.",
                        {"Write the root as a power: " + M(asPower) + ".",
                         "Add the exponents: " + M(sum) + ".", "So the value is " + M(last) + "."},
                        {"거듭제곱근을 지수로 나타내면 " + M(asPower) + "이다.",
                         "지수끼리 더하면 " + M(sum) + "이다.", "따라서 구하는 값은 " + M(last) + "이다."});
}

// The factor n cancels between the two logarithms: (n t^i)(t^(r - i) / n) = t^r. With t = 2, n =
// 3, i = 2, r = 4 the question is log2 12 + log2 (4/3), which is log2 16 = 4.
Exercise examLog(SeededRandom& g) {
    int t = g.pick({2, 3});
    // None of these n is a multiple of t, so neither logarithm is a whole number by itself, and
    // o/n, printed as it stands, is in lowest terms. A new value has to keep that.
    int n = t == 2 ? g.pick({3, 5, 7}) : g.pick({2, 5, 7});
    int i = g.integer(1, 3);
    int r = g.integer(i + 1, i + 3);
    std::int64_t a = n * ipow(t, i), o = ipow(t, r - i);
    std::string expr =
        "\\log_{" + I(t) + "} " + I(a) + " + \\log_{" + I(t) + "} \\frac{" + I(o) + "}{" + I(n) + "}";
    std::string merged = "\\log_{" + I(t) + "} \\left(" + I(a) + " \\times \\frac{" + I(o) + "}{" + I(n) +
                         "}\\right) = \\log_{" + I(t) + "} " + I(ipow(t, r));
    std::string last = "\\log_{" + I(t) + "} " + I(t) + "^{" + I(r) + "} = " + I(r);
    return examExercise(
        r, "Find the value of " + M(expr) + ".", M(expr) + "의 값을 구하시오.",
        {"Combine the logarithms: " + M(merged) + ".", "So the value is " + M(last) + "."},
        {"로그의 성질에 의하여 " + M(merged) + "이다.", "따라서 구하는 값은 " + M(last) + "이다."});
}

// The first term and the difference are drawn, then two facts are computed from them. For a1 = 3,
// d = 2, i = 2, j = 4, o = 6 they are a2 + a4 = 14 and a6 = 13, which lead back to 3 and 2.
Exercise examArithmetic(SeededRandom& g) {
    int a1 = g.integer(1, 10), d = g.integer(1, 6);
    // The ranges do not overlap, so i < j < o < s. The two equations also stay independent:
    // doubling the second puts at least 10 in front of d, while the first has i + j - 2, at most
    // 6.
    int i = g.integer(2, 3), j = g.integer(4, 5), o = g.integer(6, 8), s = g.integer(9, 15);
    auto term = [&](int k) { return a1 + (k - 1) * d; };
    int x = term(i) + term(j), y = term(o), v = term(s);
    std::string given = "a_{" + I(i) + "} + a_{" + I(j) + "} = " + I(x);
    std::string eq1 = "2a + " + I(i + j - 2) + "d = " + I(x), eq2 = "a + " + I(o - 1) + "d = " + I(y);
    std::string last = "a_{" + I(s) + "} = " + I(a1) + " + " + I(s - 1) + " \\times " + I(d) + " = " + I(v);
    return examExercise(
        v,
        "In an arithmetic sequence " + M("\\{a_n\\}") + ", " + M(given) + " and " +
            M("a_{" + I(o) + "} = " + I(y)) + ". Find " + M("a_{" + I(s) + "}") + ".",
        "등차수열 " + M("\\{a_n\\}") + "에 대하여 " + M(given) + ", " + M("a_{" + I(o) + "} = " + I(y)) +
            "일 때, " + M("a_{" + I(s) + "}") + "의 값을 구하시오.",
        {"Let the first term be " + M("a") + " and the common difference " + M("d") + ": " + M(eq1) +
             " and " + M(eq2) + ".",
         "Solving, " + M("a = " + I(a1)) + " and " + M("d = " + I(d)) + ".", "So " + M(last) + "."},
        {"첫째항을 " + M("a") + ", 공차를 " + M("d") + "라 하면 " + M(eq1) + ", " + M(eq2) + "이다.",
         "두 식을 연립하면 " + M("a = " + I(a1)) + ", " + M("d = " + I(d)) + "이다.",
         "따라서 " + M(last) + "이다."});
}

// The ratio a6/a4 gives only r^2, so the condition that all terms are positive is what picks r = t
// over r = -t. With a1 = 2 and t = 3 the answer is 6 × 27 = 162; the other sign would give -162.
Exercise examGeometric(SeededRandom& g) {
    int a1 = g.integer(1, 5), t = g.integer(2, 3);
    std::int64_t a2 = a1 * t, v = a1 * ipow(t, 4);
    std::string ratio = "\\frac{a_6}{a_4} = " + I(t * t);
    std::string r1 = "\\frac{a_6}{a_4} = r^{2} = " + I(t * t),
                last = "a_5 = a_2 r^{3} = " + I(a2) + " \\times " + I(ipow(t, 3)) + " = " + I(v);
    return examExercise(
        static_cast<double>(v),
        "For a geometric sequence " + M("\\{a_n\\}") + " whose terms are all positive, " +
            M("a_2 = " + I(a2)) + " and " + M(ratio) + ". Find " + M("a_5") + ".",
        "모든 항이 양수인 등비수열 " + M("\\{a_n\\}") + "에 대하여 " + M("a_2 = " + I(a2)) + ", " + M(ratio) +
            "일 때, " + M("a_5") + "의 값을 구하시오.",
        {"With common ratio " + M("r > 0") + ", " + M(r1) + ", so " + M("r = " + I(t)) + ".",
         "So " + M(last) + "."},
        {"공비를 " + M("r\\,(r > 0)") + "라 하면 " + M(r1) + "이므로 " + M("r = " + I(t)) + "이다.",
         "따라서 " + M(last) + "이다."});
}

// Two forms share the closed sums of k and k^2. For t = 5, s1 is 15 and s2 is 55, so n = 2 gives
// 55 + 30 = 85 with squares; without them, and with o = 4, it gives 30 + 20 = 50.
Exercise examSigma(SeededRandom& g) {
    bool squares = g.fraction() < 0.5;
    int t = g.integer(5, 10), n = g.integer(1, 5), o = g.integer(1, 9);
    // Both divisions are exact: t(t + 1) is even, and t(t + 1)(2t + 1) is a multiple of 6.
    std::int64_t s1 = t * (t + 1) / 2, s2 = t * (t + 1) * (2 * t + 1) / 6;
    std::string nk = n == 1 ? "k" : I(n) + "k";
    std::string body = squares ? "k^{2} + " + nk : nk + " + " + I(o);
    std::int64_t v = squares ? s2 + n * s1 : n * s1 + o * t;
    std::string sum = "\\sum_{k=1}^{" + I(t) + "} (" + body + ")";
    std::string facts = "\\sum_{k=1}^{" + I(t) + "} k = " + I(s1) +
                        (squares ? ", \\quad \\sum_{k=1}^{" + I(t) + "} k^{2} = " + I(s2) : "");
    std::string last =
        squares ? sum + " = " + I(s2) + " + " + I(n) + " \\times " + I(s1) + " = " + I(v)
                : sum + " = " + I(n) + " \\times " + I(s1) + " + " + I(o) + " \\times " + I(t) + " = " + I(v);
    return examExercise(static_cast<double>(v), "Find the value of " + M(sum) + ".",
                        M(sum) + "의 값을 구하시오.", {"Use " + M(facts) + ".", "So " + M(last) + "."},
                        {M(facts) + "이므로", M(last) + "이다."});
}

// A right triangle with a^2 + b^2 = c^2: examTrig reads a/c as the size of the sine and b/c as
// that of the cosine. An entry that broke this would make the printed cos^2 step false.
struct Triple {
    int a, b, c;
};

// Anything other than 2 and 3 is shown as the fourth quadrant, so examTrig must not draw the
// first.
const char* quadrantTex(int q) {
    return q == 2   ? "\\frac{\\pi}{2} < \\theta < \\pi"
           : q == 3 ? "\\pi < \\theta < \\frac{3}{2}\\pi"
                    : "\\frac{3}{2}\\pi < \\theta < 2\\pi";
}

Exercise examTrig(SeededRandom& g) {
    static const std::vector<Triple> triples = {{3, 4, 5},   {4, 3, 5},   {5, 12, 13},
                                                {12, 5, 13}, {8, 15, 17}, {7, 24, 25}};
    int q = g.pick({2, 3, 4});
    Triple tr = g.pick(triples);
    bool tangent = g.fraction() < 0.5;
    // Of the quadrants drawn, the sine is positive only in 2 and the cosine only in 4. For q = 3
    // and the triple 3, 4, 5 both are negative: sin = -3/5, cos = -4/5 and tan = 3/4.
    int sinSign = q == 2 ? 1 : -1, cosSign = q == 4 ? 1 : -1;
    std::string sinTex = fraction(sinSign * tr.a, tr.c), cosTex = fraction(cosSign * tr.b, tr.c);
    std::string tanTex = fraction(sinSign * cosSign * tr.a, tr.b);
    // The question multiplies the ratio by its own denominator, so the answer is whole. For 3, 4,
    // 5 in quadrant 3, 4 tan gives 3 and 5 cos gives -4.
    int v = tangent ? sinSign * cosSign * tr.a : cosSign * tr.b;
    std::string asked = tangent ? I(tr.b) + "\\tan\\theta" : I(tr.c) + "\\cos\\theta";
    std::string cos2 =
        "\\cos^{2}\\theta = 1 - \\sin^{2}\\theta = \\frac{" + I(tr.b * tr.b) + "}{" + I(tr.c * tr.c) + "}";
    std::string sign = std::string(cosSign > 0 ? "\\cos\\theta > 0" : "\\cos\\theta < 0");
    std::vector<std::string> en = {"Here " + M(cos2) + ", and in this quadrant " + M(sign) + ", so " +
                                   M("\\cos\\theta = " + cosTex) + "."};
    std::vector<std::string> ko = {M(cos2) + "이고, 주어진 범위에서 " + M(sign) + "이므로 " +
                                   M("\\cos\\theta = " + cosTex) + "이다."};
    // The tangent needs one step more, added to both lists so that the two languages keep the same
    // steps in the same order.
    if (tangent) {
        en.push_back("Then " + M("\\tan\\theta = \\frac{\\sin\\theta}{\\cos\\theta} = " + tanTex) + ".");
        ko.push_back("이때 " + M("\\tan\\theta = \\frac{\\sin\\theta}{\\cos\\theta} = " + tanTex) + "이다.");
    }
    en.push_back("So " + M(asked + " = " + I(v)) + ".");
    ko.push_back("따라서 " + M(asked + " = " + I(v)) + "이다.");
    return examExercise(v,
                        "For " + M(quadrantTex(q)) + " with " + M("\\sin\\theta = " + sinTex) +
                            ", find the value of " + M(asked) + ".",
                        M(quadrantTex(q)) + "인 " + M("\\theta") + "에 대하여 " +
                            M("\\sin\\theta = " + sinTex) + "일 때, " + M(asked) + "의 값을 구하시오.",
                        en, ko);
}

// t and n are the two logarithms themselves, and their sum and difference determine them. For t =
// 3, n = 1 the question gives 4 and 2, so a = 8, b = 2 and the answer is 10.
Exercise examLogPair(SeededRandom& g) {
    // n stays below t, so the printed difference is positive; n = 0 is allowed and makes b = 1.
    int t = g.integer(1, 6), n = g.integer(0, t - 1);
    std::int64_t a = ipow(2, t), b = ipow(2, n);
    std::string e1 = "\\log_{2} a + \\log_{2} b = " + I(t + n),
                e2 = "\\log_{2} a - \\log_{2} b = " + I(t - n);
    std::string last = "a + b = " + I(a) + " + " + I(b) + " = " + I(a + b);
    return examExercise(
        static_cast<double>(a + b),
        "Positive numbers " + M("a") + " and " + M("b") + " satisfy " + M(e1) + " and " + M(e2) + ". Find " +
            M("a + b") + ".",
        "두 양수 " + M("a") + ", " + M("b") + "가 " + M(e1) + ", " + M(e2) + "를 만족시킬 때, " + M("a + b") +
            "의 값을 구하시오.",
        {"Adding and subtracting, " + M("\\log_{2} a = " + I(t)) + " and " + M("\\log_{2} b = " + I(n)) + ".",
         "So " + M("a = " + I(a)) + ", " + M("b = " + I(b)) + " and " + M(last) + "."},
        {"두 식을 더하고 빼면 " + M("\\log_{2} a = " + I(t)) + ", " + M("\\log_{2} b = " + I(n)) + "이다.",
         "즉 " + M("a = " + I(a)) + ", " + M("b = " + I(b)) + "이므로 " + M(last) + "이다."});
}

// The asymptote fixes b alone, then the point fixes a. The point sits k to the right of a, where
// the power is 2^k: a = 2, b = 3, k = 2 give (4, 7), and 7 - 3 = 2^(4 - a) leads back to a = 2.
Exercise examExpGraph(SeededRandom& g) {
    int a = g.integer(1, 5), b = g.integer(1, 5), k = g.integer(1, 3);
    int px = a + k;
    std::int64_t py = ipow(2, k) + b;
    std::string fn = "y = 2^{x - a} + b";
    std::string pt = "(" + I(px) + ", " + I(py) + ")";
    std::string eq = I(py) + " = 2^{" + I(px) + " - a} + " + I(b);
    return examExercise(
        a + b,
        "The graph of " + M(fn) + " (a and b constants) has the asymptote " + M("y = " + I(b)) +
            " and passes through the point " + M(pt) + ". Find " + M("a + b") + ".",
        "함수 " + M(fn) + "의 그래프의 점근선이 직선 " + M("y = " + I(b)) + "이고, 이 그래프가 점 " + M(pt) +
            "를 지날 때, " + M("a + b") + "의 값을 구하시오. (단, " + M("a") + ", " + M("b") +
            "는 상수이다.)",
        {"The asymptote of " + M(fn) + " is " + M("y = b") + ", so " + M("b = " + I(b)) + ".",
         "Then " + M(eq) + ", so " + M("2^{" + I(px) + " - a} = " + I(ipow(2, k))) + " and " +
             M("a = " + I(a)) + ".",
         "So " + M("a + b = " + I(a + b)) + "."},
        {"함수 " + M(fn) + "의 그래프의 점근선은 " + M("y = b") + "이므로 " + M("b = " + I(b)) + "이다.",
         M(eq) + "에서 " + M("2^{" + I(px) + " - a} = " + I(ipow(2, k))) + "이므로 " + M("a = " + I(a)) +
             "이다.",
         "따라서 " + M("a + b = " + I(a + b)) + "이다."});
}

// Here the vertical asymptote x = -a fixes a and the point fixes b. px is chosen so that px + a =
// 2^k, which makes the logarithm the whole number k. For a = 3, b = 1, k = 2 the point is (1, 3).
Exercise examLogGraph(SeededRandom& g) {
    int a = g.integer(1, 5), b = g.integer(1, 5), k = g.integer(1, 3);
    // px may be zero or negative, as with a = 5 and k = 1, where it is -3; the logarithm's
    // argument is still 2.
    std::int64_t px = ipow(2, k) - a;
    int py = k + b;
    std::string fn = "y = \\log_{2}(x + a) + b";
    std::string pt = "(" + I(px) + ", " + I(py) + ")";
    std::string eq = I(py) + " = \\log_{2}(" + I(px) + " + " + I(a) + ") + b";
    return examExercise(
        a + b,
        "The graph of " + M(fn) + " (a and b constants) has the asymptote " + M("x = " + I(-a)) +
            " and passes through the point " + M(pt) + ". Find " + M("a + b") + ".",
        "함수 " + M(fn) + "의 그래프의 점근선이 직선 " + M("x = " + I(-a)) + "이고, 이 그래프가 점 " + M(pt) +
            "를 지날 때, " + M("a + b") + "의 값을 구하시오. (단, " + M("a") + ", " + M("b") +
            "는 상수이다.)",
        {"The asymptote of " + M(fn) + " is " + M("x = -a") + ", so " + M("a = " + I(a)) + ".",
         "Then " + M(eq) + ", so " + M("b = " + I(py) + " - " + I(k) + " = " + I(b)) + ".",
         "So " + M("a + b = " + I(a + b)) + "."},
        {"함수 " + M(fn) + "의 그래프의 점근선은 " + M("x = -a") + "이므로 " + M("a = " + I(a)) + "이다.",
         M(eq) + "에서 " + M("b = " + I(py) + " - " + I(k) + " = " + I(b)) + "이다.",
         "따라서 " + M("a + b = " + I(a + b)) + "이다."});
}

// A quadratic in X = 2^x with the roots 2^t and 2^n, so s is their sum and p their product. For t
// = 1, n = 3 it is X^2 - 10X + 16 = 0, giving X = 2 or 8, x = 1 or 3 and the answer 4.
Exercise examExpEquation(SeededRandom& g) {
    // n starts above t, so there are two different solutions to add; a double root would count
    // once.
    int t = g.integer(1, 4), n = g.integer(t + 1, 6);
    std::int64_t s = ipow(2, t) + ipow(2, n), p = ipow(2, t + n);
    std::string eq = "4^{x} - " + I(s) + " \\times 2^{x} + " + I(p) + " = 0";
    std::string factored = "(2^{x} - " + I(ipow(2, t)) + ")(2^{x} - " + I(ipow(2, n)) + ") = 0";
    return examExercise(
        t + n, "Find the sum of all real solutions of " + M(eq) + ".",
        "방정식 " + M(eq) + "의 모든 실근의 합을 구하시오.",
        {"With " + M("X = 2^{x} > 0") + " the equation factors as " + M(factored) + ".",
         "So " + M("x = " + I(t)) + " or " + M("x = " + I(n)) + ", and the sum is " + M(I(t + n)) + "."},
        {M("2^{x} = X\\,(X > 0)") + "로 놓으면 " + M(factored) + "이다.",
         "따라서 " + M("x = " + I(t)) + " 또는 " + M("x = " + I(n)) + "이므로 모든 실근의 합은 " +
             M(I(t + n)) + "이다."});
}

// Undoing the logarithm gives t^r ≤ x - n ≤ t^i, and n is then added back to the bounds. For t =
// 2, r = 1, i = 3, n = -2 that is 0 ≤ x ≤ 6, which holds 7 integers.
Exercise examLogInequality(SeededRandom& g) {
    int t = g.pick({2, 3});
    int n = g.integer(-5, 5), r = g.integer(0, 1);
    int i = g.integer(r + 1, t == 2 ? 5 : 3);
    // The count is hi - lo + 1, in which n cancels. The lower bound t^r is at least 1, so the
    // logarithm's argument is positive on the whole range and no further condition on x is needed.
    std::int64_t lo = ipow(t, r) + n, hi = ipow(t, i) + n, v = ipow(t, i) - ipow(t, r) + 1;
    std::string ineq = I(r) + " \\le \\log_{" + I(t) + "}(" + shifted("x", n) + ") \\le " + I(i);
    std::string opened =
        I(t) + "^{" + I(r) + "} \\le " + shifted("x", n) + " \\le " + I(t) + "^{" + I(i) + "}";
    std::string range = I(lo) + " \\le x \\le " + I(hi);
    return examExercise(
        static_cast<double>(v), "How many integers " + M("x") + " satisfy " + M(ineq) + "?",
        "부등식 " + M(ineq) + "을 만족시키는 정수 " + M("x") + "의 개수를 구하시오.",
        {"The base " + M(I(t)) + " is greater than 1, so the logarithm increases: " + M(opened) + ".",
         "So " + M(range) + ", which holds for " + M(I(v)) + " integers."},
        {"밑 " + M(I(t)) + "이 1보다 크므로 " + M(opened) + "이다.",
         "즉 " + M(range) + "이므로 정수 " + M("x") + "의 개수는 " + M(I(v)) + "이다."});
}

// Writes 2π/b for b from 1 to 4. Any other b would come out as π/2, so a wider draw in
// examTrigGraph needs a new case here.
std::string periodTex(int b) {
    return b == 1 ? "2\\pi" : b == 2 ? "\\pi" : b == 3 ? "\\frac{2}{3}\\pi" : "\\frac{\\pi}{2}";
}

Exercise examTrigGraph(SeededRandom& g) {
    int a = g.integer(1, 5), b = g.integer(1, 4), c = g.integer(-3, 5);
    // With a positive, the sine term swings from -a to a, so a = 2 and c = 1 give a maximum of 3
    // and a minimum of -1. The question has to say that a and b are positive, since flipping both
    // signs leaves the graph unchanged.
    int mx = a + c, mn = c - a;
    std::string fn = "f(x) = a\\sin bx + c";
    return examExercise(
        a + b + c,
        "For positive constants " + M("a") + ", " + M("b") + " and a constant " + M("c") + ", " + M(fn) +
            " has maximum " + M(I(mx)) + ", minimum " + M(I(mn)) + " and period " + M(periodTex(b)) +
            ". Find " + M("a + b + c") + ".",
        "함수 " + M(fn) + "의 최댓값이 " + M(I(mx)) + ", 최솟값이 " + M(I(mn)) + ", 주기가 " +
            M(periodTex(b)) + "일 때, " + M("a + b + c") + "의 값을 구하시오. (단, " + M("a") + ", " +
            M("b") + "는 양수이고 " + M("c") + "는 상수이다.)",
        {"Maximum " + M("a + c = " + I(mx)) + " and minimum " + M("-a + c = " + I(mn)) + ", so " +
             M("a = " + I(a)) + ", " + M("c = " + I(c)) + ".",
         "The period is " + M("\\frac{2\\pi}{b} = " + periodTex(b)) + ", so " + M("b = " + I(b)) + ".",
         "So " + M("a + b + c = " + I(a + b + c)) + "."},
        {"최댓값은 " + M("a + c = " + I(mx)) + ", 최솟값은 " + M("-a + c = " + I(mn)) + "이므로 " +
             M("a = " + I(a)) + ", " + M("c = " + I(c)) + "이다.",
         "주기는 " + M("\\frac{2\\pi}{b} = " + periodTex(b)) + "이므로 " + M("b = " + I(b)) + "이다.",
         "따라서 " + M("a + b + c = " + I(a + b + c)) + "이다."});
}

// sin x = num/den, its solutions in [0, 2π) and their sum in units of π (sumNum/6).
struct SineValue {
    int num, den;
    const char* solutions;
    // For 1/2 the solutions π/6 and 5π/6 add up to 6 sixths; for -1/2, 7π/6 and 11π/6 make 18. The
    // number has to be kept in step with the list beside it.
    int sixths; // the sum of the solutions, in π/6
};

// Multiplies two factors, one per chosen sine value, into a quadratic in sin x. Different values
// of sin x share no solution, so the sum of all solutions is just the two table sums added.
Exercise examTrigEquation(SeededRandom& g) {
    static const std::vector<SineValue> values = {
        {1, 1, "\\frac{\\pi}{2}", 3},
        {-1, 1, "\\frac{3}{2}\\pi", 9},
        {0, 1, "0, \\pi", 6},
        {1, 2, "\\frac{\\pi}{6}, \\frac{5}{6}\\pi", 6},
        {-1, 2, "\\frac{7}{6}\\pi, \\frac{11}{6}\\pi", 18},
    };
    int first = g.integer(0, 4), second = g.integer(0, 3);
    // second is drawn from four places and moved past first, so the two differ without a redraw: 2
    // and 2 become 2 and 3.
    if (second >= first) ++second;
    const SineValue& u = values[static_cast<std::size_t>(std::min(first, second))];
    const SineValue& w = values[static_cast<std::size_t>(std::max(first, second))];
    // (u.den s − u.num)(w.den s − w.num) = A s² + B s + C
    int A = u.den * w.den, B = -(u.den * w.num + w.den * u.num), C = u.num * w.num;
    // For sin x = 1 and sin x = 1/2 the coefficients are A = 2, B = -3, C = 1. A factor of 1 is
    // not written before sin x, and a zero term is left out, such as the middle one for the values
    // 1 and -1.
    std::string eq = (A == 1 ? "" : I(A)) + "\\sin^{2} x";
    if (B != 0)
        eq += std::string(B < 0 ? " - " : " + ") + (std::abs(B) == 1 ? "" : I(std::abs(B))) + "\\sin x";
    if (C != 0) eq += std::string(C < 0 ? " - " : " + ") + I(std::abs(C));
    eq += " = 0";
    auto factor = [](const SineValue& s) {
        std::string lead = s.den == 1 ? "\\sin x" : I(s.den) + "\\sin x";
        return s.num == 0 ? "\\sin x" : "(" + lead + (s.num < 0 ? " + " : " - ") + I(std::abs(s.num)) + ")";
    };
    std::string factored = factor(u) + factor(w) + " = 0";
    int sixths = u.sixths + w.sixths;
    // Dividing by the gcd puts the sum in lowest terms, which p + q depends on. For sin x = -1 and
    // sin x = 0 the total is 9 + 6 = 15 sixths and the gcd 3, so the sum is 5π/2 and the answer 7.
    int gcd = std::gcd(sixths, 6);
    int q = sixths / gcd, p = 6 / gcd;
    std::string sum = fraction(q, p) == "1" ? "\\pi" : fraction(q, p) + "\\pi";
    std::string both =
        "\\sin x = " + fraction(u.num, u.den) + "\\text{ or }\\sin x = " + fraction(w.num, w.den);
    // The Korean text puts its word for "or" between two formulas, so it needs them apart rather
    // than joined in one.
    std::string bothKo[] = {"\\sin x = " + fraction(u.num, u.den), "\\sin x = " + fraction(w.num, w.den)};
    std::string sols = std::string(u.solutions) + ", " + w.solutions;
    return examExercise(
        p + q,
        "For " + M("0 \\le x < 2\\pi") + ", the sum of all solutions of " + M(eq) + " is " +
            M("\\frac{q}{p}\\pi") + ". " + kCoprimeClosingEn,
        M("0 \\le x < 2\\pi") + "일 때, 방정식 " + M(eq) + "의 모든 해의 합이 " + M("\\frac{q}{p}\\pi") +
            "일 때, " + kCoprimeClosingKo,
        {"Factor: " + M(factored) + ", so " + M(both) + ".", "The solutions are " + M(sols) + ".",
         "Their sum is " + M(sum) + ", so " + M("p + q = " + I(p) + " + " + I(q) + " = " + I(p + q)) + "."},
        {"인수분해하면 " + M(factored) + "이므로 " + M(bothKo[0]) + " 또는 " + M(bothKo[1]) + "이다.",
         "해는 " + M(sols) + "이다.",
         "모든 해의 합은 " + M(sum) + "이므로 " + M("p + q = " + I(p) + " + " + I(q) + " = " + I(p + q)) +
             "이다."});
}

Exercise examCosineLaw(SeededRandom& g) {
    int b = g.integer(2, 8), c = g.integer(2, 8);
    bool acute = g.fraction() < 0.5;
    // 2bc times cos A is bc or -bc, so the angle π/3 subtracts bc and 2π/3 adds it. For sides 3
    // and 5 the answers are 19 and 49.
    int v = b * b + c * c + (acute ? -b * c : b * c);
    std::string angle = acute ? "\\frac{\\pi}{3}" : "\\frac{2}{3}\\pi";
    std::string cosv = acute ? "\\frac{1}{2}" : "-\\frac{1}{2}";
    std::string law = "\\overline{BC}^{2} = " + I(b) + "^{2} + " + I(c) + "^{2} - 2 \\times " + I(b) +
                      " \\times " + I(c) + " \\times \\left(" + cosv + "\\right) = " + I(v);
    std::string given = "\\overline{AB} = " + I(b) + ", \\overline{AC} = " + I(c) + ", \\angle A = " + angle;
    return examExercise(
        v, "In triangle ABC, " + M(given) + ". Find " + M("\\overline{BC}^{2}") + ".",
        "삼각형 ABC에서 " + M(given) + "일 때, " + M("\\overline{BC}^{2}") + "의 값을 구하시오.",
        {"By the law of cosines, " + M(law) + "."}, {"코사인법칙에 의하여 " + M(law) + "이다."});
}

// Squaring BC = 2R sin A gives 4 sin^2 A times R^2, that is quarters times t, because the area tπ
// makes R^2 = t. An area of 5π with A = π/3 gives 5 × 3 = 15.
Exercise examSineLaw(SeededRandom& g) {
    struct Angle {
        const char* tex;
        const char* sinTex;
        // Whole for the angles listed, whose sin^2 is 1/4, 2/4 or 3/4. A new angle has to keep
        // this, as the answer is computed in int.
        int quarters; // 4 sin² A
    };
    static const std::vector<Angle> angles = {
        {"\\frac{\\pi}{6}", "\\frac{1}{2}", 1},          {"\\frac{\\pi}{4}", "\\frac{\\sqrt{2}}{2}", 2},
        {"\\frac{\\pi}{3}", "\\frac{\\sqrt{3}}{2}", 3},  {"\\frac{2}{3}\\pi", "\\frac{\\sqrt{3}}{2}", 3},
        {"\\frac{3}{4}\\pi", "\\frac{\\sqrt{2}}{2}", 2}, {"\\frac{5}{6}\\pi", "\\frac{1}{2}", 1}};
    int t = g.integer(1, 9);
    Angle a = g.pick(angles);
    int v = t * a.quarters;
    std::string area = t == 1 ? "\\pi" : I(t) + "\\pi";
    std::string law = "\\overline{BC} = 2R\\sin A",
                sq = "\\overline{BC}^{2} = 4R^{2}\\sin^{2} A = 4 \\times " + I(t) + " \\times \\left(" +
                     a.sinTex + "\\right)^{2} = " + I(v);
    return examExercise(
        v,
        "The circumcircle of triangle ABC has area " + M(area) + " and " + M(std::string("A = ") + a.tex) +
            ". Find " + M("\\overline{BC}^{2}") + ".",
        "넓이가 " + M(area) + "인 원에 내접하는 삼각형 ABC에서 " + M(std::string("A = ") + a.tex) +
            "일 때, " + M("\\overline{BC}^{2}") + "의 값을 구하시오.",
        {"The circumradius R satisfies " + M("\\pi R^{2} = " + area) + ", so " + M("R^{2} = " + I(t)) + ".",
         "By the law of sines, " + M(law) + ", so " + M(sq) + "."},
        {"외접원의 반지름의 길이를 " + M("R") + "이라 하면 " + M("\\pi R^{2} = " + area) + "이므로 " +
             M("R^{2} = " + I(t)) + "이다.",
         "사인법칙에 의하여 " + M(law) + "이므로 " + M(sq) + "이다."});
}

Exercise examSigmaRules(SeededRandom& g) {
    int sa = g.integer(5, 30), sb = g.integer(1, 20), r = g.integer(2, 5), i = g.integer(1, 4),
        a = g.integer(1, 5);
    // Sums are linear, so the two given totals are enough and the sequences themselves stay
    // unknown. With sa = 10, sb = 4, r = 2, i = 3, a = 1 the answer is 20 - 12 + 10 = 18. It can
    // be negative, down to -60.
    int v = r * sa - i * sb + 10 * a;
    std::string given = "\\sum_{k=1}^{10} a_k = " + I(sa) + ", \\quad \\sum_{k=1}^{10} b_k = " + I(sb);
    std::string iB = i == 1 ? "b_k" : I(i) + "b_k";
    std::string asked = "\\sum_{k=1}^{10} (" + I(r) + "a_k - " + iB + " + " + I(a) + ")";
    std::string split = asked + " = " + I(r) + " \\times " + I(sa) + " - " + I(i) + " \\times " + I(sb) +
                        " + " + I(a) + " \\times 10 = " + I(v);
    return examExercise(
        v, "For sequences with " + M(given) + ", find " + M(asked) + ".",
        "두 수열 " + M("\\{a_n\\}") + ", " + M("\\{b_n\\}") + "에 대하여 " + M(given) + "일 때, " + M(asked) +
            "의 값을 구하시오.",
        {"The sum splits term by term, and a constant summed ten times is ten times itself: " + M(split) +
         "."},
        {"합의 기호의 성질에 의하여 " + M(split) + "이다."});
}

Exercise examRecurrence(SeededRandom& g) {
    // r is odd, so an odd term is followed by an even one, which is then halved. The terms stay
    // positive whole numbers.
    int a1 = g.integer(1, 20), r = g.pick({1, 3, 5, 7});
    bool sum = g.fraction() < 0.5;
    // The sum needs exactly five terms, because its upper limit 5 is written into the TeX below.
    int k = sum ? 5 : g.integer(6, 10);
    std::vector<int> terms{a1};
    // The list starts with a1, so it ends with k entries and the last is the k-th term. For a1 =
    // 7, r = 3 the first five are 7, 10, 5, 8, 4, adding up to 34.
    while (static_cast<int>(terms.size()) < k) {
        int x = terms.back();
        terms.push_back(x % 2 == 0 ? x / 2 : x + r);
    }
    int v = sum ? std::accumulate(terms.begin(), terms.end(), 0) : terms.back();
    std::string rule = "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n\\text{ even}) \\\\ a_n + " + I(r) +
                       " & (a_n\\text{ odd}) \\end{cases}";
    std::string ruleKo = "a_{n+1} = \\begin{cases} \\frac{a_n}{2} & (a_n\\text{이 짝수}) \\\\ a_n + " + I(r) +
                         " & (a_n\\text{이 홀수}) \\end{cases}";
    std::string list;
    for (std::size_t j = 0; j < terms.size(); ++j)
        list += (j ? ", " : "") + std::string("a_{") + I(static_cast<int>(j) + 1) + "} = " + I(terms[j]);
    std::string asked = sum ? "\\sum_{k=1}^{5} a_k" : "a_{" + I(k) + "}";
    return examExercise(
        v,
        "A sequence has " + M("a_1 = " + I(a1)) + " and, for every natural number n, " + M(rule) + ". Find " +
            M(asked) + ".",
        "수열 " + M("\\{a_n\\}") + "은 " + M("a_1 = " + I(a1)) + "이고, 모든 자연수 " + M("n") +
            "에 대하여 " + M(ruleKo) + "를 만족시킨다. " + M(asked) + "의 값을 구하시오.",
        {"Apply the rule term by term: " + M(list) + ".", "So " + M(asked + " = " + I(v)) + "."},
        {"차례로 구하면 " + M(list) + "이다.", "따라서 " + M(asked + " = " + I(v)) + "이다."});
}

Exercise examArithSum(SeededRandom& g) {
    int f = g.integer(1, 10), d = g.integer(1, 5), r = g.integer(5, 10), a = g.integer(6, 15);
    // The product is even before the division: if r is odd, r - 1 is even and so is the bracket.
    // With f = 2, d = 3, r = 5 the sum is 5 × 16 / 2 = 40, and d is the one unknown left to solve
    // for.
    int s = r * (2 * f + (r - 1) * d) / 2;
    int v = f + (a - 1) * d;
    std::string given = "a_1 = " + I(f) + ", \\quad S_{" + I(r) + "} = " + I(s);
    std::string eq =
        "S_{" + I(r) + "} = \\frac{" + I(r) + "(2 \\times " + I(f) + " + " + I(r - 1) + "d)}{2} = " + I(s);
    std::string last = "a_{" + I(a) + "} = " + I(f) + " + " + I(a - 1) + " \\times " + I(d) + " = " + I(v);
    return examExercise(v,
                        "For an arithmetic sequence " + M("\\{a_n\\}") + " with sum of the first n terms " +
                            M("S_n") + ", " + M(given) + ". Find " + M("a_{" + I(a) + "}") + ".",
                        "첫째항부터 제" + M("n") + "항까지의 합이 " + M("S_n") + "인 등차수열 " +
                            M("\\{a_n\\}") + "에 대하여 " + M(given) + "일 때, " + M("a_{" + I(a) + "}") +
                            "의 값을 구하시오.",
                        {"With common difference " + M("d") + ", " + M(eq) + ", so " + M("d = " + I(d)) + ".",
                         "So " + M(last) + "."},
                        {"공차를 " + M("d") + "라 하면 " + M(eq) + "이므로 " + M("d = " + I(d)) + "이다.",
                         "따라서 " + M(last) + "이다."});
}

// S4/S2 = 1 + r^2 drops a1 and leaves r known only up to sign, so the positive common ratio in the
// question is needed to settle r = t. It also keeps the cancelled factor 1 + r from being zero.
// For a1 = 2, t = 3 the ratio is 10 and a5 is 162.
Exercise examGeoSum(SeededRandom& g) {
    int a1 = g.integer(1, 5), t = g.integer(2, 3);
    std::int64_t v = a1 * ipow(t, 4);
    std::string given = "a_1 = " + I(a1) + ", \\quad \\frac{S_4}{S_2} = " + I(1 + t * t);
    std::string eq =
        "\\frac{S_4}{S_2} = \\frac{a_1(1 + r)(1 + r^{2})}{a_1(1 + r)} = 1 + r^{2} = " + I(1 + t * t);
    std::string last = "a_5 = a_1 r^{4} = " + I(a1) + " \\times " + I(ipow(t, 4)) + " = " + I(v);
    return examExercise(
        static_cast<double>(v),
        "A geometric sequence " + M("\\{a_n\\}") + " has a positive common ratio and sum of the first n " +
            "terms " + M("S_n") + ", with " + M(given) + ". Find " + M("a_5") + ".",
        "공비가 양수인 등비수열 " + M("\\{a_n\\}") + "의 첫째항부터 제" + M("n") + "항까지의 합을 " +
            M("S_n") + "이라 하자. " + M(given) + "일 때, " + M("a_5") + "의 값을 구하시오.",
        {"With ratio " + M("r > 0") + ", " + M(eq) + ", so " + M("r = " + I(t)) + ".", "So " + M(last) + "."},
        {"공비를 " + M("r\\,(r > 0)") + "라 하면 " + M(eq) + "이므로 " + M("r = " + I(t)) + "이다.",
         "따라서 " + M(last) + "이다."});
}

// Fills in the level and topic shared by the table below. low and high are typed by hand and not
// worked out from the maker, so a change to a maker's draws does not move them.
Template T(const char* key, int points, Exercise (*make)(SeededRandom&), double low, double high) {
    return {key, "exam", "algebra", points, make, low, high};
}

} // namespace

std::vector<Template> algebraTemplates() {
    // The makers are stored as function pointers, so building this list creates no exercise. A
    // bound can be traced back to the draws: for exam-trig-equation, 3 comes from a solution sum
    // of 2π and 11 from 9π/2.
    return {
        T("exam-exponent", 2, examExponent, 2, 32),
        T("exam-log", 2, examLog, 2, 6),
        T("exam-arithmetic", 3, examArithmetic, 9, 94),
        T("exam-geometric", 3, examGeometric, 16, 405),
        T("exam-sigma", 3, examSigma, 20, 660),
        T("exam-trig", 3, examTrig, -24, 24),
        T("exam-log-pair", 3, examLogPair, 3, 96),
        T("exam-exp-graph", 3, examExpGraph, 2, 10),
        T("exam-log-graph", 3, examLogGraph, 2, 10),
        T("exam-exp-equation", 3, examExpEquation, 3, 10),
        T("exam-log-inequality", 3, examLogInequality, 2, 32),
        T("exam-trig-graph", 3, examTrigGraph, -1, 14),
        T("exam-trig-equation", 3, examTrigEquation, 3, 11),
        T("exam-cosine-law", 3, examCosineLaw, 4, 192),
        T("exam-sine-law", 3, examSineLaw, 1, 27),
        T("exam-sigma-rules", 3, examSigmaRules, -60, 196),
        T("exam-recurrence", 4, examRecurrence, 1, 135),
        T("exam-arith-sum", 3, examArithSum, 6, 80),
        T("exam-geo-sum", 4, examGeoSum, 16, 405),
    };
}

} // namespace learn
