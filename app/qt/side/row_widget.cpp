// RowWidget: the shared frame of a row. The active row gets an accent bar at
// its left edge so the person sees where typing goes; a line dragged over a
// row is marked by a line above or below it where it would land.
#include "app/qt/side/row_widget.h"

#include "app/qt/common/icon_button.h"
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Gives nothing when the line format is missing, the text is no whole number or the number is
// negative, so "3" gives 3 while "abc" and "-1" give nullopt. The drag handlers and dropLine all
// ask here, so they accept the same data.
std::optional<int> draggedIndex(const QMimeData& data) {
    if (!data.hasFormat(QLatin1String(kLineMimeType))) return std::nullopt;
    bool ok = false;
    const int index = QString::fromUtf8(data.data(QLatin1String(kLineMimeType))).trimmed().toInt(&ok);
    if (!ok || index < 0) return std::nullopt;
    return index;
}

} // namespace

SwatchButton::SwatchButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(18, 18);
}

// setInput calls this for each input, so an unchanged swatch returns early and costs no repaint.
void SwatchButton::setSwatch(SwatchKind kind, const QColor& colour, bool dimmed) {
    if (kind == m_kind && colour == m_colour && dimmed == m_dimmed) return;
    m_kind = kind;
    m_colour = colour;
    m_dimmed = dimmed;
    update();
}

void SwatchButton::paintEvent(QPaintEvent*) {
    if (m_kind == SwatchKind::None) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_colour;
    if (m_dimmed) c.setAlphaF(0.35);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_kind == SwatchKind::Colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(box, 4, 4);
    } else {
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::NoBrush);
        // In the 18 pixel button the box is 14 wide and the ring 12, which leaves a gap around the
        // dot, 6 pixels across.
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(box.center(), 3, 3);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's width, so the whole stroke stays inside the button
        // instead of being clipped at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}

LineNumber::LineNumber(QWidget* parent) : QLabel(parent) { setCursor(Qt::OpenHandCursor); }

void LineNumber::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // This marks a possible drag; mouseMoveEvent decides whether it becomes one. Accepting the
    // press keeps it from passing on to the row.
    m_pressedAt = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void LineNumber::mouseMoveEvent(QMouseEvent* event) {
    // The move becomes a drag only after a left press on this label and enough travel, across and
    // down added together: 6 right and 4 down count as 10. Shorter wobbles stay a plain press.
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return QLabel::mouseMoveEvent(event);
    // Cleared before the drag runs, so one press starts one drag and later moves fail the test
    // above.
    m_pressedAt.reset();
    QWidget* row = parentWidget();
    auto* drag = new QDrag(this);
    drag->setMimeData(RowWidget::lineMimeData(m_index));
    if (row) {
        // The row itself, faded, follows the pointer.
        const QPixmap shot = row->grab();
        QPixmap faded(shot.size());
        // grab() gives device pixels: at a ratio of 2, a row of 300 by 40 becomes 600 by 80. The
        // copy needs the same ratio before painting, or the picture would be drawn and shown at
        // the wrong scale.
        faded.setDevicePixelRatio(shot.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.75);
        p.drawPixmap(0, 0, shot);
        p.end();
        drag->setPixmap(faded);
        // The grab point in the row's coordinates, so the picture stays under the pointer where
        // the number was taken.
        drag->setHotSpot(mapTo(row, event->position().toPoint()));
    }
    // exec() runs its own event loop until the drop, and the drop may change the lines and delete
    // this label with its row. The guarded pointer turns null then, and the cursor is left alone.
    QPointer<LineNumber> alive(this);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (alive) setCursor(Qt::OpenHandCursor);
}

void LineNumber::mouseReleaseEvent(QMouseEvent* event) {
    m_pressedAt.reset();
    setCursor(Qt::OpenHandCursor);
    QLabel::mouseReleaseEvent(event);
}

// Builds the fixed frame; the number, texts and swatch stay blank until setInput. The owner is
// held by reference and must outlive the row.
RowWidget::RowWidget(RowOwner& owner, std::string id, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_id(std::move(id)) {
    setAttribute(Qt::WA_StyledBackground, false);
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(6);

    auto* gutter = new QVBoxLayout;
    gutter->setSpacing(4);
    gutter->setContentsMargins(0, 4, 0, 0);
    m_number = new LineNumber(this);
    m_number->setMinimumWidth(22);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_number->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_number->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_number->setFont(small);
    m_swatch = new SwatchButton(this);
    // Hidden explicitly, so showing the row does not bring the swatch up before setInput has given
    // it a kind.
    m_swatch->hide();
    connect(m_swatch, &SwatchButton::clicked, this, &RowWidget::styleRequested);
    gutter->addWidget(m_number, 0, Qt::AlignRight);
    gutter->addWidget(m_swatch, 0, Qt::AlignRight);
    gutter->addStretch(1);
    row->addLayout(gutter);

    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    m_body->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_body, 1);

    m_delete = makeIconButton(this, 28);
    m_delete->setText(QStringLiteral("×")); // text-ok: a glyph; the button is named by deleteLine
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setFocusPolicy(Qt::TabFocus);
    // Deletes by id, which stays the same while the row's index changes as lines move.
    connect(m_delete, &QToolButton::clicked, this, [this] { m_owner.rowDelete(m_id); });
    row->addWidget(m_delete, 0, Qt::AlignTop);
}

