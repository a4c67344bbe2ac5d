// Note, folder and table rows. Each keeps a copy of its record so that an
// edit can send the whole changed record back to the list.
#include "app/qt/side/block_rows.h"

#include "app/qt/common/drawn_icon.h"
#include "app/qt/common/icon_button.h"
#include "app/qt/window/app_palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>

namespace app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

void setLabel(QWidget* w, const QString& label) {
    // Rows are updated often, so an unchanged label is left alone. Only the name is compared: a
    // tooltip set elsewhere would not be noticed.
    if (w->accessibleName() == label) return;
    w->setAccessibleName(label);
    w->setToolTip(label);
}

// An eye, open while the folder's lines are drawn, struck through while
// they are hidden from the graph.
QIcon eyeIcon(bool open, const QColor& ink) {
    return drawnIcon(18, 18, [open, ink](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath lid;
        // Two curves join the corners (2, 9) and (16, 9). A quadratic curve goes halfway to its
        // control point, so the lid reaches from y = 5.25 to y = 12.75.
        lid.moveTo(2, 9);
        lid.quadTo(9, 1.5, 16, 9);
        lid.quadTo(9, 16.5, 2, 9);
        p.drawPath(lid);
        p.setBrush(ink);
        p.drawEllipse(QPointF(9, 9), 2.4, 2.4);
        if (!open) {
            p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 15.5), QPointF(15, 2.5));
        }
    });
}

// TableRow walks this list to create, enable and name its fit buttons. A new model needs an entry
// here, a key in fitKey() and, if two points are too few, a case in pointsNeeded().
constexpr std::array<FitModel, 4> kFitModels = {FitModel::Linreg, FitModel::Quadreg, FitModel::Expreg,
                                                FitModel::Logreg};

const char* fitKey(FitModel model) {
    switch (model) {
    case FitModel::Linreg: return "linreg";
    case FitModel::Quadreg: return "quadreg";
    case FitModel::Expreg: return "expreg";
    case FitModel::Logreg: return "logreg";
    }
    return "linreg";
}

} // namespace

int completePoints(const Table& table) {
    // The same reading as the line's points([...], [...]) text, so a button
    // is enabled exactly when the fit it inserts has its points.
    const std::string text = tablePointsText(table);
    if (text.empty()) return 0;
    // Counts the commas of the first list and adds one: points([1, 2, 3], [4, 5, 6]) has two
    // before the first ']', which gives 3. This relies on the text holding a ']' and on numbers
    // without commas of their own.
    const auto end = text.find(']');
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), ','));
}

// A parabola has three coefficients to determine, the other models two.
int pointsNeeded(FitModel model) { return model == FitModel::Quadreg ? 3 : 2; }

// ---- note ------------------------------------------------------------------

void NoteEdit::keyPressEvent(QKeyEvent* event) {
    // Plain Enter never reaches the text and is left to the row's owner; Shift+Enter falls through
    // to the base class and breaks the line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        emit enterPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    emit focusChanged(true);
}

void NoteEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    emit focusChanged(false);
}

NoteRow::NoteRow(RowOwner& owner, std::string id, QWidget* parent) : RowWidget(owner, std::move(id), parent) {
    m_edit = new NoteEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next widget instead of typing a tab into the note.
    m_edit->setTabChangesFocus(true);
    m_edit->setBackgroundVisible(false);
    m_edit->viewport()->setAutoFillBackground(false);
    body()->addWidget(m_edit);
    // textChanged fires for typing and for setPlainText() alike. The height has to follow both,
    // but only the user's changes go to the owner.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_writing) this->owner().rowNoteEdited(this->id(), m_edit->toPlainText().toStdString());
    });
    connect(m_edit, &NoteEdit::enterPressed, this, [this] { this->owner().rowEnter(this->id()); });
    // A new width rewraps the text: the box follows its line count.
    m_edit->installEventFilter(this);
    connect(m_edit, &NoteEdit::focusChanged, this, [this](bool in) {
        setActive(in);
        if (in) this->owner().rowFocused(this->id());
    });
    fitHeight();
}

