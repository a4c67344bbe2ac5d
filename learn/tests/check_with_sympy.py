"""Checks every generated answer with SymPy, independently of the generators.

Runs learn_sympy_cases (every template over N seeds, one JSON line each) and
recomputes each answer: derivatives and integrals by differentiation,
equations by substitution and a count of the real roots, exam values from
the numbers in the English prompt. Also requires that checkAnswer accepted
the stated answer and refused a perturbed one. Prints the counts."""
import collections
import json
import re
import subprocess
import sys
from itertools import product

from sympy import (E, Abs, Poly, Rational, S, Symbol, asin, binomial, cancel, cos, diff, discriminant, expand,
                   factorial, integrate, limit, log, nsimplify, oo, pi, real_roots, simplify, sin, solve, sqrt,
                   summation, symbols, tan)
from sympy.parsing.sympy_parser import (convert_xor, implicit_multiplication_application, parse_expr,
                                        standard_transformations)

T = standard_transformations + (implicit_multiplication_application, convert_xor)
x, t, n, h, k, a, b, c, d, K = symbols("x t n h k a b c d K")
LOCAL = {"e": E, "ln": log, "pi": pi, "x": x, "t": t, "n": n, "h": h, "k": k, "a": a, "b": b, "c": c, "K": K}


def calc(text):
    return parse_expr(text, local_dict=LOCAL, transformations=T)


def runs(p):
    return re.findall(r"\$\$(.*?)\$\$", p)


def ints(s):
    return [int(v) for v in re.findall(r"-?\d+", s)]


def tex(s):
    """The TeX subset the templates write, as a SymPy expression."""
    s = s.replace("\\left", "").replace("\\right", "").replace("\\,dx", "").replace("\\,dt", "")
    s = s.replace("\\times", "*").replace("\\pi", "pi").replace("\\ln", "log").replace("\\sin", "sin")
    s = re.sub(r"\\log_\{(\d+)\}\s*\(([^()]*)\)", r"log(\2, \1)", s)
    for _ in range(6):
        s = re.sub(r"\\log_\{(\d+)\}\s*(\\frac\{[^{}]*\}\{[^{}]*\}|\d+)", r"log(\2, \1)", s)
        s = re.sub(r"\\frac\{([^{}]*)\}\{([^{}]*)\}", r"((\1)/(\2))", s)
        s = re.sub(r"\\sqrt\[(\d+)\]\{([^{}]*)\}", r"((\2)**(1/\1))", s)
        s = re.sub(r"\\sqrt\{([^{}]*)\}", r"sqrt(\1)", s)
        s = re.sub(r"\^\{([^{}]*)\}", r"**(\1)", s)
    s = s.replace("{", "(").replace("}", ")")
    return parse_expr(s, local_dict=dict(LOCAL, sqrt=sqrt, log=log, sin=sin), transformations=T)


def rhs(s):
    return tex(s.split("=")[-1])


def poly_of(s):
    return tex(s.split("=", 1)[1])


def pq(value):
    r = nsimplify(value)
    return r.p + r.q


def cases(run):
    body = re.search(r"\\begin\{cases\}(.*)\\end\{cases\}", run).group(1)
    left, right = body.split("\\\\")
    p = ints(left.split("&")[1])[0]
    return tex(left.split("&")[0]), tex(right.split("&")[0]), p


