#include "app/qt/graph/empty_graph_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Lines in the calculator's own syntax: the same in every language.
const char* const kExamples[] = {
    "y = x^2 - 2x",       // text-ok: an example line
    "x^2 + y^2 = 9",      // text-ok: an example line
    "r = 1 + cos(θ)",     // text-ok: an example line
    "(cos(3t), sin(2t))", // text-ok: an example line
    "y < sin(x)",         // text-ok: an example line
    "let P = (1, -1)",    // text-ok: an example line
};

} // namespace

EmptyGraphCard::EmptyGraphCard(QWidget* parent) : QFrame(parent), m_message(new QLabel(this)) {
    setObjectName(QStringLiteral("EmptyCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(12);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int i = 0;
    for (const char* example : kExamples) {
        const QString line = QString::fromUtf8(example);
        auto* b = new QPushButton(line, this);
        connect(b, &QPushButton::clicked, this, [this, line] { emit exampleChosen(line); });
        grid->addWidget(b, i / 2, i % 2);
        m_examples.push_back(b);
        ++i;
    }
    column->addLayout(grid);
    setFixedWidth(380);
}

void EmptyGraphCard::setTexts(const Catalogue& texts) {
    m_message->setText(QString::fromStdString(texts.text("graphEmpty")));
    adjustSize();
}

} // namespace app
