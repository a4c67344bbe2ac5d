// Tried in a fixed order so that the simplest form wins: p/q before p·pi/q
// before radicals before p·e/q.
#include "graph/explain/recognise.h"

#include "engine/syntax/node.h"
#include "engine/syntax/tree_text.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>
#include <optional>

namespace graph {

namespace {

// Finds a short exact form for a floating-point number, or rounds it. recognise settles NaN,
// infinities and values near zero first, then asks fractionOf whether v, v/pi, v squared or v/e
// lies close to a small fraction. A hit is built as a syntax tree and printed by treeToText, and
// the returned value is computed again from the exact form instead of keeping the input's error.
struct Fraction {
    long long p = 0, q = 1;
};

// Denominators are tried upwards, so the first hit is in lowest terms: 0.75 misses at q = 1, 2 and
// 3 and gives 3/4 at q = 4. The tolerance is absolute up to 1 and relative above. Skipping huge
// numerators keeps the cast in range.
std::optional<Fraction> fractionOf(double v, double tol, int maxQ) {
    for (int q = 1; q <= maxQ; ++q) {
        double p = std::round(v * q);
        if (std::abs(p) >= 1e9) continue;
        if (std::abs(p / q - v) <= tol * std::max(1.0, std::abs(v)))
            return Fraction{static_cast<long long>(p), q};
    }
    return std::nullopt;
}

engine::NodePtr num(long long n) { return engine::makeNum(double(n)); }

// p·name/q with the numerator 1 left out and the sign in front.
engine::NodePtr multipleOf(Fraction f, const engine::NodePtr& unit) {
    long long p = std::llabs(f.p);
    engine::NodePtr top = p == 1 ? unit : engine::makeBinary(engine::BinaryOp::Mul, num(p), unit);
    engine::NodePtr out = f.q == 1 ? top : engine::makeBinary(engine::BinaryOp::Div, top, num(f.q));
    return f.p < 0 ? engine::makeUnary(out) : out;
}

engine::NodePtr fractionTree(Fraction f) {
    engine::NodePtr out = f.q == 1
                              ? num(std::llabs(f.p))
                              : engine::makeBinary(engine::BinaryOp::Div, num(std::llabs(f.p)), num(f.q));
    return f.p < 0 ? engine::makeUnary(out) : out;
}

std::string fourDigits(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    double r = std::strtod(buf, nullptr);
    if (r == 0) r = 0; // no −0
    return engine::treeToText(r < 0 ? engine::makeUnary(engine::makeNum(-r)) : engine::makeNum(r));
}

} // namespace

Recognised recognise(double v, double tol) {
    if (std::isnan(v)) return {v, "undefined", true};
    if (std::isinf(v)) return {v, v > 0 ? "inf" : "-inf", false};
    if (std::abs(v) < tol) return {0, "0", false};

    if (auto f = fractionOf(v, tol, 12)) {
        return {double(f->p) / double(f->q), engine::treeToText(fractionTree(*f)), false};
    }
    if (auto f = fractionOf(v / std::numbers::pi, tol, 12)) {
        return {double(f->p) * std::numbers::pi / double(f->q),
                engine::treeToText(multipleOf(*f, engine::makeIdent("pi"))), false};
    }
    // If v² = p/q then |v| = sqrt(p·q)/q, and square factors move out of the root into k. For v ≈
    // 1.1547, v² = 4/3 gives n = 12, which becomes k = 2 and n = 3, so the text stands for
    // 2·sqrt(3)/3. Squaring loses the sign, which is put back at the end.
    if (auto f = fractionOf(v * v, tol, 36); f && f->p > 0 && f->p <= 400) {
        long long n = f->p * f->q, k = 1;
        for (long long d = 2; d * d <= n; ++d) {
            while (n % (d * d) == 0) {
                n /= d * d;
                k *= d;
            }
        }
        // When n shrinks to 1 no root is left, so the value goes on to the later forms.
        if (n > 1) {
            long long q = f->q, g = std::gcd(k, q);
            k /= g;
            q /= g;
            engine::NodePtr root = engine::makeCall("sqrt", {num(n)});
            engine::NodePtr top = k == 1 ? root : engine::makeBinary(engine::BinaryOp::Mul, num(k), root);
            engine::NodePtr out = q == 1 ? top : engine::makeBinary(engine::BinaryOp::Div, top, num(q));
            double exact = double(k) * std::sqrt(double(n)) / double(q);
            if (v < 0) return {-exact, engine::treeToText(engine::makeUnary(out)), false};
            return {exact, engine::treeToText(out), false};
        }
    }
    if (auto f = fractionOf(v / std::numbers::e, tol, 12)) {
        return {double(f->p) * std::numbers::e / double(f->q),
                engine::treeToText(multipleOf(*f, engine::makeIdent("e"))), false};
    }
    return {v, fourDigits(v), true};
}

} // namespace graph