def sample_exam(tk, p):
    R = runs(p)
    if tk == "exam-exponent" or tk == "exam-log":
        return simplify(tex(R[0]))
    if tk == "exam-arithmetic":
        i, j, X = ints(R[1])
        o, Y = ints(R[2])
        s_ = ints(R[3])[0]
        sol = solve([2 * a + (i + j - 2) * d - X, a + (o - 1) * d - Y], [a, d])
        return sol[a] + (s_ - 1) * sol[d]
    if tk == "exam-geometric":
        A = ints(R[1])[1]
        Tt = ints(R[2])[-1]
        r = [v for v in solve(Symbol("r") ** 2 - Tt) if v > 0][0]
        return A * r ** 3
    if tk == "exam-sigma":
        m = re.match(r"\\sum_\{k=1\}\^\{(\d+)\} \((.*)\)", R[0])
        return summation(tex(m.group(2)), (k, 1, int(m.group(1))))
    if tk == "exam-trig":
        q = 2 if R[0].endswith("< \\pi") else 3 if R[0].startswith("\\pi") else 4
        s_ = rhs(R[1])
        th = pi - asin(s_) if q in (2, 3) else 2 * pi + asin(s_)
        coef = ints(R[2])[0]
        return simplify(coef * (tan(th) if "tan" in R[2] else cos(th)))
    if tk == "exam-limit":
        tt = ints(R[2].split("\\to")[1])[0]
        nn = ints(R[2].split("=")[-1])[0]
        bb = -tt ** 2 - a * tt
        av = solve(limit(cancel((x ** 2 + a * x + bb) / (x - tt)), x, tt) - nn, a)[0]
        return av + bb.subs(a, av)
    if tk == "exam-derivative":
        P_, Q_ = ints(R[3].replace("f'(1)", "").replace("f(1)", ""))
        f = x ** 3 + a * x + b
        sol = solve([diff(f, x).subs(x, 1) - P_, f.subs(x, 1) - Q_], [a, b])
        return f.subs(sol).subs(x, 2)
    if tk == "exam-tangent":
        f = poly_of(R[0])
        x0, y0 = ints(R[1])
        assert f.subs(x, x0) == y0
        return f.subs(x, x0) - x0 * diff(f, x).subs(x, x0)
    if tk == "exam-extremum":
        f = poly_of(R[1]).subs(k, K)
        nn = ints(R[2])[0]
        crit = sorted(solve(diff(f, x), x))
        kv = solve(f.subs(x, crit[0]) - nn, K)[0]
        return f.subs(K, kv).subs(x, crit[1])
    if tk == "exam-integral":
        m = re.match(r"\\int_\{(-?\d+)\}\^\{(-?\d+)\} \((.*)\)", R[0])
        return integrate(tex(m.group(3)), (x, int(m.group(1)), int(m.group(2))))
    if tk == "exam-area":
        f = poly_of(R[0])
        r0, r1 = sorted(solve(f, x))
        return Abs(integrate(f, (x, r0, r1)))
    if tk == "exam-continuity":
        left, right, p_ = cases(R[0])
        return solve(left.subs(x, p_) - right.subs(x, p_), a)[0]
    if tk == "exam-motion":
        pos = poly_of(R[0])
        r = ints(R[2])[0]
        v = diff(pos, t)
        return (v if "velocity" in p else diff(v, t)).subs(t, r)
    if tk == "exam-log-pair":
        S_, D_ = rhs(R[2]), rhs(R[3])
        return 2 ** ((S_ + D_) / 2) + 2 ** ((S_ - D_) / 2)
    if tk == "exam-exp-graph":
        bb = rhs(R[1])
        px, py = ints(R[2])
        av = solve(2 ** (px - a) + bb - py, a)[0]
        return av + bb
    if tk == "exam-log-graph":
        av = -rhs(R[1])
        px, py = ints(R[2])
        bb = py - log(px + av, 2)
        return simplify(av + bb)
    if tk == "exam-exp-equation":
        X = Symbol("X", positive=True)
        ss = ints(R[0])
        roots = solve(X ** 2 - ss[1] * X + ss[3], X)
        return simplify(sum(log(r, 2) for r in roots))
    if tk == "exam-log-inequality":
        m = re.match(r"(\d+) \\le \\log_\{(\d+)\}\((.*)\) \\le (\d+)", R[1])
        lo, base, inner, hi = int(m.group(1)), int(m.group(2)), calc(m.group(3)), int(m.group(4))
        return sum(1 for xv in range(-10, 400) if inner.subs(x, xv) > 0
                   and base ** lo <= inner.subs(x, xv) <= base ** hi)
    if tk == "exam-trig-graph":
        M_, m_ = tex(R[4]), tex(R[5])
        period = tex(R[6])
        return (M_ - m_) / 2 + 2 * pi / period + (M_ + m_) / 2
    if tk == "exam-trig-equation":
        eq = R[1].split("=")[0].replace("\\sin^{2} x", "(sin(x))^2").replace("\\sin x", "sin(x)")
        u = Symbol("u")
        sols = set()
        for r in solve(calc(eq).subs(sin(x), u), u):
            for th in (asin(r), pi - asin(r)):
                th = simplify(th % (2 * pi))
                assert simplify(sin(th) - r) == 0 and 0 <= th < 2 * pi
                sols.add(th)
        return pq(simplify(sum(sols) / pi))
    if tk == "exam-cosine-law":
        ab, ac = ints(R[0])[0], ints(R[0])[1]
        ang = tex(R[0].split("\\angle A =")[1])
        return simplify(ab ** 2 + ac ** 2 - 2 * ab * ac * cos(ang))
    if tk == "exam-sine-law":
        area = tex(R[0].replace("\\pi", "*pi") if R[0] != "\\pi" else "pi")
        A_ = rhs(R[1])
        return simplify(4 * (area / pi) * sin(A_) ** 2)
    if tk == "exam-sigma-rules":
        sa, sb = ints(R[0])[2], ints(R[0])[5]
        m = re.search(r"\((\d+)a_k - (\d*)b_k \+ (\d+)\)", R[1])
        return int(m.group(1)) * sa - int(m.group(2) or 1) * sb + 10 * int(m.group(3))
    if tk == "exam-recurrence":
        a1 = ints(R[0])[1]
        r = ints(R[1].split("a_n +")[1])[0]
        seq = [a1]
        while len(seq) < 10:
            seq.append(seq[-1] // 2 if seq[-1] % 2 == 0 else seq[-1] + r)
        if "sum" in R[2]:
            return sum(seq[:5])
        return seq[ints(R[2])[0] - 1]
    if tk == "exam-arith-sum":
        a1, rr, Sr = ints(R[2])[1], ints(R[2])[2], ints(R[2])[3]
        dv = solve(rr * (2 * a1 + (rr - 1) * d) / 2 - Sr, d)[0]
        return a1 + (ints(R[3])[0] - 1) * dv
    if tk == "exam-geo-sum":
        a1, ratio = ints(R[2])[1], ints(R[2])[-1]
        r = Symbol("r", positive=True)
        rv = solve((1 + r + r ** 2 + r ** 3) / (1 + r) - ratio, r)[0]
        return a1 * rv ** 4
    if tk == "exam-poly-limits":
        pp, qq = rhs(R[1]), rhs(R[2])
        f = x ** 3 + pp * x ** 2 + qq * x
        assert limit((f - x ** 3) / x ** 2, x, oo) == pp and limit(f / x, x, 0) == qq
        return f.subs(x, ints(R[3])[0])
    if tk == "exam-derivative-def":
        f = poly_of(R[0])
        i_, a_ = ints(R[1].split("f(")[1])[:2]
        return limit((f.subs(x, i_ + a_ * h) - f.subs(x, i_)) / h, h, 0)
    if tk == "exam-differentiable":
        left, right, p_ = cases(R[0])
        sol = solve([left.subs(x, p_) - right.subs(x, p_), diff(left, x).subs(x, p_) - diff(right, x).subs(x, p_)],
                    [a, b])
        return sol[a] + sol[b]
    if tk == "exam-increasing":
        f = poly_of(R[1])
        return sum(1 for av in range(-60, 61) if discriminant(diff(f, x).subs(a, av), x) <= 0)
    if tk == "exam-real-roots":
        g = tex(R[1].split("=")[0])
        D = discriminant(g, x)
        if "three" in p:
            ks = solve(D, k)
            lo, hi = min(ks), max(ks)
            return sum(1 for kv in range(int(lo) - 2, int(hi) + 3) if D.subs(k, kv) > 0)
        return sum(solve(D, k))
    if tk == "exam-extremum-gap":
        f = poly_of(R[0])
        c0, c1 = sorted(solve(diff(f, x), x))
        return f.subs(x, c0) - f.subs(x, c1)
    if tk == "exam-integral-function":
        lower = ints(R[2].split("}^")[0])[0]
        right = rhs(R[2])
        av = solve(right.subs(x, lower), a)[0]
        return diff(right.subs(a, av), x).subs(x, ints(R[4])[0])
    if tk == "exam-integral-constant":
        f = tex(R[0].split("=")[1].replace("\\int_{0}^{1} f(t)\\,dt", "K"))
        kv = solve(integrate(f, (x, 0, 1)) - K, K)[0]
        return f.subs(K, kv).subs(x, 2)
    if tk == "exam-distance":
        v = poly_of(R[0])
        end = ints(R[3])[0]
        cuts = [0] + sorted(r for r in solve(v, t) if 0 < r < end) + [end]
        return sum(Abs(integrate(v, (t, u, w))) for u, w in zip(cuts, cuts[1:]))
    if tk == "exam-area-curve-line":
        f, g = poly_of(R[0]), poly_of(R[1])
        r0, r1 = sorted(solve(f - g, x))
        return Abs(integrate(f - g, (x, r0, r1)))
    if tk == "exam-tangent-from-point":
        r = ints(R[0])[1]
        f = poly_of(R[1])
        av = [v for v in solve(f.subs(x, a) - a * diff(f, x).subs(x, a) - r, a) if v.is_real]
        assert len(av) == 1
        return diff(f, x).subs(x, av[0])
    if tk == "exam-seq-limit":
        body = R[0].replace("\\lim_{n \\to \\infty}", "")
        return limit(tex(body), n, oo)
    if tk == "exam-geo-series":
        m = re.search(r"\\frac\{(\d+)\}\{(\d+)\^\{n\}\}", R[0])
        return summation(int(m.group(1)) / S(int(m.group(2))) ** n, (n, 1, oo))
    if tk == "exam-exp-log-limit":
        m = re.search(r"e\^\{(\d*)x\} - 1\}\{\\ln\(1 \+ (\d*)x\)", R[0])
        rr, tt = int(m.group(1) or 1), int(m.group(2) or 1)
        return limit((E ** (rr * x) - 1) / log(1 + tt * x), x, 0)
    if tk == "exam-parametric":
        xs, ys = R[0].split(", \\;")
        X_, Y_ = poly_of(xs), poly_of(ys)
        return (diff(Y_, t) / diff(X_, t)).subs(t, ints(R[2])[0])
    if tk == "exam-log-integral":
        m = re.search(r"e\^\{(\d+)\}\}", R[0])
        top = int(m.group(1))
        pw = ints(R[0].split("\\ln x)^{")[1])[0] if "^{" in R[0].split("\\frac")[1] else 1
        return simplify(integrate(log(x) ** pw / x, (x, 1, E ** top)))
    if tk == "exam-inverse-derivative":
        f = poly_of(R[1])
        kv = ints(R[2])[1]
        r = [v for v in solve(f - kv, x) if v.is_real][0]
        return diff(f, x).subs(x, r)
    if tk == "exam-arrangements":
        letters = R[0].split(", ")
        count = factorial(len(letters))
        for ch, m in collections.Counter(letters).items():
            count /= factorial(m)
        return count
    if tk == "exam-binomial-term":
        power = int(re.findall(r"\)\^\{(\d+)\}", R[-1])[0])
        if "constant" in p:
            nn = ints(R[0].split("\\frac{")[1])[0]
            return expand((x + nn / x) ** power).as_coefficients_dict().get(S(1), 0)
        nn = ints(R[1].split("+")[1])[0]
        kk = 1 if R[0] == "x" else ints(R[0])[0]
        return Poly(expand((x + nn) ** power), x).coeff_monomial(x ** kk)
    if tk == "exam-repeated-combination":
        total = ints(R[0])[-1]
        m = R[0].count("+") + 1
        low = 1 if "natural" in p else 0
        return sum(1 for v in product(range(low, total + 1), repeat=m - 1) if total - sum(v) >= low)
    if tk in ("exam-draw-probability", "exam-conditional"):
        red, blue = ints(p)[0], ints(p)[1]
        balls = ["r"] * red + ["b"] * blue
        pairs = [(i, j) for i in range(len(balls)) for j in range(i + 1, len(balls))]
        if tk == "exam-draw-probability":
            good = sum(1 for i, j in pairs if balls[i] == balls[j])
            return pq(Rational(good, len(pairs)))
        some = [(i, j) for i, j in pairs if "r" in (balls[i], balls[j])]
        both = [(i, j) for i, j in some if balls[i] == balls[j] == "r"]
        return pq(Rational(len(both), len(some)))
    if tk == "exam-binomial-dist":
        nn, tt = ints(R[1])[0], ints(R[1])[2]
        pr = Rational(1, tt)
        dist = {v: binomial(nn, v) * pr ** v * (1 - pr) ** (nn - v) for v in range(nn + 1)}
        EX = sum(v * q for v, q in dist.items())
        EX2 = sum(v * v * q for v, q in dist.items())
        if "V(" in R[2]:
            inner = R[2][2:-1]
            aa = ints(inner.split("X")[0])[0] if inner.split("X")[0] else 1
            return aa ** 2 * (EX2 - EX ** 2)
        return EX2
    if tk == "exam-dice":
        at_least = "at least" in p
        nn = ints(R[0])[0]
        good = sum(1 for u in range(1, 7) for w in range(1, 7) if (u + w >= nn if at_least else u + w == nn))
        return pq(Rational(good, 36))
    return None


POINTS = [Rational(3, 10), Rational(7, 10), Rational(11, 10), Rational(19, 10), Rational(13, 5), Rational(-1, 2)]


def agree(f, g):
    """Equal at six points to 30 digits wherever both are defined (at least four)."""
    kept = 0
    for p in POINTS:
        u, v = f.subs(x, p).evalf(30), g.subs(x, p).evalf(30)
        if not (u.is_real and v.is_real):
            continue
        kept += 1
        if abs(u - v) > 1e-20 * max(1, abs(u)):
            return False
    return kept >= 4


def roots_text(answer):
    return [calc(piece.split("=")[1]) for piece in answer.split(", ")]


def check(j):
    topic, ans = j["topic"], j["answer"]
    if topic == "derivative":
        return agree(diff(calc(j["target"][0]), x), calc(ans))
    if topic == "integral":
        assert ans.endswith(" + C")
        return agree(diff(calc(ans[:-4]), x), calc(j["target"][0]))
    if topic == "equation":
        f = calc(j["target"][0]) - calc(j["target"][1])
        roots = roots_text(ans)
        if any(simplify(f.subs(x, r)) != 0 for r in roots):
            return False
        if sorted(set(real_roots(Poly(f, x)))) != sorted(set(nsimplify(r) for r in roots)):
            return False
        return all(abs(float(r) - s) < 1e-12 for r, s in zip(sorted(roots, key=float), j["solutions"]))
    expected = sample_exam(j["template"], j["prompt"]["en"])
    if expected is None:
        return None
    return abs(float(S(expected).evalf(30)) - j["value"]) <= 1e-9 * max(1, abs(j["value"]))


def main():
    seeds = sys.argv[2] if len(sys.argv) > 2 else "200"
    out = subprocess.run([sys.argv[1], seeds], capture_output=True, text=True, check=True).stdout
    checked = collections.Counter()
    unchecked = collections.Counter()
    failures = []
    for line in out.splitlines():
        j = json.loads(line)
        key = j["template"]
        try:
            ok = check(j)
        except Exception as err:  # a recomputation that breaks is a failure to look at
            ok = False
            j["error"] = repr(err)
        if ok is None:
            unchecked[key] += 1
            continue
        if not ok or not j["accepts"] or not j["rejectsPerturbed"]:
            failures.append(j)
        checked[key] += 1
    print(f"{len(checked)} templates, {sum(checked.values())} answers recomputed by SymPy; "
          f"{len(failures)} failures")
    print(collections.Counter(f["template"] for f in failures))
    for f in failures[:20]:
        print("FAIL", f["template"], f["seed"], f.get("error", ""), f["answer"], f.get("question", "")[:200])
    return 1 if failures or unchecked else 0


if __name__ == "__main__":
    sys.exit(main())
