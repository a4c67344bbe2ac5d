// LinesTab: every operation goes through the list, then refresh() brings the
// rows in step. Rows are looked up by id and only updated, so a keystroke
// costs one pass over the rows and no new widgets.
#include "app/qt/side/lines_tab.h"

#include "app/list/line_look.h"
#include "app/qt/side/block_rows.h"
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_toolbar.h"
#include "graph/style/colour.h"
#include "graph/style/line_style.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace app {

namespace {

const char* const kExamples[] = {
    "let f(x) = x^3 - 6x^2 + 11x - 6", "f'(x)", "factor(f(x))", "x^2 - 5x + 6 = 0", "integrate(x^2, x, 0, 1)",
    "det([[1, 2], [3, 4]])",
};

QColor qColour(const std::string& text, const QColor& fallback) {
    if (auto c = graph::parseColour(text)) return QColor(c->r, c->g, c->b);
    return fallback;
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

} // namespace

LinesTab::LinesTab(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
                   QWidget* parent)
    : QWidget(parent), m_list(list), m_program(program), m_history(history) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new LinesToolbar(this);
    column->addWidget(m_toolbar);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setForegroundRole(QPalette::Mid);
    column->addWidget(rule);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 12);
    contentLayout->setSpacing(0);

    m_rowsHost = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    contentLayout->addWidget(m_rowsHost);

    m_hint = new QLabel(content);
    m_hint->setWordWrap(true);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setContentsMargins(14, 10, 14, 4);
    QFont small = m_hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_hint->setFont(small);
    contentLayout->addWidget(m_hint);

    m_try = new QWidget(content);
    auto* tryLayout = new QVBoxLayout(m_try);
    tryLayout->setContentsMargins(14, 8, 14, 4);
    tryLayout->setSpacing(4);
    m_tryTitle = new QLabel(m_try);
    QFont bold = m_tryTitle->font();
    bold.setWeight(QFont::DemiBold);
    m_tryTitle->setFont(bold);
    tryLayout->addWidget(m_tryTitle);
    for (const char* example : kExamples) {
        auto* button = new QPushButton(QString::fromUtf8(example), m_try);
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 10px;"));
        const std::string text = example;
        connect(button, &QPushButton::clicked, this, [this, text] {
            m_list.append(text);
            refresh();
        });
        tryLayout->addWidget(button);
        m_examples.push_back(button);
    }
    contentLayout->addWidget(m_try);
    contentLayout->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    connect(m_toolbar, &LinesToolbar::newLineChosen, this, [this] {
        m_list.insertAfter(static_cast<int>(m_list.lines().size()) - 1);
        refresh();
    });
    connect(m_toolbar, &LinesToolbar::newTableChosen, this, [this] {
        m_list.newTable();
        refresh();
    });
    connect(m_toolbar, &LinesToolbar::newNoteChosen, this, [this] {
        m_list.newNote();
        refresh();
    });
    connect(m_toolbar, &LinesToolbar::newFolderChosen, this, [this] {
        m_list.newFolder();
        refresh();
    });
    connect(m_toolbar, &LinesToolbar::undoChosen, this, [this] {
        m_list.undo();
        refresh();
    });
    connect(m_toolbar, &LinesToolbar::redoChosen, this, [this] {
        m_list.redo();
        refresh();
    });
}

void LinesTab::setTexts(const Catalogue& main, const std::string& language) {
    m_texts = &main;
    m_language = language;
    m_toolbar->setTexts(main);
    m_hint->setText(QString::fromStdString(main.text("mathHint")));
    m_tryTitle->setText(QString::fromStdString(main.text("tryTitle")));
    m_try->setAccessibleName(m_tryTitle->text());
    m_scroll->setAccessibleName(QString::fromStdString(main.text("sheet")));
    refresh();
}

void LinesTab::setCalculation(const engine::EngineSettings& settings, engine::NumberForm form) {
    m_toolbar->setCalculation(settings, form);
    m_form = form;
}

void LinesTab::setAlgebraReady(bool ready) { m_algebraReady = ready; }

RowWidget* LinesTab::row(const std::string& id) const {
    const auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : it->second;
}

