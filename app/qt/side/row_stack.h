// The rows of a long worksheet without a widget per line: each line has a
// slot with a height (measured once its row existed, else estimated), and
// row widgets exist only for the lines in and near the visible part of the
// scroll area, plus the row that holds the focus. Rows are kept by line id
// and reused; rows scrolled out of view are hidden and left as they were.
#pragma once

#include "app/qt/side/row_input.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QScrollArea;

namespace app {

class RowWidget;

class RowStack : public QWidget {
    Q_OBJECT
public:
    using RowFactory = std::function<RowWidget*(RowKind kind, const std::string& id, QWidget* parent)>;
    // The row input of line `index` of the current entries, built on demand.
    using InputSource = std::function<RowInput(std::size_t index)>;

    struct Entry {
        std::string id;
        RowKind kind = RowKind::Math;
    };

    RowStack(QScrollArea& scroll, RowFactory factory, QWidget* parent = nullptr);

    // The lines shown, in order. Rows of lines that left are deleted; rows
    // in view get their new input at once.
    void setEntries(std::vector<Entry> entries, InputSource inputs);
    // The same entries with new inputs: only the rows of `ids` that are in
    // view take theirs now (the others when they come into view). Answers
    // how many rows were updated.
    int updateRows(const std::vector<std::string>& ids, InputSource inputs);
    // Creates the line's row when needed, lays it out and scrolls it into view.
    RowWidget* reveal(const std::string& id);

    RowWidget* row(const std::string& id) const; // null unless it exists
    std::vector<RowWidget*> visibleRows() const; // in line order
    std::size_t entryCount() const { return m_entries.size(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kEstimate = 52; // a one-line row with a short result
    static constexpr int kMargin = 400;  // pixels kept ready above and below the view

    void syncWindow();                 // rows for what is in view, placed
    void layoutRows();                 // offsets from the heights, geometry of rows
    int measure(RowWidget* row) const; // its height at the current width
    RowWidget* ensureRow(std::size_t index);
    std::size_t indexOf(const std::string& id) const;
    std::pair<int, int> windowRange() const; // pixels, in this widget's coordinates

    QScrollArea& m_scroll;
    RowFactory m_factory;
    InputSource m_inputs;
    std::vector<Entry> m_entries;
    std::vector<int> m_heights;         // per entry
    std::vector<int> m_tops;            // per entry
    std::map<std::string, int> m_known; // measured heights by id, kept while the line lives
    std::map<std::string, RowWidget*> m_rows;
    std::vector<RowWidget*> m_inWindow;
    bool m_syncing = false;
    bool m_relayoutQueued = false;
    int m_total = 0;
};

} // namespace app
