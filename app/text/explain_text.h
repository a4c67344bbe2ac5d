// The explanation sheet's rows in words of one language, for the command
// line and for the sheet's reading by screen readers.
#pragma once

#include "app/text/catalogue.h"
#include "graph/explain/explain_sheet.h"

#include <string>
#include <vector>

namespace app {

std::string explainPieceText(const Catalogue& texts, const graph::SheetPiece& piece);
// "Label: piece, piece" (the label left out of a row that continues the one
// above); math pieces in their plain reading.
std::string explainRowText(const Catalogue& texts, const graph::SheetRow& row);
// The footer note for the analysed range.
std::string explainNote(const Catalogue& texts, double range);
// Every row, one a line, then the note.
std::string explainSheetText(const Catalogue& texts, const graph::FunctionExplanation& e);

} // namespace app
