/*
 * Builds the tool bar, hint line and board around one BoardTools object, which the board view
 * drives with pointer input. A click or a shortcut key changes the tool through chooseTool(),
 * which brings the buttons, number fields, hint and board into line together. Pointer work comes
 * back as toolStateChanged and ends in updateHint(), which also sets the undo and redo buttons and
 * the accessible description. Undo and redo act on the shared document and then call refresh(), as
 * outside changes to the document must.
 */
#include "app/qt/geometry/geometry_tool.h"

#include "app/qt/geometry/geometry_board_view.h"
#include "geometry/figure/decorations.h"
#include "geometry/figure/draw.h"
#include "geometry/kernel/graph_lines.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

std::string newBoardId() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id;
    // bounded(36) yields 0 to 35, so the string's closing zero is never picked. Eight such
    // characters allow about 2.8 trillion ids, which makes a repeat unlikely.
    for (int i = 0; i < 8; ++i) id += digits[QRandomGenerator::global()->bounded(36)];
    return id;
}
} // namespace

GeometryTool::GeometryTool(geometry::BoardDocument& document, QWidget* parent)
    : QWidget(parent), m_doc(document), m_tools(document, [] { return newBoardId(); }) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (const geometry::ToolInfo& info : geometry::toolTable()) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The id is captured by value because the loop's reference must not be relied on when the
        // click comes later.
        connect(button, &QToolButton::clicked, this, [this, id = info.id] { chooseTool(id); });
        m_buttons[info.id] = button;
        bar->addWidget(button);
    }
    bar->addSpacing(8);
    m_sidesLabel = new QLabel(this);
    m_sides = new QSpinBox(this);
    m_sides->setRange(3, 60);
    m_sides->setValue(5);
    connect(m_sides, &QSpinBox::valueChanged, this, [this](int n) { m_tools.setSides(n); });
    m_turnLabel = new QLabel(this);
    m_turn = new QSpinBox(this);
    m_turn->setRange(-360, 360);
    m_turn->setSingleStep(15);
    m_turn->setValue(90);
    m_turn->setSuffix(QStringLiteral("°"));
    connect(m_turn, &QSpinBox::valueChanged, this, [this](int d) { m_tools.setTurnBy(d); });
    m_regular = new QToolButton(this);
    m_regular->setCheckable(true);
    m_centre = new QToolButton(this);
    m_centre->setCheckable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_sidesLabel, m_sides, m_turnLabel, m_turn})
        bar->addWidget(w);
    bar->addStretch(1);
    m_undo = new QPushButton(this);
    m_redo = new QPushButton(this);
    m_fit = new QPushButton(this);
    m_send = new QPushButton(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_undo, m_redo, m_fit, m_send}) bar->addWidget(w);
    column->addLayout(bar);
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_board = new GeometryBoardView(document, m_tools, this);
    column->addWidget(m_board, 1);
    m_regular->hide(); // the touch toggles stand in for Shift and Alt on touch screens only
    m_centre->hide();

    connect(m_board, &GeometryBoardView::toolStateChanged, this, &GeometryTool::updateHint);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        m_doc.undo();
        // Sets the same tool again because undo may have removed objects it was working with; the
        // refresh then shows the hint for the tool's new state.
        m_tools.setTool(m_tools.tool());
        refresh();
    });
    connect(m_redo, &QPushButton::clicked, this, [this] {
        m_doc.redo();
        m_tools.setTool(m_tools.tool());
        refresh();
    });
    connect(m_fit, &QPushButton::clicked, this, [this] {
        // bounds() takes the decorations along with the shapes, so they are worked out afresh for
        // the current figure before the view is fitted.
        geometry::Decorations d =
            geometry::decorate(m_doc.objects(), m_doc.shapes(), m_doc.record().defaults);
        m_doc.setView(geometry::showEverything(m_board->mapping(),
                                               geometry::bounds(m_doc.objects(), m_doc.shapes(), d)));
        m_board->update();
    });
    connect(m_send, &QPushButton::clicked, this, [this] {
        QStringList lines;
        for (const std::string& line : geometry::linesForGraph(m_doc.objects(), m_doc.shapes()))
            lines << q(line);
        // A figure that yields no lines sends nothing, so receivers of the signal can count on at
        // least one line.
        if (!lines.isEmpty()) emit sendToGraph(lines);
    });
    // These two come last because they touch widgets created above. Texts go first, as
    // chooseTool() refreshes the hint from them; chooseTool() then also hides the number fields
    // that Select does not use.
    setTexts(textsFor(Language::En));
    chooseTool(geometry::ToolId::Select);
}

