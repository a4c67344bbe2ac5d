// The graph panel's "Templates" button: one entry per exam figure template,
// its name with its note below, in the current language.
#pragma once

#include "app/text/catalogue.h"

#include <QString>
#include <QToolButton>

namespace app {

class TemplateMenu : public QToolButton {
    Q_OBJECT
public:
    explicit TemplateMenu(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts, Language lang);

signals:
    void templateChosen(const QString& id);
};

} // namespace app
