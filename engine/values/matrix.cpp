// Dense complex matrix kernels. Every kernel estimates its size and work up
// front, so an absurd request fails at once instead of freezing the program.
#include "engine/values/matrix.h"

#include "engine/syntax/math_error.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <optional>

namespace engine {

namespace {

// An empty matrix counts as real; a NaN imaginary part does not, since NaN == 0 is false.
bool allReal(const Matrix& m) {
    return std::all_of(m.data.begin(), m.data.end(), [](Complex z) { return z.im == 0; });
}

// The product of two real matrices in plain doubles. It gives the same
// numbers as the complex path (real products keep im exactly 0) at a
// fraction of the cost, which matters for the graph's repeated evaluation.
void multiplyReal(const Matrix& a, const Matrix& b, Matrix& out) {
    // One buffer gathers a whole output row and is cleared for each i. Running j innermost reads b
    // along its rows, which lie contiguously in data.
    std::vector<double> row(static_cast<size_t>(b.cols));
    for (int i = 0; i < a.rows; ++i) {
        std::fill(row.begin(), row.end(), 0.0);
        for (int k = 0; k < a.cols; ++k) {
            double aik = a.at(i, k).re;
            const Complex* bk = &b.data[static_cast<size_t>(k) * b.cols];
            for (int j = 0; j < b.cols; ++j) row[j] += aik * bk[j].re;
        }
        for (int j = 0; j < b.cols; ++j) out.at(i, j) = Complex{row[j], 0};
    }
}

// Adds into out, so out must arrive zeroed and be a different matrix from a and b.
void multiplyComplex(const Matrix& a, const Matrix& b, Matrix& out) {
    for (int i = 0; i < a.rows; ++i) {
        Complex* oi = &out.data[static_cast<size_t>(i) * out.cols];
        for (int k = 0; k < a.cols; ++k) {
            Complex aik = a.at(i, k);
            const Complex* bk = &b.data[static_cast<size_t>(k) * b.cols];
            for (int j = 0; j < b.cols; ++j) oi[j] = oi[j] + aik * bk[j];
        }
    }
}

double cube(double n) { return n * n * n; }

} // namespace

Matrix Matrix::zeros(int rows, int cols) {
    assert(rows >= 0 && cols >= 0);
    Matrix m;
    m.rows = rows;
    m.cols = cols;
    // Both factors are widened before multiplying, so the count is not computed in int.
    m.data.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), kZero);
    return m;
}

Matrix Matrix::identity(int n) {
    Matrix m = zeros(n, n);
    for (int i = 0; i < n; ++i) m.at(i, i) = kOne;
    return m;
}

std::string sizeText(const Matrix& m) { return std::to_string(m.rows) + "\u00D7" + std::to_string(m.cols); }

void requireMatrixSize(long long rows, long long cols) {
    // Dividing the limit avoids overflow in rows * cols, and rows > 0 guards the division. With a
    // limit of 1000000 and 3 rows, up to 333333 columns pass.
    bool tooLarge = rows < 0 || cols < 0 || (rows > 0 && cols > kMaxMatrixEntries / rows);
    if (tooLarge) throw MathError("This matrix would be too large (at most 1000000 entries)");
}

void requireMatrixWork(double multiplyAdds) {
    // The negated comparison also refuses a NaN estimate, which a plain > would let through.
    if (!(multiplyAdds <= static_cast<double>(kMaxMatrixWork)))
        throw MathError("This matrix calculation is too large");
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    if (a.cols != b.rows)
        throw MathError("Can't multiply " + sizeText(a) + " by " + sizeText(b) + ": inner sizes must match");
    requireMatrixSize(a.rows, b.cols);
    // The cast on the first factor makes the whole product a double, so large sizes cannot
    // overflow int.
    requireMatrixWork(static_cast<double>(a.rows) * a.cols * b.cols);
    Matrix out = Matrix::zeros(a.rows, b.cols);
    if (allReal(a) && allReal(b)) multiplyReal(a, b, out);
    else multiplyComplex(a, b, out);
    return out;
}

void requireSquare(const Matrix& m, std::string_view what) {
    if (m.rows != m.cols) throw MathError(std::string(what) + " needs a square matrix, not " + sizeText(m));
}

