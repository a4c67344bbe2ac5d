// The document the person works on, without a window: the state record, the
// line program, the expression list (the lines live only there), the figure
// record and the writes to the settings store. Every change is reported to
// one listener with what it touched; the window and the CLI are its views.
#pragma once

#include "app/list/expression_list.h"
#include "app/shell/window_rules.h"
#include "app/state/figure_record.h"
#include "app/state/settings_store.h"
#include "app/state/state_record.h"
#include "app/state/state_writer.h"
#include "app/workspace/workspace_change.h"
#include "engine/display/number_form.h"
#include "engine/program/line_program.h"
#include "geometry/board/board_document.h"
#include "input/calculator/calculator.h"
#include "input/keypad/keypad_keys.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace graph {
struct GraphTemplate;
}

namespace cas {
class SymbolicResolver;
class Subscription;
} // namespace cas

namespace app {

struct WorkspaceOptions {
    StateDefaults defaults;                    // the system's language and pointer
    cas::SymbolicResolver* resolver = nullptr; // symbolic answers; none leaves such lines pending
    Clock clock;                               // the list's undo clock; the steady clock when empty
    // Asks the owner to call writePending() once the events at hand are
    // handled, so a burst that arrives together is one write. Without it
    // every change is handed to the writer at once.
    std::function<void()> requestWrite;
    // Open the lines without working them out (the last start never became
    // interactive, so one of them may stop this one too); workOutLines() ends it.
    bool holdLines = false;
};

class Workspace {
public:
    // Reads the stored record (keeping aside what can't be read); the lines
    // are put into a program by open().
    Workspace(SettingsStore& store, IdSource& ids, WorkspaceOptions options = {});
    ~Workspace(); // writes what is pending
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Builds the program and the list from the stored lines (its notices in
    // the record's language), and reads the figure. Costly on a long
    // worksheet: a window does it after its first paint.
    void open();
    bool isOpen() const { return m_list != nullptr; }
    void setListener(WorkspaceListener* listener) { m_listener = listener; }

    // The record as it is stored (the lines are the list's).
    StateRecord record() const;
    Language language() const { return m_state.lang; }
    Theme theme() const { return m_state.theme; }
    bool keypad() const { return m_state.keypad; }
    const engine::EngineSettings& settings() const { return m_state.settings; }
    engine::NumberForm numberForm() const { return m_form; }
    Tool tool() const { return m_tool; }
    input::KeypadTab keypadTab() const;
    const FigureRecord& figure() const { return m_figure; }
    // Enter on a line adds here; tell historyEdited() after changing it.
    std::vector<HistoryEntry>& history() { return m_state.history; }
    const std::vector<HistoryEntry>& history() const { return m_state.history; }

    // Null before open().
    ExpressionList* list() const { return m_list.get(); }
    engine::LineProgram* program() const { return m_program.get(); }
    SettingsStore& store() const { return m_store; }
    // The calculator tool's tape and program, read from the store on first
    // use; every change of the tape is stored and reported as `calculator`.
    input::Calculator& calculator();
    bool hasCalculator() const { return m_calculator != nullptr; }
    // The geometry board's document, read from `calculator.geometry.v1` on
    // first use and again by reloadGeometry() (a project applied); every
    // change is stored and reported as `geometry`, and every change but the
    // first after the board opens counts in geometryEdits() (project saving).
    geometry::BoardDocument& geometry();
    void reloadGeometry();
    int geometryEdits() const { return m_geometryEdits; }

    void setTheme(Theme theme);
    void setLanguage(Language lang);
    void setKeypad(bool on);
    void setKeypadTab(input::KeypadTab tab);
    void setAngle(engine::AngleUnit unit);
    void setComplex(bool complex);
    void setNumberForm(engine::NumberForm form);
    void setTool(Tool tool);
    void setFigure(const FigureRecord& figure);
    // Puts a template's lines in place of the list's and turns the figure to
    // the exam style with the template's axes (its range is the view's to
    // show). Returns the lines it replaced that were not blank, so the person
    // can bring them back. Needs open().
    std::vector<LineRecord> applyTemplate(const graph::GraphTemplate& t);
    void historyEdited();
    // The resolver's answers arrived: lines waiting for them are computed again.
    void answersArrived();
    // Lines opened held are worked out now.
    bool linesHeld() const { return m_program && m_program->held(); }
    void workOutLines();

    // What reading the stored record could not keep: the main catalogue's
    // key of the text to tell once (slot {limit}), or empty. Taking it clears it.
    std::string takeLoadNotice() { return std::exchange(m_loadNotice, std::string()); }

    // Every change reaches the writer thread as soon as the events at hand
    // are handled (see WorkspaceOptions::requestWrite), so a crash loses at
    // most the edit in flight. writePending hands over what changed;
    // flushIfDue reports the writer's failures without waiting; flush waits
    // until everything is in the store.
    void writePending();
    bool flushIfDue(StateWriter::Clock::time_point now = StateWriter::Clock::now());
    void flush();

private:
    void listChanged(const ListChange& change);
    void report(const WorkspaceChange& change);
    void stateChanged(); // the record is handed to the writer soon
    void calculatorChanged(bool tape);

    SettingsStore& m_store;
    IdSource& m_ids;
    WorkspaceOptions m_options;
    StateWriter m_writer;
    StateRecord m_state;                   // without lines once open: those are the list's
    std::vector<LineRecord> m_storedLines; // until open()
    engine::NumberForm m_form = engine::NumberForm::Exact;
    Tool m_tool = Tool::Graph;
    FigureRecord m_figure;
    bool m_stateDirty = false;
    std::string m_loadNotice;
    std::unique_ptr<engine::LineProgram> m_program;
    std::unique_ptr<ExpressionList> m_list;
    std::unique_ptr<cas::Subscription> m_answers;
    std::unique_ptr<input::Calculator> m_calculator;
    std::unique_ptr<geometry::BoardDocument> m_geometry;
    bool m_geometryFirstChange = true;
    int m_geometryEdits = 0;
    WorkspaceListener* m_listener = nullptr;
};

} // namespace app
