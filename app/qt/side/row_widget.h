// What every row of the lines tab shares: the gutter (line number and colour
// swatch), a body the row kind fills, and the delete button. Rows are reused
// across redraws by line id; setInput only touches what changed.
#pragma once

#include "app/qt/side/row_input.h"

#include <QAbstractButton>
#include <QWidget>

#include <string>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace app {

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

class RowWidget : public QWidget {
    Q_OBJECT
public:
    RowWidget(RowOwner& owner, std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return m_id; }
    int index() const { return m_index; }
    virtual RowKind kind() const = 0;

    void setInput(const RowInput& input);
    // Carries out the list's focus request on this row.
    virtual void takeFocus(const FocusRequest& request) = 0;

    SwatchButton* swatch() const { return m_swatch; }
    QToolButton* deleteButton() const { return m_delete; }
    QLabel* numberLabel() const { return m_number; }

protected:
    virtual void updateBody(const RowInput& input) = 0;
    QVBoxLayout* body() const { return m_body; }
    RowOwner& owner() const { return m_owner; }
    void setActive(bool active); // the focus is inside this row

    void paintEvent(QPaintEvent* event) override;

private:
    RowOwner& m_owner;
    std::string m_id;
    int m_index = -1;
    bool m_active = false;
    QLabel* m_number = nullptr;
    SwatchButton* m_swatch = nullptr;
    QVBoxLayout* m_body = nullptr;
    QToolButton* m_delete = nullptr;
};

} // namespace app
