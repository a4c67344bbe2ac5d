// Matrix kernels (product, power, elimination, inverse, size limits) and the
// value helpers built on them: equality, kind names and the reality check.
#include "engine/values/matrix.h"
#include "engine/values/value.h"

#include "engine/syntax/math_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {
namespace {

// Small matrices are built from nested brace lists, passed through the kernels and compared entry
// by entry, either exactly or within a tolerance. Refusals arrive as thrown errors, which a helper
// turns into plain text so that failure and success can both be checked by comparing strings. The
// later tests apply the same helpers to values that wrap matrices, numbers, lists and shapes.
// Table tests name the current row in a trace, and no test leaves state behind for another.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Entries are appended row after row, so {{1, 2, 3}, {4, 5, 6}} becomes 2 rows, 3 columns and the
// data 1 to 6. The column count comes from the first row alone, so all rows must have its length.
Matrix mat(std::initializer_list<std::initializer_list<Complex>> rows) {
    Matrix m;
    m.rows = static_cast<int>(rows.size());
    // An empty outer list has no first row to read, so it gives a 0×0 matrix.
    m.cols = rows.size() ? static_cast<int>(rows.begin()->size()) : 0;
    for (const auto& row : rows) m.data.insert(m.data.end(), row.begin(), row.end());
    return m;
}

// Square n×n matrix with distinct, well-conditioned entries.
Matrix filled(int n) {
    Matrix m = Matrix::zeros(n, n);
    // The diagonal outweighs the rest of its row, which guarantees an inverse. For n = 6 the
    // diagonal is 7, while the other entries of row 0 are 1/2 to 1/6 and add up to 1.45.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m.at(r, c) = r == c ? n + 1.0 : 1.0 / (1 + r + c);
    return m;
}

// The tolerance is absolute and applies to the real and imaginary parts separately. A failed
// ASSERT leaves only this helper, so the calling test carries on with its next statement.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, double tol = 1e-12) {
    ASSERT_EQ(actual.rows, expected.rows);
    ASSERT_EQ(actual.cols, expected.cols);
    // The sizes must have matched by now, because the length of one data vector also bounds the
    // reads from the other. The traced index is flat: entry 4 of a 2×3 matrix is row 1, column 1.
    for (size_t k = 0; k < actual.data.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "entry " << k);
        EXPECT_NEAR(actual.data[k].re, expected.data[k].re, tol);
        EXPECT_NEAR(actual.data[k].im, expected.data[k].im, tol);
    }
}

// A tolerance of 0 accepts only a difference of 0, so 0 and -0 still match, but a NaN entry fails
// even against another NaN.
void expectMatrixExactly(const Matrix& actual, const Matrix& expected) {
    expectMatrixNear(actual, expected, 0);
}

// Only MathError becomes text. Any other exception passes through and fails the test, so a wrong
// error type can't be mistaken for the expected refusal.
template <class F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const MathError& e) {
        return e.message;
    }
    return "(no error)";
}

TEST(Matrix, SizeTextUsesTheMultiplicationSign) {
    EXPECT_EQ(sizeText(Matrix::zeros(2, 3)), "2\u00D73");
    // The same sign spelled as its UTF-8 bytes pins the encoding. The 3 sits in its own literal
    // because a hex escape takes every hex digit that follows, and \x97 would otherwise swallow
    // it.
    EXPECT_EQ(sizeText(Matrix::zeros(2, 3)), "2\xC3\x97"
                                             "3");
}

TEST(Matrix, ProductOfRealAndComplexMatrices) {
    // Small whole numbers are exact in doubles, so no tolerance is needed: the first entry is 1*5
    // + 2*7 = 19.
    expectMatrixExactly(multiply(mat({{1, 2}, {3, 4}}), mat({{5, 6}, {7, 8}})), mat({{19, 22}, {43, 50}}));
    expectMatrixExactly(multiply(mat({{1, 2, 3}}), mat({{4}, {5}, {6}})), mat({{32}}));
    // The complex product must use i*i = -1: i*i + 1*2 = 1, with no imaginary part left.
    expectMatrixExactly(multiply(mat({{Complex(0, 1), 1}}), mat({{Complex(0, 1)}, {2}})), mat({{1}}));
    expectMatrixExactly(multiply(mat({{Complex(1, 1), 0}, {0, 1}}), mat({{2, 0}, {0, Complex(0, 3)}})),
                        mat({{Complex(2, 2), 0}, {0, Complex(0, 3)}}));
}

