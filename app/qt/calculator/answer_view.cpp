/*
 * Shows one answer through two labels in a row, one for rich text and one for typeset maths. show
 * picks the label from the entry and the number form, while showMessage goes to the text label;
 * each hides the maths label when text is shown. shownText reads from whichever label is in use.
 */
#include "app/qt/calculator/answer_view.h"

#include "engine/display/rich_text.h"
#include "typeset/qt/math_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace app {

AnswerView::AnswerView(QWidget* parent)
    : QWidget(parent), m_text(new QLabel(this)), m_math(new typeset::MathLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_text);
    row->addWidget(m_math);
    row->addStretch(1);
    m_text->setTextFormat(Qt::RichText);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_math->hide();
    // Applies the default size to both labels, so they match before a caller sets another.
    setPointSize(m_pointSize);
}

void AnswerView::setPointSize(qreal points) {
    m_pointSize = points;
    QFont font = m_text->font();
    font.setPointSizeF(points);
    m_text->setFont(font);
    m_math->setPointSize(points);
}

void AnswerView::setQuiet(bool quiet) {
    m_text->setForegroundRole(quiet ? QPalette::PlaceholderText : QPalette::WindowText);
    m_math->setColor(quiet ? palette().color(QPalette::PlaceholderText) : QColor());
}

void AnswerView::show(const input::TapeEntry& e, engine::NumberForm form, bool approximate) {
    const bool exact = form == engine::NumberForm::Exact;
    QString math;
    // The exact form wins when it is asked for and exists. Otherwise a formula is typeset from its
    // text, and a note skips both branches.
    if (!e.note && exact && e.exact) math = QString::fromStdString(*e.exact);
    else if (!e.note && e.math) math = QString::fromStdString(e.text + (e.constant ? " + C" : ""));
    if (!math.isEmpty()) {
        m_math->setMathText(math);
        m_math->show();
        // Cleared as well as hidden, so the previous answer's text does not linger in the label.
        m_text->clear();
        m_text->hide();
        return;
    }
    m_math->hide();
    QString html;
    // The label reads its text as HTML, so a "<" in a note has to be escaped to appear as typed.
    if (e.note) html = QString::fromStdString(e.text).toHtmlEscaped();
    else html = QString::fromStdString(engine::exponentDisplay(e.text).html());
    // Marks a decimal only where an exact form exists: 0.333 standing for 1/3 gets the sign, while
    // an entry without an exact form does not.
    if (approximate && !exact && e.exact) html = QStringLiteral("≈ ") + html;
    m_text->setText(html);
    m_text->show();
}

void AnswerView::showMessage(const QString& text) {
    m_math->hide();
    m_text->setText(text.toHtmlEscaped());
    m_text->show();
}

QString AnswerView::shownText() const {
    return m_math->isVisible() ? m_math->accessibleName() : m_text->text();
}

} // namespace app
