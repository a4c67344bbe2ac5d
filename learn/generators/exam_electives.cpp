// The two electives: calculus II (limits of sequences and functions,
// series, parametric and inverse derivatives, integrals) and probability and
// statistics (counting, the binomial theorem, probability, distributions).
#include "learn/generators/exam_builder.h"
#include "learn/generators/exam_templates.h"

#include <numeric>

namespace learn {

namespace {

// Two question forms share the unit bounds 1 to 5: a quotient of quadratics and a difference with
// a square root. In both, the parameters are drawn so that the limit is a whole number, and the
// worked steps are assembled from the same values as the prompt, so the answer and the solution
// cannot drift apart.
Exercise examSeqLimit(SeededRandom& g) {
    if (g.fraction() < 0.5) {
        // The leading coefficients are d * m and d, so the limit is m whatever b, c, e and f are.
        // With d = 3 and m = 4 the quotient 12n^2 over 3n^2 tends to 4. The lower-order terms only
        // vary the look of the question.
        int d = g.integer(1, 3), m = g.integer(1, 5), b = g.integer(-5, 5), c = g.integer(-5, 5),
            e = g.integer(-5, 5), f = g.integer(1, 9);
        std::string top = polynomial({d * m, b, c}, "n"), bottom = polynomial({d, e, f}, "n");
        std::string lim = "\\lim_{n \\to \\infty} \\frac{" + top + "}{" + bottom + "}";
        // Dividing by n^2 leaves b, c, e and f over powers of n, which vanish in the limit. The
        // coefficients are written in as they are, so a negative b appears inside its fraction
        // after a plus sign.
        std::string divided = "\\lim_{n \\to \\infty} \\frac{" + I(d * m) + " + \\frac{" + I(b) +
                              "}{n} + \\frac{" + I(c) + "}{n^{2}}}{" + I(d) + " + \\frac{" + I(e) +
                              "}{n} + \\frac{" + I(f) + "}{n^{2}}} = \\frac{" + I(d * m) + "}{" + I(d) +
                              "} = " + I(m);
        // The arguments are the numeric answer, the English prompt, the Korean prompt, the English
        // steps and the Korean steps. The two step lists describe the same solution, so a change
        // to one needs the matching change in the other.
        return examExercise(
            m, "Find the value of " + M(lim) + ".", M(lim) + "의 값을 구하시오.",
            {"Divide the numerator and denominator by " + M("n^{2}") + ": " + M(divided) + "."},
            {"분모와 분자를 " + M("n^{2}") + "으로 나누면 " + M(divided) + "이다."});
    }
    // Only even t are offered because the limit is t / 2 and the integer division must be exact.
    // For t = 6 the conjugate form tends to 6 / (1 + 1) = 3.
    int t = g.pick({2, 4, 6, 8, 10});
    std::string lim = "\\lim_{n \\to \\infty} \\left(\\sqrt{n^{2} + " + I(t) + "n} - n\\right)";
    std::string step = "\\lim_{n \\to \\infty} \\frac{" + I(t) + "n}{\\sqrt{n^{2} + " + I(t) +
                       "n} + n} = \\lim_{n \\to \\infty} \\frac{" + I(t) + "}{\\sqrt{1 + \\frac{" + I(t) +
                       "}{n}} + 1} = " + I(t / 2);
    return examExercise(
        t / 2, "Find the value of " + M(lim) + ".", M(lim) + "의 값을 구하시오.",
        {"Multiply by the conjugate: " + M(step) + "."},
        {"분모와 분자에 " + M("\\sqrt{n^{2} + " + I(t) + "n} + n") + "을 곱하면 " + M(step) + "이다."});
}

// Works backwards from the sum n. The numerator is chosen as n * (t - 1), so that r / (t - 1), the
// sum of the series, gives n back. The ratio 1 / t is at most 1/2, so the series converges.
Exercise examGeoSeries(SeededRandom& g) {
    int t = g.integer(2, 5), n = g.integer(1, 9);
    // For t = 3 and n = 4 this is 8: the first term is 8/3, the ratio is 1/3, and (8/3) / (2/3) =
    // 4.
    int r = n * (t - 1);
    std::string series = "\\sum_{n=1}^{\\infty} \\frac{" + I(r) + "}{" + I(t) + "^{n}}";
    std::string sum = "\\frac{\\frac{" + I(r) + "}{" + I(t) + "}}{1 - \\frac{1}{" + I(t) + "}} = \\frac{" +
                      I(r) + "}{" + I(t - 1) + "} = " + I(n);
    return examExercise(n, "Find the value of " + M(series) + ".", M(series) + "의 값을 구하시오.",
                        {"A geometric series with first term " + M("\\frac{" + I(r) + "}{" + I(t) + "}") +
                         " and ratio " + M("\\frac{1}{" + I(t) + "}") + " converges to " + M(sum) + "."},
                        {"첫째항이 " + M("\\frac{" + I(r) + "}{" + I(t) + "}") + ", 공비가 " +
                         M("\\frac{1}{" + I(t) + "}") + "인 등비급수이므로 그 합은 " + M(sum) + "이다."});
}

// Uses the standard limits of (e^u - 1) / u and ln(1 + u) / u, which are both 1 at zero, so the
// answer is r / t. It need not be whole: it runs from 1/5 to 9.
Exercise examExpLogLimit(SeededRandom& g) {
    int r = g.integer(1, 9), t = g.integer(1, 5);
    // A coefficient of 1 is left out, so the prompt shows x and not 1x. The worked step below
    // keeps the coefficient written out, which makes the three factors line up with r and t.
    std::string lim = "\\lim_{x \\to 0} \\frac{e^{" + (r == 1 ? std::string() : I(r)) + "x} - 1}{\\ln(1 + " +
                      (t == 1 ? std::string() : I(t)) + "x)}";
    std::string step = "\\frac{e^{" + I(r) + "x} - 1}{" + I(r) + "x} \\times \\frac{" + I(t) +
                       "x}{\\ln(1 + " + I(t) + "x)} \\times \\frac{" + I(r) + "}{" + I(t) + "}";
    // The cast comes before the division; dividing the two ints would truncate, turning 3 / 2 into
    // 1.
    return examExercise(
        static_cast<double>(r) / t, "Find the value of " + M(lim) + ".", M(lim) + "의 값을 구하시오.",
        {"Rewrite the quotient as " + M(step) + ".",
         "The first two factors tend to 1, so the limit is " + M(fraction(r, t)) + "."},
        {"주어진 식을 " + M(step) + "로 변형한다.",
         "앞의 두 인수는 각각 1에 수렴하므로 구하는 극한값은 " + M(fraction(r, t)) + "이다."});
}

// The slope m is picked first and the curve is fitted to it: x = t^2 + at and y = t^3 + bt, with b
// solved from the wanted slope at t = s.
Exercise examParametric(SeededRandom& g) {
    int s = g.integer(1, 3), a = g.integer(0, 3), m = g.integer(1, 6);
    // Solves (3s^2 + b) / (2s + a) = m for b. With s = 2, a = 1 and m = 3, b = 15 - 12 = 3, and
    // (12 + 3) / 5 = 3. Since s is at least 1 and a is not negative, the denominator is at least
    // 2, so dy/dx is defined there.
    int b = m * (2 * s + a) - 3 * s * s;
    std::string xs = "x = " + polynomial({1, a, 0}, "t"), ys = "y = " + polynomial({1, 0, b, 0}, "t");
    std::string d =
        "\\frac{dy}{dx} = \\frac{" + polynomial({3, 0, b}, "t") + "}{" + polynomial({2, a}, "t") + "}";
    std::string at = "\\frac{" + I(3 * s * s + b) + "}{" + I(2 * s + a) + "} = " + I(m);
    return examExercise(m,
                        "For the curve " + M(xs + ", \\; " + ys) + ", find " + M("\\frac{dy}{dx}") + " at " +
                            M("t = " + I(s)) + ".",
                        "매개변수 " + M("t") + "로 나타낸 곡선 " + M(xs + ", \\; " + ys) + "에서 " +
                            M("t = " + I(s)) + "일 때, " + M("\\frac{dy}{dx}") + "의 값을 구하시오.",
                        {M(d) + ".", "At " + M("t = " + I(s)) + " it is " + M(at) + "."},
                        {M(d) + "이다.", M("t = " + I(s)) + "일 때 " + M(at) + "이다."});
}

// With u = ln x the integral becomes that of u^t from 0 to n, which is n^(t + 1) / (t + 1). The
// draws keep this whole and no larger than 72.
Exercise examLogIntegral(SeededRandom& g) {
    int t = g.integer(1, 3);
    // The cube is held to k = 1, because k = 2 would give n = 8 and an answer of 8^4 / 4 = 1024.
    // With k = 1 it is 4^4 / 4 = 64.
    int k = g.integer(1, t == 3 ? 1 : 2);
    // Making n a multiple of t + 1 is what lets the integer division on the next line come out
    // exact. For t = 2 and k = 2, n = 6 and 216 / 3 = 72.
    int n = k * (t + 1);
    std::int64_t v = ipow(n, t + 1) / (t + 1);
    std::string pw = t == 1 ? "\\ln x" : "(\\ln x)^{" + I(t) + "}";
    std::string integral = "\\int_{1}^{e^{" + I(n) + "}} \\frac{" + pw + "}{x}\\,dx";
    std::string sub = "\\int_{0}^{" + I(n) + "} u^{" + I(t) + "}\\,du = \\frac{" + I(n) + "^{" + I(t + 1) +
                      "}}{" + I(t + 1) + "} = " + I(v);
    return examExercise(static_cast<double>(v), "Find the value of " + M(integral) + ".",
                        M(integral) + "의 값을 구하시오.",
                        {"Substitute " + M("u = \\ln x") + ", " + M("du = \\frac{1}{x}dx") +
                             ": the limits become " + M("0") + " and " + M(I(n)) + ".",
                         "So the integral is " + M(sub) + "."},
                        {M("\\ln x = u") + "로 놓으면 " + M("\\frac{1}{x}dx = du") + "이고 적분 구간은 " +
                             M("0") + "부터 " + M(I(n)) + "까지이다.",
                         "따라서 " + M(sub) + "이다."});
}

// Asks for 1 / g' and not g', so the answer is the whole number f'(r). The cubic x^3 + tx + n has
// derivative 3x^2 + t, which is positive for t of at least 1, so f is strictly increasing and has
// an inverse.
Exercise examInverseDerivative(SeededRandom& g) {
    int t = g.integer(1, 5), n = g.integer(-5, 5), r = g.integer(1, 3);
    // The point is chosen as x = r and its image computed, which spares the reader solving a cubic
    // that has no whole root. With t = 2, n = 1 and r = 2, fr = 13, g(13) = 2 and the answer is 12
    // + 2 = 14.
    int fr = r * r * r + t * r + n;
    std::string fn = "f(x) = " + polynomial({1, 0, t, n});
    std::string asked = "\\frac{1}{g'(" + I(fr) + ")}";
    std::string step = "g'(" + I(fr) + ") = \\frac{1}{f'(" + I(r) + ")}";
    return examExercise(
        3 * r * r + t, "Let " + M("g") + " be the inverse function of " + M(fn) + ". Find " + M(asked) + ".",
        "함수 " + M(fn) + "의 역함수를 " + M("g(x)") + "라 할 때, " + M(asked) + "의 값을 구하시오.",
        {M("f(" + I(r) + ") = " + I(fr)) + ", so " + M("g(" + I(fr) + ") = " + I(r)) + ".",
         "By the inverse function rule " + M(step) + ", so " +
             M(asked + " = f'(" + I(r) + ") = " + I(3 * r * r + t)) + "."},
        {M("f(" + I(r) + ") = " + I(fr)) + "이므로 " + M("g(" + I(fr) + ") = " + I(r)) + "이다.",
         "역함수의 미분법에 의하여 " + M(step) + "이므로 " +
             M(asked + " = f'(" + I(r) + ") = " + I(3 * r * r + t)) + "이다."});
}

// Gives 1 for 0 and 1, where the loop does not run. The result fits in 64 bits up to n = 20; the
// callers here stay at 6 or below.
std::int64_t factorial(int n) {
    std::int64_t r = 1;
    for (int k = 2; k <= n; ++k) r *= k;
    return r;
}

// Counts the arrangements of a multiset: total! divided by the factorial of each letter's count.
// The total is kept to at most 6 letters, and at least two different letters are present, since
// the first two counts cannot exceed 6 together.
Exercise examArrangements(SeededRandom& g) {
    static const char* letters[] = {"a", "b", "c", "d"};
    int kinds = g.integer(2, 4);
    std::vector<int> counts;
    int total = 0;
    for (int k = 0; k < kinds; ++k) {
        int c = g.integer(1, 3);
        // Shrinks the count to the room left, but never below 1, so a full row still exceeds 6 on
        // the next line and ends the loop. Draws of 3, 2, 3 become 3, 2, 1; draws of 3, 3, 2 stop
        // after two letters. The number of letters used can therefore be less than kinds, and
        // later code goes by counts.size().
        if (total + c > 6) c = std::max(1, 6 - total);
        if (total + c > 6) break;
        counts.push_back(c);
        total += c;
    }
    std::int64_t v = factorial(total);
    std::string list, denom;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // Dividing one factorial at a time leaves no remainder at any step, because the product of
        // the factorials so far divides total!. Counts 3, 2, 1 give 720 / 6 / 2 / 1 = 60.
        v /= factorial(counts[k]);
        for (int j = 0; j < counts[k]; ++j) list += (list.empty() ? "" : ", ") + std::string(letters[k]);
        denom += (denom.empty() ? "" : " \\times ") + I(counts[k]) + "!";
    }
    std::string formula = "\\frac{" + I(total) + "!}{" + denom + "} = " + I(v);
    return examExercise(static_cast<double>(v),
                        "Find the number of ways to arrange all " + I(total) + " letters " + M(list) +
                            " in a row.",
                        I(total) + "개의 문자 " + M(list) + "를 모두 일렬로 나열하는 경우의 수를 구하시오.",
                        {"Arrangements with repeated letters: " + M(formula) + "."},
                        {"같은 것이 있는 순열의 수이므로 " + M(formula) + "이다."});
}

// Either asks for the coefficient of x^k in (x + n)^t or for the constant term of (x + n/x)^t.
// Both are one binomial coefficient times a power of n, and both stay within 999.
Exercise examBinomialTerm(SeededRandom& g) {
    if (g.fraction() < 0.5) {
        int t = g.integer(3, 6), n = g.integer(1, 3), k = g.integer(1, t - 1);
        // Falls back to n = 1 when the coefficient would pass 999, and v is then computed from the
        // new n. For t = 6, k = 1 and n = 3 it would be 6 * 243 = 1458, so the question becomes (x
        // + 1)^6 with coefficient 6.
        if (choose(t, k) * ipow(n, t - k) > 999) n = 1;
        std::int64_t v = choose(t, k) * ipow(n, t - k);
        std::string expr = "(x + " + I(n) + ")^{" + I(t) + "}";
        std::string xk = k == 1 ? "x" : "x^{" + I(k) + "}";
        std::string term =
            "{}_{" + I(t) + "}\\mathrm{C}_{" + I(k) + "} \\times " + I(n) + "^{" + I(t - k) + "} = " + I(v);
        return examExercise(
            static_cast<double>(v),
            "Find the coefficient of " + M(xk) + " in the expansion of " + M(expr) + ".",
            "다항식 " + M(expr) + "의 전개식에서 " + M(xk) + "의 계수를 구하시오.",
            {"The general term is " +
                 M("{}_{" + I(t) + "}\\mathrm{C}_{r}\\, x^{r}\\, " + I(n) + "^{" + I(t) + " - r}") +
                 "; take " + M("r = " + I(k)) + ".",
             "The coefficient is " + M(term) + "."},
            {"일반항은 " + M("{}_{" + I(t) + "}\\mathrm{C}_{r}\\, x^{r}\\, " + I(n) + "^{" + I(t) + " - r}") +
                 "이므로 " + M("r = " + I(k)) + "일 때이다.",
             "따라서 구하는 계수는 " + M(term) + "이다."});
    }
    // The power of x in the general term is r - (t - r), which is zero only at r = t / 2, so t has
    // to be even for a constant term to exist. The largest value is 20 * 27 = 540, so no fallback
    // is needed here.
    int t = g.pick({2, 4, 6}), n = g.integer(1, 3);
    std::int64_t v = choose(t, t / 2) * ipow(n, t / 2);
    std::string expr = "\\left(x + \\frac{" + I(n) + "}{x}\\right)^{" + I(t) + "}";
    std::string term =
        "{}_{" + I(t) + "}\\mathrm{C}_{" + I(t / 2) + "} \\times " + I(n) + "^{" + I(t / 2) + "} = " + I(v);
    return examExercise(static_cast<double>(v), "Find the constant term in the expansion of " + M(expr) + ".",
                        M(expr) + "의 전개식에서 상수항을 구하시오.",
                        {"The general term " +
                             M("{}_{" + I(t) + "}\\mathrm{C}_{r}\\, x^{r} \\left(\\frac{" + I(n) +
                               "}{x}\\right)^{" + I(t) + " - r}") +
                             " is constant when " + M("r = " + I(t / 2)) + ".",
                         "The constant term is " + M(term) + "."},
                        {"일반항 " +
                             M("{}_{" + I(t) + "}\\mathrm{C}_{r}\\, x^{r} \\left(\\frac{" + I(n) +
                               "}{x}\\right)^{" + I(t) + " - r}") +
                             "이 상수항이 되는 것은 " + M("r = " + I(t / 2)) + "일 때이다.",
                         "따라서 상수항은 " + M(term) + "이다."});
}

// Counts the ways to write i as an ordered sum of m unknowns, over the natural numbers (from 1) or
// the non-negative integers. The two cases differ only in the total to be shared, i - m or i.
Exercise examRepeatedCombination(SeededRandom& g) {
    int m = g.pick({3, 4}), i = g.integer(5, 12);
    bool natural = g.fraction() < 0.5;
    std::string eq = m == 3 ? "x + y + z = " + I(i) : "x + y + z + w = " + I(i);
    // With m = 3 and i = 7, natural numbers give C(6, 2) = 15 and non-negative integers give C(9,
    // 2) = 36. As i is at least 5 and m at most 4, at least 1 remains after each unknown has taken
    // its 1.
    std::int64_t v = natural ? choose(i - 1, m - 1) : choose(i + m - 1, m - 1);
    std::string H = natural ? "{}_{" + I(m) + "}\\mathrm{H}_{" + I(i - m) + "} = {}_{" + I(i - 1) +
                                  "}\\mathrm{C}_{" + I(m - 1) + "} = " + I(v)
                            : "{}_{" + I(m) + "}\\mathrm{H}_{" + I(i) + "} = {}_{" + I(i + m - 1) +
                                  "}\\mathrm{C}_{" + I(m - 1) + "} = " + I(v);
    std::string kindEn = natural ? "natural numbers" : "non-negative integers";
    std::string kindKo = natural ? "자연수" : "음이 아닌 정수";
    std::vector<std::string> en, ko;
    // The natural-number case needs one more step, which turns it into the non-negative case. It
    // is pushed to both languages so that the lists stay the same length.
    if (natural) {
        en.push_back("Each unknown is at least 1: subtract 1 from each, leaving " + M(I(i - m)) +
                     " to share among " + M(I(m)) + " non-negative unknowns.");
        ko.push_back("각 미지수에서 1씩 뺀 값을 새 미지수로 놓으면, 음이 아닌 정수 " + M(I(m)) +
                     "개의 합이 " + M(I(i - m)) + "인 경우가 된다.");
    }
    en.push_back("The count is " + M(H) + ".");
    ko.push_back("따라서 구하는 순서쌍의 개수는 " + M(H) + "이다.");
    return examExercise(static_cast<double>(v),
                        "Find the number of ordered solutions of " + M(eq) + " in " + kindEn + ".",
                        "방정식 " + M(eq) + "을 만족시키는 " + kindKo + " " +
                            (m == 3 ? M("x, y, z") : M("x, y, z, w")) + "의 모든 순서쌍의 개수를 구하시오.",
                        en, ko);
}

// A fraction q / p in lowest terms, with the numerator first, matching the order in the prompts.
// The questions that use it ask for p + q, which is only well defined once the fraction is
// reduced.
struct Reduced {
    std::int64_t q, p;
};
// The arguments must not both be zero, since the gcd would then be 0 and the divisions undefined.
// The callers pass positive counts, so both parts of the result are positive.
Reduced reduce(std::int64_t q, std::int64_t p) {
    std::int64_t d = std::gcd(q, p);
    return {q / d, p / d};
}

// Adds the red pairs and the blue pairs and divides by all pairs. Both colours have at least two
// balls, so each contributes. For 3 red and 2 blue, (3 + 1) / 10 reduces to 2/5 and the answer is
// 7.
Exercise examDrawProbability(SeededRandom& g) {
    int t = g.integer(2, 6), n = g.integer(2, 6);
    std::int64_t same = choose(t, 2) + choose(n, 2), all = choose(t + n, 2);
    Reduced r = reduce(same, all);
    std::string calc = "\\frac{{}_{" + I(t) + "}\\mathrm{C}_{2} + {}_{" + I(n) + "}\\mathrm{C}_{2}}{{}_{" +
                       I(t + n) + "}\\mathrm{C}_{2}} = \\frac{" + I(same) + "}{" + I(all) +
                       "} = " + fraction(r.q, r.p);
    return examExercise(
        static_cast<double>(r.p + r.q),
        "A bag holds " + I(t) + " red balls and " + I(n) + (n == 1 ? " blue ball." : " blue balls.") +
            " Two balls are drawn at once; " + "the probability that they are the same colour is " +
            M("\\frac{q}{p}") + ". " + kCoprimeClosingEn,
        "주머니에 빨간 공 " + I(t) + "개와 파란 공 " + I(n) +
            "개가 들어 있다. 이 주머니에서 임의로 2개의 공을 " +
            "동시에 꺼낼 때, 꺼낸 두 공의 색이 같을 확률이 " + M("\\frac{q}{p}") + "일 때, " +
            kCoprimeClosingKo,
        {"Both red or both blue: " + M(calc) + ".",
         "So " + M("p + q = " + I(r.p) + " + " + I(r.q) + " = " + I(r.p + r.q)) + "."},
        {"두 공이 모두 빨간 공이거나 모두 파란 공일 확률은 " + M(calc) + "이다.",
         "따라서 " + M("p + q = " + I(r.p) + " + " + I(r.q) + " = " + I(r.p + r.q)) + "이다."});
}

// Both events are counted over the same set of pairs, so the total cancels and the conditional
// probability is a ratio of two counts. For 3 red and 2 blue it is 3 / (10 - 1) = 1/3, and the
// answer is 4.
Exercise examConditional(SeededRandom& g) {
    int t = g.integer(2, 6), n = g.integer(1, 6);
    // Pairs with at least one red are all pairs minus the all-blue ones. With a single blue ball
    // this relies on choose(1, 2) being 0. At least two red balls are drawn for the bag, so
    // neither count is zero.
    std::int64_t both = choose(t, 2), some = choose(t + n, 2) - choose(n, 2);
    Reduced r = reduce(both, some);
    std::string pa = "P(A) = 1 - \\frac{{}_{" + I(n) + "}\\mathrm{C}_{2}}{{}_{" + I(t + n) +
                     "}\\mathrm{C}_{2}} = \\frac{" + I(some) + "}{" + I(choose(t + n, 2)) + "}";
    std::string pb = "P(A \\cap B) = \\frac{{}_{" + I(t) + "}\\mathrm{C}_{2}}{{}_{" + I(t + n) +
                     "}\\mathrm{C}_{2}} = \\frac{" + I(both) + "}{" + I(choose(t + n, 2)) + "}";
    std::string cond = "P(B \\mid A) = \\frac{" + I(both) + "}{" + I(some) + "} = " + fraction(r.q, r.p);
    return examExercise(
        static_cast<double>(r.p + r.q),
        "A bag holds " + I(t) + " red balls and " + I(n) + (n == 1 ? " blue ball." : " blue balls.") +
            " Two balls are drawn at once. " +
            "Given that at least one is red, the probability that both are red is " + M("\\frac{q}{p}") +
            ". " + kCoprimeClosingEn,
        "주머니에 빨간 공 " + I(t) + "개와 파란 공 " + I(n) +
            "개가 들어 있다. 이 주머니에서 임의로 2개의 공을 " +
            "동시에 꺼내었더니 빨간 공이 적어도 한 개 나왔다. 이때 꺼낸 두 공이 모두 빨간 공일 확률이 " +
            M("\\frac{q}{p}") + "일 때, " + kCoprimeClosingKo,
        {"Let A be at least one red and B both red: " + M(pa) + ", " + M(pb) + ".",
         "So " + M(cond) + " and " + M("p + q = " + I(r.p + r.q)) + "."},
        {"빨간 공이 적어도 하나인 사건을 " + M("A") + ", 두 공이 모두 빨간 공인 사건을 " + M("B") +
             "라 하면 " + M(pa) + ", " + M(pb) + "이다.",
         "따라서 " + M(cond) + "이므로 " + M("p + q = " + I(r.p + r.q)) + "이다."});
}

// Asks for either V(aX + b) or E(X^2), both derived from the mean and variance of B(n, 1/t).
Exercise examBinomialDist(SeededRandom& g) {
    int t = g.pick({2, 3}), k = g.integer(1, 4);
    // The factor t^2 makes both np and np(1 - p) whole: the mean is t * k and the variance k * (t
    // - 1). With t = 3 and k = 2, n = 18, the mean is 6 and the variance 18 * 1/3 * 2/3 = 4.
    int n = t * t * k;
    bool variance = g.fraction() < 0.5;
    int a = g.integer(1, 4), b = g.integer(-5, 5);
    int e = n / t, vx = k * (t - 1);
    std::string dist = "B\\left(" + I(n) + ", \\frac{1}{" + I(t) + "}\\right)";
    std::string basics = "E(X) = " + I(n) + " \\times \\frac{1}{" + I(t) + "} = " + I(e) +
                         ", \\quad V(X) = " + I(n) + " \\times \\frac{1}{" + I(t) + "} \\times \\frac{" +
                         I(t - 1) + "}{" + I(t) + "} = " + I(vx);
    if (variance) {
        std::string y = (a == 1 ? "" : I(a)) + "X " + signed_(b);
        // The shift b does not affect the variance and a enters squared, so b appears in the
        // prompt only as a distractor. A variance of 4 with a = 3 gives 36.
        int v = a * a * vx;
        return examExercise(
            v,
            "A random variable " + M("X") + " follows the binomial distribution " + M(dist) + ". Find " +
                M("V(" + y + ")") + ".",
            "확률변수 " + M("X") + "가 이항분포 " + M(dist) + "를 따를 때, " + M("V(" + y + ")") +
                "의 값을 구하시오.",
            {M(basics) + ".", "So " + M("V(" + y + ") = " + I(a) + "^{2} V(X) = " + I(v)) + "."},
            {M(basics) + "이다.", "따라서 " + M("V(" + y + ") = " + I(a) + "^{2} V(X) = " + I(v)) + "이다."});
    }
    // Rearranges V(X) = E(X^2) - E(X)^2. The largest case, t = 3 and k = 4, gives 8 + 144 = 152,
    // the high bound in the table below.
    int v = vx + e * e;
    return examExercise(
        v,
        "A random variable " + M("X") + " follows the binomial distribution " + M(dist) + ". Find " +
            M("E(X^{2})") + ".",
        "확률변수 " + M("X") + "가 이항분포 " + M(dist) + "를 따를 때, " + M("E(X^{2})") +
            "의 값을 구하시오.",
        {M(basics) + ".",
         "So " + M("E(X^{2}) = V(X) + \\{E(X)\\}^{2} = " + I(vx) + " + " + I(e * e) + " = " + I(v)) + "."},
        {M(basics) + "이다.",
         "따라서 " + M("E(X^{2}) = V(X) + \\{E(X)\\}^{2} = " + I(vx) + " + " + I(e * e) + " = " + I(v)) +
             "이다."});
}

// Finds the favourable outcomes by trying all 36 ordered pairs, so (2, 6) and (6, 2) count
// separately.
Exercise examDice(SeededRandom& g) {
    bool atLeast = g.fraction() < 0.5;
    // Every sum in these ranges can be thrown, so count is never zero and the fraction is a real
    // one.
    int n = atLeast ? g.integer(8, 11) : g.integer(3, 11);
    int count = 0;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) count += atLeast ? (a + b >= n) : (a + b == n);
    Reduced r = reduce(count, 36);
    std::string wording = atLeast ? "at least " + M(I(n)) : M(I(n));
    std::string wordingKo = atLeast ? M(I(n)) + " 이상" : M(I(n));
    std::string prob = "\\frac{" + I(count) + "}{36} = " + fraction(r.q, r.p);
    return examExercise(
        static_cast<double>(r.p + r.q),
        "Two dice are thrown. The probability that the sum of the numbers is " + wording + " is " +
            M("\\frac{q}{p}") + ". " + kCoprimeClosingEn,
        "두 개의 주사위를 동시에 던져서 나오는 두 눈의 수의 합이 " + wordingKo + "일 확률이 " +
            M("\\frac{q}{p}") + "일 때, " + kCoprimeClosingKo,
        {"Of the " + M("36") + " equally likely outcomes, " + M(I(count)) + " give such a sum.",
         "The probability is " + M(prob) + ", so " + M("p + q = " + I(r.p + r.q)) + "."},
        {"모든 경우의 수 " + M("36") + " 중에서 조건을 만족시키는 경우의 수는 " + M(I(count)) + "이다.",
         "따라서 확률은 " + M(prob) + "이므로 " + M("p + q = " + I(r.p + r.q)) + "이다."});
}

