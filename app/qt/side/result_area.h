// The result shown under a line: what to show for each result status
// (describeResult, plain data so that unchanged results cost nothing) and the
// widget that shows it.
#pragma once

#include "app/qt/side/row_input.h"

#include <QWidget>

#include <string>
#include <vector>

namespace app {

struct ResultButton {
    enum class Kind { Define, Switch };
    Kind kind = Kind::Define;
    std::string arg; // the name to define, or the operation to switch to
    std::string label;
    friend bool operator==(const ResultButton&, const ResultButton&) = default;
};

struct ResultView {
    enum class Main { None, Math, Text, Grid, Pending };
    Main main = Main::None;
    std::string math;                           // calculator text, typeset
    std::string markup;                         // Text: rich-text markup
    std::vector<std::vector<std::string>> grid; // cell markup by rows
    std::string accessible;                     // read out for a grid
    std::string note;                           // markup, in the muted colour
    std::string error;                          // plain text, in the error colour
    std::vector<ResultButton> buttons;

    bool shown() const { return main != Main::None || !note.empty() || !error.empty() || !buttons.empty(); }
    friend bool operator==(const ResultView&, const ResultView&) = default;
};

ResultView describeResult(const RowInput& input);

class ResultArea : public QWidget {
    Q_OBJECT
public:
    explicit ResultArea(QWidget* parent = nullptr);

    // Rebuilds the shown parts only when the view or a colour changed.
    void setView(const ResultView& view, const QColor& errorColour);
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
