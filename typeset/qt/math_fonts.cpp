// Raw fonts from the bundled KaTeX files. Cached per thread: QRawFont is
// not to be shared between threads, and parsing a face per paint is slow.
#include "typeset/qt/math_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <cmath>
#include <map>

namespace typeset {

namespace {

// Supplies raw fonts, glyph indexes and metrics to the painter, the SVG outlines and the layout.
// mathRawFont() reads a face's bytes once per thread into this cache and builds a font for each
// size from them; fallbackRawFont() asks the system for a face and is not cached here.
// glyphIndex() decides whether a face really has a character, and QtGlyphMeasurer uses it to
// choose between real and nominal metrics.
struct FaceCache {
    std::array<QByteArray, kTexFontCount> data;
    std::array<bool, kTexFontCount> loaded{};
    std::map<std::pair<int, qint64>, QRawFont> sized; // (face, 1/64 px) -> font
};

FaceCache& cache() {
    thread_local FaceCache faces;
    return faces;
}

// Sizes that round to the same 1/64 px share one font: 18.667 px gives 1194.7, so key 1195.
qint64 sizeKey(double pixelSize) { return std::llround(pixelSize * 64.0); }

QFontDatabase::WritingSystem writingSystemOf(char32_t code) {
    if ((code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x1100 && code <= 0x11FF) ||
        (code >= 0x3130 && code <= 0x318F))
        return QFontDatabase::Korean;
    if (code >= 0x3040 && code <= 0x30FF) return QFontDatabase::Japanese;
    if (code >= 0x4E00 && code <= 0x9FFF) return QFontDatabase::SimplifiedChinese;
    return QFontDatabase::Any;
}

} // namespace

QRawFont mathRawFont(TexFont font, double pixelSize) {
    auto index = static_cast<std::size_t>(font);
    // A value past the face table gives an invalid font rather than indexing outside the arrays.
    if (index >= static_cast<std::size_t>(kTexFontCount)) return {};
    FaceCache& faces = cache();
    auto key = std::pair{static_cast<int>(index), sizeKey(pixelSize)};
    if (auto it = faces.sized.find(key); it != faces.sized.end()) return it->second;
    if (!faces.loaded[index]) {
        // Set before the read, so a face that can't be opened is tried once per thread, not on
        // every call.
        faces.loaded[index] = true;
        QFile file(QStringLiteral(":/mathloom/fonts/") + QString::fromLatin1(fontFileName(font).data()));
        if (file.open(QIODevice::ReadOnly)) faces.data[index] = file.readAll();
    }
    QRawFont raw;
    if (!faces.data[index].isEmpty()) raw.loadFromData(faces.data[index], pixelSize, QFont::PreferNoHinting);
    // Only the sized fonts go; the file bytes stay, so refilling needs no further reads.
    if (faces.sized.size() > 512) faces.sized.clear(); // zooming through many sizes
    faces.sized.emplace(key, raw);
    return raw;
}

QRawFont fallbackRawFont(char32_t code, double pixelSize) {
    QFont font = QGuiApplication::instance() ? QGuiApplication::font() : QFont();
    // QFont takes whole pixels of at least 1. The exact size is put back on the raw font below:
    // 12.4 is looked up as 12, then set to 12.4.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font, writingSystemOf(code));
    // The face for the writing system may still lack the character. It is replaced only by one
    // that has it; otherwise callers get index 0 from glyphIndex().
    if (raw.isValid() && !glyphIndex(raw, code)) {
        QRawFont any = QRawFont::fromFont(font, QFontDatabase::Any);
        if (any.isValid() && glyphIndex(any, code)) raw = any;
    }
    if (raw.isValid()) raw.setPixelSize(pixelSize);
    return raw;
}

quint32 glyphIndex(const QRawFont& font, char32_t code) {
    if (!font.isValid()) return 0;
    auto ucs4 = static_cast<char32_t>(code);
    QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&ucs4, 1));
    return indexes.isEmpty() ? 0 : indexes.first();
}

GlyphMetrics QtGlyphMeasurer::measure(char32_t code) const {
    constexpr double kSize = 1000;
    QRawFont raw = fallbackRawFont(code, kSize);
    GlyphMetrics m;
    quint32 glyph = glyphIndex(raw, code);
    if (!raw.isValid() || !glyph) {
        // With no glyph to measure, a nominal box in ems still reserves room in the layout.
        m.advance = 0.6;
        m.height = 0.7;
        m.depth = 0.2;
        m.inkLeft = 0.05;
        m.inkRight = 0.55;
        return m;
    }
    QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
    QRectF ink = raw.boundingRect(glyph);
    m.advance = (advances.isEmpty() ? ink.right() : advances.first().x()) / kSize;
    // Qt's y axis points down, so ink above the baseline has a negative top: -700 at 1000 px is a
    // height of 0.7 em.
    m.height = -ink.top() / kSize;
    m.depth = ink.bottom() / kSize;
    m.inkLeft = ink.left() / kSize;
    m.inkRight = ink.right() / kSize;
    return m;
}

} // namespace typeset
