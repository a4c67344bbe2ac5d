// Small round buttons over the plane where drawn curves cross; pressing one
// asks for a point there. Buttons are reused as the crossings move.
#pragma once

#include "app/text/catalogue.h"
#include "graph/interest/crossings.h"
#include "graph/viewport/viewport.h"

#include <QObject>

#include <vector>

class QToolButton;
class QWidget;

namespace app {

class CrossingButtons : public QObject {
    Q_OBJECT
public:
    explicit CrossingButtons(QWidget* host);

    void setTexts(const Catalogue& texts) { m_texts = &texts; }
    // Buttons at the crossings (view pixels = host pixels); none when `show` is off.
    void update(const std::vector<graph::Crossing>& crossings, const graph::Viewport& view, bool show);
    // The buttons in use, in the order of the crossings.
    std::vector<QToolButton*> buttons() const;

signals:
    void markRequested(double x, double y);

private:
    QWidget* m_host;
    const Catalogue* m_texts = nullptr;
    std::vector<QToolButton*> m_buttons;
    std::vector<graph::Crossing> m_crossings;
    std::size_t m_used = 0;
};

} // namespace app
