// The geometry tool: the tool bar (every tool with its key, "Sides", "Turn
// by", the touch toggles, undo, redo, "Show everything", "Send to graph"),
// the hint line and the board. A view of the workspace's board document;
// the tools' working state lives here and goes when the tool is left.
#pragma once

#include "app/text/catalogue.h"
#include "geometry/board/board_tools.h"

#include <QWidget>

#include <map>

class QLabel;
class QSpinBox;
class QToolButton;
class QPushButton;

namespace app {

class GeometryBoardView;

class GeometryTool : public QWidget {
    Q_OBJECT
public:
    explicit GeometryTool(geometry::BoardDocument& document, QWidget* parent = nullptr);

    void setTexts(const Texts& texts);
    void setDark(bool dark);
    // The document was replaced or changed from outside (a project applied).
    void refresh();
    void focusBoard();

    geometry::BoardTools& tools() { return m_tools; }
    GeometryBoardView* board() const { return m_board; }
    QLabel* hintLine() const { return m_hint; }
    QToolButton* toolButton(geometry::ToolId id) const { return m_buttons.at(id); }
    QPushButton* sendButton() const { return m_send; }
    QString hintText() const;

signals:
    void sendToGraph(const QStringList& lines);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseTool(geometry::ToolId id);
    void updateHint();
    void updateAccessibleDescription();

    geometry::BoardDocument& m_doc;
    geometry::BoardTools m_tools;
    Texts m_texts;
    int m_nextId = 0;
    std::map<geometry::ToolId, QToolButton*> m_buttons;
    QSpinBox* m_sides;
    QSpinBox* m_turn;
    QLabel* m_sidesLabel;
    QLabel* m_turnLabel;
    QToolButton* m_regular;
    QToolButton* m_centre;
    QPushButton* m_undo;
    QPushButton* m_redo;
    QPushButton* m_fit;
    QPushButton* m_send;
    QLabel* m_hint;
    GeometryBoardView* m_board;
};

} // namespace app