// The order matters: the comparison needs the old m_input, and updateBody comes last so that a row
// kind reading index() or input() there sees the new values.
void RowWidget::setInput(const RowInput& input) {
    // Index and catalogue are all that the number and tooltips depend on. The catalogue is
    // compared by address. m_index starts at -1, so the first input with a real index always fills
    // them in; index 4 shows as 5.
    const bool renumbered = input.index != m_index || input.texts != m_input.texts;
    m_index = input.index;
    m_number->setIndex(input.index);
    if (renumbered) {
        const QString n = QString::number(input.index + 1);
        m_number->setText(n);
        if (const Catalogue* texts = input.texts) {
            const std::string number = n.toStdString();
            const QString remove = QString::fromStdString(texts->fill("deleteLine", {{"n", number}}));
            m_delete->setAccessibleName(remove);
            m_delete->setToolTip(remove);
            const QString style = QString::fromStdString(texts->fill("styleLine", {{"n", number}}));
            m_swatch->setAccessibleName(style);
            m_swatch->setToolTip(style);
            m_number->setToolTip(QString::fromStdString(texts->text("dragLine")));
        }
    }
    m_swatch->setSwatch(input.swatch, input.swatchColour, input.hiddenFromGraph);
    const bool swatchShown = input.swatch != SwatchKind::None;
    // isVisibleTo leaves out whether the row itself is shown. isVisible would be false for every
    // swatch in a hidden row, and a swatch due to be hidden would be missed.
    if (m_swatch->isVisibleTo(this) != swatchShown) m_swatch->setVisible(swatchShown);
    m_input = input;
    updateBody(input);
}

void RowWidget::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    update();
}

QMimeData* RowWidget::lineMimeData(int index) {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kLineMimeType), QByteArray::number(index));
    return mime;
}

// The exact middle counts as the lower half: in a row 40 high, y = 19 is Above and y = 20 is
// Below.
RowWidget::DropMark RowWidget::markAt(QPointF pos) const {
    return pos.y() < height() / 2.0 ? DropMark::Above : DropMark::Below;
}

bool RowWidget::dropLine(const QMimeData& mime, QPointF pos) {
    // Cleared before the checks, so the mark goes away even when the drop is refused.
    setDropMark(DropMark::None);
    const std::optional<int> from = draggedIndex(mime);
    if (!from || m_index < 0) return false;
    int to = markAt(pos) == DropMark::Above ? m_index : m_index + 1;
    if (*from < to) --to;
    if (*from == to) return false;
    m_owner.rowDropLine(*from, to);
    return true;
}

void RowWidget::setDropMark(DropMark mark) {
    if (mark == m_dropMark) return;
    m_dropMark = mark;
    update();
}

void RowWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggedIndex(*event->mimeData())) return event->ignore();
    // The action is set to a move whatever the held keys propose, then accepted as such.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setDropMark(markAt(event->position()));
}

void RowWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!draggedIndex(*event->mimeData())) return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Worked out on each move, since the pointer may cross the middle of the row; setDropMark
    // repaints only when the half changes.
    setDropMark(markAt(event->position()));
}

void RowWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropMark(DropMark::None);
    event->accept();
}

void RowWidget::dropEvent(QDropEvent* event) {
    if (!draggedIndex(*event->mimeData())) return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The answer is not used: a drop that leaves the line in place is still accepted as a drop.
    dropLine(*event->mimeData(), event->position());
}

void RowWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    if (m_active) {
        QColor soft = pal.color(QPalette::Highlight);
        soft.setAlphaF(0.06);
        p.fillRect(rect(), soft);
        p.fillRect(QRect(0, 0, 3, height()), pal.color(QPalette::Highlight));
    }
    p.fillRect(QRect(0, height() - 1, width(), 1), pal.color(QPalette::Midlight));
    if (m_dropMark != DropMark::None) {
        // Painted last, over the separator: in a row 40 high the lower mark covers y = 38 and 39,
        // and the separator lies at 39.
        const int y = m_dropMark == DropMark::Above ? 0 : height() - 2;
        p.fillRect(QRect(0, y, width(), 2), pal.color(QPalette::Highlight));
    }
}

} // namespace app
