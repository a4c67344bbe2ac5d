// The scrolling column of the Names and History tabs: entries one under
// another, and the text shown when there are none.
#pragma once

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace app {

struct EntryColumn {
    QScrollArea* scroll = nullptr; // add this to the tab's layout
    QVBoxLayout* entries = nullptr;
    QLabel* empty = nullptr;
};

EntryColumn makeEntryColumn(QWidget* parent, int topMargin);
// Takes the shown entries out of the column before it is filled anew.
void clearEntries(QVBoxLayout* entries, std::vector<QWidget*>& shown);

} // namespace app
