/*
 * Computes measures of evaluated shapes and turns them into display text. A Measure carries the
 * floating-point value along with an optional exact form, and measuresOf builds the named list for
 * a shape from the smaller functions. The show function then chooses between exact text and a
 * rounded decimal according to the display properties, and marks the result as approximate where
 * it fell back to rounding. Separately, labelText rewrites typed label text with mathematical
 * symbols and does not touch measures.
 */
#include "geometry/kernel/measures.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace geometry {

namespace {

constexpr double kPi = std::numbers::pi;

// x rounded to d places, with exactly d places or trimmed; −0 is 0 and
// minus signs are U+2212.
std::string decimalText(double x, int d, bool trimmed) {
    // snprintf does the rounding, so a small negative can come out as "-0.00"; the sign check
    // further down deals with that.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, x);
    std::string s = buf;
    // Without a decimal point there is nothing to trim; stripping zeros from "10" at d = 0 would
    // turn it into "1".
    if (trimmed && s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s[0] == '-') {
        // Only minus, zeros and point are left, so the value rounded to zero and the sign is
        // dropped: −0.004 at two places gives "0.00".
        if (s.find_first_not_of("-0.") == std::string::npos) return s.substr(1);
        s = "\u2212" + s.substr(1);
    }
    return s;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returning nullptr marks the end of a run for scriptRun, so this table also decides which
// characters may follow a ^.
const char* superscript(char c) {
    static constexpr std::array<const char*, 10> digits = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                           "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    if (c >= '0' && c <= '9') return digits[static_cast<std::size_t>(c - '0')];
    if (c == 'n') return "\u207F";
    if (c == '-') return "\u207B";
    return nullptr;
}

const char* subscript(char c) {
    static constexpr std::array<const char*, 10> digits = {"\u2080", "\u2081", "\u2082", "\u2083", "\u2084",
                                                           "\u2085", "\u2086", "\u2087", "\u2088", "\u2089"};
    if (c >= '0' && c <= '9') return digits[static_cast<std::size_t>(c - '0')];
    return nullptr;
}

// After ^ or _: the run of characters `map` knows, optionally in braces.
// Returns the index after the run, or `start` when there is none.
std::size_t scriptRun(std::string_view t, std::size_t start, const char* (*map)(char), std::string& out) {
    // In x^{10} the braces are dropped and both digits are raised. An unclosed brace, or an
    // unknown character inside as in {1a}, rejects the whole run.
    bool braced = start < t.size() && t[start] == '{';
    std::size_t i = braced ? start + 1 : start;
    std::string run;
    while (i < t.size() && map(t[i])) run += map(t[i++]);
    if (run.empty()) return start;
    if (braced) {
        if (i >= t.size() || t[i] != '}') return start;
        ++i;
    }
    // Appended only after the run is accepted, so a rejected one leaves out untouched and the
    // caller can copy the text as typed.
    out += run;
    return i;
}

} // namespace

std::string_view measureKindText(MeasureKind kind) {
    switch (kind) {
    case MeasureKind::Length: return "length";
    case MeasureKind::Area: return "area";
    case MeasureKind::Angle: return "angle";
    }
    return "length";
}

// radicalForm is given the square of the length, taken before the root so that no rounding from
// sqrt enters: (0, 0) to (1, 1) passes 2.
Measure length(Vec2 p, Vec2 q) {
    Vec2 d = q - p;
    double squared = d.x * d.x + d.y * d.y;
    return {std::sqrt(squared), radicalForm(squared), false, MeasureKind::Length, std::nullopt};
}

Measure lengthOf(double value) {
    return {value, radicalForm(value * value), false, MeasureKind::Length, std::nullopt};
}

// With withPi set, value already contains π and the exact form describes only its coefficient: 4π
// is stored as a value near 12.566 and an exact 4.
Measure areaOf(double value, bool withPi) {
    double n = withPi ? value / kPi : value;
    std::optional<ExactValue> exact = fractionForm(n);
    // Squaring loses the sign, so the radical form is tried for positive numbers only.
    if (!exact && n > 0) exact = radicalForm(n * n);
    return {value, exact, withPi, MeasureKind::Area, std::nullopt};
}

// The absolute cross product folds both turning directions into 0 to 180 degrees, and atan2 stays
// accurate near both ends, where an arccosine would not. An arm of zero length gives 0.
double angleBetween(Vec2 a, Vec2 v, Vec2 c) {
    Vec2 u = a - v, w = c - v;
    return std::atan2(std::fabs(cross(u, w)), dot(u, w)) * 180 / kPi;
}

Measure angleOf(double degrees) {
    Measure m{degrees, std::nullopt, false, MeasureKind::Angle, std::nullopt};
    double whole = std::round(degrees);
    // An angle within a millionth of a whole degree counts as exact, so 59.9999999 is shown as 60
    // while value keeps the computed number.
    if (std::fabs(degrees - whole) < 1e-6) m.exact = ExactValue{static_cast<std::int64_t>(whole), 1, 1};
    return m;
}

Measure angle(Vec2 a, Vec2 v, Vec2 c, bool reflex) {
    double between = angleBetween(a, v, c);
    Measure m = angleOf(reflex ? 360 - between : between);
    // The inverse trig text describes the angle between the arms, so it would be wrong for the
    // reflex one: a 90 degree corner measures 270 here.
    if (!reflex) m.trig = inverseTrigText(a, v, c);
    return m;
}

// Shoelace sum over the edges, with the modulo closing the ring. The unit square taken
// counter-clockwise sums to 2 and gives 1; an empty list gives 0.
double signedArea(const std::vector<Vec2>& pts) {
    double twice = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) twice += cross(pts[i], pts[(i + 1) % pts.size()]);
    return twice / 2;
}