std::vector<RowWidget*> LinesTab::rows() const { return m_shown; }

RowWidget* LinesTab::makeRow(RowKind kind, const std::string& id) {
    switch (kind) {
    case RowKind::Math: return new LineRow(*this, id, m_rowsHost);
    case RowKind::Table: return new TableRow(*this, id, m_rowsHost);
    case RowKind::Note: return new NoteRow(*this, id, m_rowsHost);
    case RowKind::Folder: return new FolderRow(*this, id, m_rowsHost);
    }
    return nullptr;
}

QColor LinesTab::errorColour() const {
    const QVariant chosen = window() ? window()->property("errorColor") : QVariant();
    if (chosen.isValid() && chosen.value<QColor>().isValid()) return chosen.value<QColor>();
    const graph::Colour c = isDark(palette()) ? graph::fromOklch({0.74, 0.14, 27}) : graph::fromOklch({0.52, 0.19, 27});
    return QColor(c.r, c.g, c.b);
}

void LinesTab::refresh() {
    m_toolbar->setUndoRedo(m_list.canUndo(), m_list.canRedo());
    const std::vector<LineRecord>& lines = m_list.lines();
    const engine::AngleUnit angle = m_program.settings().angle;

    std::set<std::string> points;
    std::map<std::string, std::string> ranges;
    for (const engine::Graphable& g : m_program.graphables()) {
        if (g.kind() == engine::GraphableKind::Point) points.insert(g.id);
        if (const auto* p = g.as<engine::ParametricGraph>()) ranges[g.id] = curveRangeLabel(p->tmin, p->tmax, false, angle);
        if (const auto* p = g.as<engine::PolarGraph>()) ranges[g.id] = curveRangeLabel(p->tmin, p->tmax, true, angle);
    }
    const bool dark = isDark(palette());
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor error = errorColour();

    // Lines after a folder heading, up to the next heading, belong to it.
    std::map<std::string, int> folderCounts;
    {
        std::string folder;
        for (const auto& line : lines) {
            if (line.folder) folder = line.id;
            else if (!folder.empty()) ++folderCounts[folder];
        }
    }

    std::vector<RowWidget*> order;
    std::set<std::string> alive;
    for (const auto& line : lines) alive.insert(line.id);
    const Folder* folder = nullptr;
    bool firstPending = true;
    // A long worksheet gets its rows a screenful at a time, the rest on the
    // following turns of the event loop, so the window answers at once.
    int created = 0;
    bool more = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        if (created >= kRowsPerTurn && !m_rows.count(line.id)) {
            more = true;
            break;
        }
        if (line.folder) folder = &*line.folder;
        else if (folder && folder->collapsed) continue;

        RowInput in;
        in.index = static_cast<int>(i);
        in.line = line;
        if (m_program.has(line.id)) in.result = m_program.result(line.id);
        in.graphIssue = m_program.graphIssue(line.id);
        in.hiddenFromGraph = (line.look && line.look->hidden) || (folder && !line.folder && folder->hidden);
        if (in.result.status == engine::LineStatus::Pending) {
            if (m_algebraReady) in.pendingNote = m_texts ? m_texts->text("pending") : "pending";
            else if (firstPending) in.pendingNote = m_texts ? m_texts->text("loadingEngine") : "loadingEngine";
            firstPending = false;
        }
        const graph::LineStyle style = line.look ? lineStyleOf(*line.look) : graph::LineStyle{};
        if (const auto slot = m_list.colourSlot(line.id)) {
            in.swatch = SwatchKind::Colour;
            in.swatchColour = qColour(graph::swatchColor(style, *slot, dark), ink);
        } else if (points.count(line.id)) {
            in.swatch = SwatchKind::Point;
            const graph::Look look = graph::lookFor(style, dark);
            in.swatchColour = look.color ? qColour(*look.color, ink) : ink;
        }
        if (auto r = ranges.find(line.id); r != ranges.end()) in.rangeText = r->second;
        if (line.folder) in.folderCount = folderCounts[line.id];
        in.form = m_form;
        in.language = m_language;
        in.texts = m_texts;
        in.errorColour = error;

        RowWidget* row = this->row(line.id);
        const RowKind kind = rowKind(line);
        if (row && row->kind() != kind) {
            m_rowsLayout->removeWidget(row);
            row->hide();
            row->deleteLater();
            m_rows.erase(line.id);
            row = nullptr;
        }
        if (!row) {
            row = makeRow(kind, line.id);
            m_rows[line.id] = row;
            ++created;
        }
        row->setInput(in);
        order.push_back(row);
    }

    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const bool gone = !alive.count(it->first);
        const bool folded = std::find(order.begin(), order.end(), it->second) == order.end();
        if (gone || folded) {
            m_rowsLayout->removeWidget(it->second);
            it->second->hide();
        }
        if (gone) {
            it->second->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    if (order != m_shown) {
        for (RowWidget* row : m_shown)
            m_rowsLayout->removeWidget(row);
        for (RowWidget* row : order) {
            m_rowsLayout->addWidget(row);
            row->show();
        }
        m_shown = order;
    }

    const bool oneEmptyLine = lines.size() == 1 && !hasContent(lines.front());
    m_try->setVisible(oneEmptyLine);
    if (more && !m_moreRowsQueued) {
        m_moreRowsQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_moreRowsQueued = false;
            refresh();
        });
    }
    if (!more) carryOutFocusRequest();
}

