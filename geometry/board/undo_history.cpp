/*
 * Moves snapshots between an undo and a redo stack, newest at the back: undo and redo pop one side
 * and put the caller's current state on the other.
 */
#include "geometry/board/undo_history.h"

namespace geometry {

void UndoHistory::push(BoardSnapshot current) {
    m_undo.push_back(std::move(current));
    while (m_undo.size() > kMaxSteps) m_undo.pop_front();
    // Steps undone earlier lead on from a state this change replaces, so they go.
    m_redo.clear();
}

void UndoHistory::dropLast() {
    if (!m_undo.empty()) m_undo.pop_back();
}

std::optional<BoardSnapshot> UndoHistory::undo(BoardSnapshot current) {
    if (m_undo.empty()) return std::nullopt;
    BoardSnapshot back = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(std::move(current));
    return back;
}

std::optional<BoardSnapshot> UndoHistory::redo(BoardSnapshot current) {
    if (m_redo.empty()) return std::nullopt;
    BoardSnapshot next = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(std::move(current));
    return next;
}

} // namespace geometry
