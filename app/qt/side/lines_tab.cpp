// LinesTab: every operation goes through the list; the list's owner hands
// the change back to refresh(change), which updates the rows of the changed
// lines only. Rows are looked up by id, so a keystroke makes no new widgets.
#include "app/qt/side/lines_tab.h"

#include "app/list/line_look.h"
#include "app/list/style_edit.h"
#include "app/qt/side/block_rows.h"
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_toolbar.h"
#include "app/qt/side/row_stack.h"
#include "app/qt/side/slider_player.h"
#include "app/qt/side/style_menu.h"
#include "app/qt/side/words_box.h"
#include "graph/sliders/slider.h"
#include "graph/style/colour.h"
#include "graph/style/line_style.h"
#include "input/qt/keypad_widget.h"
#include "input/qt/math_field.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace app {

namespace {

// Each string is both the label of its button and the text of the line it appends. The second and
// third use f, which the first one defines.
const char* const kExamples[] = {
    "let f(x) = x^3 - 6x^2 + 11x - 6", "f'(x)", "factor(f(x))", "x^2 - 5x + 6 = 0", "integrate(x^2, x, 0, 1)",
    "det([[1, 2], [3, 4]])",
};

// Text that does not parse as a colour gives the fallback, so a bad stored colour still draws.
QColor qColour(const std::string& text, const QColor& fallback) {
    if (auto c = graph::parseColour(text)) return QColor(c->r, c->g, c->b);
    return fallback;
}

// lightness() runs from 0 to 255, so a window colour in the darker half counts as dark: 127 is
// dark, 128 is light.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// Inequalities (a curve or region whose relation is not =) and polygons take a fill.
bool isFillable(const engine::Graphable& g) {
    // For a curve or region the relation decides: y < x can be filled, y = x cannot. Kinds not
    // tested here, such as parametric and polar curves, fall through to false.
    if (const auto* c = g.as<engine::CurveGraph>()) return c->op != engine::RelOp::Eq;
    if (const auto* i = g.as<engine::ImplicitGraph>()) return i->op != engine::RelOp::Eq;
    if (const auto* s = g.as<engine::ShapeGraph>()) return s->shape.type == engine::ShapeType::Polygon;
    return false;
}

} // namespace

// The list, program and history are held by reference and must outlive the tab. Inside the scroll
// area the rows come first, then the words box, the hint and the examples, with a stretch that
// keeps them at the top. Buttons do not touch the rows: they change the list and then ask for the
// focus the list wants.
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
    // Not a Tab stop of its own: it would hold the focus with nothing to show
    // for it; the rows inside are the stops, and scrolling follows them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 12);
    contentLayout->setSpacing(0);

    // The stack makes rows through this callback, so makeRow is the one place that chooses a
    // widget class for a kind of line.
    m_stack = new RowStack(
        *m_scroll,
        [this](RowKind kind, const std::string& id, QWidget* host) { return makeRow(kind, id, host); },
        content);
    contentLayout->addWidget(m_stack);

    m_words = new WordsBox(
        [this](const std::string& text) {
            m_list.append(text);
            carryOutFocusRequest();
        },
        content);
    contentLayout->addWidget(m_words);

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
            carryOutFocusRequest();
        });
        tryLayout->addWidget(button);
        m_examples.push_back(button);
    }
    contentLayout->addWidget(m_try);
    contentLayout->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    m_player = new SliderPlayer([this](const std::string& id) { return sliderRange(id); }, this);
    connect(m_player, &SliderPlayer::valueDue, this,
            [this](const QString& id, const QString& name, double value) {
                // A refusal (the name was renamed or made const meanwhile) ends playback.
                if (m_list.slide(id.toStdString(), name.toStdString(), value, {}))
                    m_player->stop(id.toStdString());
            });
    // The values of a frame came with the list's changes: only rows whose
    // playing state moved are left to update.
    connect(m_player, &SliderPlayer::frameDone, this, [this] { refresh(ListChange{}); });
    // Passes no change, so the whole stack is set again, unlike the frame handler above, which
    // updates only rows whose key moved.
    connect(m_player, &SliderPlayer::stopped, this, [this] { refresh(); });
    connect(m_toolbar, &LinesToolbar::newLineChosen, this, [this] {
        // The index of the last line, so the new one goes to the end of the list wherever the
        // focus is.
        m_list.insertAfter(static_cast<int>(m_list.lines().size()) - 1);
        carryOutFocusRequest();
    });
    connect(m_toolbar, &LinesToolbar::newTableChosen, this, [this] {
        m_list.newTable();
        carryOutFocusRequest();
    });
    connect(m_toolbar, &LinesToolbar::newNoteChosen, this, [this] {
        m_list.newNote();
        carryOutFocusRequest();
    });
    connect(m_toolbar, &LinesToolbar::newFolderChosen, this, [this] {
        m_list.newFolder();
        carryOutFocusRequest();
    });
    connect(m_toolbar, &LinesToolbar::undoChosen, this, [this] {
        m_list.undo();
        carryOutFocusRequest();
    });
    connect(m_toolbar, &LinesToolbar::redoChosen, this, [this] {
        m_list.redo();
        carryOutFocusRequest();
    });
}

