// The board's undo history: snapshots of the construction and the document
// properties, shared rather than copied, at most 200 undo steps.
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/properties.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace geometry {

struct BoardSnapshot {
    std::shared_ptr<const Construction> objects;
    std::shared_ptr<const DisplayProps> defaults;
};

class UndoHistory {
public:
    static constexpr std::size_t kMaxSteps = 200;

    // Before a change: keep the state as it is now and forget the redo list.
    void push(BoardSnapshot current);
    // A drag that moved nothing takes back the snapshot it pushed.
    void dropLast();
    // The state to show, with `current` kept for the way back; none when
    // there is nothing to go to.
    std::optional<BoardSnapshot> undo(BoardSnapshot current);
    std::optional<BoardSnapshot> redo(BoardSnapshot current);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::size_t undoSize() const { return m_undo.size(); }

private:
    std::deque<BoardSnapshot> m_undo;
    std::vector<BoardSnapshot> m_redo;
};

} // namespace geometry
