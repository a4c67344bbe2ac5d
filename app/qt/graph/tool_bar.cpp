/*
 * Shows the tool switch, the active tool's hint and the button that ends a pen curve. The tool,
 * the exam flag and the can-finish flag are the shared state: their setters store a value and call
 * updateParts(), which alone decides what is visible and how large the hint is. A tool picked by
 * the user is only emitted, not stored, so the hint follows once setTool() is called.
 */
#include "app/qt/graph/tool_bar.h"

#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString toolValue(graph::GraphTool tool) {
    switch (tool) {
    case graph::GraphTool::Select: return QStringLiteral("select");
    case graph::GraphTool::Point: return QStringLiteral("point");
    case graph::GraphTool::Pen: return QStringLiteral("pen");
    }
    return QStringLiteral("select");
}

} // namespace

ToolBar::ToolBar(QWidget* parent)
    : QWidget(parent), m_switch(new SegmentedControl({"select", "point", "pen"}, this)),
      m_hint(new QLabel(this)), m_finish(new QPushButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_switch, 0, Qt::AlignLeft);
    column->addWidget(m_hint, 0, Qt::AlignLeft);
    column->addWidget(m_finish, 0, Qt::AlignLeft);
    m_hint->setObjectName(QStringLiteral("ToolHint"));
    m_hint->setWordWrap(true);
    m_hint->setMaximumWidth(340);
    m_finish->setObjectName(QStringLiteral("Primary"));
    m_switch->setValue(toolValue(m_tool));
    connect(m_switch, &SegmentedControl::chosen, this, [this](const QString& v) {
        // A value other than "point" or "pen" counts as the select tool.
        const graph::GraphTool tool = v == QLatin1String("point") ? graph::GraphTool::Point
                                      : v == QLatin1String("pen") ? graph::GraphTool::Pen
                                                                  : graph::GraphTool::Select;
        emit toolChosen(tool);
    });
    connect(m_finish, &QPushButton::clicked, this, &ToolBar::finishPen);
    updateParts();
}

void ToolBar::setTexts(const Catalogue& texts) {
    m_switch->setLabels({q(texts.sub("toolName", "select")), q(texts.sub("toolName", "point")),
                         q(texts.sub("toolName", "pen"))});
    m_switch->setGroupName(q(texts.text("graphTools")));
    m_finish->setText(q(texts.text("penDone")));
    // Both hints are stored because updateParts() swaps them as the tool changes, when no
    // catalogue is at hand.
    m_pointHint = q(texts.text("pointToolHint"));
    m_penHint = q(texts.text("penHint"));
    updateParts();
}

void ToolBar::setDark(bool dark) {
    m_switch->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
}

void ToolBar::setTool(graph::GraphTool tool) {
    m_tool = tool;
    m_switch->setValue(toolValue(tool));
    updateParts();
}

void ToolBar::setExam(bool exam) {
    m_exam = exam;
    updateParts();
}

void ToolBar::setCanFinish(bool canFinish) {
    m_canFinish = canFinish;
    updateParts();
}

void ToolBar::updateParts() {
    m_switch->setVisible(!m_exam);
    // m_tool keeps its value during an exam figure, so its hint comes back when the exam flag is
    // cleared.
    const bool point = !m_exam && m_tool == graph::GraphTool::Point;
    const bool pen = !m_exam && m_tool == graph::GraphTool::Pen;
    m_hint->setText(point ? m_pointHint : pen ? m_penHint : QString());
    m_hint->setVisible(point || pen);
    if (point || pen) {
        // The label's own height for width misses its style sheet padding
        // (6 px by 10 px and a 1 px border): the wrapped lines were cut.
        m_hint->ensurePolished();
        // Read after the polish, since the style sheet may change the label's font.
        const QFontMetrics metrics(m_hint->font());
        const int frame = 2 * (10 + 1);
        // A text 100 px wide gives 100 + 22 + 2 = 124. One of 400 px is capped at 340 and wraps
        // within 340 - 22 = 318.
        const int width = std::min(340, metrics.horizontalAdvance(m_hint->text()) + frame + 2);
        const QRect lines =
            metrics.boundingRect(QRect(0, 0, width - frame, 100000), Qt::TextWordWrap, m_hint->text());
        m_hint->setFixedSize(width, lines.height() + 2 * (6 + 1) + 2);
    }
    m_finish->setVisible(pen && m_canFinish);
    // Drops the cached size hint, so that adjustSize() measures the parts as they are now.
    if (layout()) layout()->invalidate();
    adjustSize();
}

} // namespace app