// Fills a Template by position, with "exam" fixed for the whole table, so the order of the values
// must follow the Template definition.
Template T(const char* key, const char* unit, int points, Exercise (*make)(SeededRandom&), double low,
           double high) {
    return {key, "exam", unit, points, make, low, high};
}

} // namespace

// The last two numbers in each row bracket the answers of its generator, so widening a draw range
// means rechecking them. Some are exact extremes, such as 4 = C(4, 3) and 455 = C(15, 3) for
// repeated combinations. Others are looser limits: 720 is 6!, and 132 is twice the 66 pairs from
// twelve balls, which p + q cannot exceed.
std::vector<Template> electiveTemplates() {
    return {
        T("exam-seq-limit", "calc2", 2, examSeqLimit, 1, 5),
        T("exam-geo-series", "calc2", 3, examGeoSeries, 1, 9),
        T("exam-exp-log-limit", "calc2", 2, examExpLogLimit, 0.2, 9),
        T("exam-parametric", "calc2", 3, examParametric, 1, 6),
        T("exam-log-integral", "calc2", 3, examLogIntegral, 2, 72),
        T("exam-inverse-derivative", "calc2", 4, examInverseDerivative, 4, 32),
        T("exam-arrangements", "stats", 2, examArrangements, 2, 720),
        T("exam-binomial-term", "stats", 2, examBinomialTerm, 1, 999),
        T("exam-repeated-combination", "stats", 3, examRepeatedCombination, 4, 455),
        T("exam-draw-probability", "stats", 3, examDrawProbability, 2, 132),
        T("exam-conditional", "stats", 4, examConditional, 2, 132),
        T("exam-binomial-dist", "stats", 3, examBinomialDist, 1, 152),
        T("exam-dice", "stats", 3, examDice, 2, 41),
    };
}

} // namespace learn
