// The result shown under a line: what to show for each result status and
// the correction hint (describeResult, plain data so that unchanged results
// cost nothing) and the widget that shows it.
#pragma once

#include "app/qt/side/row_input.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ResultButton {
    enum class Kind { Define, Switch, Fix };
    Kind kind = Kind::Define;
    std::string arg; // the name to define, the operation to switch to, or the corrected line
    std::string label;
    friend bool operator==(const ResultButton&, const ResultButton&) = default;
};

struct ResultView {
    enum class Main { None, Math, Text, Grid, Pending };
    Main main = Main::None;
    std::string math;
    bool mathIsTex = false; // `math` is TeX already (a matrix), not calculator text // calculator text,
                            // typeset
    std::string markup;     // Text: rich-text markup
    std::vector<std::vector<std::string>> grid; // cell markup by rows
    std::string accessible;                     // read out for a grid
    std::string note;                           // markup, in the muted colour
    std::string error;                          // plain text, in the error colour
    std::vector<ResultButton> buttons;
    std::optional<ResultButton> fix; // "Did you mean …?", shown as a link
    std::string hint;                // plain text, in the muted colour

    bool shown() const {
        return main != Main::None || !note.empty() || !error.empty() || !buttons.empty() || fix ||
               !hint.empty();
    }
    friend bool operator==(const ResultView&, const ResultView&) = default;
};

ResultView describeResult(const RowInput& input);
// What the view says as plain text (the field's accessible description).
std::string resultText(const ResultView& view);

// "2 × 2: [[-2, 1], [1.5, -0.5]]", a matrix as the history keeps it, as TeX
// with its entries in `form`; nothing for any other text.
std::optional<std::string> matrixTextTex(const std::string& text, engine::NumberForm form);

class ResultArea : public QWidget {
    Q_OBJECT
public:
    explicit ResultArea(QWidget* parent = nullptr);

    // Rebuilds the shown parts only when the view or a colour changed;
    // answers whether it did.
    bool setView(const ResultView& view, const QColor& errorColour);
    const ResultView& view() const { return m_view; }

signals:
    void buttonPressed(app::ResultButton button);

private:
    void rebuild();

    ResultView m_view;
    QColor m_errorColour;
    bool m_built = false;
};

} // namespace app
