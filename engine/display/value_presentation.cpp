// Choosing what a value result shows in the exact and the decimal form.
#include "engine/display/value_presentation.h"

#include "engine/display/exact_form.h"
#include "engine/library/geometry_library.h"
#include "engine/values/number_format.h"
#include "engine/values/value.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Reads the few shapes of literal lines; spaces are allowed between tokens.
class LiteralScanner {
public:
    // Holds a view and a position only, so a copy is a cheap point to return to. A failed step may
    // already have moved the position, hence callers try alternatives on copies.
    explicit LiteralScanner(std::string_view text) : m_text(text) {}

    bool atEnd() {
        skipSpaces();
        return m_pos == m_text.size();
    }

    bool symbol(char c) {
        skipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // "let" or "const" followed by a space.
    void keyword() {
        // The word is optional and nothing is reported. Requiring a space after it leaves "letter
        // = 3" whole for name(), and "let=5" still reads as a line naming "let".
        skipSpaces();
        for (std::string_view word : {std::string_view("let"), std::string_view("const")}) {
            size_t end = m_pos + word.size();
            if (m_text.substr(m_pos, word.size()) == word && end < m_text.size() && isSpace(m_text[end])) {
                m_pos = end;
                return;
            }
        }
    }

    bool name() {
        skipSpaces();
        if (m_pos >= m_text.size() || !isLetter(m_text[m_pos])) return false;
        while (m_pos < m_text.size() &&
               (isLetter(m_text[m_pos]) || isDigit(m_text[m_pos]) || m_text[m_pos] == '_'))
            ++m_pos;
        return true;
    }

    // An optional "-" or "−", then digits with an optional decimal part.
    bool number() {
        skipSpaces();
        // U+2212 takes three bytes in UTF-8, hence the three-byte comparison and step.
        if (m_text.substr(m_pos, 1) == "-") m_pos += 1;
        else if (m_text.substr(m_pos, 3) == "\u2212") m_pos += 3;
        skipSpaces();
        size_t start = m_pos;
        while (m_pos < m_text.size() && isDigit(m_text[m_pos])) ++m_pos;
        // Digits on either side of the dot are enough: "5." and ".5" pass, a lone "." does not.
        // Exponents are not read, so "1e5" stops before the "e" and the caller's atEnd() then
        // refuses the line.
        bool digitsBefore = m_pos > start;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            size_t fraction = ++m_pos;
            while (m_pos < m_text.size() && isDigit(m_text[m_pos])) ++m_pos;
            return digitsBefore || m_pos > fraction;
        }
        return digitsBefore;
    }

    // "{" … "}" ending the line.
    bool braceGroupToEnd() {
        skipSpaces();
        if (m_pos >= m_text.size() || m_text[m_pos] != '{') return false;
        // Searching for the last brace lets nested groups through in one step. What lies between
        // the braces is not examined; only spaces may follow the last one.
        size_t close = m_text.find_last_of('}');
        if (close == std::string_view::npos || close < m_pos) return false;
        m_pos = close + 1;
        return atEnd();
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpaces() {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
    }

    // Not owned: the line's text must outlive the scanner and its copies.
    std::string_view m_text;
    size_t m_pos = 0;
};

// The number as formatComplex writes it, each part that is a fraction (with
// q <= 1000) written as one. Parts are taken from the double itself, not from
// its 12-digit text, so rounding never manufactures a fraction.
std::optional<std::string> exactNumber(Complex z) {
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) return std::nullopt;
    // A part at most 1e-14 of the larger one counts as rounding noise and becomes zero. With re =
    // 6e-17 and im = 1, m is 1, re is dropped and the result is "i". When both parts are zero, m
    // is 0 and the comparison still holds.
    double m = std::max(std::fabs(z.re), std::fabs(z.im));
    double re = std::fabs(z.re) <= 1e-14 * m ? 0.0 : z.re;
    double im = std::fabs(z.im) <= 1e-14 * m ? 0.0 : z.im;
    // Real numbers get the full search, radicals and π included. Whole numbers yield nothing here,
    // and the caller keeps its decimal text.
    if (im == 0) return exactText(re);
    // Inside a complex number only fractions are tried; a part without one falls back to its
    // decimal.
    auto part = [](double x) { return fractionText(x, 1000).value_or(formatReal(x)); };
    // The magnitude alone is formatted because the sign is written as the joining operator: 0.5 -
    // 0.25i becomes "1/2 - 1/4i".
    std::string imText = part(std::fabs(im));
    // A coefficient of one is left out, giving "i" rather than "1i".
    imText = imText == "1" ? std::string("i") : imText + "i";
    if (re == 0) return im < 0 ? "-" + imText : imText;
    return part(re) + (im < 0 ? " - " : " + ") + imText;
}

