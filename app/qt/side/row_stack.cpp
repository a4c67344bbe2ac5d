// RowStack: rows are placed by hand at offsets summed from the heights; a
// row's own layout change reaches us as a LayoutRequest (we have no layout),
// which re-measures and re-places the rows in view.
#include "app/qt/side/row_stack.h"

#include "app/qt/side/row_widget.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <set>

namespace app {

// Only entries near the scroll view, plus the one holding the focus, are filled and shown, so a
// long list costs little. New entries, scrolling, resizing and changed row heights lead to
// syncWindow, which has layoutRows sum the heights, then makes, measures and places the rows in
// range. m_heights and m_tops run parallel to m_entries, so tops are stale after a height changes
// until layoutRows runs again. Widgets and measured heights are also kept by id, in m_rows and
// m_known, which lets them outlive a new entry list.
RowStack::RowStack(QScrollArea& scroll, RowFactory factory, QWidget* parent)
    : QWidget(parent), m_scroll(scroll), m_factory(std::move(factory)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_scroll.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncWindow(); });
}

void RowStack::setEntries(std::vector<Entry> entries, InputSource inputs) {
    m_entries = std::move(entries);
    m_inputs = std::move(inputs);
    std::map<std::string, RowKind> alive;
    for (const Entry& e : m_entries) alive[e.id] = e.kind;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const auto found = alive.find(it->first);
        // A widget is made for one kind, so an id that changes kind loses its widget but keeps its
        // remembered height as a first guess.
        if (found == alive.end() || found->second != it->second->kind()) {
            it->second->hide();
            // Deletion waits for the event loop, so a row whose own signal led here is not
            // destroyed while its code still runs.
            it->second->deleteLater();
            m_inWindow.erase(std::remove(m_inWindow.begin(), m_inWindow.end(), it->second), m_inWindow.end());
            if (found == alive.end()) m_known.erase(it->first);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Catches ids with a remembered height but no widget, which the loop above never visits.
    for (auto it = m_known.begin(); it != m_known.end();)
        it = alive.count(it->first) ? std::next(it) : m_known.erase(it);
    m_heights.assign(m_entries.size(), kEstimate);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (auto k = m_known.find(m_entries[i].id); k != m_known.end()) m_heights[i] = k->second;
    syncWindow();
}

// Returns how many rows were refreshed, counting a repeated id once. Hidden or unmade rows are
// skipped because syncWindow gives them fresh input when they come into range.
int RowStack::updateRows(const std::vector<std::string>& ids, InputSource inputs) {
    m_inputs = std::move(inputs);
    int updated = 0;
    bool resized = false;
    std::set<std::string> done;
    for (const std::string& id : ids) {
        RowWidget* r = row(id);
        if (!r || r->isHidden() || !done.insert(id).second) continue;
        const std::size_t i = indexOf(id);
        if (i >= m_entries.size()) continue;
        r->setInput(m_inputs(i));
        ++updated;
        const int h = measure(r);
        m_known[id] = h;
        if (h != m_heights[i]) {
            m_heights[i] = h;
            resized = true;
        }
    }
    if (resized) syncWindow(); // the rows below move
    return updated;
}

// Returns the entry count when the id is absent; callers test for that before indexing.
std::size_t RowStack::indexOf(const std::string& id) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) return i;
    return m_entries.size();
}

RowWidget* RowStack::row(const std::string& id) const {
    const auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second;
}

std::vector<RowWidget*> RowStack::visibleRows() const { return m_inWindow; }

QSize RowStack::sizeHint() const { return {200, m_total}; }

int RowStack::measure(RowWidget* row) const {
    const int w = std::max({width(), m_scroll.viewport()->width(), 240});
    if (row->hasHeightForWidth()) return std::max(row->heightForWidth(w), row->minimumSizeHint().height());
    return row->sizeHint().height();
}

RowWidget* RowStack::ensureRow(std::size_t index) {
    const Entry& e = m_entries[index];
    RowWidget* r = row(e.id);
    if (!r) {
        r = m_factory(e.kind, e.id, this);
        m_rows[e.id] = r;
    }
    return r;
}

// Heights 40, 60 and 50 give tops 0, 40 and 100 and a total of 150.
void RowStack::layoutRows() {
    m_tops.resize(m_entries.size());
    int y = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i];
    }
    if (y != m_total) {
        m_total = y;
        setFixedHeight(y);
        updateGeometry();
    }
}