std::vector<std::pair<std::string, Measure>> measuresOf(const Object& object, const Shape& shape) {
    std::vector<std::pair<std::string, Measure>> out;
    engine::visitKinds(
        shape,
        [&](const LineShape& l) {
            // Rays and full lines share this shape but have no finite length.
            if (object.kind() == Kind::Segment) out.emplace_back("length", length(l.a, l.b));
        },
        [&](const PolygonShape& p) {
            out.emplace_back("area", areaOf(std::fabs(signedArea(p.pts)), false));
            double perimeter = 0;
            for (std::size_t i = 0; i < p.pts.size(); ++i)
                perimeter += norm(p.pts[(i + 1) % p.pts.size()] - p.pts[i]);
            out.emplace_back("perimeter",
                             Measure{perimeter, std::nullopt, false, MeasureKind::Length, std::nullopt});
        },
        [&](const CircleShape& c) {
            Measure radius{c.r, radicalForm(c.r * c.r), false, MeasureKind::Length, std::nullopt};
            std::optional<ExactValue> twice;
            // The same doubled coefficient serves diameter and circumference, which differ only in
            // the pi flag: radius 3 gives 6 and 6π.
            if (radius.exact) twice = doubled(*radius.exact);
            out.emplace_back("radius", radius);
            out.emplace_back("diameter", Measure{2 * c.r, twice, false, MeasureKind::Length, std::nullopt});
            out.emplace_back("area", Measure{kPi * c.r * c.r, fractionForm(c.r * c.r), true,
                                             MeasureKind::Area, std::nullopt});
            out.emplace_back("circumference",
                             Measure{2 * kPi * c.r, twice, true, MeasureKind::Length, std::nullopt});
        },
        [&](const EllipseShape& e) { out.emplace_back("area", areaOf(kPi * e.rx * e.ry, true)); },
        [&](const AngleShape& a) {
            // The trig text comes from the arms, so it is used only if they reproduce the stored
            // degrees. Otherwise the stored value is shown without it.
            bool agrees = std::fabs(a.degrees - angleBetween(a.a, a.v, a.c)) < 1e-9;
            out.emplace_back("angle", agrees ? angle(a.a, a.v, a.c) : angleOf(a.degrees));
        },
        engine::onKinds<PointShape, TextShape, ImageShape, PathShape>([](const auto&) {}));
    return out;
}

