// The list operations, the undo history and the colour slots. Every change
// ends in commit(), the one place that records undo and puts the program back
// in step, so no operation can leave the list and the program disagreeing.
#include "app/list/expression_list.h"

#include "engine/display/exact_form.h"
#include "engine/display/value_presentation.h"
#include "engine/syntax/math_error.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

namespace app {

namespace {

// Keeps the worksheet's lines, their undo history and their curve colours, and keeps an engine
// program in step with them. An edit copies m_lines, changes the copy and passes it to commit(),
// which records undo, syncs the program, refreshes the colours and then notifies. Undo and redo go
// through restore() instead, which does the same without recording. Slider and point drags run the
// other way: the program rewrites its sources first, and takeProgramTexts() copies them back. The
// colours are read from the program, so syncing must come before refreshing them.
constexpr const char* kPointLetters = "PQRSTUVWABCDEFGHJKLMNOXYZ";
constexpr const char* kLinesAddedKey = "linesAdded";
constexpr const char* kLinesAddedEnglish = "{label} added. Change its values on the sliders.";

bool isBlank(const std::string& text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // UTF-8 bytes can be as plain char. Empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::size_t skipSpaces(const std::string& text, std::size_t i) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

std::string numberText(double x, const engine::NumberWriter& write) {
    // An empty writer is allowed and falls back to the shortest text.
    return write ? write(x) : shortestNumberText(x);
}

const char* modelName(FitModel model) {
    switch (model) {
    case FitModel::Linreg: return "linreg";
    case FitModel::Quadreg: return "quadreg";
    case FitModel::Expreg: return "expreg";
    case FitModel::Logreg: return "logreg";
    }
    return "linreg";
}

// Both columns as long as the longer one and never empty, as a stored table is.
Table paddedTable(Table table) {
    // The 1 guarantees a row even when both columns are empty. With three x cells and one y cell,
    // both columns end up three long.
    const std::size_t rows = std::max<std::size_t>({table.x.size(), table.y.size(), 1});
    table.x.resize(rows);
    table.y.resize(rows);
    return table;
}

std::optional<int> paletteSlot(const LineRecord& line) {
    if (!line.look || !line.look->color) return std::nullopt;
    const std::string& color = *line.look->color;
    // The names "c1" to "c9" map to slots 0 to 8. Another colour value gives no palette slot, and
    // colourSlot() then falls back to the assigned one.
    if (color.size() == 2 && color[0] == 'c' && color[1] >= '1' && color[1] <= '9') return color[1] - '1';
    return std::nullopt;
}

// Only the text of one line changed (its id and look kept): the edits that
// merge when they come quickly.
std::optional<std::string> singleLineEdit(const std::vector<LineRecord>& before,
                                          const std::vector<LineRecord>& after) {
    if (before.size() != after.size()) return std::nullopt;
    std::optional<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (changed) return std::nullopt;
        changed = i;
    }
    if (!changed) return std::nullopt;
    const LineRecord& a = before[*changed];
    const LineRecord& b = after[*changed];
    if (a.id != b.id || a.look != b.look) return std::nullopt;
    return b.id;
}

// The lines whose record differs between two lists, and whether the ids
// came, went or moved.
ListChange differences(const std::vector<LineRecord>& before, const std::vector<LineRecord>& after) {
    ListChange change;
    const bool sameIds = before.size() == after.size() &&
                         std::equal(before.begin(), before.end(), after.begin(),
                                    [](const LineRecord& a, const LineRecord& b) { return a.id == b.id; });
    if (sameIds) {
        for (std::size_t i = 0; i < after.size(); ++i)
            if (!(before[i] == after[i])) change.ids.push_back(after[i].id);
        return change;
    }
    change.order = true;
    std::map<std::string, const LineRecord*> old;
    for (const auto& line : before) old[line.id] = &line;
    for (const auto& line : after) {
        const auto found = old.find(line.id);
        if (found == old.end() || !(*found->second == line)) change.ids.push_back(line.id);
        if (found != old.end()) old.erase(found);
    }
    for (const auto& [id, line] : old) change.ids.push_back(id);
    return change;
}

std::int64_t steadyNow() {
    using namespace std::chrono;
    // A steady clock keeps the merge window right when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ExpressionList::ExpressionList(engine::LineProgram& program, IdSource& ids, std::vector<LineRecord> lines,
                               Clock clock)
    : m_program(program), m_ids(ids), m_clock(clock ? std::move(clock) : Clock(steadyNow)) {
    // Ids key the program and the colours: a line without one, or sharing
    // one, would be confused with another, so it gets its own.
    std::set<std::string> seen;
    for (auto& line : lines) {
        if (line.id.empty() || seen.count(line.id)) line.id.clear();
        else seen.insert(line.id);
    }
    for (auto& line : lines)
        if (line.id.empty()) {
            line.id = freshId(lines);
            seen.insert(line.id);
        }
    if (lines.empty()) lines.push_back(LineRecord{freshId(lines), {}, {}, {}, {}, {}, {}});
    m_lines = std::move(lines);
    m_lastFocused = m_lines.front().id;
    syncProgram();
    refreshColourSlots();
}

int ExpressionList::indexOf(const std::string& id) const {
    // Callers treat -1 as an unknown id and return without changing anything.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].id == id) return static_cast<int>(i);
    return -1;
}

const LineRecord* ExpressionList::line(const std::string& id) const {
    const int i = indexOf(id);
    // The pointer goes into m_lines and is good only until the list next changes, so callers build
    // their new text before calling setText().
    return i < 0 ? nullptr : &m_lines[static_cast<std::size_t>(i)];
}

std::string ExpressionList::freshId(const std::vector<LineRecord>& taken) {
    auto used = [&](const std::string& id) {
        if (id.empty() || m_program.has(id)) return true;
        return std::any_of(taken.begin(), taken.end(), [&](const LineRecord& l) { return l.id == id; }) ||
               std::any_of(m_lines.begin(), m_lines.end(), [&](const LineRecord& l) { return l.id == id; });
    };
    std::string id = m_ids.newId();
    // Random ids practically never collide; the bound keeps a broken source from hanging us.
    for (int tries = 0; used(id) && tries < 64; ++tries) id = m_ids.newId();
    return id;
}

void ExpressionList::focus(const std::string& id, CaretAt caret, FocusRequest::Part part) {
    // A newer request replaces one not yet taken, so the last focus call of an operation wins.
    m_focus = FocusRequest{id, caret, part};
}

std::optional<FocusRequest> ExpressionList::takeFocusRequest() {
    auto request = std::move(m_focus);
    // Moving from an optional leaves it engaged, so without the reset the same request would be
    // handed out again.
    m_focus.reset();
    return request;
}

// ---- history and program ---------------------------------------------------

void ExpressionList::record(const std::vector<LineRecord>& before, const std::vector<LineRecord>& after) {
    const std::int64_t now = m_clock();
    const auto edited = singleLineEdit(before, after);
    m_future.clear();
    if (edited && m_last && m_last->first == *edited && now - m_last->second < kMergeWindowMs &&
        !m_past.empty()) {
        m_last->second = now;
        return;
    }
    m_past.push_back(before);
    while (m_past.size() > kUndoLimit) m_past.pop_front();
    if (edited) m_last = std::make_pair(*edited, now);
    else m_last.reset();
}

void ListChange::merge(const ListChange& other) {
    for (const auto& id : other.ids)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    order = order || other.order;
}

engine::LineIds ExpressionList::syncProgram() {
    std::set<std::string> keep;
    engine::LineIds order;
    for (const auto& line : m_lines) {
        keep.insert(line.id);
        order.push_back(line.id);
    }
    // One recompute for the whole change: opening a long worksheet or
    // undoing a replace would otherwise recompute once per line.
    engine::LineProgram::Batch batch;
    for (const auto& id : m_program.ids())
        if (!keep.count(id)) batch.remove.push_back(id);
    for (const auto& line : m_lines)
        if (!m_program.has(line.id) || m_program.source(line.id) != line.source)
            batch.set.emplace_back(line.id, line.source);
    if (batch.remove.empty() && batch.set.empty() && m_program.ids() == order) return {};
    if (batch.remove.empty() && batch.set.size() == 1 && m_program.has(batch.set.front().first) &&
        m_program.ids() == order)
        return m_program.set(batch.set.front().first, batch.set.front().second);
    batch.order = std::move(order);
    return m_program.apply(batch);
}

void ExpressionList::settle(ListChange change) {
    change.merge(ListChange{syncProgram(), false});
    refreshColourSlots();
    if (m_onChanged) m_onChanged(change);
}

void ExpressionList::commit(std::vector<LineRecord> next, engine::LineIds computed) {
    if (next == m_lines) {
        // The program changed results without a change of text (a value set to what it was).
        if (!computed.empty() && m_onChanged) m_onChanged(ListChange{std::move(computed), false});
        return;
    }
    record(m_lines, next);
    ListChange change = differences(m_lines, next);
    change.merge(ListChange{std::move(computed), false});
    m_lines = std::move(next);
    settle(std::move(change));
}

void ExpressionList::restore(std::vector<LineRecord> lines) {
    ListChange change = differences(m_lines, lines);
    m_lines = std::move(lines);
    m_last.reset();
    settle(std::move(change));
}

void ExpressionList::undo() {
    if (m_past.empty()) return;
    std::vector<LineRecord> previous = std::move(m_past.back());
    m_past.pop_back();
    // The front of m_future is the nearest state to redo. After undoing C to B to A, it holds B,
    // then C.
    m_future.push_front(m_lines);
    restore(std::move(previous));
}

void ExpressionList::redo() {
    if (m_future.empty()) return;
    std::vector<LineRecord> next = std::move(m_future.front());
    m_future.pop_front();
    m_past.push_back(m_lines);
    while (m_past.size() > kUndoLimit) m_past.pop_front();
    restore(std::move(next));
}

void ExpressionList::takeProgramTexts(engine::LineIds computed) {
    std::vector<LineRecord> next = m_lines;
    for (auto& line : next)
        if (m_program.has(line.id)) line.source = m_program.source(line.id);
    commit(std::move(next), std::move(computed));
}

// ---- operations ------------------------------------------------------------

void ExpressionList::setText(const std::string& id, const std::string& text) {
    const int i = indexOf(id);
    if (i < 0) return;
    LineRecord& current = m_lines[static_cast<std::size_t>(i)];
    if (current.source == text) return;
    const std::int64_t now = m_clock();
    if (m_last && m_last->first == id && now - m_last->second < kMergeWindowMs && !m_past.empty()) {
        // Typing on in the same line merges into the last undo step: the
        // line changes in place, without a copy of the whole worksheet.
        m_future.clear();
        m_last->second = now;
        current.source = text;
        settle(ListChange{{id}, false});
        return;
    }
    std::vector<LineRecord> next = m_lines;
    next[static_cast<std::size_t>(i)].source = text;
    commit(std::move(next));
}

// A line that lands after a folder's heading belongs to that folder: open
// it, or the new line (and every key typed into it) would be out of sight.
void ExpressionList::openFolderOf(std::vector<LineRecord>& lines, std::size_t index) {
    if (index >= lines.size() || lines[index].folder) return;
    for (std::size_t k = index; k-- > 0;) {
        if (!lines[k].folder) continue;
        lines[k].folder->collapsed = false;
        return;
    }
}

std::string ExpressionList::insertAfter(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return {};
    std::vector<LineRecord> next = m_lines;
    LineRecord line{freshId(next), text, {}, {}, {}, {}, {}};
    const std::string id = line.id;
    next.insert(next.begin() + index + 1, std::move(line));
    openFolderOf(next, static_cast<std::size_t>(index) + 1);
    commit(std::move(next));
    focus(id, CaretAt::End);
    return id;
}

void ExpressionList::remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return;
    if (m_lines.size() == 1) {
        // The list never goes empty: the sole line is cleared instead. A note,
        // table or folder goes too, or deleting it would seem to do nothing.
        const std::string id = m_lines.front().id;
        commit({LineRecord{id, {}, {}, {}, {}, {}, {}}});
        focus(id, CaretAt::End);
        return;
    }
    std::vector<LineRecord> next = m_lines;
    next.erase(next.begin() + index);
    // Focus goes to the line above the removed one, or to the new first line when index is 0.
    // Removing index 2 focuses index 1. The id is read before next is moved away.
    const std::string target = next[static_cast<std::size_t>(index == 0 ? 0 : index - 1)].id;
    commit(std::move(next));
    focus(target, CaretAt::End);
}

void ExpressionList::enter(int index, std::vector<HistoryEntry>& history, engine::NumberForm form) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return;
    const LineRecord& current = m_lines[static_cast<std::size_t>(index)];
    if (m_program.has(current.id)) {
        const engine::LineResult& result = m_program.result(current.id);
        if (result.status == engine::LineStatus::Value) {
            // A line such as "a = 5" hides its result, yet the history should still say 5.
            std::string text = engine::valueDisplayText(result, current.source, form);
            // The display text can be empty for a line that hides its result, so the plain result
            // text stands in.
            if (text.empty()) text = result.text;
            addHistoryEntry(history, current.source, text, m_ids);
        }
    }
    const bool last = index + 1 == static_cast<int>(m_lines.size());
    // Enter on a blank line in the middle steps to the next line instead of piling up blanks. On
    // the last line it adds one even when that line is blank.
    if (last || !isBlank(m_lines[static_cast<std::size_t>(index)].source)) insertAfter(index);
    else focus(m_lines[static_cast<std::size_t>(index) + 1].id, CaretAt::End);
}