// Keeps a pointer to the catalogue, which must stay alive while the tab uses it. The refresh comes
// last so that the rows are given the new texts and language together.
void LinesTab::setTexts(const Catalogue& main, const std::string& language) {
    m_texts = &main;
    m_language = language;
    m_toolbar->setTexts(main);
    m_words->setLanguage(language == "ko" ? Language::Ko : Language::En);
    m_hint->setText(QString::fromStdString(main.text("mathHint")));
    m_tryTitle->setText(QString::fromStdString(main.text("tryTitle")));
    m_try->setAccessibleName(m_tryTitle->text());
    m_scroll->setAccessibleName(QString::fromStdString(main.text("sheet")));
    refresh();
}

// Only stores the form for the rows. It is part of the shared key, so the next refresh with a new
// form gives every shown row its input again, even if the change handed in names no line.
void LinesTab::setCalculation(const engine::EngineSettings& settings, engine::NumberForm form) {
    m_toolbar->setCalculation(settings, form);
    m_form = form;
}

// Read by update() when it words the notes of pending lines. A note that differs from before
// alters that row's key, which is enough to have the row updated.
void LinesTab::setAlgebraReady(bool ready) { m_algebraReady = ready; }

RowWidget* LinesTab::row(const std::string& id) const { return m_stack->row(id); }

std::vector<RowWidget*> LinesTab::rows() const { return m_stack->visibleRows(); }

RowWidget* LinesTab::makeRow(RowKind kind, const std::string& id, QWidget* parent) {
    RowWidget* row = nullptr;
    switch (kind) {
    case RowKind::Math: row = new LineRow(*this, id, parent); break;
    case RowKind::Table: row = new TableRow(*this, id, parent); break;
    case RowKind::Note: row = new NoteRow(*this, id, parent); break;
    case RowKind::Folder: row = new FolderRow(*this, id, parent); break;
    }
    // The row is the sender, so the connection ends with it and the captured pointer is not used
    // after the row is gone.
    if (row) connect(row, &RowWidget::styleRequested, this, [this, row] { openStyleMenu(row); });
    return row;
}

// A valid colour in the window's errorColor property wins. Otherwise the same red hue is used at
// two lightnesses, 0.74 on a dark window and 0.52 on a light one, so that it stands out from
// either background.
QColor LinesTab::errorColour() const {
    const QVariant chosen = window() ? window()->property("errorColor") : QVariant();
    if (chosen.isValid() && chosen.value<QColor>().isValid()) return chosen.value<QColor>();
    const graph::Colour c =
        isDark(palette()) ? graph::fromOklch({0.74, 0.14, 27}) : graph::fromOklch({0.52, 0.19, 27});
    return QColor(c.r, c.g, c.b);
}

void LinesTab::refresh() { update(nullptr); }

void LinesTab::refresh(const ListChange& change) { update(&change); }

