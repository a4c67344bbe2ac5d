// HistoryTab: the entries are rebuilt only when the history changed.
#include "app/qt/side/history_tab.h"

#include "app/qt/side/result_area.h"

#include "app/qt/side/entry_column.h"

#include "app/qt/side/entry_button.h"
#include "typeset/qt/math_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {

// Holds the history by reference, so the vector must outlive the tab. The Clear button empties
// that same vector.
HistoryTab::HistoryTab(std::vector<HistoryEntry>& history, QWidget* parent)
    : QWidget(parent), m_history(history) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 8, 10, 4);
    bar->addStretch(1);
    m_clear = new QPushButton(this);
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // The history is emptied and the entries rebuilt before the signal, so whoever hears
        // cleared() finds both already empty.
        m_history.clear();
        refresh();
        emit cleared();
    });
    bar->addWidget(m_clear);
    outer->addLayout(bar);

    const EntryColumn column = makeEntryColumn(this, 4);
    m_list = column.entries;
    m_empty = column.empty;
    outer->addWidget(column.scroll, 1);
}

void HistoryTab::setTexts(const Catalogue& main) {
    m_texts = &main;
    m_empty->setText(QString::fromStdString(main.text("noHistory")));
    m_clear->setText(QString::fromStdString(main.text("clearHistory")));
    m_clear->setAccessibleName(m_clear->text());
    // The entries carry texts from the old catalogue. Emptying both lists makes the comparison in
    // refresh() fail for a history that has entries, so they are made again; with an empty history
    // there is nothing to make.
    m_shown.clear();
    for (QWidget* w : m_entries) w->deleteLater();
    m_entries.clear();
    refresh();
}

void HistoryTab::setNumberForm(engine::NumberForm form) {
    if (form == m_form) return;
    m_form = form;
    m_shown.clear(); // made again, matrices in the new form
    refresh();
}

void HistoryTab::refresh() {
    // Sent before the early return, so it is heard even when the entries stay as they are.
    emit refreshed();
    m_empty->setVisible(m_history.empty());
    m_clear->setEnabled(!m_history.empty());
    // m_shown is a copy of the history the entries were built from. Callers that need a rebuild
    // for another reason, such as a new number form, clear it first.
    if (m_history == m_shown && m_entries.size() == m_history.size()) return;
    clearEntries(m_list, m_entries);
    static const Catalogue none;
    const Catalogue& texts = m_texts ? *m_texts : none;
    for (const HistoryEntry& h : m_history) {
        auto* entry = new EntryButton(this);
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(12, 6, 12, 6);
        column->setSpacing(0);
        auto* source = new typeset::MathLabel(entry);
        source->setMathText(QString::fromStdString(h.source));
        source->setPointSize(13);
        column->addWidget(source, 0, Qt::AlignLeft);
        // A result that reads as a matrix gets a typeset label, with the plain text passed along;
        // other results are shown as plain text.
        if (const auto tex = matrixTextTex(h.text, m_form)) {
            auto* matrix = new typeset::MathLabel(entry);
            matrix->setTex(QStringLiteral("= ") + QString::fromStdString(*tex),
                           QString::fromStdString(h.text));
            matrix->setPointSize(12);
            matrix->setForegroundRole(QPalette::PlaceholderText);
            column->addWidget(matrix, 0, Qt::AlignLeft);
        } else {
            auto* result = new QLabel(QStringLiteral("= ") + QString::fromStdString(h.text), entry);
            result->setForegroundRole(QPalette::PlaceholderText);
            column->addWidget(result);
        }
        const QString label = QString::fromStdString(texts.fill("insert", {{"source", h.source}}));
        entry->setAccessibleName(label);
        entry->setToolTip(label);
        // Copied into the lambda because h refers into the history, which may be cleared or
        // changed while the button still exists.
        const std::string text = h.source;
        connect(entry, &EntryButton::clicked, this, [this, text] { emit entryChosen(text); });
        m_list->addWidget(entry);
        m_entries.push_back(entry);
    }
    m_shown = m_history;
}

} // namespace app