std::optional<std::string> exactPoint(const PointValue& p) {
    auto x = exactText(p.x);
    auto y = exactText(p.y);
    // One recognised coordinate is enough, with the other written as a decimal. Nothing is
    // returned only when neither has an exact form.
    if (!x && !y) return std::nullopt;
    return "(" + x.value_or(formatReal(p.x)) + ", " + y.value_or(formatReal(p.y)) + ")";
}

std::optional<std::string> exactRendering(const Value& v) {
    // With no default label, compilers can warn when a new ValueKind is not handled here. Lists
    // have no exact rendering and stay decimal.
    switch (v.kind()) {
    case ValueKind::Num: return exactNumber(v.num());
    case ValueKind::Point: return exactPoint(v.pt());
    case ValueKind::Bool:
    case ValueKind::List:
    case ValueKind::Matrix:
    case ValueKind::Shape:
    case ValueKind::Fit:
    case ValueKind::Points: return std::nullopt;
    }
    return std::nullopt;
}

ValuePresentation textPresentation(RichText text) {
    ValuePresentation out;
    out.kind = PresentationKind::Text;
    out.text = std::move(text);
    return out;
}

ValuePresentation mathPresentation(std::string math, RichText note = {}) {
    ValuePresentation out;
    out.kind = PresentationKind::Math;
    out.math = std::move(math);
    out.note = std::move(note);
    return out;
}

// Entries are written by formatComplex whichever number form is chosen. The accessible text puts
// the size before the value's own text, and presentationText uses it in place of the cells.
ValuePresentation gridPresentation(const Matrix& m, const std::string& valueText) {
    ValuePresentation out;
    out.kind = PresentationKind::Grid;
    for (int r = 0; r < m.rows; ++r) {
        std::vector<RichText> row;
        for (int c = 0; c < m.cols; ++c) row.push_back(exponentDisplay(formatComplex(m.at(r, c))));
        out.grid.push_back(std::move(row));
    }
    out.accessible = std::to_string(m.rows) + " \u00d7 " + std::to_string(m.cols) + ": " + valueText;
    return out;
}

// "y = 2x + 1, R² = 0.98": the formula typeset, the fit quality as the note.
ValuePresentation fitPresentation(const std::string& valueText) {
    const std::string quality = ", R\u00b2 = ";
    size_t at = valueText.find(quality);
    if (at == std::string::npos) return mathPresentation(valueText);
    // Skipping two characters drops the ", " so that the note begins with "R²". Since it does not
    // begin with "=" or "≈", presentationText puts it in brackets.
    return mathPresentation(valueText.substr(0, at), plainRich(valueText.substr(at + 2)));
}

// Values that are not numbers shown by their own rules; nothing for the rest.
std::optional<ValuePresentation> presentByKind(const Value& v, const std::string& valueText,
                                               std::string_view language) {
    // A result from here is final: presentValue returns it before looking at exact forms or the
    // numeric flag. Numbers, lists and points go on to those steps.
    switch (v.kind()) {
    case ValueKind::Matrix: return gridPresentation(v.mat(), valueText);
    case ValueKind::Bool: return textPresentation(plainRich(v.boolean() ? "True" : "False"));
    case ValueKind::Shape: return textPresentation(plainRich(figureDescription(v.shp(), language)));
    case ValueKind::Points: {
        size_t n = v.pointSet().size();
        return textPresentation(
            plainRich(std::to_string(n) + (n == 1 ? " point, plotted" : " points, plotted")));
    }
    case ValueKind::Fit: return fitPresentation(valueText);
    case ValueKind::Num:
    case ValueKind::List:
    case ValueKind::Point: return std::nullopt;
    }
    return std::nullopt;
}

