/*
 * Lays out the window's top row and passes presses on as signals, leaving the decisions to whoever
 * listens. The setters bring the resulting state back in. The theme button depends on the wording,
 * the chosen theme and the dark flag together, so the setters for these store their value and call
 * refreshThemeButton(). applyLayout() hides the less essential items as the given layout asks.
 */
#include "app/qt/window/top_bar.h"

#include "app/qt/common/icon_button.h"
#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"
#include "app/qt/window/window_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace app {

namespace {

// StrongFocus lets these buttons be reached by Tab as well as by click.
QToolButton* iconButton(QWidget* parent) {
    QToolButton* b = makeIconButton(parent, 32, 20);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TopBar::TopBar(QWidget* parent)
    : QFrame(parent), m_mark(new BrandMark(this)), m_word(new QLabel(this)),
      // The geometry board is left out of the switch until it can select
      // and move what it drew and its tools fit the bar (TODO #31).
      m_tools(new SegmentedControl({QString::fromLatin1(toolText(Tool::Graph).data()),
                                    QString::fromLatin1(toolText(Tool::Calc).data())},
                                   this)),
      m_language(new QToolButton(this)), m_theme(iconButton(this)), m_keypad(iconButton(this)),
      m_settings(iconButton(this)), m_share(new QPushButton(this)) {
    setObjectName(QStringLiteral("TopBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(52);
    m_word->setObjectName(QStringLiteral("WordMark"));
    m_language->setAutoRaise(true);
    m_language->setFocusPolicy(Qt::StrongFocus);
    m_keypad->setCheckable(true);
    m_share->setObjectName(QStringLiteral("Primary"));
    m_share->setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(m_mark);
    row->addSpacing(4);
    row->addWidget(m_word);
    row->addSpacing(18);
    row->addWidget(m_tools, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, holding the tool switch on the left and the buttons on
    // the right.
    row->addStretch(1);
    row->addWidget(m_language);
    row->addWidget(m_theme);
    row->addWidget(m_keypad);
    row->addWidget(m_settings);
    row->addSpacing(4);
    row->addWidget(m_share);

    // The switch reports the key text it was built with, so toolText() and toolFromText() must
    // agree for the right tool to be emitted.
    connect(m_tools, &SegmentedControl::chosen, this,
            [this](const QString& value) { emit toolChosen(toolFromText(value.toStdString())); });
    connect(m_language, &QToolButton::clicked, this, &TopBar::languagePressed);
    connect(m_theme, &QToolButton::clicked, this, &TopBar::themePressed);
    // toggled rather than clicked carries the new state, but it also fires on changes made in
    // code, which is why setKeypad() blocks signals.
    connect(m_keypad, &QToolButton::toggled, this, &TopBar::keypadToggled);
    connect(m_settings, &QToolButton::clicked, this, &TopBar::settingsPressed);
    connect(m_share, &QPushButton::clicked, this, &TopBar::sharePressed);
    // Gives the icons and colours a first value before the owner has set a theme. No texts are set
    // yet, so the theme button gets its icon but no tooltip.
    setDark(false);
}

void TopBar::setTexts(const Texts& texts) {
    // Kept because the theme button's tooltip has to be rebuilt later, when the theme changes
    // without new texts arriving.
    m_texts = texts;
    m_word->setText(q(texts.main->text("appName")));
    // Same order as the keys in the constructor: graph, then calculator.
    m_tools->setLabels({q(texts.tools->text("graph")), q(texts.tools->text("calculator"))});
    m_tools->setGroupName(q(texts.tools->text("tools")));
    m_language->setText(q(texts.main->text("switchLanguage")));
    m_language->setToolTip(q(texts.main->text("switchLanguageLabel")));
    m_language->setAccessibleName(m_language->toolTip());
    m_keypad->setToolTip(q(texts.main->text("keypadToggle")));
    // An icon carries no text for a screen reader, so the tooltip doubles as the accessible name.
    m_keypad->setAccessibleName(m_keypad->toolTip());
    m_settings->setToolTip(q(texts.main->text("settings")));
    m_settings->setAccessibleName(m_settings->toolTip());
    m_share->setText(q(texts.main->text("share")));
    refreshThemeButton();
}

void TopBar::setTheme(Theme theme) {
    // This is the person's choice, which may be to follow the system; whether the bar is drawn
    // dark is held apart in m_dark.
    m_themeValue = theme;
    refreshThemeButton();
}

void TopBar::setKeypad(bool on) {
    const QSignalBlocker quiet(m_keypad);
    m_keypad->setChecked(on);
}

void TopBar::setTool(Tool tool) { m_tools->setValue(QString::fromLatin1(toolText(tool).data())); }

void TopBar::setDark(bool dark) {
    m_dark = dark;
    m_mark->setColours(tokenQColor(Token::Accent, dark), tokenQColor(Token::AccentInk, dark));
    const QColor ink = tokenQColor(Token::Ink2, dark);
    // The ink colour is passed in when an icon is made, so a change between light and dark needs
    // new icons.
    m_keypad->setIcon(makeIcon(WindowIcon::Keypad, ink));
    m_settings->setIcon(makeIcon(WindowIcon::Gear, ink));
    m_tools->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
    refreshThemeButton();
}

void TopBar::refreshThemeButton() {
    m_theme->setIcon(makeIcon(themeIcon(m_themeValue), tokenQColor(Token::Ink2, m_dark)));
    // Until setTexts() has run there is no catalogue to read, and the icon alone is updated.
    if (!m_texts.main) return;
    // The theme's name is looked up first and then placed in the button's sentence, so the tooltip
    // names the current choice in the interface language.
    const std::string name = m_texts.main->sub("themeName", themeText(m_themeValue));
    m_theme->setToolTip(q(m_texts.main->fill("themeButton", {{"name", name}})));
    m_theme->setAccessibleName(m_theme->toolTip());
}

void TopBar::applyLayout(const WindowLayout& layout) {
    // Just these three can give way; the tool switch, keypad, settings and share buttons are left
    // as they are.
    m_word->setVisible(layout.showWordMark);
    m_language->setVisible(layout.showLanguage);
    m_theme->setVisible(layout.showTheme);
}

} // namespace app
