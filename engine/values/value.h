// The values an evaluation yields. Immutable; large payloads are shared, so
// copying a Value is cheap.
#pragma once

#include "engine/values/complex.h"
#include "engine/values/fit.h"
#include "engine/values/matrix.h"
#include "engine/values/shape.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class ValueKind { Num, Bool, List, Matrix, Point, Shape, Fit, Points };

struct NumValue {
    Complex z;
    std::optional<int> base; // 2..36, from prefixed literals and base conversions only
};
struct BoolValue {
    bool b = false;
};
struct ListValue {
    std::shared_ptr<const std::vector<Complex>> items;
};
struct MatrixValue {
    std::shared_ptr<const Matrix> m;
};
struct PointValue {
    double x = 0;
    double y = 0;
};
struct ShapeValue {
    std::shared_ptr<const Shape> shape;
};
struct FitValue {
    std::shared_ptr<const Fit> fit;
};
struct PointsValue {
    std::shared_ptr<const std::vector<Point2>> pts;
};

class Value {
public:
    using Data = std::variant<NumValue, BoolValue, ListValue, MatrixValue, PointValue, ShapeValue, FitValue,
                              PointsValue>;

    Value() : m_data(NumValue{}) {}

    static Value number(Complex z, std::optional<int> base = std::nullopt);
    static Value boolean(bool b);
    static Value list(std::vector<Complex> items);
    static Value matrix(Matrix m);
    static Value point(double x, double y);
    static Value shape(Shape s);
    static Value fit(Fit f);
    static Value points(std::vector<Point2> pts);

    ValueKind kind() const { return static_cast<ValueKind>(m_data.index()); }
    bool is(ValueKind k) const { return kind() == k; }
    const Data& data() const { return m_data; }
    template <class T> const T* as() const { return std::get_if<T>(&m_data); }

    // Shortcuts for the common kinds; only valid for that kind.
    Complex num() const { return std::get<NumValue>(m_data).z; }
    std::optional<int> base() const { return std::get<NumValue>(m_data).base; }
    bool boolean() const { return std::get<BoolValue>(m_data).b; }
    const std::vector<Complex>& items() const { return *std::get<ListValue>(m_data).items; }
    const Matrix& mat() const { return *std::get<MatrixValue>(m_data).m; }
    const PointValue& pt() const { return std::get<PointValue>(m_data); }
    const Shape& shp() const { return *std::get<ShapeValue>(m_data).shape; }
    const Fit& fitModel() const { return *std::get<FitValue>(m_data).fit; }
    const std::vector<Point2>& pointSet() const { return *std::get<PointsValue>(m_data).pts; }

    bool isRealNumber() const { return kind() == ValueKind::Num && num().isReal(); }

private:
    explicit Value(Data d) : m_data(std::move(d)) {}
    Data m_data;
};

const char* valueKindText(ValueKind kind); // "num", "bool", "list", ...

// How a value is named in messages: "a number", "true/false", "a list",
// "a matrix", "a point", "a circle" (the shape's type), "a fitted model",
// "a set of points".
std::string kindDescription(const Value& v);

// Equality of a relation line's "=": tolerant for numbers (1e-12 relative),
// points (1e-12 absolute), lists and matrices item by item; exact otherwise.
bool valuesEqual(const Value& a, const Value& b);

// Fails with "<subject> is not a real number (turn on complex mode to see it)"
// when complex mode is off and any number inside has a non-NaN imaginary part.
void realityCheck(const Value& v, bool complexMode, const std::string& subject);

} // namespace engine
