// The matrix, vector, prime and number-base functions.
#include "engine/library/argument_checks.h"
#include "engine/library/function_table.h"
#include "engine/syntax/math_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

using Args = std::span<const Value>;
// Passed as the lower bound where negative and zero arguments are acceptable too; isPrime then
// answers false for anything below 2.
constexpr long long kNoMinimum = std::numeric_limits<long long>::min();
constexpr int kMaxIdentity = 1000; // 1000×1000 = the largest matrix the kernels accept

Value detF(Args a, const EngineSettings&) {
    Matrix m = matrixArg(a[0], "det");
    // The shape test has to sit here, because eliminate also serves rank and rref, which take
    // matrices that are not square.
    requireSquare(m, "det");
    return Value::number(eliminate(m).det);
}

Value invF(Args a, const EngineSettings&) {
    Matrix m = matrixArg(a[0], "inv");
    requireSquare(m, "inv");
    return Value::matrix(inverse(m));
}

Value transposeF(Args a, const EngineSettings&) {
    return Value::matrix(transpose(matrixArg(a[0], "transpose")));
}

Value rankF(Args a, const EngineSettings&) {
    // The rank is the number of pivots left after elimination: [[1, 2], [2, 4]] has one, since its
    // second row is twice the first.
    return Value::number(static_cast<double>(eliminate(matrixArg(a[0], "rank")).pivots.size()));
}

Value rrefF(Args a, const EngineSettings&) {
    return Value::matrix(eliminate(matrixArg(a[0], "rref")).reduced);
}

Value traceF(Args a, const EngineSettings&) {
    Matrix m = matrixArg(a[0], "trace");
    requireSquare(m, "trace");
    Complex sum;
    // The loop is bounded by rows alone; the square check above is what keeps column k in range.
    for (int k = 0; k < m.rows; ++k) sum = sum + m.at(k, k);
    return Value::number(sum);
}

Value identityF(Args a, const EngineSettings&) {
    long long n = wholeValueArg(a[0], "identity", 1);
    // Tested before the cast, so n always fits an int.
    if (n > kMaxIdentity) throw MathError("identity goes up to " + std::to_string(kMaxIdentity));
    return Value::matrix(Matrix::identity(static_cast<int>(n)));
}

Value dotF(Args a, const EngineSettings&) {
    const auto& u = listArg(a[0], "dot");
    const auto& v = listArg(a[1], "dot");
    if (u.size() != v.size())
        throw MathError("dot needs lists of the same length (" + std::to_string(u.size()) + " and " +
                        std::to_string(v.size()) + ")");
    Complex sum;
    // Plain products with no conjugation: for complex entries dot([i], [i]) is -1, so this is not
    // the squared norm.
    for (size_t k = 0; k < u.size(); ++k) sum = sum + u[k] * v[k];
    return Value::number(sum);
}

