// Entries are rebuilt when the language changes; each carries its
// template's id as data.
#include "app/qt/graph/template_menu.h"

#include "graph/templates/graph_templates.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace app {

namespace {

// A menu entry of two lines, the name and below it the note: a plain menu
// item draws one line only. A click, Enter or Space chooses it.
class TemplateEntry : public QWidget {
public:
    TemplateEntry(const QString& name, const QString& note, QAction* action) : m_action(action) {
        setObjectName(QStringLiteral("TemplateEntry"));
        // A plain QWidget subclass paints its style sheet background only with this attribute;
        // without it the tint below would not show.
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 5, 16, 5);
        column->setSpacing(1);
        auto* title = new QLabel(name, this);
        auto* detail = new QLabel(note, this);
        detail->setObjectName(QStringLiteral("TemplateNote"));
        column->addWidget(title);
        column->addWidget(detail);
        // A soft tint keeps the texts' own colours readable in both themes.
        setStyleSheet(QStringLiteral("#TemplateEntry { border-radius: 4px; }"
                                     "#TemplateEntry:hover, #TemplateEntry:focus "
                                     "{ background: rgba(37, 99, 235, 0.14); }"
                                     "#TemplateNote { font-size: 12px; }"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the entry chooses nothing, so a press can be taken back by dragging
        // off it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) choose();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            choose();
        else QWidget::keyPressEvent(event);
    }

private:
    void choose() {
        // The action belongs to the menu, so triggering it makes the menu emit triggered, which
        // TemplateMenu turns into templateChosen with the id.
        m_action->trigger();
        // Triggering the action from code leaves the popup open, so the walk up the parents closes
        // each menu that holds this entry.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w)) menu->close();
    }

    QAction* m_action;
};

} // namespace

TemplateMenu::TemplateMenu(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("TemplateMenu"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    setMenu(menu);
    // Connected once to the menu and not to each action, so it goes on working after setTexts()
    // has replaced the entries.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { emit templateChosen(a->data().toString()); });
}

void TemplateMenu::setTexts(const Catalogue& texts, Language lang) {
    setText(QString::fromStdString(texts.text("templates")));
    setToolTip(QString::fromStdString(texts.text("templatesList")));
    setAccessibleName(toolTip());
    menu()->setAccessibleName(toolTip());
    // Deletes the actions owned by the menu, and with them their entry widgets. Without it a
    // second call would append the new entries below the old ones.
    menu()->clear();
    // A language other than Ko reads the "en" texts.
    const std::string_view code = lang == Language::Ko ? "ko" : "en";
    for (const auto& t : graph::graphTemplates()) {
        const QString name = QString::fromStdString(t.name.in(code));
        const QString note = QString::fromStdString(t.note.in(code));
        auto* a = new QWidgetAction(menu());
        a->setText(name);
        a->setToolTip(note);
        a->setData(QString::fromStdString(t.id));
        auto* entry = new TemplateEntry(name, note, a);
        entry->setAccessibleName(name);
        entry->setAccessibleDescription(note);
        // The action takes ownership of the entry, and the menu is the action's parent, so both go
        // at the next clear() or with the menu.
        a->setDefaultWidget(entry);
        menu()->addAction(a);
    }
}

} // namespace app
