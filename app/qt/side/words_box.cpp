/*
 * Turns a phrase typed in words into a line of maths and hands it to a callback. Each change of
 * the text, and each change of language, runs read(), which converts the phrase, keeps the result
 * in m_line and updates the preview and the button. Enter and the button both lead to add(), which
 * passes on m_line without converting again. An event filter on the field notes when an input
 * method is composing, so that Enter adds nothing then.
 */
#include "app/qt/side/words_box.h"

#include "app/text/catalogue.h"
#include "input/words/words_to_math.h"
#include "typeset/qt/math_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

WordsBox::WordsBox(std::function<void(const std::string&)> append, QWidget* parent)
    : QWidget(parent), m_append(std::move(append)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 4);
    column->setSpacing(4);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    column->addWidget(m_title);

    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(int(input::kPhraseLimit));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_add = new QPushButton(this);
    m_add->setEnabled(false);
    row->addWidget(m_add);
    column->addLayout(row);

    auto* preview = new QHBoxLayout;
    m_readsAs = new QLabel(this);
    m_readsAs->setWordWrap(true);
    m_readsAs->setForegroundRole(QPalette::PlaceholderText);
    preview->addWidget(m_readsAs, 0, Qt::AlignVCenter);
    m_math = new typeset::MathLabel(this);
    m_math->setPointSize(12);
    preview->addWidget(m_math, 1, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(preview);
    m_title->setBuddy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { read(); });
    // An input method that is composing Hangul takes Enter itself; returnPressed comes only after it.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (!m_composing) add();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    // Comes last because it ends in read(), which touches the button and both preview widgets.
    setLanguage(Language::En);
}

void WordsBox::setLanguage(Language language) {
    m_language = language;
    const Catalogue& texts = catalogue(CatalogueId::Formulas, language);
    m_title->setText(QString::fromStdString(texts.text("wordsLabel")));
    m_edit->setPlaceholderText(QString::fromStdString(texts.text("wordsPlaceholder")));
    m_edit->setAccessibleName(m_title->text());
    m_add->setText(QString::fromStdString(texts.text("wordsAdd")));
    read();
}

// Only watches: the event goes on to the field, which needs it to show the composed text.
bool WordsBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::InputMethod)
        m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    return QWidget::eventFilter(watched, event);
}

void WordsBox::read() {
    const Catalogue& texts = catalogue(CatalogueId::Formulas, m_language);
    const std::string phrase = m_edit->text().toStdString();
    const input::WordsResult result = input::wordsToMath(phrase);
    // Emptied for an unreadable phrase, so add() cannot send the line of an earlier one.
    m_line = result.ok ? result.text : std::string();
    m_add->setEnabled(result.ok);
    const bool typed = !m_edit->text().trimmed().isEmpty();
    m_readsAs->setVisible(typed);
    m_math->setVisible(typed && result.ok);
    if (!typed) return;
    if (result.ok) {
        m_readsAs->setText(QString::fromStdString(texts.text("wordsReadsAs")));
        // The short lead-in stays on one line beside the maths; the message for an unreadable
        // phrase may wrap.
        m_readsAs->setWordWrap(false);
        m_math->setMathText(QString::fromStdString(result.text));
    } else {
        m_readsAs->setWordWrap(true);
        m_readsAs->setText(QString::fromStdString(texts.text("wordsUnreadable")));
    }
}

void WordsBox::add() {
    if (m_line.empty()) return;
    // A copy is needed: emptying the field below emits textChanged, which runs read() and clears
    // m_line before m_append is called.
    const std::string line = m_line;
    // The box is emptied before the list takes focus, so its undo keeps the phrase (Ctrl+Z brings it back).
    m_edit->selectAll();
    // Deletes as an edit, since setText() would clear the undo history.
    m_edit->del();
    m_append(line);
}

} // namespace app
