/*
 * Turns the theme's colour tokens into what Qt widgets draw with: single colours, a full palette
 * and one style sheet. tokenQColor() is the common source, so the palette and the sheet agree for
 * the same value of dark. applyApplicationStyle() is the entry that puts both on the application,
 * and it remembers the last theme so that a repeated call costs nothing. The sheet is a template
 * with @names in it that are replaced by CSS colours just before it is returned.
 */
#include "app/qt/window/app_palette.h"

#include <QApplication>
#include <QStringList>

#include <optional>

namespace app {

// The three channels go in as whole numbers, which leaves the colour fully opaque, and the alpha
// follows separately as a fraction from 0 to 1. Without that second step the soft, see-through
// tokens would come out solid.
QColor tokenQColor(Token token, bool dark) {
    const graph::Colour c = tokenColour(token, dark);
    QColor q(c.r, c.g, c.b);
    q.setAlphaF(static_cast<float>(c.alpha));
    return q;
}

// Fills the same colours into the active, inactive and disabled groups, so a window that loses the
// focus does not change its look. A role left out here would keep the value a default QPalette
// gives it, which need not suit the chosen theme.
QPalette paletteFor(bool dark) {
    auto t = [dark](Token token) { return tokenQColor(token, dark); };
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, t(Token::Bg));
        p.setColor(group, QPalette::Base, t(Token::Paper));
        p.setColor(group, QPalette::AlternateBase, t(Token::Paper2));
        p.setColor(group, QPalette::Button, t(Token::Paper));
        p.setColor(group, QPalette::Light, t(Token::Paper));
        p.setColor(group, QPalette::Midlight, t(Token::Paper3));
        p.setColor(group, QPalette::Mid, t(Token::Rule));
        p.setColor(group, QPalette::Dark, t(Token::FieldEdge));
        p.setColor(group, QPalette::Shadow, t(Token::Ink));
        p.setColor(group, QPalette::WindowText, t(Token::Ink));
        p.setColor(group, QPalette::Text, t(Token::Ink));
        p.setColor(group, QPalette::ButtonText, t(Token::Ink));
        p.setColor(group, QPalette::BrightText, t(Token::AccentInk));
        p.setColor(group, QPalette::Highlight, t(Token::Accent));
        p.setColor(group, QPalette::HighlightedText, t(Token::AccentInk));
        p.setColor(group, QPalette::Link, t(Token::Accent));
        p.setColor(group, QPalette::LinkVisited, t(Token::Accent2));
        // Tooltips swap the usual pair, ink behind and paper in front, so they stand out in both
        // themes. The QToolTip rule in the style sheet makes the same swap; change the two
        // together.
        p.setColor(group, QPalette::ToolTipBase, t(Token::Ink));
        p.setColor(group, QPalette::ToolTipText, t(Token::Paper));
        p.setColor(group, QPalette::PlaceholderText, t(Token::Muted));
    }
    // Must come after the loop above, which also wrote Ink into the disabled group. Only the three
    // text roles turn to Muted; disabled backgrounds stay as they are elsewhere.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t(Token::Muted));
    return p;
}