TEST(Matrix, ProductNeedsMatchingInnerSizes) {
    EXPECT_EQ(errorOf([] { multiply(Matrix::zeros(2, 3), Matrix::zeros(2, 3)); }),
              "Can't multiply 2\u00D73 by 2\u00D73: inner sizes must match");
}

TEST(Matrix, SquareCheckNamesTheOperation) {
    EXPECT_EQ(errorOf([] { requireSquare(Matrix::zeros(2, 3), "det"); }),
              "det needs a square matrix, not 2\u00D73");
    // power and inverse supply their own wording for the start of the message, so the user reads
    // which operation was refused.
    EXPECT_EQ(errorOf([] { power(Matrix::zeros(1, 2), 2); }),
              "A matrix power needs a square matrix, not 1\u00D72");
    EXPECT_EQ(errorOf([] { inverse(Matrix::zeros(2, 1)); }), "inv needs a square matrix, not 2\u00D71");
    EXPECT_EQ(errorOf([] { requireSquare(Matrix::zeros(3, 3), "trace"); }), "(no error)");
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    expectMatrixExactly(transpose(mat({{1, 2, 3}, {4, 5, 6}})), mat({{1, 4}, {2, 5}, {3, 6}}));
}

TEST(Matrix, PowerZeroIsTheIdentityEvenForSingularMatrices) {
    // The determinant here is 1*4 - 2*2 = 0, so exponent 0 must be answered without trying to
    // invert. The identity takes its size from the input.
    expectMatrixExactly(power(mat({{1, 2}, {2, 4}}), 0), Matrix::identity(2));
    expectMatrixExactly(power(mat({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), 0), Matrix::identity(3));
}

TEST(Matrix, PositivePowersMatchRepeatedProducts) {
    Matrix fib = mat({{1, 1}, {1, 0}});
    expectMatrixExactly(power(fib, 1), fib);
    // Powers of this matrix hold neighbouring Fibonacci numbers, so the tenth holds 89, 55 and 34,
    // all exact in doubles.
    expectMatrixExactly(power(fib, 10), mat({{89, 55}, {55, 34}}));
    Matrix m = mat({{Complex(0, 1), 1}, {2, Complex(1, -1)}});
    Matrix repeated = m;
    // Starting from m itself, k = 2 to 7 makes six products and ends at the seventh power, a
    // reference that doesn't depend on power.
    for (int k = 2; k <= 7; ++k) repeated = multiply(repeated, m);
    expectMatrixNear(power(m, 7), repeated);
}

TEST(Matrix, NegativePowersInvertFirst) {
    Matrix m = mat({{1, 2}, {3, 4}});
    expectMatrixNear(power(m, -1), inverse(m));
    expectMatrixNear(power(m, -2), multiply(inverse(m), inverse(m)));
    // The tolerance is wider because the cube has entries up to 118, which magnify the rounding
    // errors of the inverse cube.
    expectMatrixNear(multiply(power(m, -3), power(m, 3)), Matrix::identity(2), 1e-9);
    EXPECT_EQ(errorOf([] {
                  power(mat({{1, 2}, {2, 4}}), -1);
              }),
              "This matrix has no inverse (its determinant is 0)");
}

TEST(Elimination, SingularMatrixHasOnePivotAndZeroDeterminant) {
    Elimination e = eliminate(mat({{1, 2}, {2, 4}}));
    // Pivots are column indexes counted from 0. The second row is twice the first, so column 1
    // gets no pivot and the determinant is exactly zero rather than merely small.
    EXPECT_EQ(e.pivots, std::vector<int>({0}));
    EXPECT_EQ(e.det, kZero);
    expectMatrixExactly(e.reduced, mat({{1, 2}, {0, 0}}));
}

TEST(Elimination, RowSwapNegatesTheDeterminant) {
    // The top left entry is 0, so the rows must be exchanged. Both pivots are then 1, and the
    // single swap turns their product into -1.
    Elimination e = eliminate(mat({{0, 1}, {1, 0}}));
    EXPECT_EQ(e.pivots, std::vector<int>({0, 1}));
    EXPECT_EQ(e.det, Complex(-1));
    expectMatrixExactly(e.reduced, Matrix::identity(2));
}

TEST(Elimination, DeterminantsOfGeneralMatrices) {
    // A braced determinant is a real part with an optional imaginary part, so {2, 5} means 2+5i.
    // By hand, the 3x3 case is 2*4 + 3*11 + 1*8 = 49 and the complex one is i*i - 2*1 = -3.
    struct Row {
        const char* what;
        Matrix m;
        Complex det;
    } rows[] = {
        {"2x2 needing a pivot swap", mat({{2, 1}, {4, 3}}), {2}},
        {"3x3", mat({{2, -3, 1}, {2, 0, -1}, {1, 4, 5}}), {49}},
        {"upper triangular", mat({{3, 7, 1}, {0, 2, 9}, {0, 0, -4}}), {-24}},
        {"complex", mat({{Complex(0, 1), 2}, {1, Complex(0, 1)}}), {-3}},
        {"1x1", mat({{Complex(2, 5)}}), {2, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Complex det = eliminate(row.m).det;
        EXPECT_NEAR(det.re, row.det.re, 1e-12);
        EXPECT_NEAR(det.im, row.det.im, 1e-12);
    }
}

TEST(Elimination, PartialPivotingPicksTheLargestEntry) {
    // Without pivoting on 1e-20 the second row would be destroyed by rounding.
    Elimination e = eliminate(mat({{1e-20, 1}, {1, 1}}));
    expectMatrixNear(e.reduced, Matrix::identity(2));
    // The true determinant is 1e-20 - 1, which rounds to -1 in a double.
    EXPECT_NEAR(e.det.re, -1, 1e-12);
}

TEST(Elimination, ReducesRectangularMatrices) {
    Elimination e = eliminate(mat({{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(e.pivots, std::vector<int>({0, 1}));
    // The last column holds the weights of the pivot columns: 3 = -1*1 + 2*2 and 6 = -1*4 + 2*5.
    expectMatrixNear(e.reduced, mat({{1, 0, -1}, {0, 1, 2}}));

    Elimination tall = eliminate(mat({{1, 2}, {2, 4}, {3, 7}}));
    EXPECT_EQ(tall.pivots, std::vector<int>({0, 1}));
    // The dependent row stands in the middle of the input, yet the row of zeros must end up at the
    // bottom.
    expectMatrixNear(tall.reduced, mat({{1, 0}, {0, 1}, {0, 0}}));
}

TEST(Elimination, EntriesWithinToleranceCountAsZero) {
    // The difference 1e-12 is below 1e-10 times the largest entry.
    Elimination e = eliminate(mat({{1, 1}, {1, 1 + 1e-12}}));
    EXPECT_EQ(e.pivots.size(), 1u);
    EXPECT_EQ(e.det, kZero);
    // The leftover has to be stored as exactly zero, not as the tiny difference, so later code can
    // compare it with zero.
    EXPECT_EQ(e.reduced.at(1, 1), kZero);

    // The tolerance scales with the largest entry: the same shape at 1e12 is singular too.
    Elimination big = eliminate(mat({{1e12, 1e12}, {1e12, 1e12 + 1}}));
    // The tolerance here is 1e-10 * 1e12 = 100, far above the difference of 1 between the last
    // entries.
    EXPECT_EQ(big.pivots.size(), 1u);

    // Small matrices still count: the tolerance never drops below 1e-10.
    Elimination small = eliminate(mat({{1e-11, 0}, {0, 1e-11}}));
    EXPECT_TRUE(small.pivots.empty());
}

TEST(Inverse, OfInvertibleMatrices) {
    expectMatrixExactly(inverse(mat({{2}})), mat({{0.5}}));
    // The determinant is -2, so the inverse is {{4, -2}, {-3, 1}} divided by -2.
    expectMatrixNear(inverse(mat({{1, 2}, {3, 4}})), mat({{-2, 1}, {1.5, -0.5}}));
    expectMatrixNear(inverse(mat({{Complex(0, 1)}})), mat({{Complex(0, -1)}}));
    Matrix m = filled(6);
    expectMatrixNear(multiply(m, inverse(m)), Matrix::identity(6));
}

TEST(Inverse, SingularMatricesAreRefused) {
    // In the 3x3 case the first and third rows add up to twice the second. Rounding during
    // elimination may leave a tiny remainder there, which still has to count as zero.
    const Matrix singular[] = {
        mat({{1, 2}, {2, 4}}),
        mat({{0}}),
        mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
        mat({{0, 0}, {0, 1}}),
    };
    for (const Matrix& m : singular) {
        SCOPED_TRACE(testing::Message() << "first entry " << m.data[0].re << ", size " << sizeText(m));
        EXPECT_EQ(errorOf([&] { inverse(m); }), "This matrix has no inverse (its determinant is 0)");
    }
}

TEST(MatrixLimits, OversizedResultsAreRefused) {
    const std::string tooLarge = "This matrix would be too large (at most 1000000 entries)";
    // The result would have 1001*1000 = 1001000 entries, just over the limit, although the inner
    // size of 1 keeps the work small.
    EXPECT_EQ(errorOf([] { multiply(Matrix::zeros(1001, 1), Matrix::zeros(1, 1000)); }), tooLarge);
    EXPECT_EQ(errorOf([] { requireMatrixSize(1000, 1001); }), tooLarge);
    // The product 2^80 doesn't fit in 64 bits, so the check can't rely on plainly multiplying the
    // two sizes.
    EXPECT_EQ(errorOf([] { requireMatrixSize(1LL << 40, 1LL << 40); }), tooLarge);
    // A negative size must be caught by itself, since -1*3 is below the limit.
    EXPECT_EQ(errorOf([] { requireMatrixSize(-1, 3); }), tooLarge);
    EXPECT_EQ(errorOf([] { requireMatrixSize(1000, 1000); }), "(no error)");
    // No rows means no entries, so even a huge column count passes.
    EXPECT_EQ(errorOf([] { requireMatrixSize(0, 1LL << 40); }), "(no error)");
}

TEST(MatrixLimits, OverlongCalculationsAreRefusedBeforeStarting) {
    const std::string tooMuch = "This matrix calculation is too large";
    auto start = std::chrono::steady_clock::now();
    // 600^3 multiply-adds for a product or an elimination, 2*500^3 for an inverse.
    EXPECT_EQ(errorOf([] { multiply(Matrix::zeros(600, 600), Matrix::zeros(600, 600)); }), tooMuch);
    // Each of these matrices has 360000 entries and passes the size limit, so it is the amount of
    // work, 216 million steps, that is refused.
    EXPECT_EQ(errorOf([] { eliminate(Matrix::zeros(600, 600)); }), tooMuch);
    EXPECT_EQ(errorOf([] { inverse(Matrix::identity(500)); }), tooMuch);
    // One product of 200x200 is allowed, but ^(2^40) needs 40 squarings of it.
    EXPECT_EQ(errorOf([] { power(Matrix::identity(200), 1LL << 40); }), tooMuch);
    // The smallest long long has no positive counterpart in its type, so its magnitude can't be
    // found by plain negation.
    EXPECT_EQ(errorOf([] { power(Matrix::identity(200), std::numeric_limits<long long>::min()); }), tooMuch);
    EXPECT_EQ(errorOf([] { power(Matrix::identity(500), -1); }), tooMuch);
    // A guard against a calculation that starts anyway, not a speed check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(MatrixLimits, LargePowersOfSmallMatricesAreAllowed) {
    Matrix rotation = mat({{0, -1}, {1, 0}});
    // Four quarter turns give the identity, and this exponent leaves remainder 1 when divided by
    // 4, so the result is the rotation itself.
    expectMatrixExactly(power(rotation, 1'000'000'000'000'001LL), rotation);
    expectMatrixExactly(power(Matrix::identity(3), std::numeric_limits<long long>::min()),
                        Matrix::identity(3));
}

TEST(Value, KindNamesAndDescriptions) {
    Shape circle;
    circle.type = ShapeType::Circle;
    // Left as constructed, a shape is a segment, which the row for it below relies on.
    Shape segment;
    struct Row {
        Value v;
        const char* kind;
        const char* description;
    } rows[] = {
        {Value::number(3), "num", "a number"},
        {Value::boolean(true), "bool", "true/false"},
        {Value::list({1, 2}), "list", "a list"},
        {Value::matrix(Matrix::identity(2)), "matrix", "a matrix"},
        {Value::point(1, 2), "point", "a point"},
        {Value::shape(circle), "shape", "a circle"},
        {Value::shape(segment), "shape", "a segment"},
        {Value::fit(Fit{}), "fit", "a fitted model"},
        {Value::points({{1, 2}}), "points", "a set of points"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // Both sides are C strings, so their characters must be compared; a plain equality check
        // would compare the pointers.
        EXPECT_STREQ(valueKindText(row.v.kind()), row.kind);
        EXPECT_EQ(kindDescription(row.v), row.description);
    }
}

TEST(Value, CopiesShareTheirPayload) {
    Value a = Value::list(std::vector<Complex>(1000, kOne));
    Value b = a;
    // Equal addresses show that copying a 1000-item list copies no items.
    EXPECT_EQ(&a.items(), &b.items());
}

TEST(Value, EqualityIsTolerantForNumbersAndExactForOtherKinds) {
    Shape circle;
    circle.type = ShapeType::Circle;
    circle.r = 2;
    Shape otherCircle = circle;
    // Doubles just above 2 are about 4.4e-16 apart, so this radius really differs from 2.
    otherCircle.r = 2 + 1e-15;
    // The rows bracket the tolerances. For numbers a relative difference of 1e-13 is equal and
    // 1e-11 is not. Points use an absolute one: 1e-13 passes, but 1e-9 fails even beside a
    // coordinate of 1e6.
    struct Row {
        const char* what;
        Value a, b;
        bool equal;
    } rows[] = {
        {"0.1 + 0.2 = 0.3", Value::number(0.1 + 0.2), Value::number(0.3), true},
        {"relative tolerance at 1e20", Value::number(1e20), Value::number(1e20 + 1e7), true},
        {"absolute tolerance near 0", Value::number(1e-13), Value::number(0), true},
        {"just outside", Value::number(1), Value::number(1 + 1e-11), false},
        {"complex", Value::number({1, 2}), Value::number({1, 2 + 1e-14}), true},
        {"complex vs real", Value::number({1, 1e-6}), Value::number(1), false},
        {"base is ignored", Value::number(255, 16), Value::number(255), true},
        {"NaN", Value::number(kNaN), Value::number(kNaN), false},
        {"booleans", Value::boolean(true), Value::boolean(true), true},
        {"different booleans", Value::boolean(true), Value::boolean(false), false},
        {"lists", Value::list({1, 2}), Value::list({1, 2 + 1e-13}), true},
        {"list lengths", Value::list({1, 2}), Value::list({1, 2, 3}), false},
        {"list items", Value::list({1, 2}), Value::list({1, 3}), false},
        {"matrices", Value::matrix(mat({{1, 2}})), Value::matrix(mat({{1, 2 + 1e-13}})), true},
        {"matrix sizes", Value::matrix(mat({{1, 2}})), Value::matrix(mat({{1}, {2}})), false},
        {"points", Value::point(1, 2), Value::point(1 + 1e-13, 2), true},
        {"points absolute", Value::point(1e6, 2), Value::point(1e6 + 1e-9, 2), false},
        {"identical shapes", Value::shape(circle), Value::shape(circle), true},
        {"shapes are exact", Value::shape(circle), Value::shape(otherCircle), false},
        {"fits", Value::fit(Fit{FitModel::Linear, {1, 2}, 0.9}),
         Value::fit(Fit{FitModel::Linear, {1, 2}, 0.9}), true},
        {"point sets", Value::points({{1, 2}}), Value::points({{1, 2 + 1e-15}}), false},
        {"different kinds", Value::number(1), Value::boolean(true), false},
        {"number vs one-item list", Value::number(1), Value::list({1}), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(valuesEqual(row.a, row.b), row.equal);
        // Swapping the operands must not change the answer, even where the sizes or kinds differ.
        EXPECT_EQ(valuesEqual(row.b, row.a), row.equal);
    }
}

TEST(Value, RealityCheckRejectsHiddenComplexNumbers) {
    const std::string message = "sqrt(…) is not a real number (turn on complex mode to see it)";
    // One complex entry is enough to refuse a whole list or matrix, and no imaginary part is small
    // enough to ignore: -1e-300 is refused too.
    const Value complexValues[] = {
        Value::number({0, 2}),
        Value::list({1, {0, 1}}),
        Value::matrix(mat({{1, 2}, {3, Complex(4, -1e-300)}})),
    };
    for (const Value& v : complexValues) {
        SCOPED_TRACE(kindDescription(v));
        EXPECT_EQ(errorOf([&] { realityCheck(v, false, "sqrt(…)"); }), message);
        EXPECT_EQ(errorOf([&] { realityCheck(v, true, "sqrt(…)"); }), "(no error)");
    }
}

TEST(Value, RealityCheckAcceptsRealsUndefinedNumbersAndOtherKinds) {
    // NaN in either part marks the number as undefined rather than complex, so {NaN, 1} passes
    // despite its imaginary part of 1.
    const Value accepted[] = {
        Value::number(2),         Value::number({kNaN, 0}),    Value::number({1, kNaN}),
        Value::number({kNaN, 1}), Value::list({1, {2, kNaN}}), Value::matrix(Matrix::identity(2)),
        Value::point(1, 2),       Value::boolean(false),
    };
    for (const Value& v : accepted) {
        SCOPED_TRACE(kindDescription(v));
        EXPECT_EQ(errorOf([&] { realityCheck(v, false, "This power"); }), "(no error)");
    }
}

} // namespace
} // namespace engine