ShownMeasure show(const Measure& m, const DisplayProps& props) {
    int d = std::clamp(static_cast<int>(std::lround(props.decimals)), 0, 4);
    bool decimal = props.format == NumberFormat::Decimal;
    if (m.kind == MeasureKind::Angle) {
        // Whole degrees take priority over the trig form, and the Decimal format overrides both.
        if (!m.exact && !decimal && props.angleForm == AngleForm::Trig && m.trig) return {*m.trig, false};
        std::string number =
            m.exact && !decimal ? std::to_string(m.exact->a) : decimalText(m.value, d, !decimal);
        if (number[0] == '-') number = "\u2212" + number.substr(1);
        return {number + "\u00B0", !m.exact && !decimal};
    }
    ShownMeasure out;
    if (decimal) {
        out.text = decimalText(m.value, d, false);
    } else if (m.exact && (props.format != NumberFormat::Fraction || m.exact->b == 1)) {
        // Auto, Radical and Pi all accept any exact form. Fraction accepts one only when b is 1
        // and otherwise falls through to the rounded text.
        out.text = exactText(*m.exact, m.pi);
    } else {
        out = {decimalText(m.value, d, true), true};
    }
    std::string unit = props.unit;
    unit.erase(0, unit.find_first_not_of(" \t"));
    // For a blank unit the search returns npos, and npos + 1 wraps to 0, so the whole string is
    // erased and no unit is added.
    unit.erase(unit.find_last_not_of(" \t") + 1);
    if (!unit.empty()) out.text += " " + unit + (m.kind == MeasureKind::Area ? "\u00B2" : "");
    return out;
}

// Each position tries a root, then a Greek word, then a script run, and copies one byte if none
// fits. Text that matches nothing therefore passes through unchanged.
std::string labelText(std::string_view t) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kGreek = {
        {{"theta", "\u03B8"},
         {"alpha", "\u03B1"},
         {"beta", "\u03B2"},
         {"gamma", "\u03B3"},
         {"phi", "\u03C6"},
         {"pi", "\u03C0"}}};
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        // Only a letter before blocks a word, so 2pi becomes 2π while the pi in spin stays.
        bool wordStart = i == 0 || !std::isalpha(static_cast<unsigned char>(t[i - 1]));
        if (wordStart && t.substr(i, 4) == "sqrt") {
            std::size_t j = i + 4;
            if (j < t.size() && t[j] == '(') {
                // The first parenthesis of either sort must be the closing one; a nested call such
                // as sqrt(f(x)) is left as typed.
                std::size_t close = t.find_first_of("()", j + 1);
                if (close != std::string_view::npos && t[close] == ')') {
                    out += "\u221A";
                    out += t.substr(j + 1, close - j - 1);
                    i = close + 1;
                    continue;
                }
            } else if (j < t.size() && isIdentChar(t[j])) {
                std::size_t end = j;
                while (end < t.size() && isIdentChar(t[end])) ++end;
                out += "\u221A";
                out += t.substr(j, end - j);
                i = end;
                continue;
            }
        }
        if (wordStart) {
            bool replaced = false;
            for (const auto& [word, letter] : kGreek) {
                std::size_t end = i + word.size();
                if (t.substr(i, word.size()) == word &&
                    (end >= t.size() || !std::isalpha(static_cast<unsigned char>(t[end])))) {
                    out += letter;
                    i = end;
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
        }
        if (t[i] == '^' || t[i] == '_') {
            std::size_t after = scriptRun(t, i + 1, t[i] == '^' ? superscript : subscript, out);
            if (after != i + 1) {
                i = after;
                continue;
            }
        }
        out += t[i++];
    }
    return out;
}

} // namespace geometry