// Gathers what the rows share, lists the lines that are not folded away, then compares keys with
// the last refresh to decide between updating a few rows and setting the whole stack. A null
// change means everything is to be set again; an empty change means only rows whose key moved. The
// examples, the style menu and the focus follow once the rows are in place.
void LinesTab::update(const ListChange* change) {
    m_toolbar->setUndoRedo(m_list.canUndo(), m_list.canRedo());
    const std::vector<LineRecord>& lines = m_list.lines();
    const engine::AngleUnit angle = m_program.settings().angle;

    // What every row's input needs from the program and the list, worked
    // out once per refresh; the inputs themselves are built only for the
    // rows in view.
    auto shared = std::make_shared<RowContext>();
    // Sorted by line id once here, so that keyOf and inputFor can look a line up instead of going
    // through the graphables again for every row.
    for (const engine::Graphable& g : m_program.graphables()) {
        if (g.kind() == engine::GraphableKind::Point) shared->points.insert(g.id);
        if (const auto* p = g.as<engine::ParametricGraph>())
            shared->ranges[g.id] = curveRangeLabel(p->tmin, p->tmax, false, angle);
        if (const auto* p = g.as<engine::PolarGraph>())
            shared->ranges[g.id] = curveRangeLabel(p->tmin, p->tmax, true, angle);
        if (isFillable(g)) shared->fillable.insert(g.id);
    }
    shared->dark = isDark(palette());
    shared->ink = palette().color(QPalette::WindowText);
    shared->error = errorColour();

    // Lines after a folder heading, up to the next heading, belong to it.
    std::map<std::string, int> folderCounts;
    {
        // Counted over the whole list, apart from the loop below, because that one skips folded
        // lines and a collapsed heading must still show its count. For the lines a, F, b, c, G, d
        // with headings F and G, F gets 2, G gets 1 and a counts nowhere.
        std::string folder;
        for (const auto& line : lines) {
            if (line.folder) folder = line.id;
            else if (!folder.empty()) ++folderCounts[folder];
        }
    }

    std::vector<RowStack::Entry> entries;
    const Folder* folder = nullptr;
    bool firstPending = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        // A heading is listed even when collapsed, or it could not be unfolded. Skipped lines make
        // the position k among entries differ from the index i in the list: with F collapsed, the
        // lines F, b, c, G give entry 0 with index 0 and entry 1 with index 3.
        if (line.folder) folder = &*line.folder;
        else if (folder && folder->collapsed) continue;
        RowContext::Line extra;
        extra.index = static_cast<int>(i);
        // A line is hidden by its own look or by its folder. The folder's flag is not applied to
        // the heading's own row.
        extra.hidden = (line.look && line.look->hidden) || (folder && !line.folder && folder->hidden);
        if (m_program.has(line.id) && m_program.result(line.id).status == engine::LineStatus::Pending) {
            // Once algebra is ready, each listed pending line says so itself. Before that only the
            // first one listed tells that the engine is loading, and the others keep an empty
            // note, so the message is not repeated down the column.
            if (m_algebraReady) extra.pendingNote = m_texts ? m_texts->text("pending") : "pending";
            else if (firstPending)
                extra.pendingNote = m_texts ? m_texts->text("loadingEngine") : "loadingEngine";
            firstPending = false;
        }
        if (line.folder) extra.folderCount = folderCounts[line.id];
        // Pushed together with the entry below: keyOf and inputFor use the same k for both, so the
        // two vectors must stay equal in length and order.
        shared->lines.push_back(std::move(extra));
        entries.push_back({line.id, rowKind(line)});
    }

    // Which rows need their input again: those of changed lines and those
    // whose share of the context moved; every row after a change of order
    // or of what all rows share.
    const SharedKey sharedKey{shared->dark, m_pointerOnly, shared->ink.rgb(), shared->error.rgb(), m_form,
                              m_language,   m_texts};
    std::map<std::string, RowKey> keys;
    std::vector<std::pair<std::string, RowKind>> shownEntries;
    shownEntries.reserve(entries.size());
    std::vector<std::string> dirty;
    // Starts with the lines the change names; the loop adds those whose key moved. A line that did
    // both is in the list twice.
    if (change) dirty = change->ids;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::string& id = entries[k].id;
        RowKey key = keyOf(*shared, k, id);
        const auto before = m_keys.find(id);
        // A line without an earlier key was not shown last time. It needs no mark here, since the
        // shown entries then differ and the whole stack is set below.
        if (change && before != m_keys.end() && !(before->second == key)) dirty.push_back(id);
        keys.emplace(id, std::move(key));
        shownEntries.emplace_back(id, entries[k].kind);
    }
    // Updating in place is right only while the same rows stand in the same order and the shared
    // values are unchanged. Folding a folder that has lines, for example, shortens the shown
    // entries; a switch from light to dark alters the shared key. Both take the other branch.
    const bool inPlace =
        change && !change->order && m_sharedKey == sharedKey && shownEntries == m_shownEntries;
    // Replaced only after the comparisons above, which need the state of the last refresh; stored
    // earlier, the new state would be compared with itself and no difference found.
    m_keys = std::move(keys);
    m_sharedKey = sharedKey;
    m_shownEntries = std::move(shownEntries);
    // Owns a share of the context, so the stack may keep this callback and ask for the input of a
    // row that comes into view after update() has returned.
    auto inputs = [this, shared](std::size_t k) { return inputFor(*shared, k); };
    int updated = 0;
    if (inPlace) {
        updated = m_stack->updateRows(dirty, std::move(inputs));
    } else {
        m_stack->setEntries(std::move(entries), std::move(inputs));
        updated = static_cast<int>(m_stack->visibleRows().size());
    }

    // The examples are an offer for an untouched sheet: they go as soon as the one line has
    // content or a second line exists.
    const bool oneEmptyLine = lines.size() == 1 && !hasContent(lines.front());
    m_try->setVisible(oneEmptyLine);
    if (m_styleMenu) {
        // An open style menu follows its line (an undo, a change it made).
        if (RowWidget* styled = row(m_styleMenuLine)) m_styleMenu->setInput(styled->input());
        else m_styleMenu->close();
    }
    // Comes after the stack has its new entries, so that a request for a line just added can find
    // its row.
    carryOutFocusRequest();
    emit refreshed(updated);
}