void ExpressionList::moveFocus(int index, Direction direction) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return;
    if (direction == Direction::Up && index > 0)
        focus(m_lines[static_cast<std::size_t>(index) - 1].id, CaretAt::End);
    if (direction == Direction::Down && index + 1 < static_cast<int>(m_lines.size()))
        focus(m_lines[static_cast<std::size_t>(index) + 1].id, CaretAt::Start);
}

void ExpressionList::define(int index, const std::string& name) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return;
    std::vector<LineRecord> next = m_lines;
    LineRecord line{freshId(next), "let " + name + " = 1", {}, {}, {}, {}, {}};
    const std::string id = line.id;
    next.insert(next.begin() + index, std::move(line));
    commit(std::move(next));
    focus(id, CaretAt::End);
}

void ExpressionList::append(const std::string& text) {
    const int last = static_cast<int>(m_lines.size()) - 1;
    // A last line without content is filled in place and keeps its id, so no blank line is left
    // above the new text.
    if (hasContent(m_lines.back())) {
        insertAfter(last, text);
        return;
    }
    const std::string id = m_lines.back().id;
    setText(id, text);
    focus(id, CaretAt::End);
}

void ExpressionList::insertLines(const std::vector<std::string>& texts, const std::string& label) {
    if (texts.empty()) return;
    std::vector<LineRecord> next = m_lines;
    if (!hasContent(next.back())) next.pop_back();
    std::string lastId;
    for (const auto& text : texts) {
        next.push_back(LineRecord{freshId(next), text, {}, {}, {}, {}, {}});
        lastId = next.back().id;
    }
    openFolderOf(next, next.size() - 1);
    commit(std::move(next));
    focus(lastId, CaretAt::End);
    if (m_onShowLines) m_onShowLines();
    if (m_onNotice) {
        const TextArgs args{{"label", label}};
        const std::string text = m_texts && m_texts->has(kLinesAddedKey)
                                     ? m_texts->fill(kLinesAddedKey, args)
                                     : fillTemplate(kLinesAddedEnglish, args);
        m_onNotice(Notice{text, {}, {}});
    }
}