Value crossF(Args a, const EngineSettings&) {
    const auto& u = listArg(a[0], "cross");
    const auto& v = listArg(a[1], "cross");
    if (u.size() != 3 || v.size() != 3) throw MathError("cross needs two lists of length 3");
    // Right-handed order: [1, 0, 0] and [0, 1, 0] give [0, 0, 1], and swapping the arguments flips
    // the sign.
    return Value::list({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
}

Value normF(Args a, const EngineSettings&) {
    if (a[0].is(ValueKind::Num)) return Value::number(a[0].num().abs());
    double sum = 0;
    // Folding with hypot avoids squaring large entries, which could overflow. For [3, 4, 12] the
    // running value goes 3, 5, 13.
    for (Complex z : listArg(a[0], "norm")) sum = std::hypot(sum, z.abs());
    return Value::number(sum);
}

// Trial division by 2, 3 and then t, t + 2 for t = 5, 11, 17, ...
bool isPrime(long long n) {
    if (n < 2) return false;
    // 2 and 3 must be accepted here, as the divisibility test below would reject them.
    if (n < 4) return true;
    if (n % 2 == 0 || n % 3 == 0) return false;
    // Primes above 3 lie next to a multiple of 6, so t and t + 2 cover them. A composite n has a
    // factor no larger than its root: 49 is caught at t = 5 by t + 2 = 7.
    for (long long t = 5; t * t <= n; t += 6)
        if (n % t == 0 || n % (t + 2) == 0) return false;
    return true;
}

// Returns the prime factors in ascending order with repeats, and an empty list for 1. n must be at
// least 1: with 0 the first while loop would never end. The callers ensure this through the
// minimums they pass to wholeValueArg.
std::vector<long long> primeFactors(long long n) {
    std::vector<long long> out;
    for (long long p : {2LL, 3LL})
        while (n % p == 0) {
            out.push_back(p);
            n /= p;
        }
    // n shrinks as factors are removed, which also lowers the bound. Candidates such as 25 are not
    // prime, but their own factors are already divided out, so they never match.
    for (long long t = 5; t * t <= n; t += 6) {
        for (long long p : {t, t + 2})
            while (n % p == 0) {
                out.push_back(p);
                n /= p;
            }
    }
    // What remains has no factor up to its root, so it is a single prime. For 60, dividing out 2,
    // 2 and 3 leaves 5, which is added here.
    if (n > 1) out.push_back(n);
    return out;
}

Value isprimeF(Args a, const EngineSettings&) {
    return Value::boolean(isPrime(wholeValueArg(a[0], "isprime", kNoMinimum)));
}

std::vector<Complex> toComplexList(const std::vector<long long>& xs) {
    std::vector<Complex> out;
    out.reserve(xs.size());
    for (long long x : xs) out.emplace_back(static_cast<double>(x));
    return out;
}

Value primefactorsF(Args a, const EngineSettings&) {
    return Value::list(toComplexList(primeFactors(wholeValueArg(a[0], "primefactors", 2))));
}

Value divisorsF(Args a, const EngineSettings&) {
    long long n = wholeValueArg(a[0], "divisors", 1);
    std::vector<long long> divs = {1};
    auto factors = primeFactors(n);
    // Consumes one run of equal primes per round, relying on primeFactors returning them side by
    // side. For n = 1 there are no factors and the list stays {1}.
    for (size_t k = 0; k < factors.size();) {
        long long p = factors[k];
        int count = 0;
        while (k < factors.size() && factors[k] == p) {
            ++count;
            ++k;
        }
        // Fixed before the list grows, so each power multiplies only divisors free of p and no
        // duplicates arise. For 12 the list goes {1}, {1, 2, 4}, {1, 2, 4, 3, 6, 12}, hence the
        // sort afterwards.
        size_t existing = divs.size();
        long long power = 1;
        for (int e = 1; e <= count; ++e) {
            power *= p;
            for (size_t j = 0; j < existing; ++j) divs.push_back(divs[j] * power);
        }
    }
    std::sort(divs.begin(), divs.end());
    return Value::list(toComplexList(divs));
}

// The number itself is unchanged; the base merely travels with it as the second argument of
// Value::number.
Value tagged(Args a, const char* name, int base) {
    return Value::number(static_cast<double>(wholeValueArg(a[0], name, kNoMinimum)), base);
}

Value binF(Args a, const EngineSettings&) { return tagged(a, "bin", 2); }
Value octF(Args a, const EngineSettings&) { return tagged(a, "oct", 8); }
Value hexF(Args a, const EngineSettings&) { return tagged(a, "hex", 16); }
Value decF(Args a, const EngineSettings&) {
    return Value::number(static_cast<double>(wholeValueArg(a[0], "dec", kNoMinimum)));
}

Value baseF(Args a, const EngineSettings&) {
    long long n = wholeValueArg(a[0], "base", kNoMinimum);
    long long b = wholeValueArg(a[1], "base", 2);
    // The lower limit of 2 is already passed to wholeValueArg; this upper limit also makes the
    // cast to int lossless.
    if (b > 36) throw MathError("base goes up to 36");
    return Value::number(static_cast<double>(n), static_cast<int>(b));
}

// The functions index their arguments without checking the count, so the two numbers in a row must
// match what its function reads: dot reads a[1] and therefore has 2, 2.
constexpr ValueFunctionEntry kTable[] = {
    {"det", 1, 1, detF},           {"inv", 1, 1, invF},         {"transpose", 1, 1, transposeF},
    {"rank", 1, 1, rankF},         {"rref", 1, 1, rrefF},       {"trace", 1, 1, traceF},
    {"identity", 1, 1, identityF}, {"dot", 2, 2, dotF},         {"cross", 2, 2, crossF},
    {"norm", 1, 1, normF},         {"isprime", 1, 1, isprimeF}, {"primefactors", 1, 1, primefactorsF},
    {"divisors", 1, 1, divisorsF}, {"bin", 1, 1, binF},         {"oct", 1, 1, octF},
    {"hex", 1, 1, hexF},           {"dec", 1, 1, decF},         {"base", 2, 2, baseF},
};

} // namespace

std::span<const ValueFunctionEntry> matrixFunctions() { return kTable; }

// Exact, case-sensitive search; nullptr means the name is not in this table. The pointer refers to
// the constant table and stays valid for the whole run.
const ValueFunctionEntry* findMatrixFunction(std::string_view name) {
    for (const auto& e : kTable)
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace engine
