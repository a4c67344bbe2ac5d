/*
 * Shows the tape as a column of row widgets and keeps it in step with the entries handed to
 * setEntries, which compares them with a copy of the last list and makes again only the rows that
 * need it. m_shown and m_rowWidgets run in parallel, so index k names the same entry in both.
 * setTexts and rebuild throw the rows away and feed the kept copy back through setEntries. Clicks
 * change nothing here: they leave as signals carrying the entry's id, and the tape alters when
 * setEntries is next called.
 */
#include "app/qt/calculator/tape_view.h"

#include "app/qt/calculator/answer_view.h"
#include "app/qt/side/entry_button.h"
#include "typeset/qt/math_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QToolButton* smallButton(const QString& glyph, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setAutoRaise(true);
    b->setFixedSize(32, 32);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TapeView::TapeView(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_empty(new QLabel(this)), m_scroll(new QScrollArea(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_title->setObjectName(QStringLiteral("SectionTitle"));
    m_title->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_title);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_empty, 1, Qt::AlignTop); // under the title while the tape is empty
    auto* inner = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(inner);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // The stretch stays last in m_rows and takes the spare height, so a short tape sits at the
    // top. Rows are inserted by index, which puts them before it.
    m_rows->addStretch(1);
    m_scroll->setWidget(inner);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // While m_scrollToEnd is set, each growth of the content moves the bar to its new end;
    // otherwise the reader's position is left alone.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_scrollToEnd) bar->setValue(max);
    });
}

// The old list is moved into a local because setEntries overwrites m_shown. With m_rowWidgets
// empty no row can be kept, and the count looks changed, so a tape with entries also scrolls to
// its end.
void TapeView::rebuild() {
    for (QWidget* w : m_rowWidgets) {
        m_rows->removeWidget(w);
        w->deleteLater();
    }
    m_rowWidgets.clear();
    auto shown = std::move(m_shown);
    m_shown.clear();
    setEntries(shown, m_form, m_current);
}

void TapeView::setTexts(const Catalogue& tools) {
    // Only the address is kept and makeRow reads it later, so the catalogue must outlive this view
    // or be replaced by another call.
    m_texts = &tools;
    m_title->setText(q(tools.text("tape")));
    m_scroll->setAccessibleName(m_title->text());
    m_empty->setText(q(tools.text("emptyTape")));
    rebuild(); // every row carries texts
}

// The row has no parent until the caller puts it in m_rows, which hands it to the scrolled widget.
// m_form and m_current must already hold the new values.
QWidget* TapeView::makeRow(const input::TapeEntry& e, std::size_t index) {
    static const Catalogue none;
    const Catalogue& texts = m_texts ? *m_texts : none;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    auto* entry = new EntryButton(row);
    entry->setObjectName(QStringLiteral("TapeEntry"));
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(2);
    auto* source = new typeset::MathLabel(entry);
    source->setMathText(q(e.source));
    source->setPointSize(12);
    source->setColor(palette().color(QPalette::PlaceholderText));
    auto* answer = new AnswerView(entry);
    answer->setPointSize(14);
    answer->show(e, m_form);
    column->addWidget(source, 0, Qt::AlignLeft);
    column->addWidget(answer);
    if (e.id == m_current) entry->setDown(true);
    const QString label = q(texts.fill("reuse", {{"line", e.source}}));
    entry->setAccessibleName(label);
    entry->setToolTip(label);
    // The click comes long after this call, when the entry behind the reference may be gone, so
    // the handlers keep their own copy of the id.
    const std::string id = e.id;
    connect(entry, &EntryButton::clicked, this, [this, id] { emit editRequested(id); });
    line->addWidget(entry, 1);

    // Counted from 1 to tell the rows' buttons apart when read out: index 0 gives "(1)". An
    // insertion or deletion remakes the rows after it, so the number stays right.
    const std::string n = std::to_string(index + 1);
    auto* below = smallButton(QStringLiteral("+"), row);
    below->setToolTip(q(texts.text("insertBelow")));
    below->setAccessibleName(q(texts.text("insertBelow") + " (" + n + ")"));
    connect(below, &QToolButton::clicked, this, [this, id] { emit addBelowRequested(id); });
    auto* remove = smallButton(QStringLiteral("×"), row);
    remove->setToolTip(q(texts.text("deleteLine")));
    remove->setAccessibleName(q(texts.text("deleteLine") + " (" + n + ")"));
    connect(remove, &QToolButton::clicked, this, [this, id] { emit deleteRequested(id); });
    line->addWidget(below, 0, Qt::AlignTop);
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

void TapeView::setEntries(const std::vector<input::TapeEntry>& entries, engine::NumberForm form,
                          const std::string& current) {
    m_empty->setVisible(entries.empty());
    m_scroll->setVisible(!entries.empty());
    const bool all = form != m_form;
    // Kept so that the row losing the mark is made again along with the one gaining it; the mark
    // is set only in makeRow.
    const std::string oldCurrent = m_current;
    m_form = form;
    m_current = current;
    const bool countChanged = entries.size() != m_rowWidgets.size();
    // Rows are rebuilt from the first one that differs in id order, and
    // individually where only the shown form changed.
    std::size_t k = 0;
    // Stops at the first id that differs. Going from a, b, c to a, x, b, c keeps the row of a and
    // stops at k = 1; the rows of b and c are then dropped, and x, b and c are built.
    for (; k < entries.size() && k < m_rowWidgets.size(); ++k) {
        if (m_shown[k].id != entries[k].id) break;
        const bool mark = entries[k].id == current || entries[k].id == oldCurrent;
        if (!all && !mark && m_shown[k] == entries[k]) continue;
        QWidget* fresh = makeRow(entries[k], k);
        m_rows->replaceWidget(m_rowWidgets[k], fresh);
        // Deleted later rather than at once, since this call may have come from a click on a
        // button inside that very row.
        m_rowWidgets[k]->deleteLater();
        m_rowWidgets[k] = fresh;
    }
    for (std::size_t j = k; j < m_rowWidgets.size(); ++j) {
        m_rows->removeWidget(m_rowWidgets[j]);
        m_rowWidgets[j]->deleteLater();
    }
    m_rowWidgets.resize(k);
    for (; k < entries.size(); ++k) {
        QWidget* fresh = makeRow(entries[k], k);
        m_rows->insertWidget(static_cast<int>(k), fresh);
        m_rowWidgets.push_back(fresh);
    }
    m_shown = entries;
    // The new rows are laid out over the next few passes (typeset labels
    // settle their size late): follow the growing range for a moment.
    if ((countChanged || all) && !entries.empty()) {
        // A new number form counts as well as a new length, because it rebuilds every row and can
        // change their heights.
        m_scrollToEnd = true;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        QTimer::singleShot(0, this, [bar] { bar->setValue(bar->maximum()); });
        // One last jump, then following ends, so later range changes, such as a window resize, no
        // longer pull the reader down.
        QTimer::singleShot(300, this, [this, bar] {
            bar->setValue(bar->maximum());
            m_scrollToEnd = false;
        });
    }
}

// Gives null for an index past the last row.
QWidget* TapeView::entryButton(std::size_t index) const {
    if (index >= m_rowWidgets.size()) return nullptr;
    return m_rowWidgets[index]->findChild<EntryButton*>();
}

} // namespace app
