// The format names are the same in every language; only the button, the
// copy entry and their accessible names are translated.
#include "app/qt/graph/export_menu.h"

#include <QMenu>

namespace app {

ExportMenu::ExportMenu(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("ExportMenu"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    m_svg = menu->addAction(QStringLiteral("SVG"));   // text-ok: a format name
    m_png = menu->addAction(QStringLiteral("PNG"));   // text-ok: a format name
    m_pdf = menu->addAction(QStringLiteral("PDF"));   // text-ok: a format name
    m_tikz = menu->addAction(QStringLiteral("TikZ")); // text-ok: a format name
    // "Add to worksheet" joins these once there is a worksheet to add to.
    menu->addSeparator();
    m_copy = menu->addAction(QString());
    setMenu(menu);
    for (auto [a, format] : {std::pair{m_svg, ExportFormat::Svg}, std::pair{m_png, ExportFormat::Png},
                             std::pair{m_pdf, ExportFormat::Pdf}, std::pair{m_tikz, ExportFormat::Tikz}})
        connect(a, &QAction::triggered, this, [this, format] { emit exportChosen(format); });
    connect(m_copy, &QAction::triggered, this, &ExportMenu::copyChosen);
}

void ExportMenu::setTexts(const Catalogue& texts) {
    setText(QString::fromStdString(texts.text("exportLabel")));
    setAccessibleName(QString::fromStdString(texts.text("exportFigure")));
    setToolTip(accessibleName());
    m_copy->setText(QString::fromStdString(texts.text("copyFigure")));
}

QAction* ExportMenu::action(ExportFormat format) const {
    switch (format) {
    case ExportFormat::Svg: return m_svg;
    case ExportFormat::Png: return m_png;
    case ExportFormat::Pdf: return m_pdf;
    case ExportFormat::Tikz: return m_tikz;
    }
    return nullptr;
}

} // namespace app