void NoteRow::fitHeight() {
    // Grows with its content instead of scrolling inside the list.
    const QFontMetrics fm(m_edit->font());
    int lines = 0;
    // A block is one paragraph and may wrap to several lines. One that has not been laid out yet
    // reports no lines and is counted as one.
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    // With a line spacing of 16, three lines give 3 * 16 + 14 = 62. An empty note keeps the height
    // of one line.
    m_edit->setFixedHeight(std::max(1, lines) * fm.lineSpacing() + 14);
}

bool NoteRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // fitHeight() changes the height itself, so reacting to height as well would make it call
        // itself again. The filter also runs before the edit has seen the event; the zero timer
        // waits until the text is wrapped to the new width.
        if (resize->oldSize().width() != resize->size().width())
            QTimer::singleShot(0, this, [this] { fitHeight(); });
    }
    return RowWidget::eventFilter(watched, event);
}

void NoteRow::updateBody(const RowInput& input) {
    const QString text = qs(input.line.note.value_or(""));
    // setPlainText() resets the caret and the undo history, so text that comes back unchanged
    // after the user's own edit must not be written again.
    if (m_edit->toPlainText() != text) {
        // Tells the textChanged handler that this change comes from the record, so it is not
        // reported back as an edit.
        m_writing = true;
        m_edit->setPlainText(text);
        m_writing = false;
    }
    if (input.texts) {
        setLabel(m_edit, qs(input.texts->fill("noteLabel", {{"n", std::to_string(input.index + 1)}})));
        m_edit->setPlaceholderText(qs(input.texts->text("notePlaceholder")));
    }
}

void NoteRow::takeFocus(const FocusRequest& request) {
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->moveCursor(request.caret == CaretAt::Start ? QTextCursor::Start : QTextCursor::End);
}

// ---- folder ----------------------------------------------------------------

FolderRow::FolderRow(RowOwner& owner, std::string id, QWidget* parent)
    : RowWidget(owner, std::move(id), parent) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_fold = makeIconButton(this, 28);
    m_title = new QLineEdit(this);
    m_title->setFrame(false);
    m_title->setMaxLength(static_cast<int>(kFolderTitleLimit));
    QFont bold = m_title->font();
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_count = new QLabel(this);
    m_count->setForegroundRole(QPalette::PlaceholderText);
    m_hide = makeIconButton(this, 28);
    line->addWidget(m_fold);
    line->addWidget(m_title, 1);
    line->addWidget(m_count);
    line->addWidget(m_hide);
    body()->addLayout(line);

    // The handlers here change a copy of the last record and send it whole, so the other fields
    // survive. m_folder and the arrow or eye stay as they are until updateBody() brings the new
    // record.
    connect(m_fold, &QToolButton::clicked, this, [this] {
        Folder next = m_folder;
        next.collapsed = !next.collapsed;
        this->owner().rowFolderChanged(this->id(), next);
    });
    connect(m_hide, &QToolButton::clicked, this, [this] {
        Folder next = m_folder;
        next.hidden = !next.hidden;
        this->owner().rowFolderChanged(this->id(), next);
    });
    // textEdited fires for typing only, not for the setText() in updateBody(), so this row needs
    // no flag like the note's m_writing.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        Folder next = m_folder;
        next.title = text.toStdString();
        this->owner().rowFolderChanged(this->id(), next);
    });
    connect(m_title, &QLineEdit::returnPressed, this, [this] { this->owner().rowEnter(this->id()); });
}

