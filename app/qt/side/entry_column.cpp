/*
 * Builds the scrolling column that the entry tabs share and empties it again. makeEntryColumn
 * hands back the scroll area, the inner layout that takes the entries and the label under it for
 * the empty state; clearEntries takes the old entries out before a refill.
 */
#include "app/qt/side/entry_column.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {

EntryColumn makeEntryColumn(QWidget* parent, int topMargin) {
    EntryColumn column;
    column.scroll = new QScrollArea(parent);
    column.scroll->setWidgetResizable(true);
    column.scroll->setFrameShape(QFrame::NoFrame);
    column.scroll->setFocusPolicy(Qt::NoFocus); // the entries are the Tab stops
    column.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(column.scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, topMargin, 8, 8);
    layout->setSpacing(2);
    column.entries = new QVBoxLayout;
    column.entries->setSpacing(2);
    layout->addLayout(column.entries);
    column.empty = new QLabel(content);
    column.empty->setWordWrap(true);
    column.empty->setForegroundRole(QPalette::PlaceholderText);
    column.empty->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(column.empty);
    layout->addStretch(1);
    column.scroll->setWidget(content);
    return column;
}

void clearEntries(QVBoxLayout* entries, std::vector<QWidget*>& shown) {
    for (QWidget* w : shown) {
        entries->removeWidget(w);
        // deleteLater frees the widget only once control is back in the event loop, so it is
        // hidden now to keep it from showing among its replacements.
        w->hide();
        w->deleteLater();
    }
    shown.clear();
}

} // namespace app
