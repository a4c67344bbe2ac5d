// SliderRow: the range control works in whole ticks (one per step from the
// lower bound) so that a drag lands on values the person can read back in the
// line, and the handle is left alone while the person holds it.
#include "app/qt/side/slider_row.h"

#include "app/qt/common/drawn_icon.h"
#include "app/qt/common/icon_button.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Builds the row's controls once, then moves values round a loop: setInput writes a line's slider
// into the bounds, the range control and the fields, and what the person does goes out to the
// owner; the row takes on the result when setInput is next called. Writing to a control can look
// like input from the person, so m_writing marks handle moves made here and m_shown holds the
// number each field last had. The order of the Field enum runs through every four-entry array, so
// the arrays must change together.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// Numbers as the person would write them: at most six decimals, no trailing zeros.
QString numberText(double value) {
    // 0.30000000000000004 becomes 0.3 here, so binary noise never reaches the text.
    double rounded = std::round(value * 1e6) / 1e6;
    // A tiny negative such as -0.0000001 rounds to negative zero, which compares equal to 0;
    // assigning plain 0 keeps "-0" off the screen.
    if (rounded == 0) rounded = 0;
    return qs(shortestNumberText(rounded));
}

// A bound under the slider: a leading "-" is shown as the minus sign.
QString boundText(double value) {
    QString text = numberText(value);
    // Only the labels get the typographic minus; the fields keep the ASCII sign that numberText
    // gives.
    if (text.startsWith(QLatin1Char('-'))) text.replace(0, 1, QChar(0x2212));
    return text;
}

void setLabel(QWidget* w, const QString& label) {
    // setInput can run for each new value, so an unchanged name returns early and sets off no
    // accessibility or tooltip updates. The tooltip is not compared, so it must be changed only
    // together with the name.
    if (w->accessibleName() == label) return;
    w->setAccessibleName(label);
    w->setToolTip(label);
}

enum class Glyph { Play, Pause, Settings };

// Drawn rather than taken from a font so that they look the same on every
// platform and follow the palette in both themes.
QIcon glyphIcon(Glyph glyph, const QColor& ink) {
    return drawnIcon(16, 16, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        switch (glyph) {
        case Glyph::Play: {
            QPainterPath path;
            path.moveTo(4.5, 2.5);
            path.lineTo(13.5, 8);
            path.lineTo(4.5, 13.5);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case Glyph::Pause:
            p.drawRoundedRect(QRectF(4, 3, 3, 10), 1, 1);
            p.drawRoundedRect(QRectF(9, 3, 3, 10), 1, 1);
            break;
        case Glyph::Settings: {
            // Three tracks with knobs: the usual picture of adjustable ranges.
            const double knobs[] = {10.5, 5, 8.5};
            for (int i = 0; i < 3; ++i) {
                // The tracks lie at y = 3.5, 8 and 12.5; with a knob radius of 2 the drawing spans
                // 1.5 to 14.5 and stays inside the 16-unit square.
                const double y = 3.5 + i * 4.5;
                p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(2, y), QPointF(14, y));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF(knobs[i], y), 2, 2);
            }
            break;
        }
        }
    });
}

// Partial input the field lets the person keep typing through.
const QRegularExpression& partialNumber() {
    // Every part is optional, so an empty field, "-", "1." and "2e-" all match even though none of
    // them, except "1.", need parse as a number yet.
    static const QRegularExpression re(QStringLiteral("^[-+]?\\d*\\.?\\d*([eE][-+]?\\d*)?$"));
    return re;
}

} // namespace

// ---- number field -----------------------------------------------------------