// Collects what a row shows beyond its own record, so that a row can change though its line did
// not: another line was removed above it, say, and its index went from 4 to 3. The line's text is
// left out because edited lines are named in the change. A new value in RowInput that can move
// without its line being named belongs here or in the shared key, or the row will go stale.
LinesTab::RowKey LinesTab::keyOf(const RowContext& context, std::size_t k, const std::string& id) const {
    const RowContext::Line& extra = context.lines[k];
    RowKey key;
    key.index = extra.index;
    key.hidden = extra.hidden;
    key.point = context.points.count(id) > 0;
    key.fillable = context.fillable.count(id) > 0;
    key.playing = m_player->isPlaying(id);
    key.slot = m_list.colourSlot(id);
    key.graphIssue = m_program.graphIssue(id);
    key.pendingNote = extra.pendingNote;
    key.folderCount = extra.folderCount;
    if (auto r = context.ranges.find(id); r != context.ranges.end()) key.range = r->second;
    return key;
}

RowInput LinesTab::inputFor(const RowContext& context, std::size_t k) const {
    const RowContext::Line& extra = context.lines[k];
    // The stored index is the position in the list, not k. The record is read when the input is
    // built, so the context fits only the list as it stood at its refresh; a change of lines must
    // be followed by a new one.
    const LineRecord& line = m_list.lines()[static_cast<std::size_t>(extra.index)];
    RowInput in;
    in.index = extra.index;
    in.line = line;
    // A line the program does not know keeps the default result.
    if (m_program.has(line.id)) in.result = m_program.result(line.id);
    in.graphIssue = m_program.graphIssue(line.id);
    in.hiddenFromGraph = extra.hidden;
    in.pendingNote = extra.pendingNote;
    const graph::LineStyle style = line.look ? lineStyleOf(*line.look) : graph::LineStyle{};
    // A colour slot takes precedence over being a point. A line with neither keeps the default
    // swatch kind.
    if (const auto slot = m_list.colourSlot(line.id)) {
        in.swatch = SwatchKind::Colour;
        in.slot = *slot;
        in.swatchColour = qColour(graph::swatchColor(style, *slot, context.dark), context.ink);
    } else if (context.points.count(line.id)) {
        in.swatch = SwatchKind::Point;
        in.drawsPoint = true;
        const graph::Look look = graph::lookFor(style, context.dark);
        // A point without a chosen colour is drawn in the ink of the window text, and so is one
        // whose colour does not parse.
        in.swatchColour = look.color ? qColour(*look.color, context.ink) : context.ink;
    }
    in.fillable = context.fillable.count(line.id) > 0;
    in.dark = context.dark;
    if (auto r = context.ranges.find(line.id); r != context.ranges.end()) in.rangeText = r->second;
    in.folderCount = extra.folderCount;
    in.form = m_form;
    in.language = m_language;
    in.texts = m_texts;
    in.errorColour = context.error;
    // The source is read as a slider only when the line has a value and is plain math. While it is
    // pending or in error the row therefore gets no slider, and the playing flag is set only
    // together with one.
    if (in.result.status == engine::LineStatus::Value && !line.table && !line.note && !line.folder) {
        in.slider = graph::sliderOf(line.source);
        if (in.slider) in.playing = m_player->isPlaying(line.id);
    }
    in.pointerOnly = m_pointerOnly;
    if (rowKind(line) == RowKind::Math && m_program.has(line.id)) {
        std::optional<engine::SymbolicCall> call = m_program.symbolicCall(line.id);
        if (cas::steps::stepsOffered(in.result, call))
            in.steps = StepsOffer{std::move(*call), m_program.settings(), in.result.text, m_resolver};
    }
    return in;
}

