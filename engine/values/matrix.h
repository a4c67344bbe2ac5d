// Dense complex matrices and their kernels: product, power, Gauss-Jordan
// elimination and inverse. Refusals are MathErrors with the user's sentences.
#pragma once

#include "engine/values/complex.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<Complex> data; // rows*cols entries, row-major

    Complex at(int r, int c) const { return data[static_cast<size_t>(r) * cols + c]; }
    Complex& at(int r, int c) { return data[static_cast<size_t>(r) * cols + c]; }

    static Matrix zeros(int rows, int cols);
    static Matrix identity(int n);
};

// "r×c" with the multiplication sign U+00D7.
std::string sizeText(const Matrix& m);

// Largest matrices and work the kernels accept; beyond them a MathError
// explains, instead of allocating gigabytes or running for minutes.
inline constexpr long long kMaxMatrixEntries = 1'000'000;
inline constexpr long long kMaxMatrixWork = 200'000'000; // multiply-adds per operation

// For callers that build matrices or run loops of their own (zeros, identity,
// rank, ...): "This matrix would be too large (at most 1000000 entries)" and
// "This matrix calculation is too large".
void requireMatrixSize(long long rows, long long cols);
void requireMatrixWork(double multiplyAdds);

Matrix multiply(const Matrix& a, const Matrix& b);
void requireSquare(const Matrix& m, std::string_view what); // "what needs a square matrix, not r×c"
Matrix power(const Matrix& m, long long k);                 // negative k inverts first
Matrix transpose(const Matrix& m);

struct Elimination {
    Matrix reduced;          // reduced row echelon form, tiny parts zeroed
    std::vector<int> pivots; // pivot columns in order
    Complex det;             // determinant (0 when fewer than min(r, c) pivots)
};
Elimination eliminate(const Matrix& m);
Matrix inverse(const Matrix& m); // "This matrix has no inverse (its determinant is 0)"

} // namespace engine
