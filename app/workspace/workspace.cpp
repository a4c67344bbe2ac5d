// Workspace: the stored record is read once, the lines handed to the list,
// and every change marks the record, which is handed to the writer thread once
// the events at hand are handled: a burst of keys is one write, and none waits
// long enough for a crash to take more than the edit in flight.
#include "app/workspace/workspace.h"

#include "app/state/state_load.h"
#include "app/text/catalogue.h"
#include "cas/core/symbolic_resolver.h"
#include "graph/templates/graph_templates.h"

#include <utility>

namespace app {

// Reads what is stored but builds no program or list; that waits for open(). Until then the lines
// rest in m_storedLines, and the setters check whether the list, program or calculator exists.
Workspace::Workspace(SettingsStore& store, IdSource& ids, WorkspaceOptions options)
    : m_store(store), m_ids(ids), m_options(std::move(options)), m_writer(store) {
    StateLoad load = loadStateRecord(m_store, m_options.defaults, m_ids);
    m_state = std::move(load.record);
    m_loadNotice = std::move(load.noticeKey);
    m_storedLines = std::move(m_state.lines);
    // A moved-from vector has no promised contents. Clearing it keeps m_state free of lines, which
    // record() puts in.
    m_state.lines.clear();
    const auto storedForm = m_store.get(kNumberFormKey);
    m_form = numberFormFromStored(storedForm ? std::optional<std::string_view>(*storedForm) : std::nullopt);
    // The graph, the calculator and the geometry board exist so far; a
    // stored other tool opens the graph and stays stored until the person
    // switches.
    const auto storedTool = m_store.get(kToolKey);
    m_tool = toolFromText(storedTool ? std::optional<std::string_view>(*storedTool) : std::nullopt);
    if (m_tool != Tool::Calc && m_tool != Tool::Geo) m_tool = Tool::Graph;
}

// The flush comes first because record() still reads the lines from the list. The subscription
// goes next, so that no answer calls into parts already destroyed.
Workspace::~Workspace() {
    flush();
    m_answers.reset();
    m_calculator.reset();
    m_geometry.reset();
    m_list.reset(); // before the program it refers to
}

input::Calculator& Workspace::calculator() {
    if (m_calculator) return *m_calculator;
    std::vector<input::TapeEntry> tape;
    // A tape that can't be read falls back to the empty one declared above.
    if (auto stored = m_store.get(input::kTapeKey)) tape = input::readTape(*stored).value_or(tape);
    input::Calculator::Options options;
    options.settings = m_state.settings;
    options.resolver = m_options.resolver;
    options.newId = [this] { return m_ids.newId(); };
    m_calculator = std::make_unique<input::Calculator>(std::move(tape), std::move(options));
    // Attached once the stored tape is in, so loading it isn't taken for a change.
    m_calculator->setOnTapeChanged([this] { calculatorChanged(true); });
    // A calculator used before open() needs its own subscription; once one exists it serves both,
    // as answersArrived() refreshes the lines and the tape.
    if (m_options.resolver && !m_answers)
        m_answers =
            std::make_unique<cas::Subscription>(m_options.resolver->onAnswer([this] { answersArrived(); }));
    return *m_calculator;
}

geometry::BoardDocument& Workspace::geometry() {
    if (!m_geometry) {
        m_geometry = std::make_unique<geometry::BoardDocument>();
        reloadGeometry();
        m_geometry->setOnChanged([this] {
            m_writer.schedule(geometry::kBoardKey, m_geometry->storedText());
            // Reads and clears the flag in one go. The first change after a load is written and
            // reported but not counted, so three changes raise m_geometryEdits by two.
            if (!std::exchange(m_geometryFirstChange, false)) ++m_geometryEdits;
            WorkspaceChange change;
            change.geometry = true;
            report(change);
        });
    }
    return *m_geometry;
}

void Workspace::reloadGeometry() {
    // A board not yet asked for needs no reload: geometry() reads the store when it builds one.
    if (!m_geometry) return;
    auto stored = m_store.get(geometry::kBoardKey);
    m_geometry->load(stored ? *stored : std::string());
    m_geometryFirstChange = true;
}

void Workspace::calculatorChanged(bool tape) {
    if (tape) m_writer.schedule(input::kTapeKey, input::writeTape(m_calculator->tape()));
    WorkspaceChange change;
    change.calculator = true;
    report(change);
}

void Workspace::open() {
    // A second call leaves the open list and its undo steps alone.
    if (m_list) return;
    m_program = std::make_unique<engine::LineProgram>(
        engine::SettingsPatch{m_state.settings.angle, m_state.settings.complex}, m_options.resolver);
    // Must come before the list is built, so that its lines enter a program that is already held.
    if (m_options.holdLines) m_program->setHeld(true);
    m_list = std::make_unique<ExpressionList>(*m_program, m_ids, std::move(m_storedLines), m_options.clock);
    m_storedLines.clear();
    m_list->setTexts(textsFor(m_state.lang).main); // notices in the person's language
    // Set after the lines are in, so opening sends no report and marks nothing for writing.
    m_list->setOnChanged([this](const ListChange& change) { listChanged(change); });
    m_figure = readFigureSettings(m_store.get(kFigureKey).value_or(std::string()));
    if (m_options.resolver)
        m_answers =
            std::make_unique<cas::Subscription>(m_options.resolver->onAnswer([this] { answersArrived(); }));
}

StateRecord Workspace::record() const {
    StateRecord out = m_state;
    // Before open() the lines are still those read at the start, so an early write keeps them.
    out.lines = m_list ? m_list->lines() : m_storedLines;
    return out;
}

input::KeypadTab Workspace::keypadTab() const {
    return input::keypadTabFromStored(m_store.get(kKeypadTabKey).value_or(std::string()));
}

void Workspace::listChanged(const ListChange& change) {
    stateChanged();
    WorkspaceChange out;
    out.lines = change;
    report(out);
}

void Workspace::report(const WorkspaceChange& change) {
    if (m_listener) m_listener->workspaceChanged(change);
}

void Workspace::stateChanged() {
    if (m_stateDirty) return; // a write is already asked for
    // Set before the write is asked for: writePending() returns at once while the flag is down,
    // and further changes share this request while it is up.
    m_stateDirty = true;
    if (m_options.requestWrite) m_options.requestWrite();
    else writePending();
}

void Workspace::writePending() {
    if (!m_stateDirty) return;
    m_stateDirty = false;
    // The record is put together here, not when the change was made, so one write carries the
    // latest state of a whole burst.
    m_writer.schedule(kStateKey, writeStateRecord(record()));
}

bool Workspace::flushIfDue(StateWriter::Clock::time_point now) {
    // The marked record has to reach the writer before it decides what is due.
    writePending();
    return m_writer.flushIfDue(now);
}

void Workspace::flush() {
    writePending();
    m_writer.flush();
}

void Workspace::setTheme(Theme theme) {
    m_state.theme = theme;
    stateChanged();
    WorkspaceChange change;
    change.theme = true;
    report(change);
}

void Workspace::setLanguage(Language lang) {
    if (m_state.lang == lang) return;
    m_state.lang = lang;
    // The list gets its new texts before the report goes out, so a listener that reacts already
    // finds it in the new language.
    if (m_list) m_list->setTexts(textsFor(lang).main);
    stateChanged();
    WorkspaceChange change;
    change.language = true;
    report(change);
}

void Workspace::setKeypad(bool on) {
    m_state.keypad = on;
    stateChanged();
    WorkspaceChange change;
    change.keypad = true;
    report(change);
}

void Workspace::setKeypadTab(input::KeypadTab tab) {
    // The keypad already shows the tab: only kept for the next start.
    m_store.set(kKeypadTabKey, input::keypadTabName(tab)); // failures are ignored
}

void Workspace::setTool(Tool tool) {
    m_tool = tool;
    m_writer.schedule(kToolKey, std::string(toolText(tool)));
    WorkspaceChange change;
    change.tool = true;
    report(change);
}

void Workspace::workOutLines() {
    if (!linesHeld()) return;
    WorkspaceChange change;
    // Letting go of the lines returns the ids to report. The record isn't marked.
    change.lines.ids = m_program->setHeld(false);
    m_list->refreshColourSlots();
    report(change);
}

void Workspace::setAngle(engine::AngleUnit unit) {
    if (m_state.settings.angle == unit) return;
    m_state.settings.angle = unit;
    stateChanged();
    WorkspaceChange change;
    change.settings = true;
    if (m_program) {
        // The patch names the angle and leaves the complex setting out. The list needs no check of
        // its own, since open() makes it together with the program; before that, the new unit
        // waits in m_state.
        change.lines.ids = m_program->updateSettings({unit, std::nullopt});
        m_list->refreshColourSlots();
    }
    if (m_calculator) {
        m_calculator->updateSettings(m_state.settings);
        change.calculator = true;
    }
    report(change);
}

void Workspace::setComplex(bool complex) {
    if (m_state.settings.complex == complex) return;
    m_state.settings.complex = complex;
    stateChanged();
    WorkspaceChange change;
    change.settings = true;
    if (m_program) {
        change.lines.ids = m_program->updateSettings({std::nullopt, complex});
        m_list->refreshColourSlots();
    }
    if (m_calculator) {
        m_calculator->updateSettings(m_state.settings);
        change.calculator = true;
    }
    report(change);
}

// The form has its own key outside the record, so the record isn't marked.
void Workspace::setNumberForm(engine::NumberForm form) {
    if (m_form == form) return;
    m_form = form;
    m_store.set(kNumberFormKey, numberFormToStored(form)); // failures are ignored
    WorkspaceChange change;
    change.settings = true;
    report(change);
}

void Workspace::setFigure(const FigureRecord& figure) {
    const std::string before = writeFigureSettings(m_figure);
    m_figure = figure;
    const std::string after = writeFigureSettings(m_figure);
    // Compares the written forms, so setting an equal figure leaves the store alone, though the
    // report still goes out.
    if (after != before) m_store.set(kFigureKey, after); // failures are ignored
    WorkspaceChange change;
    change.figure = true;
    report(change);
}

// Needs open() first, as it uses the list unchecked. The old lines are copied out before
// replaceAll() takes them away.
std::vector<LineRecord> Workspace::applyTemplate(const graph::GraphTemplate& t) {
    std::vector<LineRecord> kept;
    for (const auto& line : m_list->lines())
        if (line.source.find_first_not_of(" \t") != std::string::npos) kept.push_back(line);
    std::vector<LineRecord> lines;
    for (const auto& source : t.lines) lines.push_back(LineRecord{{}, source, {}, {}, {}, {}, {}});
    m_list->replaceAll(std::move(lines));
    // Starts from the current figure, so settings other than style and axes carry over.
    FigureRecord figure = m_figure;
    figure.style = FigureStyleChoice::Exam;
    figure.axes = t.axes;
    setFigure(figure);
    return kept;
}

void Workspace::historyEdited() {
    stateChanged();
    WorkspaceChange change;
    change.history = true;
    report(change);
}

void Workspace::answersArrived() {
    WorkspaceChange change;
    if (m_program) {
        change.lines.ids = m_program->refresh();
        if (!change.lines.ids.empty()) m_list->refreshColourSlots();
    }
    if (m_calculator) {
        m_calculator->refresh();
        change.calculator = true;
    }
    // With no line changed and no calculator there is nothing to tell. Once a calculator exists
    // each answer is reported, even if no line changed.
    if (change.lines.ids.empty() && !change.calculator) return;
    report(change);
}

} // namespace app
