// The History tab: results kept by Enter, newest first; choosing one puts its
// text back as a new line, and the whole history can be cleared.
#pragma once

#include "app/state/state_record.h"
#include "app/text/catalogue.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace app {

class HistoryTab : public QWidget {
    Q_OBJECT
public:
    explicit HistoryTab(std::vector<HistoryEntry>& history, QWidget* parent = nullptr);

    void setTexts(const Catalogue& main);
    void refresh();
    const std::vector<QWidget*>& entries() const { return m_entries; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* emptyText() const { return m_empty; }

signals:
    void entryChosen(const std::string& source);
    void refreshed(); // once per refresh
    void cleared();

private:
    std::vector<HistoryEntry>& m_history;
    const Catalogue* m_texts = nullptr;
    std::vector<HistoryEntry> m_shown;
    QVBoxLayout* m_list = nullptr;
    std::vector<QWidget*> m_entries;
    QLabel* m_empty = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace app
