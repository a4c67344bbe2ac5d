// The tool switch at the plane's top-left (select, point, pen) with the hint
// of the active tool and, while the pen has two anchors, "Finish the curve".
// Exam figures offer only the select tool, so the switch hides there.
#pragma once

#include "app/text/catalogue.h"
#include "graph/interaction/graph_gestures.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace app {

class SegmentedControl;

class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    void setDark(bool dark);
    void setTool(graph::GraphTool tool); // no signal
    void setExam(bool exam);
    void setCanFinish(bool canFinish); // the pen has two anchors or more

    SegmentedControl* toolSwitch() const { return m_switch; }
    QLabel* hint() const { return m_hint; }
    QPushButton* finishButton() const { return m_finish; }

signals:
    void toolChosen(graph::GraphTool tool);
    void finishPen();

private:
    void updateParts();

    SegmentedControl* m_switch;
    QLabel* m_hint;
    QPushButton* m_finish;
    QString m_pointHint, m_penHint;
    graph::GraphTool m_tool = graph::GraphTool::Select;
    bool m_exam = false;
    bool m_canFinish = false;
};

} // namespace app
