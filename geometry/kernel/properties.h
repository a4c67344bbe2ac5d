// The display properties of a construction: the document's defaults, the
// per-object overrides laid over them, and the stored words of each choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace geometry {

// For measures, show treats Auto, Radical and Pi alike: exact text if there is one, else a rounded
// decimal. Decimal ignores exact forms.
enum class NumberFormat { Auto, Decimal, Radical, Fraction, Pi };
enum class LabelMode { Hidden, Value, Custom };
enum class SideStyle { Beside, Dimension };
enum class RightMark { Auto, Always, Off };
enum class CircleLine { None, Radius, Diameter };
enum class CircleValue { Hidden, Radius, Diameter, Area, Circumference };
// Trig takes effect only for angles that are not whole degrees and have an inverse trig text;
// others are shown in degrees.
enum class AngleForm { Degree, Trig };

// The stored words ("auto", "hidden", ...) and back; nothing for a word
// that names no choice.
std::string_view choiceText(NumberFormat v);
std::string_view choiceText(LabelMode v);
std::string_view choiceText(SideStyle v);
std::string_view choiceText(RightMark v);
std::string_view choiceText(CircleLine v);
std::string_view choiceText(CircleValue v);
std::string_view choiceText(AngleForm v);
// Only declared here; the definitions are specializations, one for each enum above.
template <class E> std::optional<E> choiceFromText(std::string_view text);

// A complete set of values, used both for the document's defaults and for the result of merge.
struct DisplayProps {
    NumberFormat format = NumberFormat::Auto;
    // The range is not enforced by the type; show clamps the number before using it.
    int decimals = 2; // 0 … 4
    // Spaces and tabs around it are trimmed for display, and a blank one adds nothing. Areas get ²
    // after it, so "cm" reads cm²; angles ignore it.
    std::string unit;
    LabelMode segLabel = LabelMode::Value;
    LabelMode sideLabel = LabelMode::Hidden;
    SideStyle sideStyle = SideStyle::Beside;
    double dimOffset = 0.6;
    LabelMode angleLabel = LabelMode::Value;
    LabelMode cornerLabel = LabelMode::Hidden;
    int angleArcs = 1; // 1 or 2
    double arcSize = 0.5;
    RightMark rightMark = RightMark::Auto;
    CircleLine circleLine = CircleLine::None;
    CircleValue circleValue = CircleValue::Hidden;
    bool centerMark = true;
    LabelMode areaLabel = LabelMode::Hidden;
    int ticks = 0;  // 0 … 3
    int arrows = 0; // 0 … 2
    bool pointLabel = true;
    bool imageRatio = true;
    AngleForm angleForm = AngleForm::Degree;
    double fontSize = 0.36;
    bool italic = true;
    bool autoTicks = false;
};

// An object's own properties: only the fields it sets.
struct PropsOverride {
    // An empty optional means the document's value applies, which is different from a field set to
    // 0, false or "". Each field mirrors one of the same name in DisplayProps and has to keep its
    // type, since merge pairs them up.
    std::optional<NumberFormat> format;
    std::optional<int> decimals;
    std::optional<std::string> unit;
    std::optional<LabelMode> segLabel, sideLabel;
    std::optional<SideStyle> sideStyle;
    std::optional<double> dimOffset;
    std::optional<LabelMode> angleLabel, cornerLabel;
    std::optional<int> angleArcs;
    std::optional<double> arcSize;
    std::optional<RightMark> rightMark;
    std::optional<CircleLine> circleLine;
    std::optional<CircleValue> circleValue;
    std::optional<bool> centerMark;
    std::optional<LabelMode> areaLabel;
    std::optional<int> ticks, arrows;
    std::optional<bool> pointLabel, imageRatio;
    std::optional<AngleForm> angleForm;
    std::optional<double> fontSize;
    std::optional<bool> italic, autoTicks;
};

DisplayProps merge(const DisplayProps& document, const PropsOverride& own);

} // namespace geometry
