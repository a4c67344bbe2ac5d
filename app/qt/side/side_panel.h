// The graph tool's side panel: the tab row (Expressions, Names, History)
// and the chosen tab's content. The Expressions tab shows the list's lines
// with their results; every change goes through the ExpressionList and
// comes back, from the list's owner, as refresh(change).
#pragma once

#include "app/list/expression_list.h"
#include "app/qt/side/side_tab_bar.h"
#include "app/state/settings_store.h"
#include "app/text/catalogue.h"
#include "app/workspace/workspace_change.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"
#include "input/keypad/keypad_keys.h"

#include <QWidget>

#include <vector>

class QStackedWidget;

namespace input {
class KeypadWidget;
}

namespace app {

class HistoryTab;
class LinesTab;
class NamesTab;

class SidePanel : public QWidget {
    Q_OBJECT
public:
    // `history` is the window's record; Enter on a line adds to it.
    SidePanel(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
              QWidget* parent = nullptr);

    void setTexts(const Texts& texts); // relabels everything at once
    void setCalculation(const engine::EngineSettings& settings, engine::NumberForm form);
    // The algebra service is ready: pending lines say "Calculating…" instead
    // of the first-time loading note.
    void setAlgebraReady(bool ready);
    void setTab(SideTab tab);
    void setStore(SettingsStore* store); // recent colours of the style menu
    // The keypad docked under the lines (made on first use), opened on `tab`.
    void setKeypadShown(bool shown, input::KeypadTab tab = input::KeypadTab::Num);
    input::KeypadWidget* keypad() const { return m_keypad; }
    SideTab tab() const { return m_tab; }
    // Brings every tab in step and carries out the list's focus request.
    void refresh();
    // What changed in the workspace: each tab updates only what it shows of it.
    void refresh(const WorkspaceChange& change);

    SideTabBar* tabBar() const { return m_tabs; }
    LinesTab* linesTab() const { return m_lines; }
    NamesTab* namesTab() const { return m_names; }
    HistoryTab* historyTab() const { return m_historyTab; }

signals:
    void angleChosen(engine::AngleUnit unit);
    void numberSystemChosen(bool complex);
    void numberFormChosen(engine::NumberForm form);
    void historyChanged(); // an entry added or the history cleared
    void tabChanged(app::SideTab tab);
    void keypadTabChanged(input::KeypadTab tab);
    void refreshed(); // once per refresh

private:
    void showTab(SideTab tab, bool announce);
    void refreshNames();

    ExpressionList& m_list;
    engine::LineProgram& m_program;
    std::vector<HistoryEntry>& m_history;
    SideTab m_tab = SideTab::Lines;
    std::string m_language = "en";

    SideTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    LinesTab* m_lines = nullptr;
    NamesTab* m_names = nullptr;
    HistoryTab* m_historyTab = nullptr;
    input::KeypadWidget* m_keypad = nullptr;
    bool m_keypadShown = false;
    const Catalogue* m_main = nullptr;
};

} // namespace app
