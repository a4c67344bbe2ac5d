// The calculus unit: limits and continuity, derivatives of polynomials and
// their uses, integrals of polynomials and their uses.
#include "learn/generators/exam_builder.h"
#include "learn/generators/exam_templates.h"

#include <cstdlib>

namespace learn {

namespace {

using V = std::vector<std::int64_t>;

// Works by Horner's rule on coefficients listed from the highest power down, so a missing power
// needs an explicit 0 in its place. {1, 2, 3} at x = 2 runs 1, then 1 * 2 + 2 = 4, then 4 * 2 + 3
// = 11. An empty list gives 0.
std::int64_t evalPoly(const V& highFirst, std::int64_t x) {
    std::int64_t v = 0;
    for (std::int64_t c : highFirst) v = v * x + c;
    return v;
}

// Picks the root t and the limit n first and derives the coefficients from them, so the answer is
// a whole number without solving anything. The prompt shows only t and n; a and b stay letters
// there and get their numbers in the last solution step.
Exercise examLimit(SeededRandom& g) {
    int t = g.integer(1, 5), n = g.integer(1, 6);
    // Cancelling (x - t) leaves x - s, whose value at t must be n, so s = t - n. Expanding (x -
    // t)(x - s) then gives a and b. For t = 2 and n = 3, s = -1, a = -1, b = -2 and the answer is
    // -3.
    int s = t - n, a = -(t + s), b = t * s;
    std::string lim = "\\lim_{x \\to " + I(t) + "} \\frac{x^{2} + ax + b}{" + shifted("x", t) + "} = " + I(n);
    std::string fac = "x^{2} + ax + b = (" + shifted("x", t) + ")(" + shifted("x", s) + ")";
    // s is negative whenever n exceeds t, so it goes through P to print as 2 - (-1) = 3 and not
    // with two signs in a row.
    std::string limv =
        "\\lim_{x \\to " + I(t) + "} (" + shifted("x", s) + ") = " + I(t) + " - " + P(s) + " = " + I(n);
    std::string last = "a = " + I(a) + ", b = " + I(b) + ", a + b = " + I(a + b);
    return examExercise(
        a + b, "For constants " + M("a") + " and " + M("b") + ", " + M(lim) + ". Find " + M("a + b") + ".",
        M(lim) + "일 때, " + M("a + b") + "의 값을 구하시오. (단, " + M("a") + ", " + M("b") +
            "는 상수이다.)",
        {"The denominator tends to 0 and the limit exists, so the numerator is 0 at " + M("x = " + I(t)) +
             ": " + M(fac) + " for some number.",
         "Then the limit is " + M(limv) + ", which fixes the other factor.", "So " + M(last) + "."},
        {M("x \\to " + I(t)) + "일 때 (분모) " + M("\\to 0") + "이고 극한값이 존재하므로 (분자) " +
             M("\\to 0") + "이다. 즉 " + M(fac) + "로 놓을 수 있다.",
         "이때 " + M(limv) + "이다.", "따라서 " + M(last) + "이다."});
}

// Two conditions fix two unknowns in turn: f'(1) contains only a, and f(1) then gives b. The
// solution lines follow that order.
Exercise examDerivative(SeededRandom& g) {
    int a = g.integer(-5, 5), b = g.integer(-5, 5);
    // These are f'(1), f(1) and f(2) of x^3 + ax + b written out by hand, so a change to the cubic
    // must be made here and in the texts as well. a = 2 and b = -1 give 5, 2 and 11.
    int d1 = 3 + a, f1 = 1 + a + b, f2 = 8 + 2 * a + b;
    std::string given = "f'(1) = " + I(d1) + ", \\quad f(1) = " + I(f1);
    std::string last = "f(2) = 8 + 2 \\times " + P(a) + " + " + P(b) + " = " + I(f2);
    return examExercise(
        f2,
        "For constants " + M("a") + " and " + M("b") + ", " + M("f(x) = x^{3} + ax + b") + " has " +
            M(given) + ". Find " + M("f(2)") + ".",
        "함수 " + M("f(x) = x^{3} + ax + b") + "에 대하여 " + M(given) + "일 때, " + M("f(2)") +
            "의 값을 구하시오. (단, " + M("a") + ", " + M("b") + "는 상수이다.)",
        {M("f'(x) = 3x^{2} + a") + ", so " + M("3 + a = " + I(d1)) + " and " + M("a = " + I(a)) + ".",
         M("f(1) = 1 + a + b = " + I(f1)) + ", so " + M("b = " + I(b)) + ".", "So " + M(last) + "."},
        {M("f'(x) = 3x^{2} + a") + "이므로 " + M("3 + a = " + I(d1)) + ", 즉 " + M("a = " + I(a)) + "이다.",
         M("f(1) = 1 + a + b = " + I(f1)) + "이므로 " + M("b = " + I(b)) + "이다.",
         "따라서 " + M(last) + "이다."});
}

// Builds a cubic with leading coefficient 1 and a point on it, then reads the tangent line at x =
// 0. The point is printed with both coordinates, so y0 has to come from the same f that the prompt
// shows.
Exercise examTangent(SeededRandom& g) {
    int x0 = g.integer(-3, -1), p = g.integer(-3, 3), q = g.integer(-5, 5), c = g.integer(1, 9);
    // df is the derivative of f term by term, highest power first as evalPoly expects. The two
    // lists must be changed together, since the slope in the answer and the printed y' both come
    // from df.
    V f{1, p, q, c}, df{3, 2 * p, q};
    // The tangent y = m(x - x0) + y0 has the value y0 - x0 * m at x = 0. For x^3 + 1 at x0 = -1,
    // y0 = 0 and m = 3, so v = 3. Expanded, v is -2 * x0^3 - p * x0^2 + c, so q does not affect
    // it.
    std::int64_t y0 = evalPoly(f, x0), m = evalPoly(df, x0), v = y0 - x0 * m;
    std::string curve = "y = " + polynomial(f);
    std::string pt = "(" + I(x0) + ", " + I(y0) + ")";
    // x0 is drawn from -3 to -1, which is why the text can have a fixed plus sign followed by -x0.
    // A range that reached positive values would need another way to write the bracket.
    std::string tangent = "y = " + P(m) + "(x + " + I(-x0) + ") + " + P(y0);
    return examExercise(
        static_cast<double>(v),
        "Find the y-intercept of the tangent line to the curve " + M(curve) + " at the point " + M(pt) + ".",
        "곡선 " + M(curve) + " 위의 점 " + M(pt) + "에서의 접선의 " + M("y") + "절편을 구하시오.",
        {M("y' = " + polynomial(df)) + ", so the slope at " + M("x = " + I(x0)) + " is " + M(I(m)) + ".",
         "The tangent line is " + M(tangent) + ".",
         "At " + M("x = 0") + " it gives " + M("y = " + I(v)) + "."},
        {M("y' = " + polynomial(df)) + "이므로 " + M("x = " + I(x0)) + "에서의 접선의 기울기는 " + M(I(m)) +
             "이다.",
         "접선의 방정식은 " + M(tangent) + "이다.",
         M("x = 0") + "을 대입하면 " + M("y = " + I(v)) + "이다."});
}

// The cubic x^3 - 3t^2 x + k turns at -t and t whatever k is. The student is told the maximum n,
// recovers k from it and then finds the minimum m, which was drawn first.
Exercise examExtremum(SeededRandom& g) {
    int t = g.integer(1, 3), m = g.integer(1, 30);
    // f(-t) = 2t^3 + k and f(t) = -2t^3 + k, so the two extrema lie 4t^3 apart with k midway. t =
    // 2 and m = 5 give k = 21 and a maximum of 37. Starting from m keeps the answer between 1 and
    // 30.
    std::int64_t t3 = ipow(t, 3), n = m + 4 * t3, k = m + 2 * t3;
    std::string fn = "f(x) = x^{3} - " + I(3 * t * t) + "x + k";
    (void)k;
    std::string d = "f'(x) = 3x^{2} - " + I(3 * t * t) + " = 3(x + " + I(t) + ")(x - " + I(t) + ")";
    std::string mx = "f(" + I(-t) + ") = " + I(2 * t3) + " + k = " + I(n);
    std::string mn = "f(" + I(t) + ") = -" + I(2 * t3) + " + k = " + I(m);
    return examExercise(
        static_cast<double>(m),
        "For a constant " + M("k") + ", " + M(fn) + " has the local maximum " + M(I(n)) +
            ". Find the local minimum of " + M("f(x)") + ".",
        "함수 " + M(fn) + "의 극댓값이 " + M(I(n)) + "일 때, 극솟값을 구하시오. (단, " + M("k") +
            "는 상수이다.)",
        {M(d) + ": the maximum is at " + M("x = " + I(-t)) + " and the minimum at " + M("x = " + I(t)) + ".",
         M(mx) + ", so " + M("k = " + I(k)) + ".", "The local minimum is " + M(mn) + "."},
        {M(d) + "이므로 " + M("x = " + I(-t)) + "에서 극대, " + M("x = " + I(t)) + "에서 극소이다.",
         M(mx) + "이므로 " + M("k = " + I(k)) + "이다.", "따라서 극솟값은 " + M(mn) + "이다."});
}

// Has two forms, chosen by a draw: a plain integral from 0 to t, or one from -t to t where the odd
// powers cancel. In both, each coefficient is a multiple of its power plus one, so the
// antiderivative has whole coefficients and so does the value.
Exercise examIntegral(SeededRandom& g) {
    bool symmetric = g.fraction() < 0.5;
    int t = g.integer(1, 3);
    if (!symmetric) {
        int a = g.integer(1, 3), b = g.integer(-3, 3), c = g.integer(-5, 5);
        // a, b and c belong to the antiderivative ax^3 + bx^2 + cx, and f is its derivative. The
        // lower limit 0 contributes nothing, so v is that cubic at t. With t = 2, a = 1, b = -1, c
        // = 3, the integrand is 3x^2 - 2x + 3 and v = 8 - 4 + 6 = 10.
        V f{3 * a, 2 * b, c};
        std::int64_t v = a * ipow(t, 3) + b * ipow(t, 2) + c * t;
        std::string integral = "\\int_{0}^{" + I(t) + "} (" + polynomial(f) + ")\\,dx";
        std::string anti = "\\left[" + polynomial({a, b, c, 0}) + "\\right]_{0}^{" + I(t) + "} = " + I(v);
        return examExercise(static_cast<double>(v), "Find the value of " + M(integral) + ".",
                            M(integral) + "의 값을 구하시오.", {"An antiderivative gives " + M(anti) + "."},
                            {"부정적분을 이용하면 " + M(anti) + "이다."});
    }
    // Here a and c sit on the odd powers and cancel, so they change the question but not the
    // answer, and either may be 0. b starts at 1 so that an x^2 term remains after the odd ones
    // go.
    int a = g.integer(-3, 3), b = g.integer(1, 3), c = g.integer(-5, 5), d = g.integer(-5, 5);
    V f{4 * a, 3 * b, 2 * c, d};
    // Twice the integral from 0 to t of 3bx^2 + d. For t = 1, b = 2, d = -1 this is 2 * (2 - 1) =
    // 2, whatever a and c are.
    std::int64_t v = 2 * (b * ipow(t, 3) + d * t);
    std::string integral = "\\int_{-" + I(t) + "}^{" + I(t) + "} (" + polynomial(f) + ")\\,dx";
    // The 0 between 3b and d holds the place of the x term; without it the list would be read as a
    // linear polynomial.
    std::string even = "2\\int_{0}^{" + I(t) + "} (" + polynomial({3 * b, 0, d}) + ")\\,dx";
    std::string anti = "2\\left[" + polynomial({b, 0, d, 0}) + "\\right]_{0}^{" + I(t) + "} = " + I(v);
    return examExercise(static_cast<double>(v), "Find the value of " + M(integral) + ".",
                        M(integral) + "의 값을 구하시오.",
                        {"The odd powers vanish over a symmetric interval, leaving " + M(even) + ".",
                         "So the value is " + M(anti) + "."},
                        {"구간이 원점에 대하여 대칭이므로 홀수차항의 적분은 0이 되어 " + M(even) + "이다.",
                         "따라서 " + M(anti) + "이다."});
}

// The curve is tx(n - x), which meets the axis at 0 and n and is positive between them because t >
// 0. The area therefore needs no absolute value and equals t * n^3 / 6.
Exercise examArea(SeededRandom& g) {
    int n = g.integer(2, 6);
    // Chooses the smallest factor that makes t * n^3 divisible by 6. 8 and 64 lack a factor 3, 27
    // lacks a 2, 125 lacks both, and 216 needs nothing. A wider range for n needs this choice
    // extended, or the division for v would drop a remainder.
    int base = n == 2 || n == 4 ? 3 : n == 3 ? 2 : n == 5 ? 6 : 1;
    int t = base * g.integer(1, 2);
    // Exact because of base: n = 5 with t = 6 gives 6 * 125 / 6 = 125, and n = 2 with t = 3 gives
    // 4.
    std::int64_t v = t * ipow(n, 3) / 6;
    std::string curve = "y = " + polynomial({-t, t * n, 0});
    std::string area = "\\int_{0}^{" + I(n) + "} (" + polynomial({-t, t * n, 0}) + ")\\,dx = \\frac{" + I(t) +
                       " \\times " + I(n) + "^{3}}{6} = " + I(v);
    return examExercise(static_cast<double>(v),
                        "Find the area of the region enclosed by the curve " + M(curve) + " and the x-axis.",
                        "곡선 " + M(curve) + "와 " + M("x") + "축으로 둘러싸인 부분의 넓이를 구하시오.",
                        {"The curve meets the x-axis at " + M("x = 0") + " and " + M("x = " + I(n)) +
                             " and lies above it in between.",
                         "The area is " + M(area) + "."},
                        {"곡선과 " + M("x") + "축의 교점의 " + M("x") + "좌표는 " + M("0") + ", " + M(I(n)) +
                             "이고 그 사이에서 곡선은 " + M("x") + "축보다 위에 있다.",
                         "구하는 넓이는 " + M(area) + "이다."});
}

// The boundary p belongs to the right piece, so the left one is only approached there. Four
// backslashes in the source give the two that LaTeX needs to end a row of the cases block.
std::string piecewise(const std::string& left, const std::string& right, int p) {
    return "f(x) = \\begin{cases} " + left + " & (x < " + I(p) + ") \\\\ " + right + " & (x \\ge " + I(p) +
           ") \\end{cases}";
}

// Both pieces are polynomials, so the only place where continuity can fail is x = p. Equating them
// there gives one linear equation for a.
Exercise examContinuity(SeededRandom& g) {
    int p = g.integer(1, 3), a = g.integer(1, 9), m = g.integer(-3, 3);
    // Solves p^2 + ap = mp + q for q, so the drawn a is the answer. For p = 2, a = 3, m = 1, q = 8
    // and both pieces reach 10. p is at least 1, so the a term does not vanish from the equation.
    int q = p * p + a * p - m * p;
    std::string fn = piecewise("x^{2} + ax", polynomial({m, q}), p);
    std::string eq = I(p * p) + " + " + I(p) + "a = " + I(m * p + q);
    return examExercise(
        a, "The function " + M(fn) + " is continuous on all real numbers. Find the constant " + M("a") + ".",
        "함수 " + M(fn) + "가 실수 전체의 집합에서 연속일 때, 상수 " + M("a") + "의 값을 구하시오.",
        {"Continuity at " + M("x = " + I(p)) + " needs the two pieces to agree there: " + M(eq) + ".",
         "So " + M("a = " + I(a)) + "."},
        {"함수 " + M("f(x)") + "가 " + M("x = " + I(p)) + "에서 연속이어야 하므로 " + M(eq) + "이다.",
         "따라서 " + M("a = " + I(a)) + "이다."});
}

// One position x(t) = t^3 - at^2 + nt serves two questions, and a draw decides whether velocity or
// acceleration is asked. The flag has to steer the value, the wording in both languages and the
// number of solution steps alike.
Exercise examMotion(SeededRandom& g) {
    int a = g.integer(1, 6), n = g.integer(1, 9), r = g.integer(1, 4);
    bool velocity = g.fraction() < 0.5;
    std::string pos = "x(t) = " + polynomial({1, -a, n, 0}, "t");
    std::string vel = "v(t) = " + polynomial({3, -2 * a, n}, "t"),
                acc = "a(t) = " + polynomial({6, -2 * a}, "t");
    // The first and second derivatives at t = r, written out to match vel and acc above. a = 2, n
    // = 5, r = 3 give a velocity of 27 - 12 + 5 = 20 or an acceleration of 18 - 4 = 14. The result
    // keeps its sign, as the question asks for velocity and not speed.
    int v = velocity ? 3 * r * r - 2 * a * r + n : 6 * r - 2 * a;
    std::string at = velocity ? "v(" + I(r) + ") = " + I(v) : "a(" + I(r) + ") = " + I(v);
    std::vector<std::string> en = {"The velocity is " + M(vel) + "."}, ko = {"속도는 " + M(vel) + "이다."};
    // The acceleration comes from differentiating the velocity, so that line is added after the
    // velocity line and the velocity question goes without it.
    if (!velocity) {
        en.push_back("The acceleration is " + M(acc) + ".");
        ko.push_back("가속도는 " + M(acc) + "이다.");
    }
    en.push_back("So " + M(at) + ".");
    ko.push_back("따라서 " + M(at) + "이다.");
    std::string what = velocity ? "velocity" : "acceleration";
    std::string whatKo = velocity ? "속도" : "가속도";
    return examExercise(v,
                        "A point P moves on a number line with position " + M(pos) + " at time " +
                            M("t \\ge 0") + ". Find its " + what + " at " + M("t = " + I(r)) + ".",
                        "수직선 위를 움직이는 점 P의 시각 " + M("t\\,(t \\ge 0)") + "에서의 위치 " + M("x") +
                            "가 " + M(pos) + "일 때, 시각 " + M("t = " + I(r)) + "에서 점 P의 " + whatKo +
                            "를 구하시오.",
                        en, ko);
}

// The two limits pin down the whole polynomial. For the first to be finite, f must be x^3 plus
// terms of degree 2 at most, with p on x^2. For the second to be finite, f(0) must be 0, and the x
// coefficient is then q.
Exercise examPolyLimits(SeededRandom& g) {
    int p = g.integer(-3, 3), q = g.integer(-5, 5), r = g.integer(1, 3);
    // The final 0 is the constant term forced by the second limit. p = -1, q = 2, r = 3 give 27 -
    // 9 + 6 = 24.
    std::int64_t v = evalPoly({1, p, q, 0}, r);
    std::string l1 = "\\lim_{x \\to \\infty} \\frac{f(x) - x^{3}}{x^{2}} = " + I(p),
                l2 = "\\lim_{x \\to 0} \\frac{f(x)}{x} = " + I(q);
    std::string fn = "f(x) = " + polynomial({1, p, q, 0});
    return examExercise(
        static_cast<double>(v),
        "A polynomial " + M("f(x)") + " satisfies " + M(l1) + " and " + M(l2) + ". Find " +
            M("f(" + I(r) + ")") + ".",
        "다항함수 " + M("f(x)") + "가 " + M(l1) + ", " + M(l2) + "를 만족시킬 때, " + M("f(" + I(r) + ")") +
            "의 값을 구하시오.",
        {"The first limit makes " + M("f(x) - x^{3}") + " a quadratic with leading coefficient " + M(I(p)) +
             ".",
         "The second makes " + M("f(0) = 0") + " and the coefficient of " + M("x") + " equal to " + M(I(q)) +
             ", so " + M(fn) + ".",
         "So " + M("f(" + I(r) + ") = " + I(v)) + "."},
        {"첫 번째 조건에서 " + M("f(x) - x^{3}") + "은 최고차항의 계수가 " + M(I(p)) + "인 이차함수이다.",
         "두 번째 조건에서 " + M("f(0) = 0") + "이고 " + M("x") + "의 계수는 " + M(I(q)) + "이므로 " + M(fn) +
             "이다.",
         "따라서 " + M("f(" + I(r) + ") = " + I(v)) + "이다."});
}

// The step ah in the numerator over h in the denominator multiplies the derivative by a, so the
// limit is a * f'(i). a starts at 2, which keeps the factor from being 1.
Exercise examDerivativeDef(SeededRandom& g) {
    int p = g.integer(-3, 3), q = g.integer(-5, 5), c = g.integer(-5, 5), i = g.integer(1, 3),
        a = g.integer(2, 4);
    V f{1, p, q, c}, df{3, 2 * p, q};
    // c is in the printed f but drops out on differentiating. For p = 1, q = -2, i = 2, a = 3,
    // f'(2) = 12 + 4 - 2 = 14 and the limit is 42.
    std::int64_t d = evalPoly(df, i), v = a * d;
    std::string fn = "f(x) = " + polynomial(f);
    std::string lim = "\\lim_{h \\to 0} \\frac{f(" + I(i) + " + " + I(a) + "h) - f(" + I(i) + ")}{h}";
    std::string step = lim + " = " + I(a) + "f'(" + I(i) + ")";
    return examExercise(static_cast<double>(v), "For " + M(fn) + ", find " + M(lim) + ".",
                        "함수 " + M(fn) + "에 대하여 " + M(lim) + "의 값을 구하시오.",
                        {"By the definition of the derivative, " + M(step) + ".",
                         M("f'(x) = " + polynomial(df)) + ", so " + M("f'(" + I(i) + ") = " + I(d)) +
                             " and the limit is " + M(I(v)) + "."},
                        {"미분계수의 정의에 의하여 " + M(step) + "이다.",
                         M("f'(x) = " + polynomial(df)) + "에서 " + M("f'(" + I(i) + ") = " + I(d)) +
                             "이므로 구하는 값은 " + M(I(v)) + "이다."});
}

// Draws the line mx + n first and fits the parabola to it at x = p. The solution uses the slopes
// before the values, because the slope equation contains only a.
Exercise examDifferentiable(SeededRandom& g) {
    int p = g.integer(1, 2), m = g.integer(1, 8), n = g.integer(-3, 5);
    // Equal slopes give 2p + a = m. Putting that a into p^2 + ap + b = mp + n leaves b = n + p^2.
    // For p = 2, m = 5, n = 1, a = 1 and b = 5, and both pieces equal 11 at x = 2.
    int a = m - 2 * p, b = n + p * p;
    std::string fn = piecewise("x^{2} + ax + b", polynomial({m, n}), p);
    std::string e1 = I(2 * p) + " + a = " + I(m), e2 = I(p * p) + " + " + I(p) + "a + b = " + I(m * p + n);
    return examExercise(
        a + b, "The function " + M(fn) + " is differentiable on all real numbers. Find " + M("a + b") + ".",
        "함수 " + M(fn) + "가 실수 전체의 집합에서 미분가능할 때, " + M("a + b") + "의 값을 구하시오. (단, " +
            M("a") + ", " + M("b") + "는 상수이다.)",
        {"The slopes agree at " + M("x = " + I(p)) + ": " + M(e1) + ", so " + M("a = " + I(a)) + ".",
         "The values agree there too: " + M(e2) + ", so " + M("b = " + I(b)) + ".",
         "So " + M("a + b = " + I(a + b)) + "."},
        {M("x = " + I(p)) + "에서 미분계수가 같아야 하므로 " + M(e1) + ", 즉 " + M("a = " + I(a)) + "이다.",
         M("x = " + I(p)) + "에서 연속이어야 하므로 " + M(e2) + ", 즉 " + M("b = " + I(b)) + "이다.",
         "따라서 " + M("a + b = " + I(a + b)) + "이다."});
}

// f is increasing when f'(x) = 3x^2 - 2ax + ta is nowhere negative, that is when a(a - 3t) <= 0.
// That leaves the integers 0 to 3t, so t = 2 gives 0 to 6 and the answer 7. n only shifts the
// curve.
Exercise examIncreasing(SeededRandom& g) {
    int t = g.integer(1, 5), n = g.integer(-5, 5);
    // Avoids printing 1a when t is 1. The same text is used for the x coefficient of f and the
    // constant term of f'.
    std::string ta = t == 1 ? "a" : I(t) + "a";
    std::string fn = "f(x) = x^{3} - ax^{2} + " + ta + "x" + (n == 0 ? "" : " " + signed_(n));
    // Equality is allowed: with D = 0, f' touches 0 at a single point and f still increases. This
    // is why both ends, a = 0 and a = 3t, are counted.
    std::string disc = "\\frac{D}{4} = a^{2} - " + I(3 * t) + "a \\le 0";
    return examExercise(
        3 * t + 1,
        "Find the number of integers " + M("a") + " for which " + M(fn) +
            " is increasing on all real numbers.",
        "함수 " + M(fn) + "가 실수 전체의 집합에서 증가하도록 하는 정수 " + M("a") + "의 개수를 구하시오.",
        {M("f'(x) = 3x^{2} - 2ax + " + ta) + " must be at least 0 everywhere: " + M(disc) + ".",
         "So " + M("0 \\le a \\le " + I(3 * t)) + ", which holds for " + M(I(3 * t + 1)) + " integers."},
        {"모든 실수 " + M("x") + "에 대하여 " + M("f'(x) = 3x^{2} - 2ax + " + ta + " \\ge 0") +
             "이어야 하므로 " + M(disc) + "이다.",
         "즉 " + M("0 \\le a \\le " + I(3 * t)) + "이므로 정수 " + M("a") + "의 개수는 " + M(I(3 * t + 1)) +
             "이다."});
}

// k shifts the cubic x^3 - 3s^2 x + c up and down while its turning points stay at -s and s.
// Comparing the two extreme values with 0 settles the number of real roots, and a draw picks the
// three-root or the two-root question.
Exercise examRealRoots(SeededRandom& g) {
    int s = g.integer(1, 2), c = g.integer(-9, -1);
    bool three = g.fraction() < 0.5;
    // e is the height of the extrema above and below the middle value c + k: g(-s) = e + c + k and
    // g(s) = -e + c + k.
    std::int64_t e = 2 * ipow(s, 3);
    std::string cubic = "x^{3} - " + I(3 * s * s) + "x " + signed_(c);
    std::string eq = cubic + " + k = 0";
    std::string ext = "g(x) = " + cubic + " + k",
                vals =
                    "g(" + I(-s) + ") = " + I(e + c) + " + k, \\quad g(" + I(s) + ") = " + I(-e + c) + " + k";
    if (three) {
        // k lies strictly between -e - c and e - c, an open interval of length 2e = 4s^3 with
        // whole ends, so it holds 4s^3 - 1 integers. s = 1 and c = -4 give 2 < k < 6, which is 3
        // integers.
        std::int64_t v = 4 * ipow(s, 3) - 1;
        std::string cond = "(" + I(e + c) + " + k)(" + I(-e + c) + " + k) < 0";
        return examExercise(static_cast<double>(v),
                            "Find the number of integers " + M("k") + " for which " + M(eq) +
                                " has three distinct real solutions.",
                            "방정식 " + M(eq) + "이 서로 다른 세 실근을 갖도록 하는 정수 " + M("k") +
                                "의 개수를 구하시오.",
                            {"For " + M(ext) + " the local extrema are " + M(vals) + ".",
                             "Three real solutions need the extrema of opposite signs: " + M(cond) + ", so " +
                                 M(I(-e - c) + " < k < " + I(e - c)) + ".",
                             "That is " + M(I(v)) + " integers."},
                            {M(ext) + "라 하면 극값은 " + M(vals) + "이다.",
                             "서로 다른 세 실근을 가지려면 " + M(cond) + "이어야 하므로 " +
                                 M(I(-e - c) + " < k < " + I(e - c)) + "이다.",
                             "따라서 정수 " + M("k") + "의 개수는 " + M(I(v)) + "이다."});
    }
    // The two values -e - c and e - c put one extremum on the axis, and e cancels in their sum.
    // With s = 1 and c = -4 they are 2 and 6, with sum 8. c is at most -1, so the answer is
    // positive.
    std::int64_t v = -2 * c;
    return examExercise(static_cast<double>(v),
                        "Find the sum of all real numbers " + M("k") + " for which " + M(eq) +
                            " has exactly two distinct real solutions.",
                        "방정식 " + M(eq) + "이 서로 다른 두 실근을 갖도록 하는 모든 실수 " + M("k") +
                            "의 값의 합을 구하시오.",
                        {"For " + M(ext) + " the local extrema are " + M(vals) + ".",
                         "Exactly two solutions need one extremum to be 0: " + M("k = " + I(-e - c)) +
                             " or " + M("k = " + I(e - c)) + ".",
                         "Their sum is " + M(I(v)) + "."},
                        {M(ext) + "라 하면 극값은 " + M(vals) + "이다.",
                         "서로 다른 두 실근을 가지려면 극값 중 하나가 0이어야 하므로 " +
                             M("k = " + I(-e - c)) + " 또는 " + M("k = " + I(e - c)) + "이다.",
                         "따라서 모든 " + M("k") + "의 값의 합은 " + M(I(v)) + "이다."});
}

// Starts from the turning points t and n and integrates 6(x - t)(x - n). The factor 6 makes the
// coefficients of f whole for any t and n.
Exercise examExtremumGap(SeededRandom& g) {
    // The range of n uses t, so t has to be drawn first. n > t puts the maximum at t and the
    // minimum at n, as the solution says, and keeps the gap positive.
    int t = g.integer(-3, 2), n = g.integer(t + 1, t + 4), c = g.integer(-5, 5);
    // For this f, f(t) - f(n) reduces to (n - t)^3, and the constant c cancels. t = -1 and n = 1
    // give 2x^3 - 6x + c, whose extrema are 4 + c and -4 + c, so the gap is 8 = 2^3.
    std::int64_t v = ipow(n - t, 3);
    V f{2, -3 * (t + n), 6 * t * n, c};
    std::string fn = "f(x) = " + polynomial(f);
    std::string d = "f'(x) = 6(" + shifted("x", t) + ")(" + shifted("x", n) + ")";
    // The text evaluates f at both points while the result v comes from the closed form, so a
    // change to the coefficients of f must keep the two in agreement.
    std::string gap =
        "f(" + I(t) + ") - f(" + I(n) + ") = " + I(evalPoly(f, t)) + " - " + P(evalPoly(f, n)) + " = " + I(v);
    return examExercise(
        static_cast<double>(v), "Find the local maximum minus the local minimum of " + M(fn) + ".",
        "함수 " + M(fn) + "의 극댓값과 극솟값의 차를 구하시오.",
        {M(d) + ", so the maximum is at " + M("x = " + I(t)) + " and the minimum at " + M("x = " + I(n)) +
             ".",
         "So " + M(gap) + "."},
        {M(d) + "이므로 " + M("x = " + I(t)) + "에서 극대, " + M("x = " + I(n)) + "에서 극소이다.",
         "따라서 " + M(gap) + "이다."});
}

// The integral is 0 when x equals its lower limit, which gives a; differentiating both sides then
// gives f. The C++ t is that lower limit, while the t in f(t) dt inside the text is only the
// integration variable.
Exercise examIntegralFunction(SeededRandom& g) {
    int t = g.integer(1, 2), a = g.integer(-4, 4), i = g.integer(1, 3);
    // Chosen so that x^3 + ax^2 + c is 0 at x = t, the condition that lets the student find a. t =
    // 2 and a = -1 give c = -8 + 4 = -4, and with i = 3 the answer is 27 - 6 = 21.
    int c = -(t * t * t) - a * t * t;
    int v = 3 * i * i + 2 * a * i;
    std::string given = "\\int_{" + I(t) + "}^{x} f(t)\\,dt = x^{3} + ax^{2} " + signed_(c);
    std::string at = I(t * t * t) + " + " + I(t * t) + "a " + signed_(c) + " = 0";
    std::string d = "f(x) = " + polynomial({3, 2 * a, 0});
    return examExercise(
        v,
        "For a polynomial " + M("f(x)") + " and a constant " + M("a") + ", " + M(given) + " for every real " +
            M("x") + ". Find " + M("f(" + I(i) + ")") + ".",
        "다항함수 " + M("f(x)") + "가 모든 실수 " + M("x") + "에 대하여 " + M(given) + "를 만족시킬 때, " +
            M("f(" + I(i) + ")") + "의 값을 구하시오. (단, " + M("a") + "는 상수이다.)",
        {"At " + M("x = " + I(t)) + " the integral is 0: " + M(at) + ", so " + M("a = " + I(a)) + ".",
         "Differentiating both sides, " + M(d) + ".", "So " + M("f(" + I(i) + ") = " + I(v)) + "."},
        {"양변에 " + M("x = " + I(t)) + "를 대입하면 " + M(at) + "이므로 " + M("a = " + I(a)) + "이다.",
         "양변을 " + M("x") + "에 대하여 미분하면 " + M(d) + "이다.",
         "따라서 " + M("f(" + I(i) + ") = " + I(v)) + "이다."});
}

// The integral inside f is a constant, called k in the solution. k is drawn first and c is solved
// from k = t/3 + s * n * k / 2 + c. t is a multiple of 3 and n is even, so every division here is
// exact.
Exercise examIntegralConstant(SeededRandom& g) {
    int t = g.pick({3, 6}), n = g.pick({2, 4}), s = g.pick({1, -1}), k = g.integer(-3, 3);
    // With s = 1 and n = 2 the equation would read k = t/3 + k + c: k cancels and cannot be
    // determined. Flipping the sign gives k the factor 2 and a single solution.
    if (s == 1 && n == 2) s = -1;
    // K = ∫₀¹ f = t/3 + s n K / 2 + c
    int c = k * (2 - s * n) / 2 - t / 3;
    // f(2) with the integral replaced by k. For t = 3, n = 4, s = 1, k = 2, c = -3 and v = 12 + 16
    // - 3 = 25. The equation for k holds too: 1 + 4 - 3 = 2.
    int v = 4 * t + 2 * s * n * k + c;
    std::string sign = s > 0 ? " + " : " - ";
    std::string fn = "f(x) = " + I(t) + "x^{2}" + sign + I(n) + "x\\int_{0}^{1} f(t)\\,dt " + signed_(c);
    std::string withK = "f(x) = " + I(t) + "x^{2}" + sign + I(n) + "kx " + signed_(c);
    std::string eq = "k = \\int_{0}^{1} (" + I(t) + "x^{2}" + sign + I(n) + "kx " + signed_(c) +
                     ")\\,dx = " + I(t / 3) + sign + I(n / 2) + "k " + signed_(c);
    std::string last =
        "f(2) = " + I(4 * t) + sign + I(2 * n) + " \\times " + P(k) + " " + signed_(c) + " = " + I(v);
    return examExercise(v, "A function satisfies " + M(fn) + ". Find " + M("f(2)") + ".",
                        "함수 " + M("f(x)") + "가 " + M(fn) + "를 만족시킬 때, " + M("f(2)") +
                            "의 값을 구하시오.",
                        {"Let " + M("k = \\int_{0}^{1} f(t)\\,dt") + ", a constant; then " + M(withK) + ".",
                         "Then " + M(eq) + ", so " + M("k = " + I(k)) + ".", "So " + M(last) + "."},
                        {M("\\int_{0}^{1} f(t)\\,dt = k") + "(상수)라 하면 " + M(withK) + "이다.",
                         M(eq) + "이므로 " + M("k = " + I(k)) + "이다.", "따라서 " + M(last) + "이다."});
}

// The velocity 3t(t - p) changes sign at t = p, so the distance is the sum of a backward and a
// forward part and not the change in position.
Exercise examDistance(SeededRandom& g) {
    int p = g.pick({2, 4});
    // n is greater than p so that the motion includes the turn and some travel after it; p must be
    // drawn before n.
    int n = g.integer(p + 1, p + 3);
    // With position s(t) = t^3 - 3pt^2/2, the distance is s(n) - 2s(p), and s(p) = -p^3/2, so it
    // becomes s(n) + p^3. p is even, which makes the division by 2 exact. p = 2 and n = 3 give 27
    // - 27 + 8 = 8.
    std::int64_t v = ipow(n, 3) - 3 * p * n * n / 2 + ipow(p, 3);
    // back is the size of the movement before the turn and ahead is the rest, so the two printed
    // parts add up to v. For p = 2 and n = 3 both are 4.
    std::int64_t back = ipow(p, 3) / 2, ahead = v - back;
    std::string vel = "v(t) = " + polynomial({3, -3 * p, 0}, "t");
    std::string parts = "\\int_{0}^{" + I(p) + "} |v(t)|\\,dt = " + I(back) + ", \\quad \\int_{" + I(p) +
                        "}^{" + I(n) + "} v(t)\\,dt = " + I(ahead);
    return examExercise(
        static_cast<double>(v),
        "A point moves on a number line with velocity " + M(vel) + " at time " + M("t") +
            ". Find the distance it travels from " + M("t = 0") + " to " + M("t = " + I(n)) + ".",
        "수직선 위를 움직이는 점 P의 시각 " + M("t") + "에서의 속도가 " + M(vel) + "일 때, 시각 " +
            M("t = 0") + "에서 " + M("t = " + I(n)) + "까지 점 P가 움직인 거리를 구하시오.",
        {"The velocity is negative for " + M("0 < t < " + I(p)) + " and positive after.", M(parts) + ".",
         "So the distance is " + M(I(back) + " + " + I(ahead) + " = " + I(v)) + "."},
        {M("0 < t < " + I(p)) + "에서 " + M("v(t) < 0") + ", " + M("t > " + I(p)) + "에서 " + M("v(t) > 0") +
             "이다.",
         M(parts) + "이다.",
         "따라서 움직인 거리는 " + M(I(back) + " + " + I(ahead) + " = " + I(v)) + "이다."});
}

// The line's slope is built from t and n so that line minus curve is 3x(t - x). They therefore
// meet at 0 and t with the line on top between them, and n changes the picture but not the area.
Exercise examAreaCurveLine(SeededRandom& g) {
    int t = g.pick({2, 4, 6}), n = g.integer(1, 5);
    std::int64_t v = ipow(t, 3) / 2;
    std::string curve = "y = " + polynomial({3, -3 * n, 0}), line = "y = " + polynomial({3 * (t - n), 0});
    std::string area = "\\int_{0}^{" + I(t) + "} (" + polynomial({-3, 3 * t, 0}) + ")\\,dx = " + I(v);
    return examExercise(static_cast<double>(v),
                        "Find the area of the region enclosed by the curve " + M(curve) + " and the line " +
                            M(line) + ".",
                        "곡선 " + M(curve) + "와 직선 " + M(line) + "로 둘러싸인 부분의 넓이를 구하시오.",
                        {"They meet where " + M("3x^{2} - " + I(3 * t) + "x = 0") + ", at " + M("x = 0") +
                             " and " + M("x = " + I(t)) + ".",
                         "The line is above the curve between them: the area is " + M(area) + "."},
                        {"두 식을 연립하면 " + M("3x^{2} - " + I(3 * t) + "x = 0") + "이므로 " + M("x = 0") +
                             " 또는 " + M("x = " + I(t)) + "이다.",
                         "이 구간에서 직선이 곡선보다 위에 있으므로 구하는 넓이는 " + M(area) + "이다."});
}

// Chooses the point of contact x = t first and works back to the point on the y-axis. The
// condition -2a^3 + n = r has one real solution, a = t, so there is one tangent and one slope.
Exercise examTangentFromPoint(SeededRandom& g) {
    int t = g.integer(1, 3), n = g.integer(-5, 5);
    // The tangent at t meets the y-axis at t^3 + n - 3t^3. t = 2 and n = 1 give r = -15 and the
    // slope 12. As t is at least 1, the point lies below the curve and is not itself a point of
    // contact.
    std::int64_t r = n - 2 * ipow(t, 3);
    // A zero n is left out together with its leading space, so no + 0 is printed. The tangent, the
    // condition on r and the contact point treat n the same way.
    std::string curve = "y = x^{3}" + (n == 0 ? "" : " " + signed_(n));
    std::string tangent = "y = 3a^{2}(x - a) + a^{3}" + (n == 0 ? "" : " " + signed_(n));
    std::string through = I(r) + " = -2a^{3}" + (n == 0 ? "" : " " + signed_(n));
    return examExercise(
        3 * t * t,
        "A line through the point " + M("(0, " + I(r) + ")") + " is tangent to the curve " + M(curve) +
            ". Find its slope.",
        "점 " + M("(0, " + I(r) + ")") + "에서 곡선 " + M(curve) + "에 그은 접선의 기울기를 구하시오.",
        {"The tangent at " + M("(a, a^{3}" + (n == 0 ? std::string() : " " + signed_(n)) + ")") + " is " +
             M(tangent) + ".",
         "It passes through the point when " + M(through) + ", so " + M("a = " + I(t)) + ".",
         "The slope is " + M("3a^{2} = " + I(3 * t * t)) + "."},
        {"접점의 좌표를 " + M("(a, a^{3}" + (n == 0 ? std::string() : " " + signed_(n)) + ")") +
             "이라 하면 접선의 방정식은 " + M(tangent) + "이다.",
         "이 직선이 점 " + M("(0, " + I(r) + ")") + "을 지나므로 " + M(through) + ", 즉 " + M("a = " + I(t)) +
             "이다.",
         "따라서 접선의 기울기는 " + M("3a^{2} = " + I(3 * t * t)) + "이다."});
}

// Fills in the two labels shared by all entries below and passes the rest on unchanged. make is a
// plain function pointer, so a generator must take just the random source; a lambda that captures
// would not fit.
Template T(const char* key, int points, Exercise (*make)(SeededRandom&), double low, double high) {
    return {key, "exam", "calculus", points, make, low, high};
}

} // namespace

// Builds a new list on each call. The last two numbers of an entry enclose the values its
// generator can return, so recheck them after changing a draw: examIncreasing returns 3t + 1 for t
// from 1 to 5, which gives 4 and 16.
std::vector<Template> calculusTemplates() {
    return {
        T("exam-limit", 3, examLimit, -25, 11),
        T("exam-derivative", 3, examDerivative, -7, 23),
        T("exam-tangent", 4, examTangent, 0, 90),
        T("exam-extremum", 4, examExtremum, 1, 30),
        T("exam-integral", 3, examIntegral, -15, 192),
        T("exam-area", 4, examArea, 4, 250),
        T("exam-continuity", 3, examContinuity, 1, 9),
        T("exam-motion", 3, examMotion, -11, 49),
        T("exam-poly-limits", 4, examPolyLimits, -15, 69),
        T("exam-derivative-def", 3, examDerivativeDef, -32, 200),
        T("exam-differentiable", 4, examDifferentiable, -3, 13),
        T("exam-increasing", 3, examIncreasing, 4, 16),
        T("exam-real-roots", 4, examRealRoots, 2, 31),
        T("exam-extremum-gap", 3, examExtremumGap, 1, 64),
        T("exam-integral-function", 4, examIntegralFunction, -5, 51),
        T("exam-integral-constant", 4, examIntegralConstant, -60, 80),
        T("exam-distance", 4, examDistance, 8, 113),
        T("exam-area-curve-line", 4, examAreaCurveLine, 4, 108),
        T("exam-tangent-from-point", 4, examTangentFromPoint, 3, 27),
    };
}

} // namespace learn