void LinesTab::carryOutFocusRequest() {
    const std::optional<FocusRequest> request = m_list.takeFocusRequest();
    if (!request) return;
    RowWidget* target = row(request->id);
    if (!target || !target->isVisibleTo(this)) return;
    target->takeFocus(*request);
    m_rowsHost->layout()->activate();
    m_scroll->ensureWidgetVisible(target, 0, 24);
}

void LinesTab::focusLine(const std::string& id) {
    refresh();
    RowWidget* target = row(id);
    if (!target || !target->isVisibleTo(this)) return;
    m_list.setLastFocused(id);
    target->takeFocus(FocusRequest{id, CaretAt::End, FocusRequest::Part::Math});
    m_rowsHost->layout()->activate();
    m_scroll->ensureWidgetVisible(target, 0, 24);
}

void LinesTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

// ---- what the rows report --------------------------------------------------

void LinesTab::rowTextEdited(const std::string& id, const std::string& text) {
    m_list.setText(id, text);
    refresh();
}

void LinesTab::rowEnter(const std::string& id) {
    const std::size_t count = m_history.size();
    const std::string newest = m_history.empty() ? std::string() : m_history.front().id;
    m_list.enter(m_list.indexOf(id), m_history, m_form);
    const bool grew = m_history.size() != count || (!m_history.empty() && m_history.front().id != newest);
    refresh();
    if (grew) emit historyChanged();
}

void LinesTab::rowBackspaceOnEmpty(const std::string& id) {
    if (m_list.lines().size() < 2) return;
    m_list.remove(m_list.indexOf(id));
    refresh();
}

void LinesTab::rowMoveOut(const std::string& id, Direction direction) {
    m_list.moveFocus(m_list.indexOf(id), direction);
    carryOutFocusRequest();
}

void LinesTab::rowMoveLine(const std::string& id, int delta) {
    const int from = m_list.indexOf(id);
    m_list.move(from, from + delta);
    refresh();
}

void LinesTab::rowFocused(const std::string& id) { m_list.setLastFocused(id); }

void LinesTab::rowDelete(const std::string& id) {
    m_list.remove(m_list.indexOf(id));
    refresh();
}

void LinesTab::rowDefine(const std::string& id, const std::string& name) {
    m_list.define(m_list.indexOf(id), name);
    refresh();
}

void LinesTab::rowSwitchOperation(const std::string& id, const std::string& word) {
    m_list.switchFactorExpand(id, word);
    refresh();
}

void LinesTab::rowNoteEdited(const std::string& id, const std::string& note) {
    m_list.setNote(id, note);
    refresh();
}

void LinesTab::rowFolderChanged(const std::string& id, const Folder& folder) {
    m_list.setFolder(id, folder);
    refresh();
}

void LinesTab::rowTableEdited(const std::string& id, const Table& table) {
    m_list.setTable(id, table);
    refresh();
}

} // namespace app
