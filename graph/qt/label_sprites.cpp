#include "graph/qt/label_sprites.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

constexpr double kSteps = 4; // places within a device pixel
// The most room (device pixels each way from the anchor) a label is drawn in.
constexpr double kMaxRoom = 4096;

// The label drawn around the middle of a scratch image, cut to its ink;
// null when the ink reaches the scratch's edge (more room is needed) unless
// this is the last try.
std::shared_ptr<LabelSprite> makeSprite(double scale, QPointF shift, QSizeF reach, bool last,
                                        const std::function<void(QPainter&)>& draw) {
    auto sprite = std::make_shared<LabelSprite>();
    const QPoint middle(static_cast<int>(std::ceil(reach.width() * scale)) + 2,
                        static_cast<int>(std::ceil(reach.height() * scale)) + 2);
    QImage scratch(2 * middle.x(), 2 * middle.y(), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return sprite;
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(QPointF(middle) + shift);
        painter.scale(scale, scale);
        draw(painter);
    }
    // The ink's box. QImage's size is asked once: each call is a call
    // into the library, and this scan looks at every pixel.
    const int width = scratch.width(), height = scratch.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(scratch.constScanLine(y));
        int from = 0;
        while (from < width && !(row[from] >> 24)) ++from;
        if (from == width) continue;
        int to = width - 1;
        while (!(row[to] >> 24)) --to;
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < left) return sprite;
    if (!last && (left == 0 || top == 0 || right == width - 1 || bottom == height - 1)) return nullptr;
    sprite->image = scratch.copy(left, top, right - left + 1, bottom - top + 1);
    sprite->corner = QPoint(left, top) - middle;
    return sprite;
}

// Source-over of a premultiplied bitmap at a whole device pixel.
void blit(const PixelTarget& target, const QImage& image, QPoint at) {
    const int left = std::max(0, at.x()), top = std::max(0, at.y());
    const int right = std::min(target.width, at.x() + image.width());
    const int bottom = std::min(target.height, at.y() + image.height());
    for (int y = top; y < bottom; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y - at.y())) - at.x();
        std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride;
        for (int x = left; x < right; ++x) {
            const std::uint32_t s = from[x];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 0) continue;
            to[x] = alpha == 255 ? s : sourceOver(s, to[x]);
        }
    }
}

} // namespace

bool LabelSpriteCache::seenBefore(const QString& look) {
    std::lock_guard lock(m_mutex);
    if (m_seen.size() >= 8000) m_seen.clear();
    return !m_seen.insert(look).second;
}

std::shared_ptr<const LabelSprite> LabelSpriteCache::find(const QString& key) {
    std::lock_guard lock(m_mutex);
    auto found = m_sprites.find(key);
    return found == m_sprites.end() ? nullptr : found->second;
}

std::shared_ptr<const LabelSprite> LabelSpriteCache::keep(const QString& key,
                                                          std::shared_ptr<const LabelSprite> sprite) {
    std::lock_guard lock(m_mutex);
    // A few kilobytes each: a generous bound, cleared at once.
    if (m_sprites.size() >= 4000) m_sprites.clear();
    return m_sprites.emplace(key, std::move(sprite)).first->second;
}

bool drawLabelSprite(LabelSpriteCache* cache, const PixelTarget& target, QPointF device, double scale,
                     const QString& key, QSizeF reach, const std::function<void(QPainter&)>& draw) {
    if (!cache) return false;
    if (!std::isfinite(device.x()) || !std::isfinite(device.y()) || std::abs(device.x()) > 1e6 ||
        std::abs(device.y()) > 1e6 || !(scale > 0) || !(scale < 64) || !(reach.width() > 0) ||
        !(reach.height() > 0) || reach.width() * scale > kMaxRoom || reach.height() * scale > kMaxRoom)
        return false;
    if (!cache->seenBefore(key)) return false;
    double wholeX = std::floor(device.x()), wholeY = std::floor(device.y());
    auto stepX = static_cast<int>(std::lround((device.x() - wholeX) * kSteps));
    auto stepY = static_cast<int>(std::lround((device.y() - wholeY) * kSteps));
    if (stepX == kSteps) wholeX += 1, stepX = 0;
    if (stepY == kSteps) wholeY += 1, stepY = 0;
    const QString full = key + QLatin1Char('|') + QString::number(scale, 'g', 10) + QLatin1Char('|') +
                         QString::number(stepX) + QLatin1Char(',') + QString::number(stepY);
    auto sprite = cache->find(full);
    if (!sprite) {
        const QPointF shift(stepX / kSteps, stepY / kSteps);
        std::shared_ptr<LabelSprite> made;
        // Doubling the room a few times covers any label; past that it is
        // kept cut rather than drawn over a huge scratch image.
        for (int tries = 0; !made; ++tries, reach *= 2) {
            const bool last =
                tries == 3 || reach.width() * 2 * scale > kMaxRoom || reach.height() * 2 * scale > kMaxRoom;
            made = makeSprite(scale, shift, reach, last, draw);
        }
        sprite = cache->keep(full, std::move(made));
    }
    if (!sprite->image.isNull())
        blit(target, sprite->image,
             QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY)) + sprite->corner);
    return true;
}

} // namespace graph
