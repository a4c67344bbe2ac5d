// The graph panel's "Export" button: its menu saves the figure as SVG,
// PNG, PDF or TikZ, or copies it to the clipboard.
#pragma once

#include "app/qt/graph/figure_export.h"
#include "app/text/catalogue.h"

#include <QToolButton>

class QAction;

namespace app {

class ExportMenu : public QToolButton {
    Q_OBJECT
public:
    explicit ExportMenu(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    QAction* action(ExportFormat format) const;
    QAction* copyAction() const { return m_copy; }

signals:
    void exportChosen(app::ExportFormat format);
    void copyChosen();

private:
    QAction* m_svg;
    QAction* m_png;
    QAction* m_pdf;
    QAction* m_tikz;
    QAction* m_copy;
};

} // namespace app