void ExpressionList::move(int from, int to) {
    const int size = static_cast<int>(m_lines.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to) return;
    std::vector<LineRecord> next = m_lines;
    LineRecord moved = std::move(next[static_cast<std::size_t>(from)]);
    next.erase(next.begin() + from);
    const std::string id = moved.id;
    // Here "to" is the final position, counted after the erase. Moving 0 to 2 in A, B, C first
    // gives B, C and then B, C, A.
    next.insert(next.begin() + to, std::move(moved));
    commit(std::move(next));
    // The row is rebuilt in its new place; Alt+Up/Down keeps typing in it.
    focus(id, CaretAt::End);
}

void ExpressionList::switchFactorExpand(const std::string& id, const std::string& word) {
    if (word != "factor" && word != "expand") return;
    const LineRecord* current = line(id);
    if (!current) return;
    const std::string& text = current->source;
    const std::size_t start = skipSpaces(text, 0);
    for (const std::string old : {"factor", "expand"}) {
        if (text.compare(start, old.size(), old) != 0) continue;
        const std::size_t after = skipSpaces(text, start + old.size());
        // The bracket must follow the word, with spaces allowed between, so "factorial(5)" is not
        // taken for "factor".
        if (after >= text.size() || text[after] != '(') continue;
        // Spaces before and after the word are kept: "  factor (x)" becomes "  expand (x)".
        setText(id, text.substr(0, start) + word + text.substr(start + old.size()));
        return;
    }
}

