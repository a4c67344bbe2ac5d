// StyleMenu: the menu keeps its own copy of the look so that a burst of
// changes builds on the last one even before the list has redrawn the row.
// The colour dialog is run with the menu hidden, since a press inside a modal
// dialog would otherwise close (and delete) the popup under it.
#include "app/qt/side/style_menu.h"

#include "app/list/style_edit.h"
#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kChipGap = 6;
// A QSlider holds whole numbers only, so a thickness is stored as its width times this: 2.5 px is
// position 5, and dividing by 2.0 turns it back.
constexpr int kSliderSteps = 2; // half pixels per pixel of thickness

std::optional<Dash> dashOfValue(const QString& value) { return dashFromText(value.toStdString()); }

// A line with no look of its own, or a look with no dash set, reads as solid. The text goes to the
// segmented control, whose values build() lists.
QString dashValue(const std::optional<Look>& look) {
    const Dash dash = look && look->dash ? *look->dash : Dash::Solid;
    return QString::fromLatin1(dashText(dash).data(), static_cast<int>(dashText(dash).size()));
}

// Three significant digits without trailing zeros: 2.5 gives "2.5 px" and 3 gives "3 px".
QString widthText(double width) {
    return QStringLiteral("%1 px").arg(
        QString::number(width, 'g', 3)); // text-ok: a unit, the same in every language
}

QString percentText(int percent) {
    return QStringLiteral("%1%").arg(percent); // text-ok: a number with its percent sign
}

// The row has no parent yet. The caller must add it to a layout or set it on a widget, which then
// takes ownership.
QHBoxLayout* flatRow(int spacing) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

