// The calculator: every change of input, tape or placement ends in one
// synchronisation that hands the program only the lines whose source changed.
#include "input/calculator/calculator.h"

#include <algorithm>
#include <set>

namespace input {

namespace {

// Each undo step is a whole tape, so this bounds the memory the history can hold.
constexpr std::size_t kUndoLimit = 100;

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

// The exact form wins over the displayed text, so later lines do not build on a rounded number.
// Its parentheses keep a sum whole: exact "1+x" gives "ans = (1+x)".
std::string answerLine(const std::vector<TapeEntry>& tape) {
    if (tape.empty()) return "";
    const TapeEntry& last = tape.back();
    if (last.exact) return "ans = (" + *last.exact + ")";
    return "ans = " + last.text;
}

} // namespace

Calculator::Calculator(std::vector<TapeEntry> tape, Options options)
    : m_options(std::move(options)), m_tape(std::move(tape)) {
    // The front of the tape is the oldest end, so an overlong tape loses its earliest entries.
    if (m_tape.size() > kTapeLimit) m_tape.erase(m_tape.begin(), m_tape.end() - kTapeLimit);
    for (TapeEntry& e : m_tape)
        if (e.id.empty() && m_options.newId) e.id = m_options.newId();
    m_program = std::make_unique<engine::LineProgram>(
        engine::SettingsPatch{m_options.settings.angle, m_options.settings.complex}, m_options.resolver);
    // Needs the program to exist and the ids to be filled in, since line names such as "row:<id>"
    // are built from them.
    synchronise();
}

Calculator::~Calculator() = default;

std::optional<std::size_t> Calculator::indexOf(const std::string& id) const {
    for (std::size_t k = 0; k < m_tape.size(); ++k)
        if (m_tape[k].id == id) return k;
    return std::nullopt;
}

std::size_t Calculator::placementLine() const {
    if (m_placement.kind == Placement::Kind::None) return 0;
    auto at = indexOf(m_placement.id);
    // An id no longer on the tape also gives 0.
    return at ? *at + 1 : 0;
}

// Builds the full set of lines the program should hold, then sends only the difference from m_set,
// which mirrors what was sent before. Typing "2" then "2+" on an unchanged tape alters just "cur",
// so one line is set. Any change to m_tape, m_input or m_placement must be followed by this call,
// or the program answers for the old state.
void Calculator::synchronise() {
    std::map<std::string, std::string> wanted;
    wanted["ans"] = answerLine(m_tape);
    const std::string inputDefines = definedName(m_input);
    const std::string editing = m_placement.kind == Placement::Kind::Edit ? m_placement.id : std::string();

    std::map<std::string, std::size_t> definer; // name -> the last entry defining it
    for (std::size_t k = 0; k < m_tape.size(); ++k) {
        const TapeEntry& e = m_tape[k];
        if (e.def) {
            // The input stands in for these definitions. With a=2 on the tape and a=5 being typed,
            // the tape's line is withdrawn so that "cur" alone defines a; it returns once the
            // input is cleared.
            if (*e.def == inputDefines || e.id == editing) continue;
            // Later entries overwrite earlier ones: a=1 at index 0 and a=2 at index 3 leave only
            // index 3 in the program.
            definer[*e.def] = k;
        } else if (!mentionsAns(e.source)) {
            // Entries that use ans are left out because the "ans" line holds only the newest
            // answer, and an older entry worked out again would pick up the wrong one.
            wanted["row:" + e.id] = e.source;
        }
    }
    for (const auto& [name, k] : definer) wanted["def:" + m_tape[k].id] = m_tape[k].source;
    wanted["cur"] = m_input;

    engine::LineProgram::Batch batch;
    for (auto it = m_set.begin(); it != m_set.end();) {
        if (!wanted.count(it->first)) {
            batch.remove.push_back(it->first);
            it = m_set.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, source] : wanted) {
        auto known = m_set.find(id);
        if (known != m_set.end() && known->second == source) continue;
        batch.set.emplace_back(id, source);
        m_set[id] = source;
    }
    if (batch.remove.empty() && batch.set.empty()) return;
    if (batch.remove.empty() && batch.set.size() == 1)
        m_program->set(batch.set[0].first, batch.set[0].second);
    else m_program->apply(batch);
}

void Calculator::setInput(const std::string& text) {
    if (text == m_input) return;
    m_input = text;
    synchronise();
}

LiveResult Calculator::live() const {
    LiveResult out;
    if (isBlank(m_input)) return out;
    // "cur" can be read even before anything is typed, because every synchronisation includes it.
    const engine::LineResult& r = m_program->result("cur");
    if (r.status == engine::LineStatus::Pending) {
        out.state = LiveResult::State::Pending;
        return out;
    }
    if (r.status == engine::LineStatus::Error) {
        out.state = LiveResult::State::Error;
        out.noAnswer = m_tape.empty() && mentionsAns(m_input);
        out.message = out.noAnswer ? kNoAnswerMessage : r.message;
        return out;
    }
    auto entry = entryOfResult(r);
    if (!entry) return out;
    out.state = LiveResult::State::Entry;
    out.entry = std::move(*entry);
    out.entry.source = m_input;
    return out;
}

TapeEntry Calculator::shown(std::size_t index) const {
    // Throws std::out_of_range for an index past the tape.
    const TapeEntry& stored = m_tape.at(index);
    if (stored.def) {
        // Works on a copy, so the display flags set here never reach the stored tape.
        TapeEntry out = stored;
        if (!out.note && !isPlainNumber(out.text)) {
            out.note = true;
            out.math = false;
        }
        return out;
    }
    if (mentionsAns(stored.source)) return stored;
    const std::string id = "row:" + stored.id;
    if (!m_program->has(id)) return stored;
    auto entry = entryOfResult(m_program->result(id));
    if (!entry) return stored;
    // The recomputed result takes on the stored identity, so callers can still find the entry by
    // id.
    entry->id = stored.id;
    entry->source = stored.source;
    return *entry;
}

std::string Calculator::textToUse() const {
    if (!isBlank(m_input)) return m_input;
    return m_tape.empty() ? std::string() : m_tape.back().source;
}

// Placement is checked before synchronising, which reads it, and the listener runs last so that it
// sees the finished state. A new change discards the redo steps.
void Calculator::changeTape(std::vector<TapeEntry> next) {
    if (next.size() > kTapeLimit) next.erase(next.begin(), next.end() - kTapeLimit);
    m_undo.push_back(std::move(m_tape));
    if (m_undo.size() > kUndoLimit) m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_tape = std::move(next);
    dropStalePlacement();
    synchronise();
    if (m_onTapeChanged) m_onTapeChanged();
}

void Calculator::dropStalePlacement() {
    if (m_placement.kind != Placement::Kind::None && !indexOf(m_placement.id)) m_placement = {};
}

bool Calculator::commit() {
    LiveResult now = live();
    if (now.state != LiveResult::State::Entry) return false;
    TapeEntry entry = std::move(now.entry);
    // Read before the input is cleared below, after which "cur" no longer describes this
    // calculation.
    const auto status = m_program->result("cur").status;
    const std::string name = definedName(m_input);
    if (!name.empty() && (status == engine::LineStatus::Value || status == engine::LineStatus::Function))
        entry.def = name;

    std::vector<TapeEntry> next = m_tape;
    auto at = m_placement.kind == Placement::Kind::None ? std::nullopt : indexOf(m_placement.id);
    if (at && m_placement.kind == Placement::Kind::Edit) {
        // Keeping the id makes the edited entry reuse its line name.
        entry.id = m_placement.id;
        next[*at] = std::move(entry);
    } else {
        entry.id = m_options.newId ? m_options.newId() : std::string();
        if (at) next.insert(next.begin() + static_cast<std::ptrdiff_t>(*at + 1), std::move(entry));
        else next.push_back(std::move(entry));
    }
    // Reset before changeTape so that its single synchronisation already sees an empty input and
    // no edit holding back the committed definition.
    m_placement = {};
    m_input.clear();
    changeTape(std::move(next));
    return true;
}

void Calculator::startEdit(const std::string& id) {
    auto at = indexOf(id);
    if (!at) return;
    m_placement = {Placement::Kind::Edit, id};
    m_input = m_tape[*at].source;
    synchronise();
}

void Calculator::startAfter(const std::string& id) {
    if (!indexOf(id)) return;
    m_placement = {Placement::Kind::After, id};
    m_input.clear();
    synchronise();
}

void Calculator::cancel() {
    m_placement = {};
    m_input.clear();
    synchronise();
}

bool Calculator::remove(const std::string& id) {
    auto at = indexOf(id);
    if (!at) return false;
    bool wasEdited = m_placement.kind == Placement::Kind::Edit && m_placement.id == id;
    std::vector<TapeEntry> next = m_tape;
    next.erase(next.begin() + static_cast<std::ptrdiff_t>(*at));
    // Only the text of the deleted entry's own edit is dropped; other typed input survives.
    if (wasEdited) m_input.clear();
    changeTape(std::move(next));
    return true;
}

bool Calculator::clear() {
    if (m_tape.empty()) return false;
    if (m_placement.kind == Placement::Kind::Edit) m_input.clear();
    changeTape({});
    return true;
}

void Calculator::walkUp() {
    if (m_tape.empty()) return;
    std::size_t line = m_placement.kind == Placement::Kind::Edit ? placementLine() : 0;
    std::size_t target = line == 0 ? m_tape.size() - 1 : (line >= 2 ? line - 2 : 0);
    startEdit(m_tape[target].id);
}

void Calculator::walkDown() {
    if (m_placement.kind != Placement::Kind::Edit) return;
    std::size_t line = placementLine();
    if (line == 0 || line >= m_tape.size()) {
        cancel();
        return;
    }
    startEdit(m_tape[line].id);
}

// Bypasses changeTape, which would clear the redo steps. The input text is not rolled back, even
// when its placement is dropped.
bool Calculator::undo() {
    if (m_undo.empty()) return false;
    m_redo.push_back(std::move(m_tape));
    m_tape = std::move(m_undo.back());
    m_undo.pop_back();
    dropStalePlacement();
    synchronise();
    if (m_onTapeChanged) m_onTapeChanged();
    return true;
}

bool Calculator::redo() {
    if (m_redo.empty()) return false;
    // No limit check is needed: undo and redo only pass steps between the two stacks, so their
    // total never grows here.
    m_undo.push_back(std::move(m_tape));
    m_tape = std::move(m_redo.back());
    m_redo.pop_back();
    dropStalePlacement();
    synchronise();
    if (m_onTapeChanged) m_onTapeChanged();
    return true;
}

void Calculator::updateSettings(const engine::EngineSettings& settings) {
    m_options.settings = settings;
    // Sources stay the same, so no synchronisation is needed; shown() reads the new results while
    // the stored tape keeps its old ones.
    m_program->updateSettings({settings.angle, settings.complex});
}

void Calculator::refresh() {
    m_program->refresh();
    synchronise();
}

} // namespace input
