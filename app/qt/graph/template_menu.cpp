// Entries are rebuilt when the language changes; each carries its
// template's id as data.
#include "app/qt/graph/template_menu.h"

#include "graph/templates/graph_templates.h"

#include <QAction>
#include <QMenu>

namespace app {

TemplateMenu::TemplateMenu(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("TemplateMenu"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    menu->setToolTipsVisible(true);
    setMenu(menu);
    connect(menu, &QMenu::triggered, this,
            [this](QAction* a) { emit templateChosen(a->data().toString()); });
}

void TemplateMenu::setTexts(const Catalogue& texts, Language lang) {
    setText(QString::fromStdString(texts.text("templates")));
    setToolTip(QString::fromStdString(texts.text("templatesList")));
    setAccessibleName(toolTip());
    menu()->setAccessibleName(toolTip());
    menu()->clear();
    const std::string_view code = lang == Language::Ko ? "ko" : "en";
    for (const auto& t : graph::graphTemplates()) {
        const QString name = QString::fromStdString(t.name.in(code));
        const QString note = QString::fromStdString(t.note.in(code));
        // QMenu draws one line per entry; the note follows on its own line in
        // the tooltip and after the name for screen readers.
        QAction* a = menu()->addAction(name);
        a->setToolTip(note);
        a->setStatusTip(note);
        a->setData(QString::fromStdString(t.id));
    }
}

} // namespace app
