/*
 * Works out one binary operator, or a minus sign, on values of mixed kinds. The pair of kinds
 * picks the rule: true/false and figures are refused first, points are settled next, and numbers,
 * lists and matrices go on to the helpers. List arithmetic and matrix scaling run entry by entry
 * through combineNumbers, so a list entry and a lone number follow the same power rule. No state
 * is kept: operands are only read, a new value is built, and a pair of kinds without a rule ends
 * in a MathError.
 */
#include "engine/eval/arithmetic.h"

#include "engine/syntax/math_error.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

std::string opText(BinaryOp op) { return std::string(binaryOpText(op)); }

// The kinds that combine refuses outright. Point is not among them because it has arithmetic of
// its own.
bool isFigureLike(ValueKind k) {
    switch (k) {
    case ValueKind::Shape:
    case ValueKind::Fit:
    case ValueKind::Points: return true;
    case ValueKind::Num:
    case ValueKind::Bool:
    case ValueKind::List:
    case ValueKind::Matrix:
    case ValueKind::Point: return false;
    }
    return false;
}

std::vector<Complex> combineLists(BinaryOp op, const std::vector<Complex>& a, const std::vector<Complex>& b,
                                  const EngineSettings& s) {
    // Entries pair up by position and nothing is stretched: [1, 2] + [10, 20] is [11, 22], while
    // lengths 2 and 3 are refused.
    if (a.size() != b.size())
        throw MathError("Lists have different lengths (" + std::to_string(a.size()) + " and " +
                        std::to_string(b.size()) + ")");
    std::vector<Complex> out(a.size());
    for (size_t k = 0; k < a.size(); ++k) out[k] = combineNumbers(op, a[k], b[k], s);
    return out;
}

// numberFirst tells on which side x stands. Division depends on it: with false, each entry is
// divided by x.
Matrix elementwise(const Matrix& m, Complex x, BinaryOp op, const EngineSettings& s, bool numberFirst) {
    Matrix out = m;
    for (Complex& z : out.data) z = numberFirst ? combineNumbers(op, x, z, s) : combineNumbers(op, z, x, s);
    return out;
}

// The list stands as a column, so an r × n matrix times n entries gives a list of r entries.
Value matrixTimesList(const Matrix& m, const std::vector<Complex>& v) {
    Matrix column;
    column.rows = static_cast<int>(v.size());
    column.cols = 1;
    column.data = v;
    Matrix product = multiply(m, column);
    return Value::list(std::move(product.data));
}

Value combineMatrices(BinaryOp op, const Matrix& a, const Matrix& b) {
    switch (op) {
    case BinaryOp::Mul: return Value::matrix(multiply(a, b));
    case BinaryOp::Add:
    case BinaryOp::Sub: {
        if (a.rows != b.rows || a.cols != b.cols)
            throw MathError("Matrix sizes differ (" + sizeText(a) + " and " + sizeText(b) + ")");
        Matrix out = a;
        for (size_t k = 0; k < out.data.size(); ++k)
            out.data[k] = op == BinaryOp::Add ? a.data[k] + b.data[k] : a.data[k] - b.data[k];
        return Value::matrix(std::move(out));
    }
    case BinaryOp::Div: throw MathError("Matrices can't be divided: use inv(B)");
    case BinaryOp::Pow: throw MathError("Can't raise a matrix to a matrix");
    }
    throw MathError("Can't combine a matrix and a matrix with " + opText(op));
}

Value matrixWithNumber(BinaryOp op, const Matrix& m, Complex x, const EngineSettings& s) {
    switch (op) {
    case BinaryOp::Pow: {
        // Infinity equals its own trunc, so the isfinite test is what refuses it. Negative whole
        // powers pass on to power().
        if (!x.isReal() || !std::isfinite(x.re) || x.re != std::trunc(x.re))
            throw MathError("A matrix power needs a whole number");
        // Beyond the range of whole numbers the kernels count in, the work is
        // out of reach anyway.
        if (std::fabs(x.re) > 9.0e18) throw MathError("This matrix calculation is too large");
        // The bound above is below 2^63, about 9.22e18, so the cast fits long long.
        return Value::matrix(power(m, static_cast<long long>(x.re)));
    }
    case BinaryOp::Mul:
    case BinaryOp::Div: return Value::matrix(elementwise(m, x, op, s, false));
    case BinaryOp::Add: throw MathError("Can't add a number to a matrix");
    case BinaryOp::Sub: throw MathError("Can't subtract a number from a matrix");
    }
    throw MathError("Can't combine a matrix and a number with " + opText(op));
}

} // namespace

Complex realModePower(Complex base, Complex exponent, const EngineSettings& settings) {
    // NaN differs from its own trunc, so isfinite keeps it out of the search. Whole exponents go
    // straight to pow.
    if (!settings.complex && base.isReal() && base.re < 0 && exponent.isReal() &&
        exponent.re != std::trunc(exponent.re) && std::isfinite(exponent.re)) {
        double e = exponent.re;
        // Looks for the smallest odd q that makes e·q whole. For 1/3, q = 3 gives p = 1, odd, so
        // (-8)^(1/3) is -2; for 2/3 it gives p = 2, even, so the result is 4. For 1/2 the products
        // 1.5, 2.5 and so on are never whole, and the complex power is used.
        for (int q = 3; q <= 99; q += 2) {
            double eq = e * q;
            if (std::fabs(eq - std::round(eq)) < 1e-9) {
                double p = std::round(eq);
                double r = std::pow(-base.re, e);
                // fmod keeps the sign of p, so the test against 0 also catches negative odd p:
                // (-8)^(-1/3) has p = -1 and gives -0.5.
                return std::fmod(p, 2.0) != 0 ? -r : r;
            }
        }
    }
    return base.pow(exponent);
}

