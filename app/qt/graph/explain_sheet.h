// The explanation sheet of the selected curve y = f(x) in the details card:
// a toggle ("Explain this graph" / "Hide explanation") and, when open, the
// facts of the analysis typeset, each row with a plain reading for screen
// readers. The analysis runs once per function and is kept; while the
// function changes many times a second (a playing slider) the last one stays
// until the changes rest.
#pragma once

#include "app/text/catalogue.h"
#include "engine/compile/compiled_function.h"
#include "graph/explain/explain_function.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace app {

class ExplainSheet : public QWidget {
    Q_OBJECT
public:
    explicit ExplainSheet(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    // The selected curve's function without its restriction; none hides the
    // sheet and its toggle, and an open sheet opens again on the next one.
    void setFunction(std::optional<engine::CompiledFunction> f);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool hasFunction() const { return m_function.has_value(); }
    // The height the open sheet may take in the card; its rows scroll within.
    void setRoom(int height);

    QPushButton* toggleButton() const { return m_toggle; }
    QWidget* rowsBox() const { return m_rows; }
    QLabel* note() const { return m_note; }
    // How many times the analysis ran (for tests).
    int analysisCount() const { return m_analyses; }
    const std::optional<graph::FunctionExplanation>& explanation() const { return m_explanation; }

    // Changes closer together than this are a slider playing.
    static constexpr int kRestMs = 300;

signals:
    void openChanged(bool open);
    // Shown or hidden, opened, closed or filled anew: the card lays out again.
    void layoutChanged();

private:
    using Fingerprint = std::array<double, 12>;
    static Fingerprint fingerprintOf(const engine::CompiledFunction& f);
    void analyse();
    void rebuild();
    void fitRoom();

    const Catalogue* m_texts = nullptr;
    std::optional<engine::CompiledFunction> m_function;
    std::optional<Fingerprint> m_analysed; // of the function the explanation is about
    std::optional<graph::FunctionExplanation> m_explanation;
    bool m_open = false;
    int m_analyses = 0;
    QElapsedTimer m_lastChange;
    QTimer* m_rest;

    QPushButton* m_toggle;
    int m_room = 400;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_note;
};

} // namespace app
