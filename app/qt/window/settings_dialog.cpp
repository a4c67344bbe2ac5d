/*
 * Builds the settings form and translates between typed settings and the text keys its segmented
 * controls use. A person's choice arrives as a key, is parsed and leaves as a typed signal; the
 * dialog stores no setting itself. In the other direction setValues() turns a StateRecord into
 * keys and shows them. Wording and colours come separately through setTexts() and setDark(), so a
 * language or theme change can restyle the dialog without rebuilding it.
 */
#include "app/qt/window/settings_dialog.h"

#include "app/qt/common/segmented_control.h"
#include "app/qt/window/app_palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The strings given to the controls are keys, not wording: they come back through chosen() and
// must match what the parsing functions accept. The visible labels are set in setTexts().
SettingsDialog::SettingsDialog(QWidget* window)
    : OverlayDialog(window, 0.32, 0.55, 24), m_title(new QLabel(box())), m_close(new QPushButton(box())),
      m_angleLabel(dialogRowLabel(box())), m_numbersLabel(dialogRowLabel(box())),
      m_themeLabel(dialogRowLabel(box())), m_languageLabel(dialogRowLabel(box())),
      m_angle(new SegmentedControl({"rad", "deg"}, box())),
      m_numbers(new SegmentedControl({"real", "complex"}, box())),
      m_theme(new SegmentedControl({"system", "light", "dark"}, box())),
      m_language(new SegmentedControl({"en", "ko"}, box())), m_keypad(new QCheckBox(box())),
      m_note(new QLabel(box())) {
    m_title->setObjectName(QStringLiteral("DialogTitle"));
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setWordWrap(true);
    m_close->setObjectName(QStringLiteral("Outline"));

    auto* column = new QVBoxLayout(box());
    column->setContentsMargins(22, 18, 22, 20);
    column->setSpacing(14);
    auto* head = new QHBoxLayout;
    head->addWidget(m_title, 1);
    head->addWidget(m_close);
    column->addLayout(head);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    int row = 0;
    // Each pair fills one grid row, from angle in row 0 to language in row 3. All pairs need the
    // same type for the list to be deduced, so another kind of control cannot simply be added
    // here.
    for (auto [label, choice] : {std::pair{m_angleLabel, m_angle}, std::pair{m_numbersLabel, m_numbers},
                                 std::pair{m_themeLabel, m_theme}, std::pair{m_languageLabel, m_language}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(choice, row, 1, Qt::AlignLeft);
        ++row;
    }
    column->addLayout(grid);
    column->addWidget(m_keypad);
    column->addWidget(m_note);
    box()->setFixedWidth(460);

    connect(m_close, &QPushButton::clicked, this, &SettingsDialog::close);
    // A key that does not parse emits nothing, so listeners receive valid units alone. Theme and
    // language follow the same pattern.
    connect(m_angle, &SegmentedControl::chosen, this, [this](const QString& v) {
        if (auto unit = engine::angleUnitFromText(v.toStdString())) emit angleChosen(*unit);
    });
    // Just two cases exist here: "complex" gives true and whatever else arrives gives false.
    connect(m_numbers, &SegmentedControl::chosen, this,
            [this](const QString& v) { emit numberSystemChosen(v == QLatin1String("complex")); });
    connect(m_theme, &SegmentedControl::chosen, this, [this](const QString& v) {
        if (auto theme = themeFromText(v.toStdString())) emit themeChosen(*theme);
    });
    connect(m_language, &SegmentedControl::chosen, this, [this](const QString& v) {
        if (auto lang = languageFromText(v.toStdString())) emit languageChosen(*lang);
    });
    connect(m_keypad, &QCheckBox::toggled, this, &SettingsDialog::keypadChosen);
}

void SettingsDialog::setTexts(const Texts& texts) {
    m_title->setText(q(texts.files->text("settings")));
    m_close->setText(q(texts.files->text("close")));
    m_angleLabel->setText(q(texts.main->text("angle")));
    m_numbersLabel->setText(q(texts.main->text("numbers")));
    m_themeLabel->setText(q(texts.files->text("theme")));
    m_languageLabel->setText(q(texts.files->text("language")));
    // Labels are listed in the order of the constructor's keys, here rad then deg. Changing one
    // order without the other would put the wrong wording on a choice.
    m_angle->setLabels({q(texts.main->text("rad")), q(texts.main->text("deg"))});
    m_numbers->setLabels({q(texts.main->text("real")), q(texts.main->text("complex"))});
    m_theme->setLabels({q(texts.main->sub("themeName", "system")), q(texts.main->sub("themeName", "light")),
                        q(texts.main->sub("themeName", "dark"))});
    // Each language is named in itself, whichever language the interface is in.
    m_language->setLabels(
        {q(texts.main->sub("languageName", "en")), q(texts.main->sub("languageName", "ko"))});
    // The group names are read back from the row labels, so this must run after those labels have
    // their new text.
    for (auto [label, choice] : {std::pair{m_angleLabel, m_angle}, std::pair{m_numbersLabel, m_numbers},
                                 std::pair{m_themeLabel, m_theme}, std::pair{m_languageLabel, m_language}})
        choice->setGroupName(label->text());
    m_keypad->setText(q(texts.files->text("keypadOn")));
    m_note->setText(q(texts.files->text("settingsNote")));
    setAccessibleName(m_title->text());
}

void SettingsDialog::setValues(const StateRecord& state) {
    // fromLatin1 gets a bare pointer and reads up to a zero byte, so the text functions must
    // return zero-terminated text.
    m_angle->setValue(QString::fromLatin1(engine::angleUnitText(state.settings.angle).data()));
    m_numbers->setValue(state.settings.complex ? QStringLiteral("complex") : QStringLiteral("real"));
    m_theme->setValue(QString::fromLatin1(themeText(state.theme).data()));
    m_language->setValue(QString::fromLatin1(languageText(state.lang).data()));
    // toggled fires for changes made in code too. Without the blocker, showing the stored state
    // would emit keypadChosen as if the person had clicked.
    const QSignalBlocker quiet(m_keypad);
    m_keypad->setChecked(state.keypad);
}

void SettingsDialog::setDark(bool dark) {
    setDimmedDark(dark);
    for (auto* choice : {m_angle, m_numbers, m_theme, m_language})
        choice->setHighlight(tokenQColor(Token::Paper, dark), tokenQColor(Token::Rule, dark));
}

void SettingsDialog::open() {
    cover();
    // Focus starts on the angle segment now selected; if button() finds none for the value, the
    // close button takes it, so the keyboard still starts inside the dialog.
    if (auto* first = m_angle->button(m_angle->value())) first->setFocus(Qt::PopupFocusReason);
    else m_close->setFocus();
}

} // namespace app