void FolderRow::updateBody(const RowInput& input) {
    m_folder = input.line.folder.value_or(Folder{});
    // setText() would move the caret to the end, so a title that already matches is left alone
    // while the user types.
    if (m_title->text() != qs(m_folder.title)) m_title->setText(qs(m_folder.title));
    m_fold->setText(m_folder.collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
    m_hide->setIcon(eyeIcon(!m_folder.hidden, tokenQColor(Token::Ink2, input.dark)));
    m_hide->setIconSize(QSize(18, 18));
    if (!input.texts) return;
    const Catalogue& t = *input.texts;
    const std::string title = m_folder.title.empty() ? t.text("folderUntitled") : m_folder.title;
    m_title->setPlaceholderText(qs(t.text("folderUntitled")));
    setLabel(m_title, qs(t.fill("folderLabel", {{"n", std::to_string(input.index + 1)}})));
    // The labels name what a click will do, not the present state: a collapsed folder offers
    // "folderOpen", a hidden one "folderShow".
    setLabel(m_fold, qs(t.fill(m_folder.collapsed ? "folderOpen" : "folderClose", {{"title", title}})));
    setLabel(m_hide, qs(t.fill(m_folder.hidden ? "folderShow" : "folderHide", {{"title", title}})));
    m_count->setText(qs(t.count("folderCount", input.folderCount)));
}

void FolderRow::takeFocus(const FocusRequest& request) {
    m_title->setFocus(Qt::OtherFocusReason);
    m_title->setCursorPosition(request.caret == CaretAt::Start ? 0
                                                               : static_cast<int>(m_title->text().size()));
}

// ---- table -----------------------------------------------------------------

TableRow::TableRow(RowOwner& owner, std::string id, QWidget* parent)
    : RowWidget(owner, std::move(id), parent) {
    auto* grid = new QWidget(this);
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 2, 0, 2);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(2);
    for (int c = 0; c < 2; ++c) {
        const QString name =
            c == 0 ? QStringLiteral("x") : QStringLiteral("y"); // text-ok: the variables x and y
        auto* head = new QLabel(name, grid);
        head->setAlignment(Qt::AlignCenter);
        QFont f = head->font();
        f.setItalic(true);
        head->setFont(f);
        // The heads take grid row 0, so the cells of table row r sit in grid row r + 1.
        m_grid->addWidget(head, 0, c);
    }
    body()->addWidget(grid);

    auto* fits = new QWidget(this);
    // Two by two: four buttons side by side would not fit in the side panel.
    auto* fitGrid = new QGridLayout(fits);
    fitGrid->setContentsMargins(0, 2, 0, 2);
    fitGrid->setHorizontalSpacing(4);
    fitGrid->setVerticalSpacing(4);
    m_fitLabel = new QLabel(fits);
    m_fitLabel->setForegroundRole(QPalette::PlaceholderText);
    fitGrid->addWidget(m_fitLabel, 0, 0);
    for (FitModel model : kFitModels) {
        auto* button = new QToolButton(fits);
        button->setObjectName(QStringLiteral("Outline")); // a button, not a word in the table
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        // Stays disabled until updateBody() has counted enough points for the model.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this,
                [this, model] { this->owner().rowFit(this->id(), model); });
        // The enum's value picks both the array slot and the place: value 3 goes to row 3 / 2 = 1,
        // column 1 + 3 % 2 = 2. Column 0 is left to the label. The values must therefore run from
        // 0 and stay within m_fits.
        const auto slot = static_cast<std::size_t>(model);
        m_fits[slot] = button;
        fitGrid->addWidget(button, static_cast<int>(slot / 2), 1 + static_cast<int>(slot % 2));
    }
    fitGrid->setColumnStretch(1, 1);
    fitGrid->setColumnStretch(2, 1);
    body()->addWidget(fits);
}

QLineEdit* TableRow::cell(int row, int column) const {
    // Null for a row that does not exist is part of normal use: Up in the first row asks for row
    // -1, and Down in the last for one past the end.
    if (row < 0 || row >= static_cast<int>(m_cells.size())) return nullptr;
    const auto& pair = m_cells[static_cast<std::size_t>(row)];
    return column == 0 ? pair.first : pair.second;
}