Matrix power(const Matrix& m, long long k) {
    requireSquare(m, "A matrix power");
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest long long,
    // where -k would overflow.
    unsigned long long e =
        k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    if (e == 0) return Matrix::identity(m.rows);

    // Binary exponentiation: one squaring per bit after the first, one product
    // per further set bit; a negative power also pays for the inverse.
    double products = (std::bit_width(e) - 1) + (std::popcount(e) - 1);
    double n = m.rows;
    // For k = 13 (binary 1101) this is 3 squarings plus 2 products, so 5n³. The 2n³ for a negative
    // k matches the estimate inverse makes for itself.
    requireMatrixWork(products * cube(n) + (k < 0 ? 2 * cube(n) : 0.0));

    Matrix base = k < 0 ? inverse(m) : m;
    // The running result starts as the first factor rather than the identity:
    // the same value, without multiplying infinities by the identity's zeros.
    std::optional<Matrix> result;
    // For k = 13 the result goes m, m^5, m^13 while base goes m, m^2, m^4, m^8. Leaving before the
    // next squaring keeps the number of products equal to the estimate.
    for (;;) {
        if (e & 1) result = result ? multiply(*result, base) : base;
        e >>= 1;
        if (e == 0) break;
        base = multiply(base, base);
    }
    return std::move(*result);
}

Matrix transpose(const Matrix& m) {
    Matrix t = Matrix::zeros(m.cols, m.rows);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c) t.at(c, r) = m.at(r, c);
    return t;
}

// Gauss-Jordan elimination with partial pivoting on a copy of m. Each pivot row is scaled to a
// leading 1 and its column cleared above and below; pivots lists the pivot columns in ascending
// order, entry r belonging to row r.
Elimination eliminate(const Matrix& m) {
    const int rows = m.rows;
    const int cols = m.cols;
    requireMatrixWork(static_cast<double>(std::min(rows, cols)) * rows * cols);

    Elimination out;
    out.reduced = m;
    Matrix& a = out.reduced;

    double largest = 0;
    for (Complex z : a.data) largest = std::max(largest, z.abs());
    // The zero threshold scales with the largest entry but never drops below 1e-10: a largest
    // entry of 1e6 gives 1e-4.
    const double tau = 1e-10 * std::max(1.0, largest);

    Complex det = kOne;
    int p = 0;
    // p is the next row awaiting a pivot. It advances only when one is found, so a column without
    // a pivot is passed over and the same row tries the next column.
    for (int j = 0; j < cols && p < rows; ++j) {
        int best = p;
        double bestAbs = a.at(p, j).abs();
        for (int i = p + 1; i < rows; ++i) {
            double v = a.at(i, j).abs();
            if (v > bestAbs) { // strict: the first row wins ties
                best = i;
                bestAbs = v;
            }
        }
        if (bestAbs <= tau) {
            det = kZero;
            continue;
        }
        if (best != p) {
            std::swap_ranges(&a.at(best, 0), &a.at(best, 0) + cols, &a.at(p, 0));
            // Swapping two rows flips the determinant's sign, and dividing a row by its pivot is
            // made up for by multiplying det by it. Subtracting multiples of a row changes
            // nothing.
            det = -det;
        }
        // Must be a copy: the division below overwrites this entry at k == j while later columns
        // still need the old value. The same holds for f.
        const Complex pivot = a.at(p, j);
        det = det * pivot;
        Complex* rowP = &a.at(p, 0);
        for (int k = 0; k < cols; ++k) rowP[k] = rowP[k] / pivot;
        for (int i = 0; i < rows; ++i) {
            if (i == p) continue;
            Complex* rowI = &a.at(i, 0);
            const Complex f = rowI[j];
            if (f.re == 0 && f.im == 0) continue;
            for (int k = 0; k < cols; ++k) rowI[k] = rowI[k] - f * rowP[k];
        }
        out.pivots.push_back(j);
        ++p;
    }
    // Later pivots and sign flips still act on a det zeroed above, and a flip can leave -0; this
    // restores a plain 0 when the rank falls short.
    if (static_cast<int>(out.pivots.size()) < std::min(rows, cols)) det = kZero;
    out.det = det;

    // Rounding residue is cleared only after elimination, and each component separately, so a tiny
    // imaginary part vanishes beside a large real one.
    for (Complex& z : a.data) {
        if (std::fabs(z.re) <= tau) z.re = 0;
        if (std::fabs(z.im) <= tau) z.im = 0;
    }
    return out;
}

Matrix inverse(const Matrix& m) {
    requireSquare(m, "inv");
    const int n = m.rows;
    // Without this return, a 0 by 0 matrix would reach e.pivots[n - 1] with index -1.
    if (n == 0) return m;
    requireMatrixWork(2 * cube(n));

    Matrix augmented = Matrix::zeros(n, 2 * n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) augmented.at(r, c) = m.at(r, c);
        augmented.at(r, n + r) = kOne;
    }
    Elimination e = eliminate(augmented);
    // Pivot columns ascend, so the last one being in the left half means all are. For rows (1, 2)
    // and (2, 4) the pivots are 0 and 2, and 2 >= n reports a singular matrix.
    if (static_cast<int>(e.pivots.size()) < n || e.pivots[n - 1] >= n)
        throw MathError("This matrix has no inverse (its determinant is 0)");

    Matrix inv = Matrix::zeros(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) inv.at(r, c) = e.reduced.at(r, n + c);
    return inv;
}

} // namespace engine
