// StepsSection: the rows are built from the steps core's plain rows; the
// steps are worked out only when the section is open and its line's call,
// answer, settings or language moved, so a redraw of the row costs nothing.
#include "app/qt/side/steps_section.h"

#include "app/qt/side/step_sentence.h"
#include "app/text/catalogue.h"
#include "cas/core/symbolic_resolver.h"
#include "engine/syntax/tree_text.h"
#include "typeset/qt/math_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Keeps the working of one answer behind a toggle. setOffer records what is on offer and its key,
// and both it and setOpen call workOut when the section is open and that key differs from
// m_shownKey, the key of the rows already built. workOut asks the steps core and hands the result
// to rebuild. While the result is waiting, a subscription to the resolver leads to answerArrived,
// which clears m_shownKey and so forces another pass. Any language other than "ko" uses the
// English texts.
const Catalogue& mainTexts(const std::string& language) {
    return catalogue(CatalogueId::Main, language == "ko" ? Language::Ko : Language::En);
}

// What the steps are worked out from, as one text.
std::string keyOf(const StepsOffer& offer, const std::string& language) {
    // The line breaks keep neighbouring parts apart: arguments "ab" and "c" give another key than
    // "a" and "bc". The "@" marks the call's extra node so that it cannot pass for one more
    // argument.
    std::string key = language + '\n' + offer.call.op;
    for (const engine::NodePtr& arg : offer.call.args) key += '\n' + engine::treeToText(arg);
    if (offer.call.at) key += "\n@" + engine::treeToText(offer.call.at);
    key += offer.settings.angle == engine::AngleUnit::Deg ? "\ndeg" : "\nrad";
    key += offer.settings.complex ? " complex\n" : " real\n";
    return key + offer.answer;
}

void clear(QVBoxLayout* box) {
    // takeAt hands over ownership of the item, hence the delete below; layouts nested inside a row
    // go with that row's widget.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, and until then the old row is still a child of
            // the body; hiding it keeps it from being drawn among the new rows.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

StepsSection::StepsSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(2);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("stepsToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A link, flush with the result above it.
    m_toggle->setStyleSheet(
        QStringLiteral("QToolButton { padding: 0px; border: none; color: palette(link); }"));
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("stepsWorking"));
    m_rows = new QVBoxLayout(m_body);
    m_rows->setContentsMargins(0, 2, 0, 4);
    m_rows->setSpacing(6);
    m_body->hide();
    column->addWidget(m_body);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setOpen(!m_open); });
    // The section stays hidden until setOffer brings something to show.
    hide();
}

StepsSection::~StepsSection() = default;

void StepsSection::setOffer(const std::optional<StepsOffer>& offer, const std::string& language) {
    // m_open is left alone, so a section that was open comes back open with the next offer.
    if (!offer) {
        m_offer.reset();
        m_key.clear();
        m_answers.reset();
        hide();
        return;
    }
    // The empty-text test covers the first offer, whose language may already equal m_language
    // while the toggle has no label.
    if (language != m_language || !m_toggle->text().size()) {
        m_language = language;
        const Catalogue& texts = mainTexts(language);
        m_toggle->setText(QString::fromStdString(texts.text(m_open ? "hideSteps" : "showSteps")));
        m_toggle->setAccessibleName(m_toggle->text());
    }
    m_offer = offer;
    m_key = keyOf(*offer, language);
    show();
    // A closed section only records the offer and its key; the work waits for setOpen.
    if (m_open && m_key != m_shownKey) workOut();
}

void StepsSection::setOpen(bool open) {
    m_open = open;
    m_toggle->setText(QString::fromStdString(mainTexts(m_language).text(open ? "hideSteps" : "showSteps")));
    m_toggle->setAccessibleName(m_toggle->text());
    // Rows are built before the body is shown, and closing keeps them, so reopening with an
    // unchanged key needs no work.
    if (open && m_offer && m_key != m_shownKey) workOut();
    m_body->setVisible(open);
}