std::pair<int, int> RowStack::windowRange() const {
    const QWidget* content = m_scroll.widget();
    // The stack may start below other content in the scrolled widget: with scroll value 500 and
    // offset 120, the view begins at 380 in the stack's own coordinates.
    const int offset = content ? mapTo(content, QPoint(0, 0)).y() : 0;
    int view = m_scroll.viewport()->height();
    if (view < 64) view = 1000; // not shown yet: fill a screenful
    const int top = m_scroll.verticalScrollBar()->value() - offset;
    return {top - kMargin, top + view + kMargin};
}

void RowStack::syncWindow() {
    // Setting the fixed height or moving the scroll bar can call back into here, and a nested run
    // would change the rows and heights in use.
    if (m_syncing) return;
    m_syncing = true;
    // The row holding the focus stays, wherever it is.
    RowWidget* focused = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == this) {
            focused = qobject_cast<RowWidget*>(w);
            break;
        }

    std::vector<std::size_t> window;
    // Measured heights replace estimates and shift later rows, which can change who is in range,
    // so this repeats until nothing changes, four times at most.
    for (int pass = 0; pass < 4; ++pass) {
        layoutRows();
        const auto [a, b] = windowRange();
        window.clear();
        // First entry whose bottom is below a.
        auto first = std::upper_bound(m_tops.begin(), m_tops.end(), a);
        // Steps back to the row that contains a: with tops 0, 40, 100 and a = 60, the search finds
        // index 2 and the start is 1. A negative a starts at 0.
        std::size_t i = first == m_tops.begin() ? 0 : static_cast<std::size_t>(first - m_tops.begin()) - 1;
        for (; i < m_entries.size() && m_tops[i] < b; ++i) window.push_back(i);
        // Hiding a widget takes its focus away, which would interrupt typing when the row scrolls
        // out of range.
        if (focused) {
            const std::size_t f = indexOf(focused->id());
            if (f < m_entries.size() && std::find(window.begin(), window.end(), f) == window.end()) {
                window.push_back(f);
                std::sort(window.begin(), window.end());
            }
        }
        bool changed = false;
        for (std::size_t k : window) {
            RowWidget* r = ensureRow(k);
            r->setInput(m_inputs(k));
            const int h = measure(r);
            m_known[m_entries[k].id] = h;
            if (h != m_heights[k]) {
                m_heights[k] = h;
                changed = true;
            }
        }
        if (!changed) break;
    }
    // The last pass may have changed heights after its tops were computed.
    layoutRows();

    std::vector<RowWidget*> shown;
    std::set<RowWidget*> keep;
    const int w = width() > 0 ? width() : std::max(m_scroll.viewport()->width(), 240);
    for (std::size_t k : window) {
        RowWidget* r = row(m_entries[k].id);
        const QRect place(0, m_tops[k], w, m_heights[k]);
        if (r->geometry() != place) r->setGeometry(place);
        if (r->isHidden()) r->show();
        shown.push_back(r);
        keep.insert(r);
    }
    for (auto& [id, r] : m_rows)
        if (!keep.count(r) && !r->isHidden()) r->hide();
    m_inWindow = std::move(shown);
    m_syncing = false;
}

RowWidget* RowStack::reveal(const std::string& id) {
    const std::size_t i = indexOf(id);
    if (i >= m_entries.size()) return nullptr;
    QWidget* content = m_scroll.widget();
    // Rows above may be estimates that turn out taller once made, moving the
    // target down: scroll, make what is now in view, and look again.
    for (int pass = 0; pass < 4; ++pass) {
        layoutRows();
        // Applies the new height to the content now, so the scroll range is up to date before
        // scrolling.
        if (content && content->layout()) content->layout()->activate();
        const int offset = content ? mapTo(content, QPoint(0, 0)).y() : 0;
        const int top = m_tops[i], height = m_heights[i];
        // Asks for the row's middle with half its height plus 24 as margin: top 300 and height 100
        // make 276 to 424 visible.
        m_scroll.ensureVisible(0, offset + top + height / 2, 0, height / 2 + 24);
        syncWindow();
        if (m_tops[i] == top && m_heights[i] == height) break;
    }
    RowWidget* r = row(id);
    if (!r) { // the scroll area could not move (not shown): make it anyway
        r = ensureRow(i);
        r->setInput(m_inputs(i));
        syncWindow();
    }
    return r;
}

bool RowStack::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && !m_relayoutQueued) {
        // A row's content changed size: re-measure once the burst is over.
        m_relayoutQueued = true;
        // The flag folds many requests into one pass, and passing this as context drops the call
        // if the stack is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_relayoutQueued = false;
            syncWindow();
        });
    }
    return QWidget::event(event);
}

void RowStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the height of rows that wrap, so those in range are measured again.
    syncWindow();
}

} // namespace app