Complex combineNumbers(BinaryOp op, Complex a, Complex b, const EngineSettings& s) {
    switch (op) {
    case BinaryOp::Add: return a + b;
    case BinaryOp::Sub: return a - b;
    case BinaryOp::Mul: return a * b;
    case BinaryOp::Div: return a / b;
    case BinaryOp::Pow: return realModePower(a, b, s);
    }
    return {};
}

Value negate(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Num: return Value::number(-v.num());
    case ValueKind::List: {
        std::vector<Complex> out = v.items();
        for (Complex& z : out) z = -z;
        return Value::list(std::move(out));
    }
    case ValueKind::Matrix: {
        Matrix m = v.mat();
        for (Complex& z : m.data) z = -z;
        return Value::matrix(std::move(m));
    }
    case ValueKind::Point: return Value::point(-v.pt().x, -v.pt().y);
    case ValueKind::Bool: throw MathError("Can't negate true/false");
    case ValueKind::Shape:
    case ValueKind::Fit:
    case ValueKind::Points: break;
    }
    throw MathError("Can't negate " + kindDescription(v));
}

Value combine(BinaryOp op, const Value& a, const Value& b, const EngineSettings& s) {
    ValueKind ka = a.kind();
    ValueKind kb = b.kind();
    if (ka == ValueKind::Bool || kb == ValueKind::Bool)
        throw MathError("Can't do arithmetic with true/false");
    // Past these two checks only numbers, lists, matrices and points remain.
    if (isFigureLike(ka)) throw MathError("Can't do arithmetic with " + kindDescription(a));
    if (isFigureLike(kb)) throw MathError("Can't do arithmetic with " + kindDescription(b));

    // This branch ends in a return or a throw, so the code after it never meets a point. A complex
    // factor fails isRealNumber and gets the error.
    if (ka == ValueKind::Point || kb == ValueKind::Point) {
        if (ka == ValueKind::Point && kb == ValueKind::Point &&
            (op == BinaryOp::Add || op == BinaryOp::Sub)) {
            double sign = op == BinaryOp::Add ? 1 : -1;
            return Value::point(a.pt().x + sign * b.pt().x, a.pt().y + sign * b.pt().y);
        }
        if (ka == ValueKind::Point && b.isRealNumber() && (op == BinaryOp::Mul || op == BinaryOp::Div)) {
            double r = b.num().re;
            return op == BinaryOp::Mul ? Value::point(a.pt().x * r, a.pt().y * r)
                                       : Value::point(a.pt().x / r, a.pt().y / r);
        }
        // A number on the left may only multiply: 2 / (1, 2) ends in the error below.
        if (kb == ValueKind::Point && a.isRealNumber() && op == BinaryOp::Mul) {
            double r = a.num().re;
            return Value::point(r * b.pt().x, r * b.pt().y);
        }
        throw MathError("Points can be added, subtracted and scaled by a number, not combined with " +
                        opText(op) + " like this");
    }

    if (ka == ValueKind::Num && kb == ValueKind::Num)
        return Value::number(combineNumbers(op, a.num(), b.num(), s));

    if (ka == ValueKind::List || kb == ValueKind::List) {
        if (ka == ValueKind::Matrix || kb == ValueKind::Matrix) {
            // The matrix must be on the left; a list times a matrix is refused.
            if (ka == ValueKind::Matrix && op == BinaryOp::Mul) return matrixTimesList(a.mat(), b.items());
            throw MathError("Can't combine a matrix and a list with " + opText(op));
        }
        if (ka == ValueKind::List && kb == ValueKind::List)
            return Value::list(combineLists(op, a.items(), b.items(), s));
        // One side is a list and the other a number by now. The two loops keep the written order,
        // which powers need: [1, 2, 3]^2 is [1, 4, 9], but 2^[1, 2, 3] is [2, 4, 8].
        if (ka == ValueKind::List) {
            std::vector<Complex> out = a.items();
            for (Complex& z : out) z = combineNumbers(op, z, b.num(), s);
            return Value::list(std::move(out));
        }
        std::vector<Complex> out = b.items();
        for (Complex& z : out) z = combineNumbers(op, a.num(), z, s);
        return Value::list(std::move(out));
    }

    if (ka == ValueKind::Matrix && kb == ValueKind::Matrix) return combineMatrices(op, a.mat(), b.mat());
    if (ka == ValueKind::Matrix && kb == ValueKind::Num) return matrixWithNumber(op, a.mat(), b.num(), s);
    if (ka == ValueKind::Num && kb == ValueKind::Matrix && op == BinaryOp::Mul)
        return Value::matrix(elementwise(b.mat(), a.num(), op, s, true));

    throw MathError("Can't combine " + kindDescription(a) + " and " + kindDescription(b) + " with " +
                    opText(op));
}

} // namespace engine
