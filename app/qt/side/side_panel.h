// The graph tool's side panel: the tab row (Expressions, Names, History)
// and the chosen tab's content. The Expressions tab shows the list's lines
// with their results; every change goes through the ExpressionList.
#pragma once

#include "app/list/expression_list.h"
#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"

#include <QWidget>

#include <vector>

namespace app {

enum class SideTab { Lines, Definitions, History };

class SidePanel : public QWidget {
    Q_OBJECT
public:
    // `history` is the window's record; Enter on a line adds to it.
    SidePanel(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
              QWidget* parent = nullptr);

    void setTexts(const Texts& texts); // relabels everything at once
    void setCalculation(const engine::EngineSettings& settings, engine::NumberForm form);
    void setTab(SideTab tab);
    SideTab tab() const { return m_tab; }
    // The list, the program's results or the history changed: bring the view in step
    // and carry out the list's focus request.
    void refresh();

signals:
    void angleChosen(engine::AngleUnit unit);
    void numberSystemChosen(bool complex);
    void numberFormChosen(engine::NumberForm form);
    void historyChanged(); // an entry added or the history cleared
    void tabChanged(app::SideTab tab);

private:
    ExpressionList& m_list;
    engine::LineProgram& m_program;
    std::vector<HistoryEntry>& m_history;
    SideTab m_tab = SideTab::Lines;
};

} // namespace app
