// The scientific calculator without a window: the input, the tape of earlier
// calculations, the placement of the next commit, and the calculator's own
// line program kept in step with them (the answer as "ans", the input as
// "cur", definitions as "def:<id>", other entries as "row:<id>").
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"
#include "input/calculator/tape_entry.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace input {

// Where the next commit goes: appended, back in place of an entry being
// edited, or right under an entry.
struct Placement {
    enum class Kind { None, Edit, After };
    Kind kind = Kind::None;
    std::string id;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// What the live output shows for the input.
struct LiveResult {
    enum class State { None, Pending, Error, Entry };
    State state = State::None;
    std::string message;   // the error
    bool noAnswer = false; // ans was used before the tape has an entry
    TapeEntry entry;       // State::Entry: what a commit would keep
};

inline constexpr const char* kNoAnswerMessage =
    "There is no answer yet: ans stands for the last result on the tape.";

class Calculator {
public:
    struct Options {
        engine::EngineSettings settings;
        engine::SymbolicResolver* resolver = nullptr;
        std::function<std::string()> newId; // 8 characters of 0-9a-z
    };

    // Entries without an id get one.
    Calculator(std::vector<TapeEntry> tape, Options options);
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    // Told after every change of the tape (the owner stores it).
    void setOnTapeChanged(std::function<void()> listener) { m_onTapeChanged = std::move(listener); }

    const std::vector<TapeEntry>& tape() const { return m_tape; }
    const std::string& input() const { return m_input; }
    const Placement& placement() const { return m_placement; }
    // 1-based line number of the entry the placement names, or 0.
    std::size_t placementLine() const;
    std::optional<std::size_t> indexOf(const std::string& id) const;

    void setInput(const std::string& text);
    LiveResult live() const;
    // The tape entry as shown now: entries that don't use ans follow the
    // program (settings, edited definitions); definitions and ans users as kept.
    TapeEntry shown(std::size_t index) const;
    // The text Copy LaTeX and Send to graph use: the input, else the last
    // entry's source; empty when there is neither.
    std::string textToUse() const;

    // Enter: false (and nothing changes) when the input is blank or has no entry.
    bool commit();
    void startEdit(const std::string& id);  // the entry's source becomes the input
    void startAfter(const std::string& id); // an empty input goes under the entry
    void cancel();                          // placement and input cleared
    bool remove(const std::string& id);
    bool clear();
    // Up and Down: edit the entry above or below; Down past the last leaves.
    void walkUp();
    void walkDown();

    // Tape changes (commit, edit, delete, clear) as undo steps.
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    bool undo();
    bool redo();

    void updateSettings(const engine::EngineSettings& settings);
    // Answers arrived: pending results are worked out again.
    void refresh();

    const engine::LineProgram& program() const { return *m_program; }

private:
    void synchronise();
    void changeTape(std::vector<TapeEntry> next);
    void dropStalePlacement();

    Options m_options;
    std::unique_ptr<engine::LineProgram> m_program;
    std::vector<TapeEntry> m_tape;
    std::string m_input;
    Placement m_placement;
    std::map<std::string, std::string> m_set; // program line id -> source given to it
    std::vector<std::vector<TapeEntry>> m_undo, m_redo;
    std::function<void()> m_onTapeChanged;
};

} // namespace input
