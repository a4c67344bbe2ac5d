/*
 * Maps each display choice to its stored word and back, and lays one object's overrides over the
 * document's defaults. One table per enum serves both directions: choiceText reads it through
 * wordOf and choiceFromText through valueOf, so the two cannot drift apart. merge works on values
 * already converted and does not use the tables.
 */
#include "geometry/kernel/properties.h"

#include <array>
#include <utility>

namespace geometry {

namespace {

// N has to equal the number of rows. Too many rows do not compile, but a short table is padded
// with an empty word, which valueOf would then match for empty text.
template <class E, std::size_t N> using Words = std::array<std::pair<E, std::string_view>, N>;

constexpr Words<NumberFormat, 5> kFormats{{{NumberFormat::Auto, "auto"},
                                           {NumberFormat::Decimal, "decimal"},
                                           {NumberFormat::Radical, "radical"},
                                           {NumberFormat::Fraction, "fraction"},
                                           {NumberFormat::Pi, "pi"}}};
constexpr Words<LabelMode, 3> kLabels{
    {{LabelMode::Hidden, "hidden"}, {LabelMode::Value, "value"}, {LabelMode::Custom, "custom"}}};
constexpr Words<SideStyle, 2> kSideStyles{
    {{SideStyle::Beside, "beside"}, {SideStyle::Dimension, "dimension"}}};
constexpr Words<RightMark, 3> kRightMarks{
    {{RightMark::Auto, "auto"}, {RightMark::Always, "always"}, {RightMark::Off, "off"}}};
constexpr Words<CircleLine, 3> kCircleLines{
    {{CircleLine::None, "none"}, {CircleLine::Radius, "radius"}, {CircleLine::Diameter, "diameter"}}};
constexpr Words<CircleValue, 5> kCircleValues{{{CircleValue::Hidden, "hidden"},
                                               {CircleValue::Radius, "radius"},
                                               {CircleValue::Diameter, "diameter"},
                                               {CircleValue::Area, "area"},
                                               {CircleValue::Circumference, "circumference"}}};
constexpr Words<AngleForm, 2> kAngleForms{{{AngleForm::Degree, "degree"}, {AngleForm::Trig, "trig"}}};

// A value without a row gets the word of the first row, so the order of a table matters: for
// NumberFormat that fallback is "auto".
template <class E, std::size_t N> std::string_view wordOf(const Words<E, N>& words, E v) {
    for (const auto& [value, word] : words)
        if (value == v) return word;
    return words[0].second;
}

// The match is exact, including case and spaces: "auto" is found, "Auto" gives nullopt. The caller
// decides what an unknown word means.
template <class E, std::size_t N> std::optional<E> valueOf(const Words<E, N>& words, std::string_view text) {
    for (const auto& [value, word] : words)
        if (word == text) return value;
    return std::nullopt;
}

// Tests whether the override is present, not whether it is truthy, so an explicit 0, false or
// empty string still replaces the document's value.
template <class T> void lay(T& field, const std::optional<T>& own) {
    if (own) field = *own;
}

} // namespace

std::string_view choiceText(NumberFormat v) { return wordOf(kFormats, v); }
std::string_view choiceText(LabelMode v) { return wordOf(kLabels, v); }
std::string_view choiceText(SideStyle v) { return wordOf(kSideStyles, v); }
std::string_view choiceText(RightMark v) { return wordOf(kRightMarks, v); }
std::string_view choiceText(CircleLine v) { return wordOf(kCircleLines, v); }
std::string_view choiceText(CircleValue v) { return wordOf(kCircleValues, v); }
std::string_view choiceText(AngleForm v) { return wordOf(kAngleForms, v); }

// The enum appears only in the return type, so callers must name it, as in
// choiceFromText<LabelMode>("value"). That also settles words found in several tables, such as
// "auto" or "radius". A new enum needs its own specialization here.
template <> std::optional<NumberFormat> choiceFromText(std::string_view t) { return valueOf(kFormats, t); }
template <> std::optional<LabelMode> choiceFromText(std::string_view t) { return valueOf(kLabels, t); }
template <> std::optional<SideStyle> choiceFromText(std::string_view t) { return valueOf(kSideStyles, t); }
template <> std::optional<RightMark> choiceFromText(std::string_view t) { return valueOf(kRightMarks, t); }
template <> std::optional<CircleLine> choiceFromText(std::string_view t) { return valueOf(kCircleLines, t); }
template <> std::optional<CircleValue> choiceFromText(std::string_view t) {
    return valueOf(kCircleValues, t);
}
template <> std::optional<AngleForm> choiceFromText(std::string_view t) { return valueOf(kAngleForms, t); }

// Starts from a copy of the document's properties, so neither argument changes. With document
// decimals of 2 and an override of 0 the result is 0; with no override it stays 2. Values are
// copied as they are, without a range check. A field added to both structs needs a line here, or
// its override is silently ignored.
DisplayProps merge(const DisplayProps& document, const PropsOverride& own) {
    DisplayProps p = document;
    lay(p.format, own.format);
    lay(p.decimals, own.decimals);
    lay(p.unit, own.unit);
    lay(p.segLabel, own.segLabel);
    lay(p.sideLabel, own.sideLabel);
    lay(p.sideStyle, own.sideStyle);
    lay(p.dimOffset, own.dimOffset);
    lay(p.angleLabel, own.angleLabel);
    lay(p.cornerLabel, own.cornerLabel);
    lay(p.angleArcs, own.angleArcs);
    lay(p.arcSize, own.arcSize);
    lay(p.rightMark, own.rightMark);
    lay(p.circleLine, own.circleLine);
    lay(p.circleValue, own.circleValue);
    lay(p.centerMark, own.centerMark);
    lay(p.areaLabel, own.areaLabel);
    lay(p.ticks, own.ticks);
    lay(p.arrows, own.arrows);
    lay(p.pointLabel, own.pointLabel);
    lay(p.imageRatio, own.imageRatio);
    lay(p.angleForm, own.angleForm);
    lay(p.fontSize, own.fontSize);
    lay(p.italic, own.italic);
    lay(p.autoTicks, own.autoTicks);
    return p;
}

} // namespace geometry
