// KeypadWidget: the tab row, one page of key buttons per tab and the editing
// row, painted from the palette. Key buttons never take the focus, so the
// field being typed into keeps it.
#include "input/qt/keypad_widget.h"

#include "input/qt/math_field.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/formula_painter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace input {

namespace {

// Builds the on-screen keypad from the key descriptions in keypadKeys() and editingKeys(): one
// button per key, whose click emits keyPressed with that key's action. The buttons know no field;
// the owner hands the action to applyKeyAction, which turns it into calls on a MathField. Clicks
// on a tab, the arrow keys caught by eventFilter and outside callers all change tabs through
// setTab. Words arrive through setTexts and are spread over the buttons by applyTexts, which also
// runs once without them. The widget keeps pointers to the key descriptions, so those must outlive
// it.
constexpr int kColumns = 6;
constexpr int kRows = 6; // the longest tab; shorter ones keep the same key size
constexpr int kKeyHeight = 30;
// Used both for the grid's row minimum and for the smallest height of the whole strip; the two
// must agree or the keys would be squeezed below it.
constexpr int kMinKeyHeight = 24;
constexpr int kTabHeight = 28;
constexpr int kSpacing = 3;
constexpr int kMargin = 4;

// The strip's height for keys of the given height.
int heightFor(int keyHeight) {
    // Margins, tab row, six key rows with five gaps between them, and the editing row, which keeps
    // kKeyHeight whatever the argument. For 30 this gives 8 + 28 + 3 + 180 + 15 + 3 + 30 + 2 =
    // 269, for 24 it gives 233.
    return 2 * kMargin + kTabHeight + kSpacing + kRows * keyHeight + (kRows - 1) * kSpacing + kSpacing +
           kKeyHeight + 2;
}

// Linear mix per channel: amount 0 gives `under`, 1 gives `over`. The added 0.5 rounds, as the
// cast alone would cut off: 255 towards 0 at 0.12 is 224.4 and becomes 224. Alpha is not mixed;
// the result is opaque.
QColor blend(const QColor& under, const QColor& over, double amount) {
    auto mix = [amount](int a, int b) { return static_cast<int>(a * (1 - amount) + b * amount + 0.5); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

// The largest font up to `preferred` pixels (down to `smallest`) in which
// the label fits the width: long function names shrink rather than clip.
QFont fittingFont(QFont font, const QString& text, int width, int preferred, int smallest) {
    // Tries one pixel size after another downwards. If even the smallest is too wide, the loop
    // ends with that size set and the font is returned anyway.
    for (int px = preferred; px >= smallest; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    }
    return font;
}

// A key of the keypad: a rounded box tinted by its kind.
class KeyButton : public QAbstractButton {
public:
    // Copies the kind and typesets a TeX label once, so that painting only has to scale the
    // finished box.
    KeyButton(const KeypadKey& key, QWidget* parent) : QAbstractButton(parent), m_kind(key.kind) {
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads
        // underMouse() and would otherwise show a stale tint.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setText(QString::fromStdString(key.label));
        if (!key.labelTex.empty()) m_tex = typeset::typesetTex(key.labelTex);
    }
    QSize sizeHint() const override { return {56, kKeyHeight}; }
    // Six keys of 36 with five gaps of 3 and the two margins need 239 pixels, which fits the
    // widget's minimum width of 300.
    QSize minimumSizeHint() const override { return {36, kMinKeyHeight}; }

protected:
    // Colours are read from the palette at every paint, so a theme change needs no extra step
    // here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const QColor paper = pal.color(QPalette::Base), ink = pal.color(QPalette::Text);
        const QColor accent = pal.color(QPalette::Highlight);
        QColor fill = paper, labelColour = ink, edge = pal.color(QPalette::Mid);
        if (m_kind == "fn" || m_kind == "op") {
            fill = blend(paper, accent, m_kind == "fn" ? 0.12 : 0.07);
        } else if (m_kind == "edit") {
            fill = pal.color(QPalette::Midlight);
        } else if (m_kind == "enter") {
            fill = accent;
            labelColour = pal.color(QPalette::HighlightedText);
            edge = accent;
        }
        // Pressed outranks hovered. Blending towards the text colour darkens a key on a light
        // palette and lightens it on a dark one.
        if (isDown()) fill = blend(fill, ink, 0.16);
        else if (underMouse()) fill = blend(fill, ink, 0.06);
        if (!isEnabled()) labelColour = pal.color(QPalette::Disabled, QPalette::Text);

        // Half a pixel inwards puts the one-pixel outline on pixel centres, so it is not smeared
        // over two rows.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, 6, 6);

        QFont f = font();
        if (m_kind == "enter") f.setWeight(QFont::DemiBold);
        // Single signs and digits large, words and combined labels smaller.
        const int preferred = text().length() > 1 ? 14 : 17;
        // The box is measured in ems. A key 30 high leaves 24 pixels, so a label 1.6 ems tall is
        // drawn at 15 pixels per em, and a lower one stops at 17. The floor of 0.5 keeps an empty
        // box from dividing by zero.
        if (m_tex) {
            // Typeset, so the n of xⁿ and ⁿ√ is a letter, not a dot.
            const double px = std::min(17.0, (height() - 6) / std::max(0.5, m_tex->height + m_tex->depth));
            const double w = m_tex->width * px, h = (m_tex->height + m_tex->depth) * px;
            // paintFormula takes a point on the baseline, so the box height is added to the
            // centred top edge.
            const QPointF origin((width() - w) / 2, (height() - h) / 2 + m_tex->height * px);
            typeset::paintFormula(p, *m_tex, origin, px, labelColour);
            return;
        }
        p.setFont(fittingFont(f, text(), width() - 8, preferred, 9));
        p.setPen(labelColour);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::string m_kind;
    std::optional<typeset::MathBox> m_tex; // a label drawn as TeX
};

// A tab of the tab row: checkable, reached by Tab, but a click leaves the
// focus in the field.
class TabButton : public QAbstractButton {
public:
    TabButton(KeypadTab tab, QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(QString::fromUtf8(keypadTabLabel(tab)));
    }
    QSize sizeHint() const override { return {64, kTabHeight}; }
    QSize minimumSizeHint() const override { return {40, kTabHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const QColor accent = pal.color(QPalette::Highlight);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Stays transparent for a plain tab, so the strip's own ground shows through. A checked
        // tab keeps its tint under the pointer.
        QColor fill = Qt::transparent;
        if (isChecked()) fill = blend(pal.color(QPalette::Base), accent, 0.14);
        else if (underMouse() || isDown()) fill = pal.color(QPalette::Midlight);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 6, 6);
        // The ring is drawn over the fill and a little further in, so that its two-pixel pen stays
        // inside the widget.
        if (hasFocus()) {
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(isChecked() ? accent : pal.color(QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

KeypadWidget::KeypadWidget(QWidget* parent) : QWidget(parent) {
    // Runs once per process, however many keypads exist. The registration lets both types travel
    // through queued connections and QVariant.
    static const int registered = [] {
        qRegisterMetaType<input::KeyAction>();
        qRegisterMetaType<input::KeypadTab>();
        return 0;
    }();
    (void)registered;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(2);
    auto* group = new QButtonGroup(this);
    // setTab only checks the new button and relies on the exclusive group to uncheck the old one.
    group->setExclusive(true);
    for (KeypadTab tab : kKeypadTabs) {
        auto* button = new TabButton(tab, this);
        button->setChecked(tab == m_tab);
        // Lets eventFilter see the arrow keys before the button handles them itself.
        button->installEventFilter(this);
        group->addButton(button);
        tabRow->addWidget(button);
        // The position in this vector and the page index below must both equal the enum value,
        // since setTab casts the tab straight to an index. kKeypadTabs therefore has to follow the
        // enum's order.
        m_tabButtons.push_back(button);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
    }
    column->addLayout(tabRow);

    m_pages = new QStackedLayout;
    for (KeypadTab tab : kKeypadTabs) {
        auto* page = new QWidget(this);
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(kSpacing);
        const auto& keys = keypadKeys(tab);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto* button = new KeyButton(keys[i], page);
            // Filled row by row: key 8 lands in row 1, column 2.
            grid->addWidget(button, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
            // Stores an address inside the key list, as the click handler does. keypadKeys() must
            // return a reference to a list that is not changed or destroyed later.
            m_keyButtons.emplace_back(button, &keys[i]);
            connect(button, &QAbstractButton::clicked, this,
                    [this, key = &keys[i]] { emit keyPressed(key->action); });
        }
        for (int c = 0; c < kColumns; ++c) grid->setColumnStretch(c, 1);
        // Covers all six rows even on a tab with fewer keys; the empty rows take their share of
        // the height.
        for (int r = 0; r < kRows; ++r) {
            grid->setRowStretch(r, 1);
            grid->setRowMinimumHeight(r, kMinKeyHeight);
        }
        m_pages->addWidget(page);
    }
    // The pages alone have a stretch factor, so spare height goes to the keys and not to the tab
    // or editing row.
    column->addLayout(m_pages, 1);

    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(kSpacing);
    for (const KeypadKey& key : editingKeys()) {
        auto* button = new KeyButton(key, this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(kKeyHeight);
        // Enter spans two key widths, as the wide key of a calculator.
        editRow->addWidget(button, key.kind == "enter" ? 2 : 1);
        m_editButtons.emplace_back(button, &key);
        connect(button, &QAbstractButton::clicked, this, [this, k = &key] { emit keyPressed(k->action); });
    }
    column->addLayout(editRow);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Has to come after both button lists are filled. With no lookup yet it leaves labels in place
    // and gives a key without one its symbol.
    applyTexts();
}

void KeypadWidget::setTexts(TextLookup lookup) {
    m_lookup = std::move(lookup);
    applyTexts();
}

// A template "digit {n}" with the argument 7 reads "digit 7". The result is empty without a lookup
// or without a catalogue key, and the caller then falls back to the label.
QString KeypadWidget::spokenText(const KeypadKey& key) const {
    if (!m_lookup || key.accessibleKey.empty()) return {};
    QString text = QString::fromStdString(m_lookup(key.accessibleKey, {}));
    if (!key.accessibleArg.empty())
        text.replace(QStringLiteral("{n}"), QString::fromStdString(key.accessibleArg));
    return text;
}

void KeypadWidget::applyTexts() {
    if (m_lookup) setAccessibleName(QString::fromStdString(m_lookup("keypad", {})));
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i) {
        const QString name =
            m_lookup ? QString::fromStdString(m_lookup("keypadTab", keypadTabName(kKeypadTabs[i])))
                     : QString();
        m_tabButtons[i]->setAccessibleName(name);
        m_tabButtons[i]->setToolTip(name);
    }
    for (auto* list : {&m_keyButtons, &m_editButtons}) {
        for (auto [button, key] : *list) {
            const QString spoken = spokenText(*key);
            button->setAccessibleName(spoken.isEmpty() ? button->text() : spoken);
            button->setToolTip(spoken);
            // Asks the key and not the button, whose text is already set after the first pass;
            // that way a new language replaces the word again.
            if (key->label.empty())
                button->setText(spoken.isEmpty() ? QStringLiteral("↵")
                                                 : spoken); // text-ok: a symbol until the texts arrive
        }
    }
}

// After a click the button is already checked while m_tab still holds the old tab, so the change
// goes through. Asking for the open tab stops at the guard and emits nothing. m_tab and the page
// are updated before the signal, so a slot that reads tab() or calls setTab with the same tab
// finds the new state.
void KeypadWidget::setTab(KeypadTab tab) {
    const auto index = static_cast<std::size_t>(tab);
    m_tabButtons[index]->setChecked(true);
    if (tab == m_tab && m_pages->currentIndex() == static_cast<int>(index)) return;
    m_tab = tab;
    m_pages->setCurrentIndex(static_cast<int>(index));
    emit tabChanged(tab);
}

bool KeypadWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto it = std::find(m_tabButtons.begin(), m_tabButtons.end(), watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other watched objects and other keys fall through to the base class.
        if (it != m_tabButtons.end() && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            const auto from = static_cast<KeypadTab>(it - m_tabButtons.begin());
            const KeypadTab to = neighbourTab(from, key == Qt::Key_Left ? -1 : +1);
            setTab(to);
            // The focus follows the selection, so that a repeated arrow key starts from the new
            // tab. Returning true keeps the old button from handling the key as well.
            m_tabButtons[static_cast<std::size_t>(to)]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize KeypadWidget::sizeHint() const { return {360, heightFor(kKeyHeight)}; }

QSize KeypadWidget::minimumSizeHint() const { return {300, heightFor(kMinKeyHeight)}; }

void KeypadWidget::paintEvent(QPaintEvent*) {
    // A docked strip: the window's ground with a rule along the top edge.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
}

void applyKeyAction(MathField& field, const KeyAction& action) {
    // Leaves before the focus is touched, so an Enter key changes nothing in the field.
    if (action.kind == KeyAction::Kind::Action && action.text == "enter") return;
    if (!field.hasFocus()) field.setFocus(Qt::OtherFocusReason);
    switch (action.kind) {
    case KeyAction::Kind::Type: field.typeText(action.text); return;
    case KeyAction::Kind::Tex: field.insertTex(placeholderTex(action.text)); return;
    // An action name not listed here only focuses the field.
    case KeyAction::Kind::Action:
        if (action.text == "left") field.moveLeft();
        else if (action.text == "right") field.moveRight();
        else if (action.text == "backspace") field.deleteBackward();
        else if (action.text == "row") field.addRowAfter();
        return;
    }
}

} // namespace input
