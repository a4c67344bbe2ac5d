// How label texts are typeset: math runs (italic letters, upright function
// names and numbers, exponents) and stacked fractions, with the rule that
// decides which labels of a figure are set as math. Shared by every writer.
#pragma once

#include "graph/viewport/frame.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

struct MathRun {
    std::string text;
    bool italic = false;
    bool sup = false; // part of an exponent

    bool operator==(const MathRun&) const = default;
};

// "y = x^2" → italic "y", upright " = ", italic "x", exponent "2".
std::vector<MathRun> mathRuns(std::string_view text);

struct FractionParts {
    std::string sign; // "−" or empty
    std::string numerator, denominator;
};

// A guide label of the form [−]numerator/denominator, else nothing.
std::optional<FractionParts> fractionParts(const Label& label);

// On exam figures axis letters, curve names and guide labels with a letter
// are typeset as math runs; everything else is one plain run.
bool typesetAsMath(const Label& label, FigureStyle style);

// Whether the text holds a letter of any script.
bool hasLetter(std::string_view text);

} // namespace graph