// Called after each list operation, since the list only records where the focus should go.
// reveal() is used rather than row() because the target may be out of view. If it gives no row,
// the focus stays where it is.
void LinesTab::carryOutFocusRequest() {
    const std::optional<FocusRequest> request = m_list.takeFocusRequest();
    if (!request) return;
    RowWidget* target = m_stack->reveal(request->id);
    if (!target) return;
    target->takeFocus(*request);
}

// Refreshes first, so that the stack knows the lines as they are now. The line is also recorded as
// last focused directly, because a focus event may not arrive while the window is inactive and
// keypadKey depends on that record.
void LinesTab::focusLine(const std::string& id) {
    refresh();
    RowWidget* target = m_stack->reveal(id);
    if (!target) return;
    m_list.setLastFocused(id);
    target->takeFocus(FocusRequest{id, CaretAt::End, FocusRequest::Part::Math});
}

void LinesTab::keypadKey(const input::KeyAction& action) {
    const std::string target = m_list.lastFocused();
    const int index = m_list.indexOf(target);
    if (index < 0) return; // that field is gone
    // Handled before the row is looked up, so Enter works from every kind of row. The keys further
    // down need a math field, and the cast gives null for notes, tables and folders.
    if (action.kind == input::KeyAction::Kind::Action && action.text == "enter") {
        rowEnter(target);
        return;
    }
    auto* row = dynamic_cast<LineRow*>(m_stack->reveal(target));
    if (!row || !row->field()) return;
    // Follows the rule of rowBackspaceOnEmpty: an empty line is removed, but not the last one
    // left. In other cases the key goes to the field as usual.
    if (action.kind == input::KeyAction::Kind::Action && action.text == "backspace" &&
        row->field()->text().empty() && m_list.lines().size() > 1) {
        m_list.remove(index);
        carryOutFocusRequest();
        return;
    }
    input::applyKeyAction(*row->field(), action);
}

void LinesTab::setPointerOnly(bool on) {
    if (m_pointerOnly == on) return;
    m_pointerOnly = on;
    refresh();
}

void LinesTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The dark flag, the ink and the default error colour are all taken from the palette, so the
    // rows need fresh input when it changes.
    if (event->type() == QEvent::PaletteChange) refresh();
}

// ---- what the rows report --------------------------------------------------

void LinesTab::rowTextEdited(const std::string& id, const std::string& text) {
    m_list.setText(id, text);
    carryOutFocusRequest();
}

void LinesTab::rowEnter(const std::string& id) {
    const std::size_t count = m_history.size();
    // Copied as a string before enter(), because a reference to the front entry would not survive
    // a change of the vector. The id is compared as well as the size, since an entry added while
    // an old one is dropped leaves the size equal.
    const std::string newest = m_history.empty() ? std::string() : m_history.front().id;
    m_list.enter(m_list.indexOf(id), m_history, m_form);
    const bool grew = m_history.size() != count || (!m_history.empty() && m_history.front().id != newest);
    carryOutFocusRequest();
    if (grew) emit historyChanged();
}

void LinesTab::rowBackspaceOnEmpty(const std::string& id) {
    // Keeps at least one line in the list, so there is still somewhere to type.
    if (m_list.lines().size() < 2) return;
    m_list.remove(m_list.indexOf(id));
    carryOutFocusRequest();
}

void LinesTab::rowMoveOut(const std::string& id, Direction direction) {
    m_list.moveFocus(m_list.indexOf(id), direction);
    carryOutFocusRequest();
}

void LinesTab::rowMoveLine(const std::string& id, int delta) {
    const int from = m_list.indexOf(id);
    // The delta is counted in list positions: index 3 with delta -1 asks for a move from 3 to 2.
    m_list.move(from, from + delta);
    carryOutFocusRequest();
}

