/*
 * Builds a flat tool button of fixed size, owned by its parent and styled through its object name.
 */
#include "app/qt/common/icon_button.h"

#include <QSize>
#include <QToolButton>

namespace app {

QToolButton* makeIconButton(QWidget* parent, int side, int iconSide) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("IconButton"));
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    if (iconSide > 0) button->setIconSize(QSize(iconSide, iconSide));
    return button;
}

} // namespace app