void TableRow::updateBody(const RowInput& input) {
    // A line without a table shows one empty row to type into.
    m_table = input.line.table.value_or(Table{{""}, {""}});
    m_texts = input.texts;
    // The shorter column sets the number of rows, so both x[r] and y[r] exist in the loop below.
    const std::size_t rows = std::min(m_table.x.size(), m_table.y.size());
    // Cells are reused and only the difference is added or removed at the end, so the cell being
    // typed in keeps its focus and caret.
    while (m_cells.size() < rows) {
        const int r = static_cast<int>(m_cells.size());
        std::pair<QLineEdit*, QLineEdit*> pair;
        for (int c = 0; c < 2; ++c) {
            auto* edit = new QLineEdit(m_grid->parentWidget());
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            edit->setAlignment(Qt::AlignRight);
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textEdited, this, [this] { cellEdited(); });
            m_grid->addWidget(edit, r + 1, c);
            (c == 0 ? pair.first : pair.second) = edit;
        }
        m_cells.push_back(pair);
    }
    while (m_cells.size() > rows) {
        // An update may run while one of these cells is still emitting its signal, so deletion
        // waits for the event loop. The pointers leave m_cells at once.
        m_cells.back().first->deleteLater();
        m_cells.back().second->deleteLater();
        m_cells.pop_back();
    }
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < 2; ++c) {
            QLineEdit* edit = c == 0 ? m_cells[r].first : m_cells[r].second;
            const QString text = qs(c == 0 ? m_table.x[r] : m_table.y[r]);
            if (edit->text() != text) edit->setText(text);
            if (m_texts)
                setLabel(edit, qs(m_texts->fill("tableCell", {{"column", c == 0 ? "x" : "y"},
                                                              {"r", std::to_string(r + 1)}})));
        }
    }
    const int points = completePoints(m_table);
    // Two complete points enable all models but the quadratic one, which waits for a third.
    for (FitModel model : kFitModels) fitButton(model)->setEnabled(points >= pointsNeeded(model));
    if (!m_texts) return;
    setAccessibleName(qs(m_texts->fill("tableLabel", {{"n", std::to_string(input.index + 1)}})));
    const QString fit = qs(m_texts->text("fitLabel"));
    if (m_fitLabel->text() != fit) {
        m_fitLabel->setText(fit);
        m_fitLabel->parentWidget()->setAccessibleName(fit);
    }
    for (FitModel model : kFitModels) {
        const QString name = qs(m_texts->sub("fitModel", fitKey(model)));
        if (fitButton(model)->text() != name) fitButton(model)->setText(name);
    }
}

void TableRow::cellEdited() {
    Table next;
    // Reads the whole table back from the cells, which at this moment are newer than m_table.
    for (const auto& [x, y] : m_cells) {
        next.x.push_back(x->text().toStdString());
        next.y.push_back(y->text().toStdString());
    }
    // A row with text at the bottom always has an empty row under it to type into.
    if (!next.x.empty() && (!next.x.back().empty() || !next.y.back().empty())) {
        // With "3" in the last x and nothing in its y, one empty row is added; if both are empty,
        // none is. Only the record grows here: the cells for it appear when updateBody() receives
        // it.
        next.x.emplace_back();
        next.y.emplace_back();
    }
    owner().rowTableEdited(id(), next);
}

bool TableRow::focusCell(int row, int column) {
    QLineEdit* edit = cell(row, column);
    if (!edit) return false;
    edit->setFocus(Qt::OtherFocusReason);
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    return true;
}

void TableRow::moveDown(int row, int column) {
    // The row below may only exist once the list has redrawn this table
    // (the empty row added under the last one): then try again after it.
    if (focusCell(row + 1, column)) return;
    // Tries once more only. If the row is still absent, focusCell() does nothing and the focus
    // stays where it is. Passing this as context cancels the call if the row widget is deleted
    // first.
    QTimer::singleShot(0, this, [this, row, column] { focusCell(row + 1, column); });
}

bool TableRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        setActive(true);
        owner().rowFocused(id());
    } else if (event->type() == QEvent::FocusOut) {
        // Going from cell to cell sends FocusOut to the old one before FocusIn to the new one, so
        // the row ends up active again.
        setActive(false);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int r = 0; r < static_cast<int>(m_cells.size()); ++r)
            for (int c = 0; c < 2; ++c) {
                // Cells do not know their position, so it is found by comparing pointers; a key
                // press on another object matches none and goes to the base class.
                if (cell(r, c) != watched) continue;
                const int k = key->key();
                if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
                    moveDown(r, c);
                    return true;
                }
                if (k == Qt::Key_Up) {
                    // In the first row there is nothing above, but the key is consumed all the
                    // same.
                    focusCell(r - 1, c);
                    return true;
                }
            }
    }
    return RowWidget::eventFilter(watched, event);
}

// Entering at the start or asking for the first cell goes to the top x cell, otherwise to the x
// cell of the last row. Without cells the row index is 0 or -1, and focusCell() refuses both.
void TableRow::takeFocus(const FocusRequest& request) {
    if (request.part == FocusRequest::Part::FirstTableCell || request.caret == CaretAt::Start)
        focusCell(0, 0);
    else focusCell(static_cast<int>(m_cells.size()) - 1, 0);
}

} // namespace app