void LinesTab::rowFocused(const std::string& id) { m_list.setLastFocused(id); }

void LinesTab::rowDelete(const std::string& id) {
    m_list.remove(m_list.indexOf(id));
    carryOutFocusRequest();
}

void LinesTab::rowDefine(const std::string& id, const std::string& name) {
    m_list.define(m_list.indexOf(id), name);
    carryOutFocusRequest();
}

void LinesTab::rowSwitchOperation(const std::string& id, const std::string& word) {
    m_list.switchFactorExpand(id, word);
    carryOutFocusRequest();
}

void LinesTab::rowNoteEdited(const std::string& id, const std::string& note) {
    m_list.setNote(id, note);
    carryOutFocusRequest();
}

void LinesTab::rowFolderChanged(const std::string& id, const Folder& folder) {
    m_list.setFolder(id, folder);
    carryOutFocusRequest();
}

void LinesTab::rowTableEdited(const std::string& id, const Table& table) {
    m_list.setTable(id, table);
    carryOutFocusRequest();
}

void LinesTab::rowFit(const std::string& id, FitModel model) {
    m_list.fit(m_list.indexOf(id), model);
    carryOutFocusRequest();
}

void LinesTab::rowSlide(const std::string& id, const std::string& name, double value) {
    // The program writes the number as typed numbers are written.
    m_list.slide(id, name, value, {});
    carryOutFocusRequest();
}

void LinesTab::rowPlay(const std::string& id, bool play) {
    if (play) {
        // Playback starts from the value written in the line now. A line that is gone or is no
        // slider starts nothing, though the refresh below still runs.
        const LineRecord* line = m_list.line(id);
        const auto slider = line ? graph::sliderOf(line->source) : std::nullopt;
        if (slider) m_player->play(id, slider->name, slider->value);
    } else {
        m_player->stop(id);
    }
    refresh(ListChange{}); // the row's play button follows
}

// Worked out from the current list and program at each call, so an edit to the line or its
// settings counts during playback. A line that is missing, unknown to the program or without a
// value gives no range.
std::optional<graph::SliderRange> LinesTab::sliderRange(const std::string& id) const {
    const LineRecord* line = m_list.line(id);
    if (!line || !m_program.has(id) || m_program.result(id).status != engine::LineStatus::Value)
        return std::nullopt;
    const auto slider = graph::sliderOf(line->source);
    if (!slider) return std::nullopt; // no longer a slider: playback stops
    // Without stored settings the defaults are passed on, and effectiveRange works out the range
    // from them and the slider.
    const SliderSettings chosen = line->slider.value_or(SliderSettings{});
    return graph::effectiveRange(*slider, {chosen.min, chosen.max, chosen.step, chosen.speed});
}

void LinesTab::rowSliderSettings(const std::string& id, std::optional<SliderSettings> settings) {
    m_list.setSlider(id, std::move(settings));
    carryOutFocusRequest();
}

void LinesTab::rowSetLook(const std::string& id, std::optional<Look> look) {
    m_list.setLook(id, std::move(look));
    carryOutFocusRequest();
}

// Without a store, or with nothing saved under the key yet, the list is read as empty.
std::vector<std::string> LinesTab::recentColours() const {
    if (!m_store) return {};
    return readRecentColours(m_store->get(kRecentColoursKey).value_or(std::string()));
}

void LinesTab::rememberColour(const std::string& hex) {
    if (!m_store) return;
    // Reads the saved list, adds the colour and writes the whole list back, so the store is the
    // only copy.
    m_store->set(kRecentColoursKey, writeRecentColours(rememberRecentColour(recentColours(), hex)));
}

void LinesTab::openStyleMenu(RowWidget* row) {
    if (m_styleMenu) m_styleMenu->close();
    auto* menu = new StyleMenu(row->input(), *this, row->id());
    m_styleMenu = menu;
    // The id is kept rather than the row pointer, since rows may be replaced while the menu is
    // open; update() finds the current row by it. Only one menu is tracked, which is why an
    // earlier one is closed first.
    m_styleMenuLine = row->id();
    menu->popupBelow(row->swatch());
}

void LinesTab::rowDropLine(int from, int to) {
    m_list.move(from, to);
    carryOutFocusRequest();
}

} // namespace app
