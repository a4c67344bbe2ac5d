// What every row of the lines tab shares: the gutter (line number, which is
// also the drag handle, and colour swatch), a body the row kind fills, and
// the delete button. Rows are reused across redraws by line id; setInput
// only touches what changed. Rows take drops of dragged line numbers.
#pragma once

#include "app/qt/side/row_input.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>

class QMimeData;
class QToolButton;
class QVBoxLayout;

namespace app {

// The drag type of a line number; the data is the line's index as text.
inline constexpr const char* kLineMimeType = "application/x-calculator-line";

// The line's colour: a disc for curves, a dot in a ring for points.
class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwatchButton(QWidget* parent = nullptr);
    void setSwatch(SwatchKind kind, const QColor& colour, bool dimmed);
    SwatchKind kind() const { return m_kind; }
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SwatchKind m_kind = SwatchKind::None;
    QColor m_colour;
    bool m_dimmed = false;
};

// The line number: pressing and moving it drags the line.
class LineNumber : public QLabel {
    Q_OBJECT
public:
    explicit LineNumber(QWidget* parent = nullptr);
    void setIndex(int index) { m_index = index; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index = -1;
    std::optional<QPoint> m_pressedAt;
};

class RowWidget : public QWidget {
    Q_OBJECT
public:
    RowWidget(RowOwner& owner, std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return m_id; }
    int index() const { return m_index; }
    virtual RowKind kind() const = 0;

    void setInput(const RowInput& input);
    // The input of the last setInput (the style menu reads the look and slot from it).
    const RowInput& input() const { return m_input; }
    // Carries out the list's focus request on this row.
    virtual void takeFocus(const FocusRequest& request) = 0;

    SwatchButton* swatch() const { return m_swatch; }
    QToolButton* deleteButton() const { return m_delete; }
    QLabel* numberLabel() const { return m_number; }

    // Where a dragged line would land: over this row's upper or lower half.
    enum class DropMark { None, Above, Below };
    DropMark dropMark() const { return m_dropMark; }
    // The drag data of the line at `index`.
    static QMimeData* lineMimeData(int index);
    // A line dropped at `pos` (this row's coordinates): asks the owner to
    // move it. False when the data is not a line or nothing would move.
    bool dropLine(const QMimeData& mime, QPointF pos);

signals:
    void styleRequested(); // the swatch was pressed

protected:
    virtual void updateBody(const RowInput& input) = 0;
    QVBoxLayout* body() const { return m_body; }
    RowOwner& owner() const { return m_owner; }
    void setActive(bool active); // the focus is inside this row

    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropMark(DropMark mark);
    DropMark markAt(QPointF pos) const;

    RowOwner& m_owner;
    std::string m_id;
    int m_index = -1;
    RowInput m_input;
    bool m_active = false;
    DropMark m_dropMark = DropMark::None;
    LineNumber* m_number = nullptr;
    SwatchButton* m_swatch = nullptr;
    QVBoxLayout* m_body = nullptr;
    QToolButton* m_delete = nullptr;
};

} // namespace app