SliderNumberBox::SliderNumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale::c()); // the same decimal point as the line's numbers
    // The box rounds what it stores to this many decimals, the same six that numberText keeps, so
    // the text and the stored value agree.
    setDecimals(6);
    setAccelerated(true);
    setKeyboardTracking(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Text still not acceptable when editing ends is dropped and the last good value returns,
    // instead of jumping to the nearest bound.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

QString SliderNumberBox::textFromValue(double value) const { return numberText(value); }

double SliderNumberBox::valueFromText(const QString& text) const {
    QString plain = text.trimmed();
    plain.replace(QChar(0x2212), QLatin1Char('-'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // Text that does not parse, or parses to infinity or NaN, leaves the current value in place.
    return ok && std::isfinite(value) ? value : this->value();
}

QValidator::State SliderNumberBox::validate(QString& text, int&) const {
    // One character replaces one character, so the text keeps its length and the cursor position
    // needs no adjusting.
    text.replace(QChar(0x2212), QLatin1Char('-'));
    const QString plain = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // A finite number outside the range is only Intermediate, so typing can go on: with the speed
    // range of 0 to 20, "25" may stand while the person types, but finishing there brings back the
    // previous value.
    if (ok && std::isfinite(value))
        return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    return partialNumber().match(plain).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void SliderNumberBox::fixup(QString& text) const { text.replace(QChar(0x2212), QLatin1Char('-')); }

QSize SliderNumberBox::sizeHint() const {
    QSize hint = QDoubleSpinBox::sizeHint();
    // The bounds of a billion with six decimals would otherwise ask for a very wide box; the 34 is
    // room beyond the sample text.
    const int compact =
        fontMetrics().horizontalAdvance(QStringLiteral("-0000.00")) + 34; // text-ok: a width sample
    hint.setWidth(std::min(hint.width(), compact));
    return hint;
}

QSize SliderNumberBox::minimumSizeHint() const {
    QSize hint = QDoubleSpinBox::minimumSizeHint();
    // The minimum must not exceed the compact hint, or the layout would widen the field again.
    hint.setWidth(std::min(hint.width(), sizeHint().width()));
    return hint;
}

// ---- row --------------------------------------------------------------------

SliderRow::SliderRow(RowOwner& owner, std::string id, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_id(std::move(id)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_play = makeIconButton(this, 28, 16);
    m_play->setCursor(Qt::PointingHandCursor);
    m_minLabel = new QLabel(this);
    m_maxLabel = new QLabel(this);
    for (QLabel* bound : {m_minLabel, m_maxLabel}) {
        bound->setForegroundRole(QPalette::PlaceholderText);
        QFont small = bound->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        bound->setFont(small);
    }
    m_minLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setTracking(true);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setMinimumWidth(80);
    m_settingsButton = makeIconButton(this, 28, 16);
    m_settingsButton->setCheckable(true);
    m_settingsButton->setCursor(Qt::PointingHandCursor);
    line->addWidget(m_play);
    line->addWidget(m_minLabel);
    line->addWidget(m_slider, 1);
    line->addWidget(m_maxLabel);
    line->addWidget(m_settingsButton);
    column->addLayout(line);

    m_panel = new QWidget(this);
    auto* grid = new QGridLayout(m_panel);
    grid->setContentsMargins(34, 0, 0, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* label = new QLabel(m_panel);
        auto* box = new SliderNumberBox(m_panel);
        label->setBuddy(box);
        // Two label and box pairs per grid row: i = 2 (Step) gives row 1, columns 0 and 1, and i =
        // 3 (Speed) gives row 1, columns 2 and 3.
        const int row = static_cast<int>(i / 2);
        const int col = static_cast<int>(i % 2) * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
        m_fieldLabels[i] = label;
        m_fields[i] = box;
        const auto which = static_cast<Field>(i);
        // editingFinished comes on Return and on loss of focus, so a half-typed number is not sent
        // to the owner.
        connect(box, &QAbstractSpinBox::editingFinished, this, [this, which] { fieldDone(which); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    field(Field::Min)->setRange(-1e9, 1e9);
    field(Field::Max)->setRange(-1e9, 1e9);
    field(Field::Step)->setRange(0, 1e9);
    field(Field::Step)->setSingleStep(0.1);
    field(Field::Speed)->setRange(0, 20);
    field(Field::Speed)->setSingleStep(0.25);
    m_reset = new QPushButton(m_panel);
    // Inside a dialog an auto-default button could be pressed by Return, which here should only
    // finish the field being edited.
    m_reset->setAutoDefault(false);
    grid->addWidget(m_reset, 2, 3, Qt::AlignRight);
    m_panel->hide();
    column->addWidget(m_panel);

    connect(m_play, &QToolButton::clicked, this, [this] {
        // m_playing is not flipped here; the button changes when setInput reports the new state.
        const bool play = !m_playing;
        m_owner.rowPlay(m_id, play);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int tick) { slid(tick); });
    // After a drag the handle goes where the line's value is, in case the
    // value could not be set.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { showRange(); });
    connect(m_settingsButton, &QToolButton::toggled, this, [this](bool open) { setSettingsOpen(open); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // Closing comes first because hiding a focused field finishes its edit and may send
        // settings; the reset sent afterwards then has the last word.
        setSettingsOpen(false);
        m_owner.rowSliderSettings(m_id, std::nullopt);
    });
    // setInput repaints the icons only when the playing state changes, so the first drawing has to
    // happen here.
    paintIcons();
}

// Asks for the panel's own hidden flag, so an open panel counts as open even while the row or its
// window is not on screen.
bool SliderRow::settingsOpen() const { return !m_panel->isHidden(); }

void SliderRow::setInput(const RowInput& input) {
    if (!input.slider) {
        setVisible(false);
        return;
    }
    // Without a parent, showing the row would open it as a window of its own.
    if (isHidden() && parentWidget()) setVisible(true);
    // Must be compared before m_playing is overwritten below; paintIcons then runs only after the
    // name, state and texts it reads are in place.
    const bool iconChange = m_playing != input.playing;
    m_name = input.slider->name;
    m_value = input.slider->value;
    m_choice = input.line.slider.value_or(SliderSettings{});
    m_range = graph::effectiveRange(
        *input.slider, graph::SliderChoice{m_choice.min, m_choice.max, m_choice.step, m_choice.speed});
    m_playing = input.playing;
    m_texts = input.texts;
    if (iconChange) paintIcons();

    m_minLabel->setText(boundText(m_range.min));
    m_maxLabel->setText(boundText(m_range.max));
    showRange();

    const double shown[] = {m_range.min, m_range.max, m_range.step, m_range.speed};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        SliderNumberBox* box = m_fields[i];
        if (box->hasFocus()) continue; // the person is typing there
        const QSignalBlocker quiet(box);
        box->setValue(shown[i]);
        // Read back rather than copied from shown: a step of 1/3 is stored by the box as 0.333333,
        // and comparing that with the unrounded number would make fieldDone take an untouched
        // field for an edit.
        m_shown[i] = box->value();
    }

    if (!m_texts) return;
    const TextArgs name{{"name", m_name}};
    setLabel(m_play, qs(m_texts->fill(m_playing ? "pause" : "play", name)));
    setLabel(m_slider, qs(m_texts->fill("slider", name)));
    setLabel(m_settingsButton, qs(m_texts->fill("sliderSettings", name)));
    const char* keys[] = {"sliderMin", "sliderMax", "sliderStep", "sliderSpeed"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = qs(m_texts->text(keys[i]));
        if (m_fieldLabels[i]->text() != text) m_fieldLabels[i]->setText(text);
        setLabel(m_fields[i], text);
    }
    const QString reset = qs(m_texts->text("sliderReset"));
    if (m_reset->text() != reset) m_reset->setText(reset);
}

void SliderRow::showRange() {
    // Never move the handle under the person's pointer.
    if (m_slider->isSliderDown()) return;
    // Both setRange, which clamps the current position, and setValue can emit valueChanged; the
    // flag makes slid ignore those.
    m_writing = true;
    const int ticks = graph::sliderTicks(m_range);
    if (m_slider->maximum() != ticks) m_slider->setRange(0, ticks);
    // 40 ticks give a page of 4; fewer than 10 would give 0, so the page is held at 1 or more.
    m_slider->setPageStep(std::max(1, ticks / 10));
    m_slider->setValue(graph::sliderTickOf(m_range, m_value));
    m_writing = false;
}

void SliderRow::slid(int tick) {
    if (m_writing) return;
    // Value and name are taken before the owner is called, because rowPlay may come back through
    // setInput and change m_range and m_name.
    const double value = graph::sliderTickValue(m_range, tick);
    const std::string id = m_id;
    const std::string name = m_name;
    // A move by the person ends playback before the new value is sent, so the two do not compete
    // for the line. Keyboard steps arrive here too.
    if (m_playing) {
        m_playing = false; // once per drag, even if the owner redraws later
        paintIcons();
        m_owner.rowPlay(id, false);
    }
    m_owner.rowSlide(id, name, value);
}

// The fields are destroyed by QWidget's destructor, after this row's own
// members; one that has focus then loses it and finishes editing. Nothing it
// finishes then may reach the row or its owner.
SliderRow::~SliderRow() {
    // The editingFinished lambda has this row as its context object, so naming the row as receiver
    // removes that connection.
    for (SliderNumberBox* box : m_fields)
        if (box) box->disconnect(this);
}

void SliderRow::fieldDone(Field which) {
    SliderNumberBox* box = field(which);
    const double value = box->value();
    if (!std::isfinite(value)) return;
    double& shown = m_shown[static_cast<std::size_t>(which)];
    // Return followed by loss of focus finishes the same edit twice; the first pass stores the
    // value in m_shown and the second stops here.
    if (value == shown) return; // left or entered without a change
    shown = value;
    // Starts from the stored choice, not from the effective range on display, so changing Min does
    // not also fix the other three at their present numbers.
    SliderSettings next = m_choice;
    switch (which) {
    case Field::Min: next.min = value; break;
    case Field::Max: next.max = value; break;
    case Field::Step: next.step = value; break;
    case Field::Speed: next.speed = value; break;
    }
    m_owner.rowSliderSettings(m_id, next);
}

void SliderRow::setSettingsOpen(bool open) {
    // When the button itself was toggled the states already match. They differ when Reset closes
    // the panel, and the blocker then keeps toggled from calling this method again.
    if (m_settingsButton->isChecked() != open) {
        const QSignalBlocker quiet(m_settingsButton);
        m_settingsButton->setChecked(open);
    }
    m_panel->setVisible(open);
    updateGeometry();
}

void SliderRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The ink colour is drawn into the icons, so they do not follow a new palette by themselves.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintIcons();
}

void SliderRow::paintIcons() {
    const QColor ink = palette().color(QPalette::ButtonText);
    m_play->setIcon(glyphIcon(m_playing ? Glyph::Pause : Glyph::Play, ink));
    m_settingsButton->setIcon(glyphIcon(Glyph::Settings, ink));
    // slid changes the state without going through setInput, so the button's spoken name has to be
    // renewed along with its picture.
    if (m_texts) setLabel(m_play, qs(m_texts->fill(m_playing ? "pause" : "play", {{"name", m_name}})));
}

} // namespace app