// Tab can give a chip the focus but a mouse press cannot, so clicking one does not bring up the
// focus ring.
ColourChip::ColourChip(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void ColourChip::setColour(const QColor& colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    update();
}

void ColourChip::setRing(const QColor& ring, const QColor& focus) {
    m_ring = ring;
    m_focus = focus;
    update();
}

// The focus ring wins over the checked ring when both apply, and the disc shrinks to leave a gap
// inside it. In a 28 px chip the disc is 20 px across when plain (4 to 24) and 16 px when ringed
// (6 to 22).
void ColourChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hasFocus() || isChecked()) {
        p.setPen(QPen(hasFocus() ? m_focus : m_ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    const double inset = isChecked() || hasFocus() ? 5 : 3;
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
}

// Create the menu with new, because closing it deletes it. The owner is held by reference and must
// outlive the menu.
StyleMenu::StyleMenu(const RowInput& input, RowOwner& owner, std::string id, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_owner(owner), m_id(std::move(id)) {
    setObjectName(QStringLiteral("StyleMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Rounded by a mask, not by a translucent window: without a compositor
    // the corners of a translucent popup show black.
    build();
    // Comes after build() because it fills the widgets made there.
    setInput(input);
}

QLabel* StyleMenu::sectionLabel() {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("MenuSection"));
    return label;
}

// Makes each widget once, without texts or values; setInput() supplies those. The handlers work
// out a new look from m_look and pass it through change() or applyHex(), so none of them writes
// m_look itself.
void StyleMenu::build() {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 12, 14, 14);
    m_column->setSpacing(8);
    // The window follows the layout's size hint, so it shrinks when updateParts() hides a section.
    m_column->setSizeConstraint(QLayout::SetFixedSize);

    m_show = new QCheckBox(this);
    m_show->setObjectName(QStringLiteral("StyleShow"));
    m_column->addWidget(m_show);
    // toggled also fires when code calls setChecked(), which is why updateParts() blocks the box's
    // signals while it sets it.
    connect(m_show, &QCheckBox::toggled, this, [this](bool on) { change(withShown(m_look, on)); });

    m_coloursLabel = sectionLabel();
    m_column->addSpacing(2);
    m_column->addWidget(m_coloursLabel);
    auto* chips = flatRow(kChipGap);
    // setInput() and setTexts() walk the whole of m_chips without a null check, so kPaletteChips
    // has to equal the array's size of 8.
    for (int i = 0; i < kPaletteChips; ++i) {
        auto* chip = new ColourChip(this);
        m_chips[static_cast<std::size_t>(i)] = chip;
        chips->addWidget(chip);
        // clicked, unlike toggled, does not fire on setChecked(), so updateParts() can set the
        // chips without blocking their signals.
        connect(chip, &ColourChip::clicked, this, [this, i] { change(withPaletteChip(m_look, i, m_slot)); });
    }
    chips->addStretch(1);
    m_column->addLayout(chips);

    m_anyLabel = sectionLabel();
    m_column->addWidget(m_anyLabel);
    auto* any = flatRow(8);
    m_picker = new ColourChip(this);
    m_picker->setObjectName(QStringLiteral("StylePicker"));
    // The picker opens a dialog and is not a choice among others, so a click must not leave it
    // checked with a ring.
    m_picker->setCheckable(false);
    m_picker->setFixedSize(32, 32);
    connect(m_picker, &ColourChip::clicked, this, [this] { pickColour(); });
    m_hex = new QLineEdit(this);
    m_hex->setObjectName(QStringLiteral("StyleHex"));
    m_hex->setMaxLength(7);
    m_hex->setPlaceholderText(
        QString::fromLatin1(kDefaultPickerColour)); // text-ok: a colour code, the same in every language
    m_hex->setFixedWidth(110);
    // Fires on Enter and also when the field loses focus. Text that does not parse as a colour
    // changes nothing.
    connect(m_hex, &QLineEdit::editingFinished, this, [this] {
        if (const auto hex = hexColourFrom(m_hex->text().trimmed().toStdString())) applyHex(*hex);
    });
    any->addWidget(m_picker);
    any->addWidget(m_hex);
    any->addStretch(1);
    m_column->addLayout(any);

    m_recentLabel = sectionLabel();
    m_column->addWidget(m_recentLabel);
    m_recentRow = new QWidget(this);
    auto* recent = flatRow(kChipGap);
    m_recentRow->setLayout(recent);
    for (std::size_t i = 0; i < m_recentChips.size(); ++i) {
        auto* chip = new ColourChip(m_recentRow);
        m_recentChips[i] = chip;
        recent->addWidget(chip);
        // There is a chip for each of the eight places, but m_recent may be shorter, so the index
        // is checked again at the click.
        connect(chip, &ColourChip::clicked, this, [this, i] {
            if (i < m_recent.size()) applyHex(m_recent[i]);
        });
    }
    recent->addStretch(1);
    m_column->addWidget(m_recentRow);

    m_exact = new QCheckBox(this);
    m_exact->setObjectName(QStringLiteral("StyleExact"));
    m_column->addWidget(m_exact);
    connect(m_exact, &QCheckBox::toggled, this, [this](bool on) { change(withExact(m_look, on)); });

    // Dash and thickness: only for lines that draw more than a point.
    m_lineBox = new QWidget(this);
    auto* line = new QVBoxLayout(m_lineBox);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(8);
    m_lineLabel = sectionLabel();
    m_lineLabel->setParent(m_lineBox);
    line->addWidget(m_lineLabel);
    // The order of these values must match the order of the labels given in setTexts(), or a
    // segment would show one dash and set another.
    m_dash = new SegmentedControl(
        {QStringLiteral("solid"), QStringLiteral("dashed"), QStringLiteral("dotted")}, m_lineBox);
    m_dash->setAnimated(false);
    line->addWidget(m_dash, 0, Qt::AlignLeft);
    connect(m_dash, &SegmentedControl::chosen, this, [this](const QString& value) {
        if (const auto dash = dashOfValue(value)) change(withDash(m_look, *dash));
    });
    auto* thicknessRow = flatRow(8);
    m_thicknessLabel = new QLabel(m_lineBox);
    m_thicknessValue = new QLabel(m_lineBox);
    m_thicknessValue->setObjectName(QStringLiteral("MenuValue"));
    thicknessRow->addWidget(m_thicknessLabel);
    thicknessRow->addStretch(1);
    thicknessRow->addWidget(m_thicknessValue);
    line->addLayout(thicknessRow);
    m_thickness = new QSlider(Qt::Horizontal, m_lineBox);
    m_thickness->setObjectName(QStringLiteral("StyleThickness"));
    m_thickness->setRange(static_cast<int>(kMinMenuWidth * kSliderSteps),
                          static_cast<int>(kMaxMenuWidth * kSliderSteps));
    m_thickness->setPageStep(2);
    line->addWidget(m_thickness);
    m_column->addWidget(m_lineBox);
    // While the handle is dragged only the number follows it; the look is
    // set once on release, so one drag is one undo step.
    auto applyWidth = [this] { change(withWidth(m_look, m_thickness->value() / double(kSliderSteps))); };
    // Arrow keys and page steps move the slider with the handle up, so they apply at once.
    // Position 5 shows as "2.5 px".
    connect(m_thickness, &QSlider::valueChanged, this, [this, applyWidth](int v) {
        m_thicknessValue->setText(widthText(v / double(kSliderSteps)));
        if (!m_thickness->isSliderDown()) applyWidth();
    });
    connect(m_thickness, &QSlider::sliderReleased, this, applyWidth);

    m_fillBox = new QWidget(this);
    auto* fill = new QVBoxLayout(m_fillBox);
    fill->setContentsMargins(0, 2, 0, 0);
    fill->setSpacing(8);
    auto* fillRow = flatRow(8);
    m_fillLabel = sectionLabel();
    m_fillLabel->setParent(m_fillBox);
    m_fillValue = new QLabel(m_fillBox);
    m_fillValue->setObjectName(QStringLiteral("MenuValue"));
    fillRow->addWidget(m_fillLabel);
    fillRow->addStretch(1);
    fillRow->addWidget(m_fillValue);
    fill->addLayout(fillRow);
    m_fill = new QSlider(Qt::Horizontal, m_fillBox);
    m_fill->setObjectName(QStringLiteral("StyleFill"));
    // Positions count steps of kFillStepPercent, so position times step is the percentage. The
    // step should divide 100 evenly for the last position to mean 100%.
    m_fill->setRange(0, 100 / kFillStepPercent);
    m_fill->setPageStep(5);
    fill->addWidget(m_fill);
    m_column->addWidget(m_fillBox);
    auto applyFill = [this] { change(withFill(m_look, m_fill->value() * kFillStepPercent)); };
    connect(m_fill, &QSlider::valueChanged, this, [this, applyFill](int v) {
        m_fillValue->setText(percentText(v * kFillStepPercent));
        if (!m_fill->isSliderDown()) applyFill();
    });
    connect(m_fill, &QSlider::sliderReleased, this, applyFill);

    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("Outline"));
    m_column->addSpacing(2);
    m_column->addWidget(m_reset, 0, Qt::AlignLeft);
    connect(m_reset, &QPushButton::clicked, this, [this] { change(resetStyle(m_look)); });
}

// Takes over the row's state without telling the owner, so a change coming from the row is not
// sent back to it. The state is copied first because the styling, setTexts() and updateParts() all
// read the members.
void StyleMenu::setInput(const RowInput& input) {
    m_look = input.line.look;
    m_slot = input.slot;
    m_drawsPoint = input.drawsPoint;
    m_fillable = input.fillable;
    m_lineNumber = input.index + 1;
    // Must be worked out before the next two lines overwrite what it compares. m_texts is null
    // only before the first call, which forces the first styling even when the input is light and
    // m_dark already false.
    const bool themeChanged = input.dark != m_dark || !m_texts;
    m_dark = input.dark;
    // Not null from here on, which setTexts() and pickColour() rely on. The catalogue is not owned
    // and must outlive the menu.
    m_texts = input.texts ? input.texts : &catalogue(CatalogueId::Main, Language::En);
    m_recent = m_owner.recentColours();
    if (themeChanged) {
        // name() writes only red, green and blue, so a translucent colour is spelt out with its
        // alpha: black at alpha 128 becomes "rgba(0, 0, 0, 128)".
        auto t = [this](Token token) {
            const QColor c = tokenQColor(token, m_dark);
            return c.alpha() == 255 ? c.name()
                                    : QStringLiteral("rgba(%1, %2, %3, %4)") // text-ok: a style rule
                                          .arg(c.red())
                                          .arg(c.green())
                                          .arg(c.blue())
                                          .arg(c.alpha());
        };
        setStyleSheet(
            QStringLiteral(R"(
#StyleMenu QLabel { color: %1; font-size: 13px; }
#StyleMenu QLabel#MenuSection { color: %2; font-size: 12px; font-weight: 600; }
#StyleMenu QLabel#MenuValue { color: %2; font-size: 12px; }
#StyleMenu QCheckBox { font-size: 13px; }
#StyleMenu QSlider::groove:horizontal { height: 4px; background: %3; border-radius: 2px; }
#StyleMenu QSlider::sub-page:horizontal { background: %4; border-radius: 2px; }
#StyleMenu QSlider::handle:horizontal { background: %4; width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; }
#StyleMenu QSlider::handle:horizontal:focus { border: 2px solid %5; width: 10px; height: 10px; }
)")
                .arg(t(Token::Ink), t(Token::Muted), t(Token::Rule), t(Token::Accent), t(Token::Focus)));
        m_dash->setHighlight(tokenQColor(Token::Paper, m_dark), tokenQColor(Token::Rule, m_dark));
        const QColor ring = tokenQColor(Token::Ink, m_dark), focus = tokenQColor(Token::Focus, m_dark);
        for (std::size_t i = 0; i < m_chips.size(); ++i) {
            // Chip 0 takes Curve1 and chip 7 the token seven places after it, so these eight
            // tokens must stay consecutive and in order in the enum.
            m_chips[i]->setColour(
                tokenQColor(static_cast<Token>(static_cast<int>(Token::Curve1) + int(i)), m_dark));
            m_chips[i]->setRing(ring, focus);
        }
        for (ColourChip* chip : m_recentChips) chip->setRing(ring, focus);
        m_picker->setRing(ring, focus);
    }
    setTexts();
    updateParts();
}

// Runs on every setInput(), so a new catalogue or line number shows even when the theme stays the
// same.
void StyleMenu::setTexts() {
    const Catalogue& t = *m_texts;
    auto menu = [&t](const char* key) { return q(t.sub("styleMenu", key)); };
    setAccessibleName(q(t.fill("styleLine", {{"n", std::to_string(m_lineNumber)}})));
    m_show->setText(menu("show"));
    m_coloursLabel->setText(menu("colours"));
    // Chips are numbered from 1 for the reader: the chip at index 0 is named with "1".
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const QString name = q(t.fillSub("styleMenu", "colour", {{"n", std::to_string(i + 1)}}));
        m_chips[i]->setAccessibleName(name);
        m_chips[i]->setToolTip(name);
    }
    m_anyLabel->setText(menu("anyColour"));
    m_picker->setAccessibleName(menu("pick"));
    m_picker->setToolTip(menu("pick"));
    m_hex->setAccessibleName(menu("hex"));
    m_recentLabel->setText(menu("recent"));
    m_exact->setText(menu("exact"));
    m_lineLabel->setText(menu("line"));
    m_dash->setLabels({menu("solid"), menu("dashed"), menu("dotted")});
    m_dash->setGroupName(menu("line"));
    m_thicknessLabel->setText(menu("thickness"));
    m_thickness->setAccessibleName(menu("thickness"));
    m_fillLabel->setText(menu("fill"));
    m_fill->setAccessibleName(menu("fill"));
    m_reset->setText(menu("reset"));
}

// The one place where the menu's own controls set the look. An equal look is not passed on, so
// pressing something that changes nothing does not call the owner. An empty value means the line
// has no look of its own.
void StyleMenu::change(std::optional<Look> next) {
    if (next != m_look) {
        m_look = std::move(next);
        m_owner.rowSetLook(m_id, m_look);
    }
    updateParts(); // a chip toggles itself on click; put it back either way
}

// Shared by the hex field, the recent chips and the colour dialog. The colour is remembered even
// if the look already had it.
void StyleMenu::applyHex(const std::string& hex) {
    const std::optional<std::string> colour = hexColourFrom(hex);
    if (!colour) return;
    change(withCustomColour(m_look, *colour));
    m_owner.rememberColour(*colour);
    // Read back after rememberColour(), and followed by a second updateParts(), because the one
    // inside change() still showed the old list.
    m_recent = m_owner.recentColours();
    updateParts();
}

void StyleMenu::pickColour() {
    const QColor initial(q(customColour(m_look).value_or(kDefaultPickerColour)));
    const QPoint where = pos();
    // getColor() runs its own event loop, in which the menu can be deleted. The pointer then turns
    // null, and no member may be touched before it has been checked.
    QPointer<StyleMenu> self(this);
    // Hiding does not trigger WA_DeleteOnClose; close() would.
    hide();
    const QColor chosen =
        QColorDialog::getColor(initial, parentWidget(), q(m_texts->sub("styleMenu", "pick")));
    if (!self) return;
    // A cancelled dialog returns an invalid colour: the look stays as it was and the menu just
    // comes back where it stood.
    if (chosen.isValid()) applyHex(chosen.name(QColor::HexRgb).toStdString());
    move(where);
    show();
    m_picker->setFocus(Qt::PopupFocusReason);
}

// Brings all the controls in line with m_look and never calls the owner. A line without a look
// shows the values of a default Look.
void StyleMenu::updateParts() {
    const Look look = m_look.value_or(Look{});
    const std::optional<std::string> custom = customColour(m_look);
    const std::optional<int> pressed = pressedChip(m_look, m_slot);
    {
        // Without the blocker, setChecked() would emit toggled and run change() from inside the
        // update. The block ends with the scope, so the user's own clicks are heard again.
        const QSignalBlocker quiet(m_show);
        m_show->setChecked(!look.hidden);
    }
    // When no palette colour is in use, pressed is empty and equals no index, so all the chips are
    // unchecked.
    for (std::size_t i = 0; i < m_chips.size(); ++i) m_chips[i]->setChecked(pressed == static_cast<int>(i));

    m_picker->setColour(QColor(q(custom.value_or(kDefaultPickerColour))));
    // Text being typed is left alone while the field has focus. Without a custom colour the field
    // is emptied and shows its placeholder.
    if (!m_hex->hasFocus()) m_hex->setText(custom ? q(*custom) : QString());

    const bool anyRecent = !m_recent.empty();
    m_recentLabel->setVisible(anyRecent);
    m_recentRow->setVisible(anyRecent);
    // With three recent colours the first three chips are shown and filled, and the other five
    // hidden.
    for (std::size_t i = 0; i < m_recentChips.size(); ++i) {
        ColourChip* chip = m_recentChips[i];
        const bool shown = i < m_recent.size();
        chip->setVisible(shown);
        if (!shown) continue;
        chip->setColour(QColor(q(m_recent[i])));
        chip->setChecked(custom == m_recent[i]);
        chip->setAccessibleName(q(m_recent[i]));
        chip->setToolTip(q(m_recent[i]));
    }

    // The exact option is offered only while the line has a custom colour.
    m_exact->setVisible(custom.has_value());
    {
        const QSignalBlocker quiet(m_exact);
        m_exact->setChecked(look.exact);
    }

    m_lineBox->setVisible(!m_drawsPoint);
    m_dash->setValue(dashValue(m_look));
    const double width = shownWidth(m_look);
    {
        const QSignalBlocker quiet(m_thickness);
        // Rounds to the nearest half pixel: a width of 1.3 gives 2.6 and lands on position 3.
        m_thickness->setValue(static_cast<int>(std::lround(width * kSliderSteps)));
    }
    // The handler that normally writes this number was blocked above. It shows the width itself,
    // not the rounded slider position.
    m_thicknessValue->setText(widthText(width));

    m_fillBox->setVisible(m_fillable);
    const int percent = shownFillPercent(m_look);
    {
        const QSignalBlocker quiet(m_fill);
        // Whole-number division: a percentage between two steps puts the handle on the lower one,
        // while the label below keeps the real figure.
        m_fill->setValue(percent / kFillStepPercent);
    }
    m_fillValue->setText(percentText(percent));
    adjustSize();
}

void StyleMenu::popupBelow(QWidget* anchor) {
    // The flags are passed on because setParent() with a parent alone would clear Qt::Popup and
    // embed the menu in the window.
    if (!parentWidget() && anchor) setParent(anchor->window(), windowFlags());
    // Height and width are used below to place the menu, so they must be final first.
    adjustSize();
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 4)) : QCursor::pos();
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // Say the room ends at 1079, the anchor is 28 high with its top at 1000, and the menu is
        // 400 high. Below it would start at 1032 and end at 1432, so it opens at 1000 - 400 - 4 =
        // 596.
        if (at.y() + height() > room.bottom() && anchor) {
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4); // no room below: open upwards
        }
        // std::clamp needs its lower bound not to exceed the upper. For a menu wider than the
        // screen, the inner max makes both equal and pins it to the left edge; the next line does
        // the same for the top.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    m_show->setFocus(Qt::PopupFocusReason);
}

void StyleMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The mask is tied to one size, and sections come and go, so it is cut anew on each resize. A
// stale mask would clip a menu that has grown.
void StyleMenu::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kMenuRadius, kMenuRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void StyleMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokenQColor(Token::Rule, m_dark), 1));
    p.setBrush(tokenQColor(Token::Paper, m_dark));
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the mask,
    // which uses the same radius.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius, kMenuRadius);
}

} // namespace app