namespace {

// Writes a colour in a form that Qt style sheets read. The hex form has no alpha, so it serves
// opaque colours alone: 10, 20, 30 at alpha 255 gives "#0a141e", while at alpha 128 it gives
// "rgba(10, 20, 30, 128)". The alpha is on the 0 to 255 scale, not the 0 to 1 scale of web CSS.
QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Builds the whole sheet for one theme. Each @name used in the template needs an entry in the
// names table near the end. A name without one stays in the text as it is, or, if a shorter name
// is its beginning, is replaced in part, and Qt cannot read the colour either way.
QString styleSheetFor(bool dark) {
    auto t = [dark](Token token) { return css(tokenQColor(token, dark)); };
    // Object names pick the few special parts; everything else is styled by
    // class so that later tools look the same without extra rules.
    QString s = QStringLiteral(R"(
QToolTip { background: @ink; color: @paper; border: none; border-radius: 6px; padding: 4px 8px; }
#Workspace { background: @rule; }
#TopBar { background: @paper; border-bottom: 1px solid @rule; }
#NoticeBar { background: @accentSoftOnPaper; border-bottom: 1px solid @rule; }
#NoticeBar QLabel { color: @ink; }
#WordMark { color: @ink; font-size: 17px; font-weight: 600; }
QToolButton, QPushButton {
  min-height: 32px; border-radius: 8px; border: 1px solid transparent;
  background: transparent; color: @ink2; padding: 0 10px; font-size: 14px;
}
QToolButton:hover, QPushButton:hover { background: @paper3; color: @ink; }
QToolButton:checked { background: @accentSoft; color: @accent; }
QToolButton:focus, QPushButton:focus { border: 2px solid @focus; }
QToolButton#IconButton { padding: 0; min-width: 32px; max-width: 32px; }
QPushButton#Primary { background: @accent; color: @accentInk; font-weight: 600; padding: 0 14px; }
QPushButton#Primary:hover { background: @accent2; }
QPushButton#Outline, QToolButton#Outline { border: 1px solid @fieldEdge; background: @paper; color: @ink; }
QPushButton#Outline:hover, QToolButton#Outline:hover { background: @paper3; }
QPushButton#Outline:pressed, QToolButton#Outline:pressed { background: @accentSoft; color: @accent; }
QPushButton#Outline:focus, QToolButton#Outline:focus { border: 2px solid @focus; }
QPushButton#Outline:disabled, QToolButton#Outline:disabled { color: @muted; border-color: @rule; }
#Segmented { background: @paper3; border-radius: 8px; }
#Segmented QToolButton { min-height: 28px; border-radius: 6px; color: @ink2; background: transparent; padding: 0 12px; }
#Segmented QToolButton:checked { color: @ink; background: transparent; font-weight: 600; }
#Segmented[compact="true"] QToolButton { padding: 0 7px; }
#SettingsBox { background: @paper; border: 1px solid @rule; border-radius: 12px; }
#SettingsBox QLabel#DialogTitle { font-size: 18px; font-weight: 600; color: @ink; }
#SettingsBox QLabel#RowLabel { font-size: 14px; color: @ink2; font-weight: 500; }
#SettingsBox QLabel#Note { color: @muted; font-size: 13px; }
QCheckBox { color: @ink; spacing: 8px; font-size: 14px; }
QLineEdit, QPlainTextEdit, QTextEdit {
  background: @paper; color: @ink; border: 1px solid @fieldEdge; border-radius: 6px;
  min-height: 30px; padding: 0 8px; selection-background-color: @accent; selection-color: @accentInk;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid @focus; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @rule; border-radius: 4px; min-height: 24px; }
QScrollBar::handle:vertical:hover { background: @fieldEdge; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @rule; border-radius: 4px; min-width: 24px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }
)");
    // The notice bar's tint is the soft accent laid over paper, opaque so
    // that nothing shows through when it slides over the workspace.
    const QColor paper = tokenQColor(Token::Paper, dark), soft = tokenQColor(Token::AccentSoft, dark);
    // The alpha weighs the two colours channel by channel, and the casts cut off the fraction.
    // With an alpha of one half, a paper channel of 201 and a soft channel of 100 meet at about
    // 150.5 and give 150. The result is built without an alpha, so css() writes it as hex.
    const double a = soft.alphaF();
    const QColor tinted(static_cast<int>(paper.red() * (1 - a) + soft.red() * a),
                        static_cast<int>(paper.green() * (1 - a) + soft.green() * a),
                        static_cast<int>(paper.blue() * (1 - a) + soft.blue() * a));
    // The order matters, because the replacement is plain text and some names begin with another.
    // "@accentSoftOnPaper" stands before "@accentSoft", and both before "@accent". Were "@ink"
    // replaced first by "#102030", then "@ink2" would end up as "#1020302". Put a new name above
    // every shorter one that it starts with.
    const std::pair<const char*, QString> names[] = {
        {"@accentSoftOnPaper", css(tinted)}, {"@accentSoft", t(Token::AccentSoft)},
        {"@accentInk", t(Token::AccentInk)}, {"@accent2", t(Token::Accent2)},
        {"@accent", t(Token::Accent)},       {"@fieldEdge", t(Token::FieldEdge)},
        {"@paper3", t(Token::Paper3)},       {"@paper", t(Token::Paper)},
        {"@ink2", t(Token::Ink2)},           {"@ink", t(Token::Ink)},
        {"@muted", t(Token::Muted)},         {"@rule", t(Token::Rule)},
        {"@focus", t(Token::Focus)},
    };
    // Replaces every occurrence of the name in the sheet. The inserted values are hex or rgba()
    // texts without an @, so a later round cannot match inside an earlier value.
    for (const auto& [name, value] : names) s.replace(QLatin1String(name), value);
    return s;
}

// Qt tries the families in the order given and turns to the next for a missing family or glyph.
// The size is in pixels, so it does not grow with the screen's dpi setting.
QFont interfaceFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("IBM Plex Sans"), QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace app

namespace app {

void applyApplicationStyle(bool dark) {
    // Re-polishing every widget is costly, so the rules are only set when the
    // theme really changed.
    static std::optional<bool> applied;
    // An empty optional equals neither true nor false, so the first call gets past this test
    // whichever theme it asks for.
    if (applied == dark) return;
    if (!applied) {
        // In points, as widgets that scale the font relative to it expect;
        // 10.5 pt is 14 px at the usual 96 dpi.
        QFont font = interfaceFont(14);
        // Setting a point size replaces the pixel size that interfaceFont() has just set; a QFont
        // holds one or the other.
        font.setPointSizeF(10.5);
        QApplication::setFont(font);
    }
    // Recorded before the palette and the sheet are set, since both send change events to widgets.
    // A nested call for the same theme then returns at the test above.
    applied = dark;
    // On the application, so that every widget and popup (whoever made it)
    // draws from the same tokens.
    QApplication::setPalette(paletteFor(dark));
    qApp->setStyleSheet(styleSheetFor(dark));
}

} // namespace app