void ExpressionList::addAtEnd(LineRecord line, FocusRequest::Part part) {
    std::vector<LineRecord> next = m_lines;
    if (!hasContent(next.back())) next.pop_back();
    line.id = freshId(next);
    const std::string id = line.id;
    next.push_back(std::move(line));
    openFolderOf(next, next.size() - 1);
    commit(std::move(next));
    focus(id, CaretAt::End, part);
}

void ExpressionList::newTable() {
    LineRecord line;
    // A new table starts with three empty rows.
    line.table = Table{{"", "", ""}, {"", "", ""}};
    addAtEnd(std::move(line), FocusRequest::Part::FirstTableCell);
}

void ExpressionList::newNote() {
    LineRecord line;
    // An empty but present string is what marks the line as a note. setNote() ignores lines where
    // it is absent.
    line.note = std::string();
    addAtEnd(std::move(line), FocusRequest::Part::Note);
}

void ExpressionList::newFolder() {
    LineRecord line;
    line.folder = Folder{};
    addAtEnd(std::move(line), FocusRequest::Part::FolderTitle);
}

void ExpressionList::setLook(const std::string& id, std::optional<Look> look) {
    const int i = indexOf(id);
    if (i < 0) return;
    // An empty look is stored as none, so both forms compare equal and clearing a look that is not
    // there adds no undo step.
    if (look && look->empty()) look.reset();
    std::vector<LineRecord> next = m_lines;
    next[static_cast<std::size_t>(i)].look = std::move(look);
    commit(std::move(next));
}

