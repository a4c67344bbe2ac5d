// The rows of the explanation sheet: each a label and a sequence of pieces,
// texts named by their key in the "explain" table of the catalogue and math
// in calculator text with a plain reading for screen readers. The window and
// the command line put the texts in the chosen language.
#pragma once

#include "graph/explain/explain_function.h"

#include <string>
#include <vector>

namespace graph {

struct SheetPiece {
    std::string key;      // a text of the catalogue; empty for math
    long long count = -1; // fills {n} of a counted text
    std::string math;     // calculator text
    std::string reading;  // the math read out
};

struct SheetRow {
    std::string label; // key; empty continues the row above
    std::vector<SheetPiece> pieces;
    bool unionOfMath = false; // math pieces are joined by ∪, not by commas
};

std::vector<SheetRow> explanationRows(const FunctionExplanation& e);

} // namespace graph
