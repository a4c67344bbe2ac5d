/*
 * Edits one figure record, m_figure, through a column of controls. Each control's handler copies
 * the record, alters its own part and passes the copy to change, which stores it, refreshes the
 * controls and then emits it. A record from outside comes in through setFigure and takes the same
 * refresh without the signal. updateParts is where the record becomes visible state, including
 * which rows an exam figure shows.
 */
#include "app/qt/graph/graph_options_menu.h"

#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// These strings have to match the values given to the SegmentedControl and tested in its chosen
// handler.
QString styleValue(FigureStyleChoice style) {
    switch (style) {
    case FigureStyleChoice::Screen: return QStringLiteral("screen");
    case FigureStyleChoice::ThreeD: return QStringLiteral("3d");
    case FigureStyleChoice::Exam: return QStringLiteral("exam");
    }
    return QStringLiteral("screen");
}

} // namespace

GraphOptionsMenu::GraphOptionsMenu(QWidget* parent)
    : QFrame(parent), m_styleLabel(new QLabel(this)),
      m_style(new SegmentedControl({"screen", "3d", "exam"}, this)), m_axes(new QCheckBox(this)),
      m_image(new QPushButton(this)), m_settings(new QPushButton(this)), m_axisNumbers(new QCheckBox(this)),
      m_curveLabels(new QCheckBox(this)), m_hidden(new QPushButton(this)) {
    setObjectName(QStringLiteral("GraphCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    m_styleLabel->setObjectName(QStringLiteral("CardTitle"));
    column->addWidget(m_styleLabel);
    column->addWidget(m_style, 0, Qt::AlignLeft);
    column->addWidget(m_axes);
    column->addWidget(m_axisNumbers);
    column->addWidget(m_curveLabels);
    column->addWidget(m_hidden, 0, Qt::AlignLeft);
    column->addWidget(m_settings, 0, Qt::AlignLeft);
    column->addWidget(m_image, 0, Qt::AlignLeft);
    for (auto* b : {m_image, m_settings, m_hidden}) b->setObjectName(QStringLiteral("Outline"));
    // Pictures under the graph and the 3D view come with their own tools
    // later; until then nothing offers them.
    m_image->hide();
    // Just the button is hidden; a record with the ThreeD style still sets the value "3d".
    if (auto* threeD = m_style->button(QStringLiteral("3d"))) threeD->hide();

    connect(m_style, &SegmentedControl::chosen, this, [this](const QString& v) {
        FigureRecord next = m_figure;
        next.style = v == QLatin1String("exam") ? FigureStyleChoice::Exam
                     : v == QLatin1String("3d") ? FigureStyleChoice::ThreeD
                                                : FigureStyleChoice::Screen;
        change(next);
    });
    connect(m_axes, &QCheckBox::toggled, this, [this](bool on) {
        FigureRecord next = m_figure;
        next.axes = on;
        change(next);
    });
    connect(m_axisNumbers, &QCheckBox::toggled, this, [this](bool on) {
        FigureRecord next = m_figure;
        next.axisNumbers = on;
        change(next);
    });
    connect(m_curveLabels, &QCheckBox::toggled, this, [this](bool on) {
        FigureRecord next = m_figure;
        next.curveLabels = on;
        change(next);
    });
    connect(m_hidden, &QPushButton::clicked, this, [this] {
        FigureRecord next = m_figure;
        // Entries without a value are removed and the others stay: of three guides with one value
        // among them, that one remains.
        std::erase_if(next.guides, [](const auto& entry) { return !entry.second.has_value(); });
        change(next);
    });
    connect(m_settings, &QPushButton::clicked, this, &GraphOptionsMenu::settingsRequested);
    updateParts();
}

void GraphOptionsMenu::setTexts(const Catalogue& texts) {
    // The address is kept because updateParts fills in a new count later, so the catalogue must
    // stay alive.
    m_texts = &texts;
    m_styleLabel->setText(q(texts.text("graphStyle")));
    // In the order of the values given in the constructor: screen, 3d, exam.
    m_style->setLabels({q(texts.text("graphView")), q(texts.text("view3d")), q(texts.text("examView"))});
    // Reads the label back, so it has to follow the setText above.
    m_style->setGroupName(m_styleLabel->text());
    m_axes->setText(q(texts.text("axes")));
    m_image->setText(q(texts.text("imageOption")));
    m_settings->setText(q(texts.text("graphSettings")));
    m_axisNumbers->setText(q(texts.text("axisNumbers")));
    m_curveLabels->setText(q(texts.text("curveLabels")));
    setAccessibleName(q(texts.text("graphOptions")));
    updateParts();
}

void GraphOptionsMenu::setDark(bool dark) {
    m_style->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
}

void GraphOptionsMenu::setFigure(const FigureRecord& figure) {
    m_figure = figure;
    updateParts();
}

void GraphOptionsMenu::change(FigureRecord figure) {
    // Stops a choice that changes nothing from going out as a change.
    if (figure == m_figure) return;
    // Stored before the signal, so a listener that hands the record back through setFigure finds
    // the menu already in that state.
    m_figure = std::move(figure);
    updateParts();
    emit figureChanged(m_figure);
}

void GraphOptionsMenu::updateParts() {
    const bool exam = m_figure.style == FigureStyleChoice::Exam;
    m_style->setValue(styleValue(m_figure.style));
    for (auto [box, on] : {std::pair{m_axes, m_figure.axes}, std::pair{m_axisNumbers, m_figure.axisNumbers},
                           std::pair{m_curveLabels, m_figure.curveLabels}}) {
        // setChecked emits toggled, which the handlers listen to; blocking it keeps a refresh from
        // running them as if the user had clicked.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    m_settings->setVisible(!exam);
    m_axisNumbers->setVisible(exam);
    m_curveLabels->setVisible(exam);
    const int hidden = hiddenGuideCount(m_figure);
    m_hidden->setVisible(exam && hidden > 0);
    // The count is part of the text, so the text is made anew on each refresh and not just in
    // setTexts.
    if (m_texts) m_hidden->setText(q(m_texts->fill("guidesBack", {{"n", std::to_string(hidden)}})));
    // The set of visible rows may have changed, and the menu floats in its panel without a layout
    // to resize it.
    adjustSize();
}

void GraphOptionsMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        // Accepted, so Escape does not travel on to the parent widget.
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace app