void ExpressionList::setSlider(const std::string& id, std::optional<SliderSettings> slider) {
    const int i = indexOf(id);
    if (i < 0) return;
    if (slider && slider->empty()) slider.reset();
    std::vector<LineRecord> next = m_lines;
    next[static_cast<std::size_t>(i)].slider = std::move(slider);
    commit(std::move(next));
}

void ExpressionList::setTable(const std::string& id, const Table& table) {
    const int i = indexOf(id);
    if (i < 0) return;
    std::vector<LineRecord> next = m_lines;
    LineRecord& line = next[static_cast<std::size_t>(i)];
    line.table = paddedTable(table);
    // The source is derived from the cells in the same commit, so the program sees the new points
    // and undo restores both together.
    line.source = tablePointsText(*line.table);
    commit(std::move(next));
}

void ExpressionList::fit(int index, FitModel model) {
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return;
    const LineRecord& current = m_lines[static_cast<std::size_t>(index)];
    if (!current.table) return;
    // "points([1, 2], [3, 4])" carries exactly the two lists the model takes.
    const std::string points = tablePointsText(*current.table);
    const std::string prefix = "points(";
    // The two closing characters of the check are the prefix and one bracket: "points()" has 8
    // characters, which is 7 plus 1, and is refused along with anything shorter.
    if (points.size() <= prefix.size() + 1) return; // no complete numeric row: nothing to fit
    const std::string lists = points.substr(prefix.size(), points.size() - prefix.size() - 1);
    // For the example above and Linreg, the new line below the table reads "linreg([1, 2], [3,
    // 4])".
    insertAfter(index, std::string(modelName(model)) + "(" + lists + ")");
}

