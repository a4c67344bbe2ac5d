/*
 * Lets the person edit a figure's display choices and type an exact window for the plane. Settings
 * come in through setFigure and go out through change, which emits only when the record differs
 * from the one held in m_figure. The window fields work apart from that record: setVisibleRange
 * fills them until an edit sets m_typed, and Apply sends the four parsed numbers through
 * rangeChosen. Opening the dialog or applying a range clears m_typed, so the fields follow the
 * plane again.
 */
#include "app/qt/graph/graph_settings_dialog.h"

#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"
#include "graph/interaction/point_snap.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Catalogue keys in the order of m_fields; setVisibleRange and typedRange rely on the same order,
// so all three must change together.
const char* const kFieldKeys[4] = {"xmin", "xmax", "ymin", "ymax"};

} // namespace

QString rangeFieldText(double value) {
    if (!std::isfinite(value)) return {};
    const double rounded = graph::roundSignificant(value, 4);
    char buffer[64];
    // Negative zero compares equal to 0, so this test turns it into a plain 0.0 and no "-0" is
    // shown.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded).ptr;
    return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
}

std::optional<double> rangeFieldValue(const QString& text) {
    QString t = text.trimmed();
    // U+2212 is the typographic minus; swapping it for the ASCII hyphen lets a pasted "−2.5" parse
    // as -2.5.
    t.replace(QChar(0x2212), QLatin1Char('-'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

GraphSettingsDialog::GraphSettingsDialog(QWidget* parent)
    : OverlayDialog(parent, 0.18, 0.45, 16), m_title(new QLabel(box())), m_gridLabel(dialogRowLabel(box())),
      m_grid(new SegmentedControl({"cartesian", "polar", "none"}, box())),
      m_numbersLabel(dialogRowLabel(box())), m_numbers(new SegmentedControl({"decimal", "pi"}, box())),
      m_pointLabels(new QCheckBox(box())), m_rangeLabel(dialogRowLabel(box())),
      m_apply(new QPushButton(box())), m_note(new QLabel(box())) {
    m_title->setObjectName(QStringLiteral("DialogTitle"));
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setWordWrap(true);
    m_apply->setObjectName(QStringLiteral("Primary"));

    auto* column = new QVBoxLayout(box());
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(12);
    column->addWidget(m_title);
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(16);
    choices->setVerticalSpacing(10);
    choices->addWidget(m_gridLabel, 0, 0);
    choices->addWidget(m_grid, 0, 1, Qt::AlignLeft);
    choices->addWidget(m_numbersLabel, 1, 0);
    choices->addWidget(m_numbers, 1, 1, Qt::AlignLeft);
    column->addLayout(choices);
    column->addWidget(m_pointLabels);
    column->addWidget(m_rangeLabel);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    for (int i = 0; i < 4; ++i) {
        m_fieldLabels[i] = new QLabel(box());
        m_fields[i] = new QLineEdit(box());
        m_fields[i]->setFixedWidth(110);
        m_fieldLabels[i]->setBuddy(m_fields[i]);
        // Two label and field pairs to a row: i = 3 gives row 1, col 2, so ymax has its label in
        // column 2 and its field in column 3.
        const int row = i / 2, col = (i % 2) * 2;
        fields->addWidget(m_fieldLabels[i], row, col);
        fields->addWidget(m_fields[i], row, col + 1);
        // textEdited fires for the person's edits but not for setText, so filling the fields from
        // setVisibleRange leaves m_typed alone.
        connect(m_fields[i], &QLineEdit::textEdited, this, [this] {
            m_typed = true;
            updateApply();
        });
        // click() does nothing on a disabled button, so Enter is ignored while the range is
        // invalid.
        connect(m_fields[i], &QLineEdit::returnPressed, m_apply, &QPushButton::click);
    }
    fields->setColumnStretch(4, 1);
    column->addLayout(fields);
    column->addWidget(m_apply, 0, Qt::AlignLeft);
    column->addWidget(m_note);
    box()->setFixedWidth(420);

    // Each handler edits one setting in a copy of m_figure, so the rest of the record is kept. The
    // ids compared here must match those given to the control in the constructor and in setFigure.
    connect(m_grid, &SegmentedControl::chosen, this, [this](const QString& v) {
        FigureRecord next = m_figure;
        next.grid = v == QLatin1String("polar")  ? graph::GridKind::Polar
                    : v == QLatin1String("none") ? graph::GridKind::None
                                                 : graph::GridKind::Cartesian;
        change(next);
    });
    connect(m_numbers, &SegmentedControl::chosen, this, [this](const QString& v) {
        FigureRecord next = m_figure;
        next.piTicks = v == QLatin1String("pi");
        change(next);
    });
    connect(m_pointLabels, &QCheckBox::toggled, this, [this](bool on) {
        FigureRecord next = m_figure;
        next.pointLabels = on;
        change(next);
    });
    connect(m_apply, &QPushButton::clicked, this, [this] {
        const auto range = typedRange();
        if (!range) return;
        // Cleared before the emit, so a setVisibleRange call made in response is not turned away.
        m_typed = false; // show the window as it came out
        emit rangeChosen(*range);
    });
    updateApply();
}

void GraphSettingsDialog::setTexts(const Catalogue& texts) {
    m_title->setText(q(texts.text("graphSettings")));
    m_gridLabel->setText(q(texts.text("gridLabel")));
    // Labels go by position, in the order of the ids passed to the constructor.
    m_grid->setLabels({q(texts.text("gridSquares")), q(texts.text("gridPolar")), q(texts.text("gridNone"))});
    m_grid->setGroupName(m_gridLabel->text());
    m_numbersLabel->setText(q(texts.text("xNumbers")));
    m_numbers->setLabels({q(texts.text("xDecimal")), q(texts.text("xPi"))});
    m_numbers->setGroupName(m_numbersLabel->text());
    m_pointLabels->setText(q(texts.text("pointCoords")));
    m_rangeLabel->setText(q(texts.text("rangeLabel")));
    for (int i = 0; i < 4; ++i) {
        m_fieldLabels[i]->setText(q(texts.sub("rangeField", kFieldKeys[i])));
        m_fields[i]->setAccessibleName(m_fieldLabels[i]->text());
    }
    m_apply->setText(q(texts.text("rangeApply")));
    m_note->setText(q(texts.text("rangeNote")));
    setAccessibleName(m_title->text());
}

void GraphSettingsDialog::setDark(bool dark) {
    setDimmedDark(dark);
    for (auto* choice : {m_grid, m_numbers})
        choice->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
    update();
}

void GraphSettingsDialog::setFigure(const FigureRecord& figure) {
    m_figure = figure;
    m_grid->setValue(figure.grid == graph::GridKind::Polar  ? QStringLiteral("polar")
                     : figure.grid == graph::GridKind::None ? QStringLiteral("none")
                                                            : QStringLiteral("cartesian"));
    m_numbers->setValue(figure.piTicks ? QStringLiteral("pi") : QStringLiteral("decimal"));
    // setChecked emits toggled when the state changes; the blocker keeps a loaded figure from
    // looking like a choice by the person.
    const QSignalBlocker quiet(m_pointLabels);
    m_pointLabels->setChecked(figure.pointLabels);
}

void GraphSettingsDialog::setVisibleRange(const graph::Range& range) {
    if (m_typed) return;
    const double values[4] = {range.xmin, range.xmax, range.ymin, range.ymax};
    for (int i = 0; i < 4; ++i) m_fields[i]->setText(rangeFieldText(values[i]));
    // setText does not trigger the textEdited handler, so Apply is updated here. The rounded text
    // is what counts: ends of 1000.01 and 1000.04 both read "1000" and leave Apply disabled.
    updateApply();
}

void GraphSettingsDialog::change(FigureRecord figure) {
    if (figure == m_figure) return;
    // Stored before the emit, so a listener that passes the same figure back through setFigure
    // finds the dialog already in step.
    m_figure = std::move(figure);
    emit figureChanged(m_figure);
}

// Gives a range only if all four fields parse and each maximum is strictly above its minimum; x
// from 2 to 2 is refused.
std::optional<graph::Range> GraphSettingsDialog::typedRange() const {
    std::optional<double> v[4];
    for (int i = 0; i < 4; ++i)
        if (!(v[i] = rangeFieldValue(m_fields[i]->text()))) return std::nullopt;
    if (!(*v[1] > *v[0]) || !(*v[3] > *v[2])) return std::nullopt;
    return graph::Range{*v[0], *v[1], *v[2], *v[3]};
}

void GraphSettingsDialog::updateApply() { m_apply->setEnabled(typedRange().has_value()); }

// Clearing m_typed does not refill the fields: text left from an earlier visit stays until the
// next setVisibleRange.
void GraphSettingsDialog::open() {
    m_typed = false;
    cover();
    if (auto* first = m_grid->button(m_grid->value())) first->setFocus(Qt::PopupFocusReason);
}

} // namespace app
