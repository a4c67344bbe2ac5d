// LinesToolbar: two rows so that the bar fits the panel's width in both
// languages; the calculation choices only report, the window applies them.
#include "app/qt/side/lines_toolbar.h"

#include "app/qt/common/segmented_control.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Builds the bar of line, history and calculation controls and turns clicks into signals; it
// changes no list or setting itself. The constructor creates the controls with few words on them,
// then setTexts fills in the labels from the catalogue and can run again when the language
// changes. State flows the other way through setCalculation and setUndoRedo, where the caller
// passes in what holds now and the controls show it. The three choice groups work with fixed keys
// such as rad and deg, so the signals do not depend on the language of the labels.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The parent owns the button, so the members filled from here stay plain pointers. The shared
// minimum height keeps word buttons and arrow buttons level in one row.
QToolButton* barButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setMinimumHeight(32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

LinesToolbar::LinesToolbar(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 6);
    column->setSpacing(6);

    // Left to right: new line, the add menu, a stretch, then undo and redo, which the stretch
    // pushes to the far edge.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    m_newLine = barButton(this);
    connect(m_newLine, &QToolButton::clicked, this, &LinesToolbar::newLineChosen);
    top->addWidget(m_newLine);

    m_add = barButton(this);
    // A press opens the menu at once. The button has no action of its own, so its click is not
    // connected; only the three menu actions report.
    m_add->setPopupMode(QToolButton::InstantPopup);
    // The button is made the menu's parent because setMenu does not take ownership.
    m_addMenu = new QMenu(m_add);
    m_table = m_addMenu->addAction(QString());
    m_note = m_addMenu->addAction(QString());
    m_folder = m_addMenu->addAction(QString());
    // QMenu does not show the tooltips of its actions by default; without this the longer table
    // text from setTexts would not pop up.
    m_addMenu->setToolTipsVisible(true);
    m_add->setMenu(m_addMenu);
    connect(m_table, &QAction::triggered, this, &LinesToolbar::newTableChosen);
    connect(m_note, &QAction::triggered, this, &LinesToolbar::newNoteChosen);
    connect(m_folder, &QAction::triggered, this, &LinesToolbar::newFolderChosen);
    top->addWidget(m_add);
    top->addStretch(1);

    // Undo and redo sit in a widget of their own so that setTexts can give the pair one accessible
    // name.
    m_history = new QWidget(this);
    auto* history = new QHBoxLayout(m_history);
    history->setContentsMargins(0, 0, 0, 0);
    history->setSpacing(2);
    m_undo = barButton(m_history);
    m_undo->setText(QStringLiteral("↶"));
    m_redo = barButton(m_history);
    m_redo->setText(QStringLiteral("↷"));
    for (QToolButton* b : {m_undo, m_redo}) {
        b->setMinimumWidth(32);
        b->setAutoRaise(true);
        QFont f = b->font();
        // The arrows are text, so the font sets their size: a 10 point font becomes 13 points.
        f.setPointSizeF(f.pointSizeF() * 1.3);
        b->setFont(f);
        history->addWidget(b);
    }
    connect(m_undo, &QToolButton::clicked, this, &LinesToolbar::undoChosen);
    connect(m_redo, &QToolButton::clicked, this, &LinesToolbar::redoChosen);
    top->addWidget(m_history);
    column->addLayout(top);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    m_angle = new SegmentedControl({QStringLiteral("rad"), QStringLiteral("deg")}, this);
    m_system = new SegmentedControl({QStringLiteral("real"), QStringLiteral("complex")}, this);
    m_form = new SegmentedControl({QStringLiteral("exact"), QStringLiteral("decimal")}, this);
    // The handler compares the key, not the label. Anything other than deg counts as radians; the
    // next two groups fall back to real and exact in the same way.
    connect(m_angle, &SegmentedControl::chosen, this, [this](const QString& v) {
        emit angleChosen(v == QLatin1String("deg") ? engine::AngleUnit::Deg : engine::AngleUnit::Rad);
    });
    connect(m_system, &SegmentedControl::chosen, this,
            [this](const QString& v) { emit numberSystemChosen(v == QLatin1String("complex")); });
    connect(m_form, &SegmentedControl::chosen, this, [this](const QString& v) {
        emit numberFormChosen(v == QLatin1String("decimal") ? engine::NumberForm::Decimal
                                                            : engine::NumberForm::Exact);
    });
    // Three groups share the panel's width: narrower padding than the top bar's.
    for (SegmentedControl* group : {m_angle, m_system, m_form}) group->setProperty("compact", true);
    choices->addWidget(m_angle);
    choices->addWidget(m_system);
    choices->addWidget(m_form);
    choices->addStretch(1);
    column->addLayout(choices);
    // Both arrows start disabled, until a caller reports that there is a step to take.
    setUndoRedo(false, false);
}

// The catalogue is read during the call and not kept, so a change of language needs a new call.
void LinesToolbar::setTexts(const Catalogue& main) {
    // The plus sign is for the eye only; the accessible name below leaves it out.
    m_newLine->setText(QStringLiteral("+ ") + qs(main.text("newLine")));
    m_newLine->setAccessibleName(qs(main.text("newLine")));
    m_add->setText(qs(main.text("addMore")));
    m_add->setAccessibleName(qs(main.text("addMoreLabel")));
    m_add->setToolTip(qs(main.text("addMoreLabel")));
    m_addMenu->setAccessibleName(qs(main.text("addMoreLabel")));
    m_table->setText(qs(main.text("newTable")));
    m_table->setToolTip(qs(main.text("newTableLabel")));
    m_table->setStatusTip(qs(main.text("newTableLabel")));
    m_note->setText(qs(main.text("newNote")));
    m_folder->setText(qs(main.text("newFolder")));
    m_history->setAccessibleName(qs(main.text("editHistory")));
    m_undo->setAccessibleName(qs(main.text("undo")));
    m_undo->setToolTip(qs(main.text("undoHint")));
    m_redo->setAccessibleName(qs(main.text("redo")));
    m_redo->setToolTip(qs(main.text("redoHint")));
    m_angle->setGroupName(qs(main.text("angle")));
    // The labels follow the order of the constructor's keys, rad before deg. The same holds for
    // the other two groups.
    m_angle->setLabels({qs(main.text("rad")), qs(main.text("deg"))});
    m_system->setGroupName(qs(main.text("numbers")));
    m_system->setLabels({qs(main.text("real")), qs(main.text("complex"))});
    m_form->setGroupName(qs(main.text("numberForm")));
    m_form->setLabels({qs(main.text("formExact")), qs(main.text("formDecimal"))});
}

// Turns engine values back into the keys given in the constructor, so the spelling must agree in
// both places and in the handlers.
void LinesToolbar::setCalculation(const engine::EngineSettings& settings, engine::NumberForm form) {
    m_angle->setValue(settings.angle == engine::AngleUnit::Deg ? QStringLiteral("deg")
                                                               : QStringLiteral("rad"));
    m_system->setValue(settings.complex ? QStringLiteral("complex") : QStringLiteral("real"));
    m_form->setValue(form == engine::NumberForm::Decimal ? QStringLiteral("decimal")
                                                         : QStringLiteral("exact"));
}

void LinesToolbar::setUndoRedo(bool canUndo, bool canRedo) {
    m_undo->setEnabled(canUndo);
    m_redo->setEnabled(canRedo);
}

} // namespace app