void StepsSection::workOut() {
    // Callers must have set m_offer; this reads it without a check.
    const StepsOffer& offer = *m_offer;
    const Catalogue& texts =
        catalogue(CatalogueId::Learning, m_language == "ko" ? Language::Ko : Language::En);
    cas::steps::StepsRequest request;
    request.call = offer.call;
    request.settings = offer.settings;
    request.texts = [&texts](std::string_view key, const cas::steps::StepTextArgs& args) {
        return texts.fillSub("steps", key, args);
    };
    cas::SymbolicResolver* resolver = offer.resolver;
    const engine::EngineSettings settings = offer.settings;
    request.integralSteps = [resolver,
                             settings](const engine::NodeList& args) -> std::optional<cas::AnswerRecord> {
        // Without a resolver the steps core gets a failed answer at once, not an empty optional.
        if (!resolver) return cas::failureAnswer("no algebra service");
        return resolver->resolveRecord("integral_steps", args, settings);
    };
    m_steps = cas::steps::showSteps(request);
    ++m_workedOut;
    m_shownKey = m_key;
    // The steps of an integral come later: look again at each answer.
    if (m_steps.waiting && resolver && !m_answers) {
        m_answers = std::make_unique<cas::Subscription>(resolver->onAnswer([this] {
            // Queued, so the work runs later on this object's thread and not inside the resolver's
            // callback. answerArrived may drop the subscription, which would otherwise be
            // destroyed while it is still calling. Calls still queued are discarded when this
            // object is destroyed.
            QMetaObject::invokeMethod(
                this, [this] { answerArrived(); }, Qt::QueuedConnection);
        }));
    } else if (!m_steps.waiting) {
        m_answers.reset();
    }
    rebuild();
}

void StepsSection::answerArrived() {
    // A queued call can arrive after the offer was withdrawn or the steps were completed; it then
    // only drops the subscription.
    if (!m_offer || !m_steps.waiting) {
        m_answers.reset();
        return;
    }
    // A new answer from the resolver does not alter the key, so the shown key must be emptied to
    // get past the comparison. If the section is closed, the next setOpen does the work.
    m_shownKey.clear();
    if (m_open) workOut();
}

void StepsSection::rebuild() {
    clear(m_rows);
    auto* title = new QLabel(QString::fromStdString(m_steps.title), m_body);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    title->setObjectName(QStringLiteral("stepsTitle"));
    m_rows->addWidget(title);
    int number = 0;
    for (const cas::steps::StepRow& row : m_steps.rows) {
        auto* line = new QWidget(m_body);
        line->setObjectName(QStringLiteral("stepRow"));
        auto* across = new QHBoxLayout(line);
        // Each level indents by 14 pixels, so depth 2 starts at 28.
        across->setContentsMargins(14 * row.depth, 0, 0, 0);
        across->setSpacing(6);
        // Numbering runs on through all depths, so a nested row takes the next number and does not
        // start again at 1.
        auto* mark = new QLabel(QString::number(++number) + QLatin1Char('.'), line);
        mark->setForegroundRole(QPalette::PlaceholderText);
        mark->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Room for two digits keeps the text of rows 1 to 99 starting at the same place within a
        // depth.
        mark->setMinimumWidth(mark->fontMetrics().horizontalAdvance(QStringLiteral("00.")));
        across->addWidget(mark, 0, Qt::AlignTop);
        auto* down = new QVBoxLayout;
        down->setSpacing(1);
        // A row may carry a sentence, math or both; an empty part adds no widget and leaves no
        // gap.
        if (!row.sentence.empty()) {
            auto* sentence = new StepSentence(row.sentence, line);
            sentence->setObjectName(QStringLiteral("stepSentence"));
            // Nested rows are the working of a part: quieter than their parent.
            if (row.nested) sentence->setForegroundRole(QPalette::PlaceholderText);
            down->addWidget(sentence);
        }
        if (!row.tex.empty()) {
            auto* math = new typeset::MathLabel(line);
            math->setTex(QString::fromStdString(row.tex), QString::fromStdString(row.label));
            math->setPointSize(row.nested ? 11.5 : 12.5);
            // A long antiderivative is cut at the panel's edge rather than
            // widening the row past it.
            math->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            down->addWidget(math, 0, Qt::AlignLeft);
        }
        // The stretch gives this column the remaining width, which is what the sentence wraps to.
        across->addLayout(down, 1);
        m_rows->addWidget(line);
    }
    // Notes follow the steps without a number or an indent.
    for (const std::string& note : m_steps.notes) {
        auto* sentence = new StepSentence(note, m_body);
        sentence->setObjectName(QStringLiteral("stepsNote"));
        sentence->setForegroundRole(QPalette::PlaceholderText);
        m_rows->addWidget(sentence);
    }
}

} // namespace app
