/*
 * Builds the sheet's text from the bottom up: words come from the catalogue's "explain" table and
 * math from each piece's own reading, pieces join into rows, and the range note closes the sheet.
 */
#include "app/text/explain_text.h"

#include "engine/values/number_format.h"

namespace app {

std::string explainPieceText(const Catalogue& texts, const graph::SheetPiece& piece) {
    if (piece.key.empty()) return piece.reading;
    // Zero is a count too; a negative one means the text isn't counted.
    if (piece.count >= 0) return texts.countSub("explain", piece.key, piece.count);
    return texts.sub("explain", piece.key);
}

std::string explainRowText(const Catalogue& texts, const graph::SheetRow& row) {
    std::string out = row.label.empty() ? "" : texts.sub("explain", row.label) + ": ";
    bool lastMath = false;
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
        const graph::SheetPiece& p = row.pieces[i];
        bool isMath = p.key.empty();
        // Neighbouring math pieces need a comma or union sign between them; beside words a space
        // will do.
        if (i > 0) out += isMath && lastMath ? (row.unionOfMath ? " ∪ " : ", ") : " ";
        out += explainPieceText(texts, p);
        lastMath = isMath;
    }
    return out;
}

std::string explainNote(const Catalogue& texts, double range) {
    return texts.fillSub("explain", "note", {{"r", engine::formatReal(range)}});
}

std::string explainSheetText(const Catalogue& texts, const graph::FunctionExplanation& e) {
    std::string out;
    for (const graph::SheetRow& row : graph::explanationRows(e)) out += explainRowText(texts, row) + "\n";
    return out + explainNote(texts, e.range) + "\n";
}

} // namespace app