RichText prefixed(std::string_view prefix, const RichText& text) {
    RichText out = plainRich(prefix);
    out.append(text);
    return out;
}

} // namespace

LiteralLine literalLineKind(std::string_view lineText) {
    // The shared start, up to "=", is read once. Number and point are then tried on separate
    // copies, so a failed number leaves the point attempt starting right after "=".
    LiteralScanner head(lineText);
    head.keyword();
    if (!head.name() || !head.symbol('=')) return LiteralLine::None;
    LiteralScanner number = head;
    if (number.number() && number.atEnd()) return LiteralLine::Number;
    LiteralScanner point = head;
    // A point may be followed by a brace group, as in "A = (1, 2) {...}"; a number may not.
    if (point.symbol('(') && point.number() && point.symbol(',') && point.number() && point.symbol(')') &&
        (point.atEnd() || point.braceGroupToEnd()))
        return LiteralLine::Point;
    return LiteralLine::None;
}

ValuePresentation presentValue(const LineResult& result, std::string_view lineText, NumberForm form,
                               std::string_view language) {
    if (result.status != LineStatus::Value) return {};
    // The result's own text wins, and the value is formatted only when that text is empty. Later
    // steps compare against this string to tell whether an exact form was found.
    const std::string decimal =
        result.text.empty() && result.value ? formatValue(*result.value) : result.text;
    if (result.value) {
        if (auto own = presentByKind(*result.value, decimal, language)) return *own;
    }
    // An infinite algebra answer (its text is inf, unlike 1/0's "undefined").
    if (decimal == "inf") return textPresentation(plainRich("\u221e"));
    if (decimal == "-inf") return textPresentation(plainRich("\u2212\u221e"));
    const bool exactForm = form == NumberForm::Exact;
    // An exact text supplied with the result is used as it is, before the line is checked for
    // being a literal.
    if (result.exact && exactForm)
        return mathPresentation(*result.exact, prefixed("\u2248 ", exponentDisplay(decimal)));

    const LiteralLine literal = literalLineKind(lineText);
    // Starting from the decimal makes "exact == decimal" mean that there is nothing better to
    // show.
    std::string exact = decimal;
    // A typed number such as "a = 0.5" keeps its decimal, and a numerically found value is not
    // searched for an exact form.
    if (exactForm && literal != LiteralLine::Number && !result.numeric && result.value) {
        if (auto rendering = exactRendering(*result.value)) exact = *rendering;
    }
    // A typed point already shows its coordinates in the line, so a presentation is filled in only
    // when the exact form differs, and without a decimal note.
    if (literal == LiteralLine::Point)
        return exact == decimal ? ValuePresentation{} : mathPresentation(exact);
    // For a computed 0.5 this gives "1/2" with the note "= 0.5".
    if (exact != decimal) return mathPresentation(exact, prefixed("= ", exponentDisplay(decimal)));
    if (!result.numeric) return textPresentation(exponentDisplay(decimal));
    // Numeric results without a supplied exact text arrive here, since the search above skips
    // them.
    ValuePresentation out = textPresentation(prefixed("\u2248 ", exponentDisplay(decimal)));
    out.note = plainRich("found numerically");
    return out;
}

std::string presentationText(const ValuePresentation& p) {
    std::string main;
    switch (p.kind) {
    case PresentationKind::Hidden: return "";
    case PresentationKind::Text: main = p.text.plain(); break;
    case PresentationKind::Math: main = p.math; break;
    case PresentationKind::Grid: main = p.accessible; break;
    }
    if (p.note.empty()) return main;
    std::string note = p.note.plain();
    // rfind with position 0 tests the prefix alone. A note that is itself a relation follows
    // directly, as in "1/2 = 0.5"; others go in brackets, as in "≈ 1.2 (found numerically)".
    bool relation = note.rfind("=", 0) == 0 || note.rfind("\u2248", 0) == 0;
    return relation ? main + " " + note : main + " (" + note + ")";
}

std::string valueDisplayText(const LineResult& result, std::string_view lineText, NumberForm form) {
    return presentationText(presentValue(result, lineText, form));
}

} // namespace engine
