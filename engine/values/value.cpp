// Making values, naming them in messages, comparing them and the real-mode
// check that keeps complex results out of sight until complex mode is on.
#include "engine/values/value.h"

#include "engine/support/visit.h"
#include "engine/syntax/math_error.h"

#include <algorithm>
#include <cmath>

namespace engine {

// kind() is the index of the data: the enum names every alternative, in order.
using ValueData = Value::Data;
// Reordering the variant without the enum stops the build here; otherwise kind() would report one
// kind while std::get in the accessors finds another and throws.
static_assert(kKindNames<ValueData, ValueKind::Num, NumValue> &&
              kKindNames<ValueData, ValueKind::Bool, BoolValue> &&
              kKindNames<ValueData, ValueKind::List, ListValue> &&
              kKindNames<ValueData, ValueKind::Matrix, MatrixValue> &&
              kKindNames<ValueData, ValueKind::Point, PointValue> &&
              kKindNames<ValueData, ValueKind::Shape, ShapeValue> &&
              kKindNames<ValueData, ValueKind::Fit, FitValue> &&
              kKindNames<ValueData, ValueKind::Points, PointsValue> &&
              kLastKind<ValueData, ValueKind::Points>);

namespace {

// The scale never drops below 1, so the tolerance is absolute near zero and relative for large
// numbers: 0 and 1e-13 are equal, and at 1e6 a difference of up to 1e-6 passes. Such equality is
// not transitive, so it can't serve as a key for sorting or hashing.
bool numbersEqual(Complex z, Complex w) {
    double scale = std::max({1.0, z.abs(), w.abs()});
    return (z - w).abs() <= 1e-12 * scale;
}

// The form of std::equal that takes both ends returns false for different lengths instead of
// reading past the shorter one.
bool sequencesEqual(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), numbersEqual);
}

// A number with a NaN part is "undefined", not a complex result to hide.
bool hidesComplex(Complex z) { return z.im != 0 && !std::isnan(z.im) && !std::isnan(z.re); }

} // namespace

Value Value::number(Complex z, std::optional<int> base) { return Value(NumValue{z, base}); }
Value Value::boolean(bool b) { return Value(BoolValue{b}); }
// The payload is taken by value and moved, so passing a temporary copies no items. These factories
// always fill the pointer, which items(), mat() and the like rely on when they dereference it
// unchecked.
Value Value::list(std::vector<Complex> items) {
    return Value(ListValue{std::make_shared<const std::vector<Complex>>(std::move(items))});
}
Value Value::matrix(Matrix m) { return Value(MatrixValue{std::make_shared<const Matrix>(std::move(m))}); }
Value Value::point(double x, double y) { return Value(PointValue{x, y}); }
Value Value::shape(Shape s) { return Value(ShapeValue{std::make_shared<const Shape>(std::move(s))}); }
Value Value::fit(Fit f) { return Value(FitValue{std::make_shared<const Fit>(std::move(f))}); }
Value Value::points(std::vector<Point2> pts) {
    return Value(PointsValue{std::make_shared<const std::vector<Point2>>(std::move(pts))});
}

const char* valueKindText(ValueKind kind) {
    switch (kind) {
    case ValueKind::Num: return "num";
    case ValueKind::Bool: return "bool";
    case ValueKind::List: return "list";
    case ValueKind::Matrix: return "matrix";
    case ValueKind::Point: return "point";
    case ValueKind::Shape: return "shape";
    case ValueKind::Fit: return "fit";
    case ValueKind::Points: return "points";
    }
    return "num";
}

std::string kindDescription(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Num: return "a number";
    case ValueKind::Bool: return "true/false";
    case ValueKind::List: return "a list";
    case ValueKind::Matrix: return "a matrix";
    case ValueKind::Point: return "a point";
    // The std::string is needed for the concatenation, as two character pointers can't be added.
    case ValueKind::Shape: return std::string("a ") + shapeTypeText(v.shp().type);
    case ValueKind::Fit: return "a fitted model";
    case ValueKind::Points: return "a set of points";
    }
    return "a number";
}

bool valuesEqual(const Value& a, const Value& b) {
    // Must come first: the accessors below use std::get, which throws for the wrong kind. It also
    // makes the number 1 and the list [1] unequal.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    // The base is left out of the comparison, so 255 equals 0xff.
    case ValueKind::Num: return numbersEqual(a.num(), b.num());
    case ValueKind::Bool: return a.boolean() == b.boolean();
    case ValueKind::List: return sequencesEqual(a.items(), b.items());
    case ValueKind::Matrix:
        // The sizes are compared as well, because a 2×3 and a 3×2 matrix both hold six entries.
        return a.mat().rows == b.mat().rows && a.mat().cols == b.mat().cols &&
               sequencesEqual(a.mat().data, b.mat().data);
    case ValueKind::Point:
        return std::fabs(a.pt().x - b.pt().x) <= 1e-12 && std::fabs(a.pt().y - b.pt().y) <= 1e-12;
    // The defaulted comparison covers all fields of a Shape exactly, including those its type
    // doesn't use.
    case ValueKind::Shape: return a.shp() == b.shp();
    case ValueKind::Fit: return a.fitModel() == b.fitModel();
    case ValueKind::Points: return a.pointSet() == b.pointSet();
    }
    return false;
}

// Returns nothing and signals by throwing, so callers run it before showing a result. One complex
// entry is enough to refuse a whole list or matrix: [1, 2i] fails. The imaginary part is compared
// with exactly 0, so even a tiny remainder counts.
void realityCheck(const Value& v, bool complexMode, const std::string& subject) {
    if (complexMode) return;
    bool hidden = false;
    switch (v.kind()) {
    case ValueKind::Num: hidden = hidesComplex(v.num()); break;
    case ValueKind::List: hidden = std::any_of(v.items().begin(), v.items().end(), hidesComplex); break;
    case ValueKind::Matrix:
        hidden = std::any_of(v.mat().data.begin(), v.mat().data.end(), hidesComplex);
        break;
    // These kinds pass without being looked into.
    case ValueKind::Bool:
    case ValueKind::Point:
    case ValueKind::Shape:
    case ValueKind::Fit:
    case ValueKind::Points: break;
    }
    if (hidden) throw MathError(subject + " is not a real number (turn on complex mode to see it)");
}

} // namespace engine
