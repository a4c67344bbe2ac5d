// The board's document: the stored record with its evaluated shapes and
// snapping crossings kept in step, changes that go through the undo
// history, and loading that cleans what a stored construction can't use.
#pragma once

#include "geometry/board/undo_history.h"
#include "geometry/kernel/board_record.h"
#include "geometry/kernel/evaluate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace geometry {

inline constexpr const char* kBoardKey = "calculator.geometry.v1";

// Keeps objects whose references all point at earlier kept objects, so
// that ids pointing nowhere, cycles and repeated ids are dropped.
Construction cleanConstruction(const Construction& objects);

class BoardDocument {
public:
    BoardDocument();

    // The stored text, read and cleaned; the defaults when it is unusable.
    void load(std::string_view stored);
    // Told after every change that is stored (objects, view, settings, undo).
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }
    std::string storedText() const;

    const BoardRecord& record() const { return m_record; }
    const Construction& objects() const { return *m_objects; }
    const Shapes& shapes() const { return m_shapes; }
    const std::vector<Vec2>& crossings();
    std::uint64_t version() const { return m_version; }

    // A change of the construction: the state before it goes on the undo
    // history unless `keepHistory` (the steps of a drag after its first).
    void setObjects(Construction objects, bool keepHistory = false);
    void setView(BoardView view);
    void setRecord(BoardRecord record); // settings that are not undone (grid, snap, …)
    void pushUndo();
    void dropUndo() { m_history.dropLast(); }
    bool undo();
    bool redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }

private:
    BoardSnapshot snapshot() const;
    void apply(const BoardSnapshot& snapshot);
    void refresh();
    void changed();

    BoardRecord m_record;
    std::shared_ptr<const Construction> m_objects;
    std::shared_ptr<const DisplayProps> m_defaults;
    Shapes m_shapes;
    CrossingCache m_crossings;
    std::uint64_t m_version = 0;
    UndoHistory m_history;
    std::function<void()> m_onChanged;
};

} // namespace geometry
