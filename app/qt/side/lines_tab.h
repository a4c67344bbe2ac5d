// The Expressions tab: the bar, the rows of the list (kept by line id and
// updated in place), the typing hint and, while the list is one empty line,
// examples to start from.
#pragma once

#include "app/list/expression_list.h"
#include "app/qt/side/row_input.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"

#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace app {

class LinesToolbar;
class RowWidget;

class LinesTab : public QWidget, private RowOwner {
    Q_OBJECT
public:
    LinesTab(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
             QWidget* parent = nullptr);

    void setTexts(const Catalogue& main, const std::string& language);
    void setCalculation(const engine::EngineSettings& settings, engine::NumberForm form);
    void setAlgebraReady(bool ready);
    void refresh();
    // Puts the caret at the end of the line's row (the Names tab's way to a definition).
    void focusLine(const std::string& id);

    LinesToolbar* toolbar() const { return m_toolbar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    RowWidget* row(const std::string& id) const;
    std::vector<RowWidget*> rows() const; // in list order, as shown
    const std::vector<QPushButton*>& exampleButtons() const { return m_examples; }
    QLabel* hint() const { return m_hint; }

signals:
    void historyChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rowTextEdited(const std::string& id, const std::string& text) override;
    void rowEnter(const std::string& id) override;
    void rowBackspaceOnEmpty(const std::string& id) override;
    void rowMoveOut(const std::string& id, Direction direction) override;
    void rowMoveLine(const std::string& id, int delta) override;
    void rowFocused(const std::string& id) override;
    void rowDelete(const std::string& id) override;
    void rowDefine(const std::string& id, const std::string& name) override;
    void rowSwitchOperation(const std::string& id, const std::string& word) override;
    void rowNoteEdited(const std::string& id, const std::string& note) override;
    void rowFolderChanged(const std::string& id, const Folder& folder) override;
    void rowTableEdited(const std::string& id, const Table& table) override;

    RowWidget* makeRow(RowKind kind, const std::string& id);
    QColor errorColour() const;
    void carryOutFocusRequest();

    ExpressionList& m_list;
    engine::LineProgram& m_program;
    std::vector<HistoryEntry>& m_history;
    const Catalogue* m_texts = nullptr;
    std::string m_language = "en";
    engine::NumberForm m_form = engine::NumberForm::Exact;
    bool m_algebraReady = false;

    LinesToolbar* m_toolbar = nullptr;
    QScrollArea* m_scroll = nullptr;
    static constexpr int kRowsPerTurn = 40;
    bool m_moreRowsQueued = false;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::map<std::string, RowWidget*> m_rows;
    std::vector<RowWidget*> m_shown;
    QLabel* m_hint = nullptr;
    QWidget* m_try = nullptr;
    QLabel* m_tryTitle = nullptr;
    std::vector<QPushButton*> m_examples;
};

} // namespace app
