/*
 * Holds the board's construction and keeps three views of it in step: the shared immutable
 * objects, their copy in the stored record, and the evaluated shapes. An edit replaces the
 * objects, refreshes the shapes and then notifies the listener. Undo and redo swap in a whole
 * earlier snapshot along the same path.
 */
#include "geometry/board/board_document.h"

#include "geometry/kernel/dependencies.h"

#include <algorithm>
#include <set>

namespace geometry {

Construction cleanConstruction(const Construction& objects) {
    Construction out;
    std::set<Id> seen;
    for (const Object& o : objects) {
        // Of several objects with one id, the first is kept.
        if (o.id.empty() || seen.count(o.id)) continue;
        bool usable = true;
        // In the order A, s(A, B), B the object s is dropped because B comes later, and so is
        // whatever refers to s.
        for (const Id& in : inputs(o)) usable = usable && seen.count(in);
        if (!usable) continue;
        seen.insert(o.id);
        out.push_back(o);
    }
    return out;
}

BoardDocument::BoardDocument()
    : m_objects(std::make_shared<const Construction>()), m_defaults(std::make_shared<const DisplayProps>()) {
    refresh();
}

// Starts with an empty history, so undo can't lead back into the document before, and doesn't
// notify the listener.
void BoardDocument::load(std::string_view stored) {
    m_record = readBoardRecordText(stored);
    m_record.objects = cleanConstruction(m_record.objects);
    m_record.view.s = std::clamp(m_record.view.s, 2.0, 5000.0);
    m_objects = std::make_shared<const Construction>(m_record.objects);
    m_defaults = std::make_shared<const DisplayProps>(m_record.defaults);
    m_history = UndoHistory{};
    refresh();
}

std::string BoardDocument::storedText() const { return boardRecordToJson(m_record).dump(); }

const std::vector<Vec2>& BoardDocument::crossings() {
    // The version is the cache's key; refresh() raises it whenever the shapes are evaluated again.
    return m_crossings.get(m_version, *m_objects, m_shapes);
}

// Shares the pointers instead of copying; edits install new objects and leave these untouched.
BoardSnapshot BoardDocument::snapshot() const { return {m_objects, m_defaults}; }

void BoardDocument::pushUndo() { m_history.push(snapshot()); }

void BoardDocument::setObjects(Construction objects, bool keepHistory) {
    // Has to run before m_objects is replaced, since it records the current state.
    if (!keepHistory) pushUndo();
    m_objects = std::make_shared<const Construction>(std::move(objects));
    m_record.objects = *m_objects;
    refresh();
    changed();
}

void BoardDocument::setView(BoardView view) {
    view.s = std::clamp(view.s, 2.0, 5000.0);
    m_record.view = view;
    changed();
}

void BoardDocument::changed() {
    if (m_onChanged) m_onChanged();
}

// The incoming objects and defaults are overwritten with the current ones, so a stale record can't
// undo an edit behind the history's back.
void BoardDocument::setRecord(BoardRecord record) {
    record.objects = *m_objects;
    record.defaults = *m_defaults;
    m_record = std::move(record);
    changed();
}

void BoardDocument::apply(const BoardSnapshot& s) {
    m_objects = s.objects;
    m_defaults = s.defaults;
    m_record.objects = *m_objects;
    m_record.defaults = *m_defaults;
    refresh();
    changed();
}

bool BoardDocument::undo() {
    auto back = m_history.undo(snapshot());
    if (back) apply(*back);
    return back.has_value();
}

bool BoardDocument::redo() {
    auto next = m_history.redo(snapshot());
    if (next) apply(*next);
    return next.has_value();
}

void BoardDocument::refresh() {
    m_shapes = evaluate(*m_objects);
    ++m_version;
}

} // namespace geometry
