#include "graph/qt/label_ink.h"

#include "graph/qt/direct_pixels.h"
#include "graph/style/record_paint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace graph {

namespace {

// Glyph outlines of a text at the origin, and the outline of the halo
// around them. Turning text into outlines goes through the font engine's
// hinting and stroking the halo is as dear, so both are kept (frames are
// drawn on pool threads, hence the lock).
struct TextInk {
    QPainterPath glyphs, halo;
};

std::shared_ptr<const TextInk> textInk(const QFont& font, const QString& text) {
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, std::shared_ptr<const TextInk>> cache;
    constexpr std::size_t kLimit = 4096;
    std::pair<QString, QString> key{font.key(), text};
    {
        std::lock_guard lock(mutex);
        if (auto found = cache.find(key); found != cache.end()) return found->second;
    }
    auto ink = std::make_shared<TextInk>();
    ink->glyphs.addText(QPointF(0, 0), font, text);
    QPainterPathStroker stroker;
    stroker.setWidth(kHaloWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    ink->halo = stroker.createStroke(ink->glyphs);
    std::lock_guard lock(mutex);
    if (cache.size() >= kLimit) cache.clear();
    return cache.emplace(std::move(key), std::move(ink)).first->second;
}

// A finished label in device pixels: `corner` is where its top left goes
// relative to the whole device pixel its first piece starts in.
struct Sprite {
    QImage image;
    QPoint corner;
};

// Positions within a device pixel are kept to a quarter: labels stay where
// they belong to the eye while a pan reuses a handful of bitmaps per text.
constexpr double kSteps = 4;

class SpriteCache {
public:
    std::shared_ptr<const Sprite> find(const QString& key) {
        std::lock_guard lock(m_mutex);
        auto found = m_sprites.find(key);
        return found == m_sprites.end() ? nullptr : found->second;
    }
    std::shared_ptr<const Sprite> keep(const QString& key, std::shared_ptr<const Sprite> sprite) {
        std::lock_guard lock(m_mutex);
        // Bitmaps of a few kilobytes each: a generous bound, cleared at once.
        if (m_sprites.size() >= 3000) m_sprites.clear();
        return m_sprites.emplace(key, std::move(sprite)).first->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<QString, std::shared_ptr<const Sprite>> m_sprites;
};

SpriteCache& sprites() {
    static SpriteCache cache;
    return cache;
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
            to[x] = alpha == 255 ? s : s + byteMultiply(to[x], 255 - alpha);
        }
    }
}

} // namespace

void LabelInk::add(QPointF at, const QFont& font, const QString& text) {
    m_pieces.push_back({at, font, text});
}

void LabelInk::paint(QPainter& painter, const std::optional<QColor>& halo, const QColor& colour) const {
    if (m_pieces.empty()) return;
    auto outlines = [&](QPointF origin, QPainterPath& glyphs, QPainterPath& rim) {
        rim.setFillRule(Qt::WindingFill); // strokes overlap where letters meet
        for (const Piece& piece : m_pieces) {
            auto ink = textInk(piece.font, piece.text);
            glyphs.addPath(ink->glyphs.translated(piece.at - origin));
            if (halo) rim.addPath(ink->halo.translated(piece.at - origin));
        }
    };
    auto fill = [&](QPainter& on, const QPainterPath& glyphs, const QPainterPath& rim) {
        if (halo) on.fillPath(rim, *halo);
        on.fillPath(glyphs, colour);
    };

    const auto direct = directPixels(painter);
    if (!direct) {
        QPainterPath glyphs, rim;
        outlines(QPointF(0, 0), glyphs, rim);
        fill(painter, glyphs, rim);
        return;
    }
    const QPointF origin = m_pieces.front().at;
    const QPointF device(origin.x() * direct->map.sx + direct->map.dx,
                         origin.y() * direct->map.sy + direct->map.dy);
    if (!std::isfinite(device.x()) || !std::isfinite(device.y()) || std::abs(device.x()) > 1e6 ||
        std::abs(device.y()) > 1e6)
        return;
    double wholeX = std::floor(device.x()), wholeY = std::floor(device.y());
    int stepX = static_cast<int>(std::lround((device.x() - wholeX) * kSteps));
    int stepY = static_cast<int>(std::lround((device.y() - wholeY) * kSteps));
    if (stepX == kSteps) wholeX += 1, stepX = 0;
    if (stepY == kSteps) wholeY += 1, stepY = 0;

    QString key = QString::number(direct->scale, 'g', 10) + QLatin1Char('|') + QString::number(stepX) +
                  QLatin1Char(',') + QString::number(stepY) + QLatin1Char('|') +
                  QString::number(halo ? halo->rgba() : 0u, 16) + QLatin1Char('|') +
                  QString::number(colour.rgba(), 16);
    for (const Piece& piece : m_pieces)
        key += QLatin1Char('|') + piece.font.key() + QLatin1Char('|') +
               QString::number(piece.at.x() - origin.x(), 'f', 3) + QLatin1Char(',') +
               QString::number(piece.at.y() - origin.y(), 'f', 3) + QLatin1Char('|') + piece.text;

    auto sprite = sprites().find(key);
    if (!sprite) {
        QPainterPath glyphs, rim;
        outlines(origin, glyphs, rim);
        const QPointF shift(stepX / kSteps, stepY / kSteps);
        const QRectF bounds =
            (halo ? rim.boundingRect().united(glyphs.boundingRect()) : glyphs.boundingRect());
        const QRectF inDevice(bounds.topLeft() * direct->scale + shift, bounds.size() * direct->scale);
        const QPoint corner(static_cast<int>(std::floor(inDevice.left())) - 1,
                            static_cast<int>(std::floor(inDevice.top())) - 1);
        const QSize size(static_cast<int>(std::ceil(inDevice.right())) + 1 - corner.x(),
                         static_cast<int>(std::ceil(inDevice.bottom())) + 1 - corner.y());
        auto made = std::make_shared<Sprite>();
        made->corner = corner;
        if (size.width() > 0 && size.height() > 0 && size.width() < 4096 && size.height() < 4096) {
            made->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            made->image.fill(Qt::transparent);
            QPainter on(&made->image);
            on.setRenderHint(QPainter::Antialiasing, true);
            on.translate(shift - QPointF(corner));
            on.scale(direct->scale, direct->scale);
            fill(on, glyphs, rim);
        }
        sprite = sprites().keep(key, std::move(made));
    }
    if (!sprite->image.isNull())
        blit(direct->target, sprite->image,
             QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY)) + sprite->corner);
}

} // namespace graph