void ExpressionList::setNote(const std::string& id, const std::string& note) {
    const int i = indexOf(id);
    if (i < 0 || !m_lines[static_cast<std::size_t>(i)].note) return;
    std::vector<LineRecord> next = m_lines;
    next[static_cast<std::size_t>(i)].note = note;
    commit(std::move(next));
}

void ExpressionList::setFolder(const std::string& id, const Folder& folder) {
    const int i = indexOf(id);
    // A line that is not already a folder is left alone, so this cannot turn an expression into
    // one.
    if (i < 0 || !m_lines[static_cast<std::size_t>(i)].folder) return;
    std::vector<LineRecord> next = m_lines;
    next[static_cast<std::size_t>(i)].folder = folder;
    commit(std::move(next));
}

std::optional<std::string> ExpressionList::slide(const std::string& id, const std::string& name, double value,
                                                 const engine::NumberWriter& write) {
    if (indexOf(id) < 0) return std::nullopt;
    engine::LineIds computed;
    try {
        computed = m_program.setValue(name, value, write);
    } catch (const engine::MathError& error) {
        return error.message;
    }
    takeProgramTexts(std::move(computed));
    return std::nullopt;
}

std::optional<std::string> ExpressionList::movePoint(const std::string& name, double x, double y,
                                                     const engine::NumberWriter& write) {
    engine::LineIds computed;
    try {
        computed = m_program.movePoint(name, x, y, write);
    } catch (const engine::MathError& error) {
        return error.message;
    }
    takeProgramTexts(std::move(computed));
    return std::nullopt;
}

void ExpressionList::addSeed(const std::string& id, double x, double y, const engine::NumberWriter& write) {
    const LineRecord* current = line(id);
    if (!current) return;
    const std::string& text = current->source;
    std::size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // The seed goes inside the final bracket, so a line that does not end in one is left as it is.
    if (end == 0 || text[end - 1] != ')') return;
    // With x 1 and y 2, "f(x)" becomes "f(x, (1, 2))". Trailing spaces stay behind the bracket.
    setText(id, text.substr(0, end - 1) + ", (" + numberText(x, write) + ", " + numberText(y, write) + "))" +
                    text.substr(end));
}

void ExpressionList::replaceAll(std::vector<LineRecord> lines) {
    std::vector<LineRecord> next;
    // Fresh ids for all: an incoming line must not take over an old line's
    // entry, colour or undo identity.
    for (auto& line : lines) {
        line.id = freshId(next);
        next.push_back(std::move(line));
    }
    if (next.empty()) next.push_back(LineRecord{freshId(next), {}, {}, {}, {}, {}, {}});
    // The whole replacement is one undo step, which brings back the old lines with their old ids.
    commit(std::move(next));
}

// ---- services --------------------------------------------------------------

