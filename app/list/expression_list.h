// The graph tool's list of lines and everything that changes it: each
// operation updates the LineProgram so that it always holds exactly the
// list's lines in the list's order, records an undo step (text edits of one
// line within a second merge), and leaves a focus request for the view.
#pragma once

#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "engine/program/line_program.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

enum class CaretAt { Start, End };
enum class Direction { Up, Down };

// What the view does after its next redraw. `target` is a line id; `part`
// says which box of the line takes the focus.
struct FocusRequest {
    enum class Part { Math, FirstTableCell, Note, FolderTitle };
    std::string id;
    CaretAt caret = CaretAt::End;
    Part part = Part::Math;
    friend bool operator==(const FocusRequest&, const FocusRequest&) = default;
};

struct Notice {
    std::string text;
    std::string actionLabel; // empty: no action
    std::string action;      // a command word the window understands, e.g. "open-sheet"
    bool stays = false;      // shown until acted on or dismissed, with no countdown
};

enum class FitModel { Linreg, Quadreg, Expreg, Logreg };

// What one change of the list touched: the lines whose record or result
// changed (removed lines included), and whether lines came, went or moved.
struct ListChange {
    engine::LineIds ids;
    bool order = false;
    bool empty() const { return ids.empty() && !order; }
    void merge(const ListChange& other);
};

// Milliseconds on a steady clock; tests pass their own.
using Clock = std::function<std::int64_t()>;

class ExpressionList {
public:
    // The list starts from `lines` (one empty line when none) and puts them
    // into the program. The program, ids and texts outlive the list.
    ExpressionList(engine::LineProgram& program, IdSource& ids, std::vector<LineRecord> lines,
                   Clock clock = {});

    const std::vector<LineRecord>& lines() const { return m_lines; }
    int indexOf(const std::string& id) const; // -1 when absent
    const LineRecord* line(const std::string& id) const;

    // Operations; an index outside the list does nothing.
    void setText(const std::string& id, const std::string& text);
    std::string insertAfter(int index, const std::string& text = {});
    void remove(int index);
    // Enter on a line. `history` receives the entry when the line's result is
    // a value, written as the result area shows it in `form`.
    void enter(int index, std::vector<HistoryEntry>& history,
               engine::NumberForm form = engine::NumberForm::Exact);
    void moveFocus(int index, Direction direction);
    void define(int index, const std::string& name);
    void append(const std::string& text);
    void insertLines(const std::vector<std::string>& texts, const std::string& label);
    void move(int from, int to);
    void switchFactorExpand(const std::string& id, const std::string& word);
    void newTable();
    void newNote();
    void newFolder();
    void setLook(const std::string& id, std::optional<Look> look);
    void setSlider(const std::string& id, std::optional<SliderSettings> slider);
    void setTable(const std::string& id, const Table& table);
    void fit(int index, FitModel model);
    void setNote(const std::string& id, const std::string& note);
    void setFolder(const std::string& id, const Folder& folder);
    // The program's refusal ("a is a const and can't be changed") when the
    // value or point cannot change; the list is then left as it was.
    std::optional<std::string> slide(const std::string& id, const std::string& name, double value,
                                     const engine::NumberWriter& write);
    std::optional<std::string> movePoint(const std::string& name, double x, double y,
                                         const engine::NumberWriter& write);
    void addSeed(const std::string& id, double x, double y, const engine::NumberWriter& write);
    void replaceAll(std::vector<LineRecord> lines);

    // Services.
    void addPoint(double x, double y, const engine::NumberWriter& write);
    static std::string nextPointName(const engine::LineProgram& program);

    // Undo history of the list alone (at most 200 steps).
    bool canUndo() const { return !m_past.empty(); }
    bool canRedo() const { return !m_future.empty(); }
    void undo();
    void redo();

    // The id of the field that last had focus ("practice" for the study tool's field).
    const std::string& lastFocused() const { return m_lastFocused; }
    void setLastFocused(const std::string& id) { m_lastFocused = id; }
    std::optional<FocusRequest> takeFocusRequest();

    // Colour slot of a line that draws something other than a point (pending
    // and failing lines hold theirs in line order, unseen); call
    // refreshColourSlots after each change of the program's graphables.
    void refreshColourSlots();
    std::optional<int> colourSlot(const std::string& id) const;

    // Texts for notices (the main catalogue of the current language).
    void setTexts(const Catalogue* main) { m_texts = main; }

    // Called after every change of the list (store it, redraw) with what
    // changed; `notice` when an operation has something to say.
    void setOnChanged(std::function<void(const ListChange&)> callback) { m_onChanged = std::move(callback); }
    void setOnNotice(std::function<void(const Notice&)> callback) { m_onNotice = std::move(callback); }
    // Lines were put in for the person (points, templates): show the lines tab.
    void setOnShowLines(std::function<void()> callback) { m_onShowLines = std::move(callback); }

private:
    // Records undo, syncs the program, notifies; `computed` are lines whose
    // results the program already changed before the commit.
    void commit(std::vector<LineRecord> next, engine::LineIds computed = {});
    void restore(std::vector<LineRecord> lines); // undo and redo: not recorded
    void record(const std::vector<LineRecord>& before, const std::vector<LineRecord>& after);
    void settle(ListChange change); // syncs the program and the colours, notifies
    engine::LineIds syncProgram();
    void takeProgramTexts(engine::LineIds computed); // after the program rewrote lines itself
    std::string freshId(const std::vector<LineRecord>& taken);
    void focus(const std::string& id, CaretAt caret, FocusRequest::Part part = FocusRequest::Part::Math);
    void addAtEnd(LineRecord line, FocusRequest::Part part);
    static void openFolderOf(std::vector<LineRecord>& lines, std::size_t index);

    engine::LineProgram& m_program;
    IdSource& m_ids;
    Clock m_clock;
    std::vector<LineRecord> m_lines;
    std::deque<std::vector<LineRecord>> m_past;
    std::deque<std::vector<LineRecord>> m_future;
    std::optional<std::pair<std::string, std::int64_t>> m_last;
    std::string m_lastFocused;
    std::optional<FocusRequest> m_focus;
    std::map<std::string, int> m_slots; // drawing lines and the pending or failing ones between them
    std::set<std::string> m_drawing;
    const Catalogue* m_texts = nullptr;
    std::function<void(const ListChange&)> m_onChanged;
    std::function<void(const Notice&)> m_onNotice;
    std::function<void()> m_onShowLines;
};

inline constexpr std::size_t kUndoLimit = 200;
inline constexpr std::int64_t kMergeWindowMs = 1000; // text edits of one line closer than this are one step

// Ids of the lines the graph leaves out: hidden by their look, or inside a
// hidden folder (a folder holds the lines after it up to the next folder).
std::set<std::string> hiddenFromGraph(const std::vector<LineRecord>& lines);

// "0 ≤ t ≤ 2π": the range label of a parametric or polar line.
std::string curveRangeLabel(double tmin, double tmax, bool polar, engine::AngleUnit angle);

} // namespace app