void GeometryTool::setTexts(const Texts& texts) {
    m_texts = texts;
    const Catalogue* g = texts.geometry;
    // Without a geometry catalogue the labels keep their former texts, while hintText() returns an
    // empty text from then on.
    if (!g) return;
    for (const geometry::ToolInfo& info : geometry::toolTable()) {
        QToolButton* b = m_buttons[info.id];
        QString name = q(g->sub("tools", info.key));
        b->setText(name);
        b->setToolTip(name + QStringLiteral(" (") + QChar(info.shortcut) + QStringLiteral(")"));
        b->setAccessibleName(name);
    }
    m_sidesLabel->setText(q(g->text("sides")));
    m_sides->setAccessibleName(q(g->text("sides")));
    m_turnLabel->setText(q(g->text("angleField")));
    m_turn->setAccessibleName(q(g->text("angleField")));
    m_regular->setText(q(g->text("regularShape")));
    m_centre->setText(q(g->text("fromCenter")));
    m_undo->setText(q(g->text("undo")));
    m_redo->setText(q(g->text("redo")));
    m_fit->setText(q(g->text("fit")));
    m_send->setText(q(g->text("sendToGraph")));
    m_board->setAccessibleName(q(g->text("canvas")));
    // The order must match what GeometryBoardView expects: point, midpoint, intersection, grid,
    // aligned. The last comes from a separate entry, "guide".
    m_board->setSnapNames({q(g->sub("snapKinds", "point")), q(g->sub("snapKinds", "midpoint")),
                           q(g->sub("snapKinds", "intersection")), q(g->sub("snapKinds", "grid")),
                           q(g->text("guide"))});
    updateHint();
}

void GeometryTool::setDark(bool dark) { m_board->setDark(dark); }

void GeometryTool::refresh() {
    updateHint();
    m_board->update();
}

void GeometryTool::focusBoard() { m_board->setFocus(); }

void GeometryTool::chooseTool(geometry::ToolId id) {
    m_tools.setTool(id);
    // A click on the checked button would switch it off, so each button's state is set again here,
    // leaving just the chosen one checked. setChecked() does not emit clicked, so this cannot call
    // itself.
    for (auto& [tool, button] : m_buttons) button->setChecked(tool == id);
    const bool regular = id == geometry::ToolId::Regular, rotate = id == geometry::ToolId::Rotate;
    m_sidesLabel->setVisible(regular);
    m_sides->setVisible(regular);
    m_turnLabel->setVisible(rotate);
    m_turn->setVisible(rotate);
    updateHint();
    m_board->update();
}

QString GeometryTool::hintText() const {
    const Catalogue* g = m_texts.geometry;
    if (!g) return {};
    QString text;
    // A hint set by the tools takes precedence over the text for the current step.
    if (!m_tools.hintOverride().empty()) {
        text = q(g->text(m_tools.hintOverride()));
    } else {
        const auto& info = geometry::toolInfo(m_tools.tool());
        int stepIndex = m_tools.step();
        std::string key = std::string(info.key) + "." + std::to_string(stepIndex);
        // A missing text is recognised by sub() giving back the key itself. The loop then falls
        // back to earlier steps: at step 3 with texts for 0 and 1 only, it tries 3, then 2, and
        // settles on 1. Step 0 is used without a further test.
        while (stepIndex > 0 && g->sub("steps", key) == key)
            key = std::string(info.key) + "." + std::to_string(--stepIndex);
        text = q(g->sub("steps", key));
    }
    // The count appears only after the first pick; two of three picks add " (2/3)".
    if (auto counter = m_tools.pickCounter(); counter && counter->first > 0)
        text += QStringLiteral(" (%1/%2)").arg(counter->first).arg(counter->second);
    return text;
}

void GeometryTool::updateHint() {
    m_hint->setText(hintText());
    m_undo->setEnabled(m_doc.canUndo());
    m_redo->setEnabled(m_doc.canRedo());
    updateAccessibleDescription();
}

// Lists the objects by kind and name for screen readers, which cannot read the painted figure.
// Anchor points are left out, so a board holding nothing else is described as empty.
void GeometryTool::updateAccessibleDescription() {
    const Catalogue* g = m_texts.geometry;
    if (!g) return;
    QStringList parts;
    for (const geometry::Object& o : m_doc.objects()) {
        if (const auto* p = o.as<geometry::PointDef>(); p && p->anchor) continue;
        parts << q(std::string(geometry::kindText(o.kind()))) + QLatin1Char(' ') + q(o.name);
    }
    m_board->setAccessibleDescription(parts.isEmpty() ? q(g->text("empty"))
                                                      : parts.join(QStringLiteral(", ")));
}

void GeometryTool::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_Z) {
        (mods & Qt::ShiftModifier) ? m_doc.redo() : m_doc.undo();
        m_tools.setTool(m_tools.tool());
        refresh();
        return;
    }
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_Y) {
        m_doc.redo();
        refresh();
        return;
    }
    // Shift is allowed, since it only changes the typed character, but other modifiers are left
    // for commands. Keys that type no text, such as arrows, fail the size test and go on to the
    // base class.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && event->text().size() == 1) {
        if (auto tool = geometry::toolFromShortcut(event->text().at(0).toLatin1())) {
            chooseTool(*tool);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        // Choosing the current tool again resets the tool without leaving it, and updates the hint
        // and the preview with it.
        chooseTool(m_tools.tool());
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace app
