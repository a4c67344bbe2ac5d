// What the result area under a line shows for a value result: the part shown
// large (plain text, a formula to typeset, or a matrix grid) and a note, in
// the exact or the decimal number form.
#pragma once

#include "engine/display/number_form.h"
#include "engine/display/rich_text.h"
#include "engine/program/line_result.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Lines whose own text already states their value, so an exact rendering is
// either skipped (numbers) or shown only when it differs (points).
enum class LiteralLine {
    None,
    Number, // [let|const] name = -2.5
    Point,  // [let|const] name = (1, -2.5) {optional restriction}
};

LiteralLine literalLineKind(std::string_view lineText);

enum class PresentationKind {
    Hidden, // nothing to show: the line already says it
    Text,   // `text` as it is
    Math,   // `math`, calculator syntax, typeset
    Grid,   // `grid`, a matrix's entries by rows
};

struct ValuePresentation {
    PresentationKind kind = PresentationKind::Hidden;
    RichText text;
    std::string math;
    std::vector<std::vector<RichText>> grid;
    RichText note;          // shown under the main part; may be empty
    std::string accessible; // for a grid: "2 × 2: [[1, 2], [3, 4]]"

    friend bool operator==(const ValuePresentation&, const ValuePresentation&) = default;
};

// The presentation of a `value` result of the line `lineText`. Shapes are
// described in `language` ("en" or "ko"). Results of other statuses have
// none (Hidden).
ValuePresentation presentValue(const LineResult& result, std::string_view lineText, NumberForm form,
                               std::string_view language = "en");

// The presentation as one line of plain text: the main part, then a note
// that starts with "=" or "≈" after a space, any other note in brackets;
// a grid by its accessible text; "" when hidden.
std::string presentationText(const ValuePresentation& presentation);

// presentationText(presentValue(...)): what a plain-text outlet such as the
// command line shows for a value result.
std::string valueDisplayText(const LineResult& result, std::string_view lineText, NumberForm form);

} // namespace engine
