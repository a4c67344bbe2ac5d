// Labels drawn from their cached bitmaps against the same labels painted
// directly: the ink's box must be cut to the ink, wherever it lies in the
// scratch image, and a label outgrowing the room first guessed for it is
// drawn again with more room rather than cut.
#include "graph/qt/label_sprites.h"

#include "graph/qt/tests/test_app.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace graph {
namespace {

QImage blank() {
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

PixelTarget targetOf(QImage& image) {
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

TEST(LabelSprites, BitmapsLandWhereTheLabelsPaintedDirectlyDo) {
    testing::ensureApplication();
    struct Case {
        const char* key;
        QRectF shape; // drawing units around the anchor
        QSizeF reach; // the room guessed
    };
    const Case cases[] = {
        {"square right of the anchor", QRectF(2, -3, 9, 6), QSizeF(14, 8)},
        {"bar left and above", QRectF(-20, -11, 17, 4), QSizeF(24, 14)},
        {"wider than its guess", QRectF(-5, -2, 40, 4), QSizeF(8, 4)},
    };
    const QPointF at(61.25, 40.5);
    const double scale = 2;
    LabelSpriteCache cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto draw = [&](QPainter& painter) { painter.fillRect(c.shape, QColor(20, 90, 200)); };
        QImage direct = blank();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(at);
            painter.scale(scale, scale);
            draw(painter);
        }
        QImage sprite = blank();
        const QString key = QString::fromLatin1(c.key);
        EXPECT_FALSE(drawLabelSprite(nullptr, targetOf(sprite), at, scale, key, c.reach, draw)); // no cache
        EXPECT_FALSE(drawLabelSprite(&cache, targetOf(sprite), at, scale, key, c.reach, draw));  // seen first
        ASSERT_TRUE(drawLabelSprite(&cache, targetOf(sprite), at, scale, key, c.reach, draw));   // made
        QImage cached = blank();
        // from the cache
        ASSERT_TRUE(drawLabelSprite(&cache, targetOf(cached), at, scale, key, c.reach, draw));
        EXPECT_EQ(cached, sprite);
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y), b = sprite.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8;
            }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace graph
