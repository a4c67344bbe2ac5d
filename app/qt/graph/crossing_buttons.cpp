/*
 * Keeps a pool of buttons on the host widget and places them on the current crossings at each
 * update(). The pool only grows: the first m_used buttons match m_crossings by index, and the rest
 * stay hidden for later use. A click is passed on as markRequested with the coordinates of its
 * crossing.
 */
#include "app/qt/graph/crossing_buttons.h"

#include "graph/interaction/point_snap.h"

#include <QToolButton>

#include <cmath>

namespace app {

namespace {
constexpr int kSize = 14;
}

CrossingButtons::CrossingButtons(QWidget* host) : QObject(host), m_host(host) {}

void CrossingButtons::update(const std::vector<graph::Crossing>& crossings, const graph::Viewport& view,
                             bool show) {
    m_crossings = show ? crossings : std::vector<graph::Crossing>{};
    if (m_crossings.size() > graph::kMaxCrossings) m_crossings.resize(graph::kMaxCrossings);
    while (m_buttons.size() < m_crossings.size()) {
        auto* b = new QToolButton(m_host);
        b->setObjectName(QStringLiteral("CrossingButton"));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        const std::size_t index = m_buttons.size();
        // Captures the index rather than a position, so a reused button reports the crossing it
        // stands on after the latest update.
        connect(b, &QToolButton::clicked, this, [this, index] {
            if (index < m_used) emit markRequested(m_crossings[index].x, m_crossings[index].y);
        });
        m_buttons.push_back(b);
    }
    m_used = m_crossings.size();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QToolButton* b = m_buttons[i];
        if (i >= m_used) {
            b->hide();
            continue;
        }
        const graph::Crossing& c = m_crossings[i];
        const double px = graph::toScreenX(view, c.x), py = graph::toScreenY(view, c.y);
        // Centres the button on the rounded pixel: 100.6 rounds to 101, so the left edge is at 94.
        b->setGeometry(static_cast<int>(std::lround(px)) - kSize / 2,
                       static_cast<int>(std::lround(py)) - kSize / 2, kSize, kSize);
        if (m_texts) {
            const std::string point = graph::readoutText({c.x, c.y});
            b->setAccessibleName(QString::fromStdString(m_texts->fill("markCrossing", {{"point", point}})));
            b->setToolTip(b->accessibleName());
        }
        b->show();
        b->raise();
    }
}

std::vector<QToolButton*> CrossingButtons::buttons() const {
    return {m_buttons.begin(), m_buttons.begin() + static_cast<std::ptrdiff_t>(m_used)};
}

} // namespace app