std::string ExpressionList::nextPointName(const engine::LineProgram& program) {
    for (const char* c = kPointLetters; *c; ++c) {
        const std::string name(1, *c);
        // The letters are tried in the order of kPointLetters, which starts at P and leaves out I.
        // The numbered form is used once all 25 are known.
        if (!program.known(name)) return name;
    }
    return "P_" + std::to_string(program.definitions().size());
}

void ExpressionList::addPoint(double x, double y, const engine::NumberWriter& write) {
    const std::string name = nextPointName(m_program);
    insertLines({name + " = (" + numberText(x, write) + ", " + numberText(y, write) + ")"}, name);
}

namespace {

// Whether a line whose result is not known yet is one that draws when it is:
// relations and function definitions do; a value, a plain calculation or a
// symbolic request shown as text does not, and must not hold a slot while
// it waits (it would let go of it at the answer, and the next start would
// count it again).
bool mayDraw(const std::string& source) {
    const std::size_t start = source.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    if (source.compare(start, 4, "let ") == 0) {
        const std::size_t equals = source.find('=', start);
        return equals != std::string::npos && source.find('(', start) < equals;
    }
    for (const char* sign : {"=", "<", ">", "\u2264", "\u2265"})
        if (source.find(sign) != std::string::npos) return true;
    return false;
}

} // namespace

void ExpressionList::refreshColourSlots() {
    m_drawing.clear();
    for (const auto& graphable : m_program.graphables())
        if (graphable.kind() != engine::GraphableKind::Point) m_drawing.insert(graphable.id);
    std::set<std::string> drawing = m_drawing;
    // A graph line still waiting for its answer, or failing for now, keeps
    // its place in the order: otherwise it takes a later slot when it starts
    // drawing than it gets at the next start, when the lines before it are
    // counted in one pass, and its colour changes across a restart.
    for (const auto& line : m_lines) {
        if (!m_program.has(line.id) || !mayDraw(line.source)) continue;
        const auto status = m_program.result(line.id).status;
        if (status == engine::LineStatus::Pending || status == engine::LineStatus::Error)
            drawing.insert(line.id);
    }
    for (auto it = m_slots.begin(); it != m_slots.end();)
        it = drawing.count(it->first) ? std::next(it) : m_slots.erase(it);
    // New lines take the smallest free slot in list order, so colours do not
    // shift when an earlier line stops drawing. Slots are only added here, so
    // the smallest free one only moves up: one pass, not one search per line.
    std::set<int> held;
    for (const auto& [id, slot] : m_slots) held.insert(slot);
    int free = 0;
    for (const auto& line : m_lines) {
        if (!drawing.count(line.id) || m_slots.count(line.id)) continue;
        while (held.count(free)) ++free;
        m_slots[line.id] = free;
        held.insert(free);
    }
}

std::optional<int> ExpressionList::colourSlot(const std::string& id) const {
    const auto it = m_slots.find(id);
    if (it == m_slots.end() || !m_drawing.count(id)) return std::nullopt; // held for a pending line
    if (const LineRecord* l = line(id))
        if (auto palette = paletteSlot(*l)) return palette;
    return it->second;
}

std::string curveRangeLabel(double tmin, double tmax, bool polar, engine::AngleUnit angle) {
    return engine::parameterRangeText(tmin, tmax, polar ? "\u03b8" : "t", angle);
}

std::set<std::string> hiddenFromGraph(const std::vector<LineRecord>& lines) {
    std::set<std::string> hidden;
    bool folderHidden = false;
    for (const auto& line : lines) {
        if (line.folder) {
            // A folder's state applies to the lines after it until the next folder, which sets its
            // own. A hidden folder, line A, a shown folder and line B hide just A, and the
            // folder's own id is not added.
            folderHidden = line.folder->hidden;
            continue;
        }
        if (folderHidden || (line.look && line.look->hidden)) hidden.insert(line.id);
    }
    return hidden;
}

} // namespace app
