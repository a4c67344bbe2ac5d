// The calculator's tape, "Earlier calculations": each entry a button that
// edits it again, with "Add a line below" and "Delete this line" beside it.
// Only entries whose shown form changed are built again.
#pragma once

#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "input/calculator/tape_entry.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace app {

class TapeView : public QWidget {
    Q_OBJECT
public:
    explicit TapeView(QWidget* parent = nullptr);

    void setTexts(const Catalogue& tools);
    // The entries as shown now; the last one is scrolled into view when the
    // count changed. `current` marks the entry a placement names ("" for none).
    void setEntries(const std::vector<input::TapeEntry>& entries, engine::NumberForm form,
                    const std::string& current);
    QWidget* entryButton(std::size_t index) const; // for tests
    // Rows built again, after the theme changed the colours they were made with.
    void rebuild();

signals:
    void editRequested(const std::string& id);
    void addBelowRequested(const std::string& id);
    void deleteRequested(const std::string& id);

private:
    QWidget* makeRow(const input::TapeEntry& entry, std::size_t index);

    const Catalogue* m_texts = nullptr;
    QLabel* m_title;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    std::vector<QWidget*> m_rowWidgets;
    std::vector<input::TapeEntry> m_shown;
    engine::NumberForm m_form = engine::NumberForm::Exact;
    std::string m_current;
    bool m_scrollToEnd = false;
};

} // namespace app
