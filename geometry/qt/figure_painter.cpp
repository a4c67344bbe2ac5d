/*
 * Walks a display list in order and turns each element into QPainter calls, so later elements
 * cover earlier ones. displayListImage makes the raster, fills it, scales the painter and hands
 * over to paintDisplayList, which also serves a painter the caller has set up. Paint colours pass
 * through qColour, where a missing or unreadable colour becomes transparent instead of an error.
 * The only state kept between calls is the font family chosen for each CSS list in fontOf.
 */
#include "geometry/qt/figure_painter.h"

#include "engine/support/visit.h"
#include "graph/style/colour.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace geometry {

namespace {

QColor qColour(const std::optional<std::string>& text) {
    if (!text) return Qt::transparent;
    auto c = graph::parseColour(*text);
    if (!c) return Qt::transparent;
    // Alpha runs from 0 to 1 and QColor wants 0 to 255: 0.5 gives 127.5, which rounds to 128.
    return QColor(c->r, c->g, c->b, static_cast<int>(std::lround(c->alpha * 255)));
}

QPen pen(const Paint& p) {
    if (!p.stroke) return Qt::NoPen;
    QPen out(qColour(p.stroke), p.width);
    out.setCapStyle(p.round ? Qt::RoundCap : Qt::FlatCap);
    out.setJoinStyle(p.round ? Qt::RoundJoin : Qt::MiterJoin);
    return out;
}

QBrush brush(const Paint& p) { return p.fill ? QBrush(qColour(p.fill)) : QBrush(Qt::NoBrush); }

// The first family of a CSS list that is installed, else the generic one.
QFont fontOf(const std::string& list, double pixelSize) {
    // Keyed by the whole CSS list, so the installed families are searched once per distinct list.
    // A list with no match is stored too, as an empty string, and is not searched again.
    static std::map<std::string, QString> cache;
    auto found = cache.find(list);
    if (found == cache.end()) {
        QString chosen;
        const QStringList families = QFontDatabase::families();
        for (QString name : QString::fromStdString(list).split(QLatin1Char(','))) {
            name = name.trimmed().remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            // The generic name counts without being installed, and the first hit wins: "'Times New
            // Roman', serif" gives Times New Roman where it is installed, else serif.
            if (name == QLatin1String("serif") || families.contains(name, Qt::CaseInsensitive)) {
                chosen = name;
                break;
            }
        }
        found = cache.emplace(list, chosen).first;
    }
    // Starting from the application font leaves a usable family when nothing in the list matched.
    QFont font = QGuiApplication::font();
    if (found->second == QLatin1String("serif")) font.setStyleHint(QFont::Serif);
    if (!found->second.isEmpty()) font.setFamily(found->second);
    // QFont takes whole pixel sizes above zero, so 14.4 becomes 14 and 0.3 is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// Measures all runs first so that the label as a whole is centred on t.at.x: a total of 30 at x =
// 100 starts at 85. t.at.y is the baseline.
void paintText(QPainter& painter, const TextElement& t) {
    QFont upright = fontOf(t.font, t.size), italic = upright;
    italic.setItalic(true);
    double total = 0;
    for (const TextRun& run : t.runs)
        total +=
            QFontMetricsF(run.italic ? italic : upright).horizontalAdvance(QString::fromStdString(run.text));
    QPainterPath path;
    double x = t.at.x - total / 2;
    for (const TextRun& run : t.runs) {
        const QFont& font = run.italic ? italic : upright;
        QString text = QString::fromStdString(run.text);
        path.addText(QPointF(x, t.at.y), font, text);
        x += QFontMetricsF(font).horizontalAdvance(text);
    }
    // The halo is stroked before the fill. A stroke straddles the outline, so its inner half would
    // eat into the letters if it came last.
    if (t.halo && t.haloWidth > 0) {
        QPen halo(qColour(t.halo), t.haloWidth);
        halo.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, halo);
    }
    painter.fillPath(path, qColour(t.colour));
}

void paintImage(QPainter& painter, const ImageElement& i) {
    auto comma = i.src.find(',');
    if (comma == std::string::npos) return;
    QByteArray data = QByteArray::fromStdString(i.src.substr(comma + 1));
    QImage image;
    // The comparison covers the whole header before the comma. A bare "data:image/svg+xml" means
    // plain text; any other header, "data:image/svg+xml;base64" included, has its payload decoded
    // from base64.
    if (!image.loadFromData(
            i.src.compare(0, comma, "data:image/svg+xml") == 0 ? data : QByteArray::fromBase64(data)))
        return;
    painter.save();
    painter.setOpacity(std::clamp(i.opacity, 0.0, 1.0));
    painter.drawImage(QRectF(i.topLeft.x, i.topLeft.y, i.w, i.h), image);
    painter.restore();
}

} // namespace

void paintDisplayList(QPainter& painter, const DisplayList& list) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const DisplayElement& e : list.elements)
        engine::visitKinds(
            e,
            [&](const PathElement& p) {
                QPolygonF poly;
                for (Vec2 v : p.pts) poly << QPointF(v.x, v.y);
                painter.setPen(pen(p.paint));
                painter.setBrush(brush(p.paint));
                if (p.closed) painter.drawPolygon(poly);
                else painter.drawPolyline(poly);
            },
            [&](const CircleElement& c) {
                painter.setPen(pen(c.paint));
                painter.setBrush(brush(c.paint));
                painter.drawEllipse(QPointF(c.c.x, c.c.y), c.r, c.r);
            },
            [&](const EllipseElement& el) {
                // Moving the origin to the centre before rotating turns the ellipse about itself.
                // Restoring keeps that transform off the elements that follow.
                painter.save();
                painter.translate(el.c.x, el.c.y);
                painter.rotate(el.rotation);
                painter.setPen(pen(el.paint));
                painter.setBrush(brush(el.paint));
                painter.drawEllipse(QPointF(0, 0), el.rx, el.ry);
                painter.restore();
            },
            [&](const TextElement& t) { paintText(painter, t); },
            [&](const ImageElement& i) { paintImage(painter, i); });
}

QImage displayListImage(const DisplayList& list, double factor) {
    int w = static_cast<int>(std::lround(list.width * factor)),
        h = static_cast<int>(std::lround(list.height * factor));
    // The product is taken in double because two large ints could overflow. The limit of 4e8
    // pixels, such as 20000 × 20000, is 1.6 GB at four bytes each.
    if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 4e8) return {};
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // A new QImage holds uninitialised pixels, and white must lie under a background that is
    // partly transparent.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Filled before scaling, since image.rect() is already in the raster's own pixels.
    if (list.background) painter.fillRect(image.rect(), qColour(list.background));
    painter.scale(factor, factor);
    paintDisplayList(painter, list);
    return image;
}

} // namespace geometry
