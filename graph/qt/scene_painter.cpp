// Text is drawn as outlines so a halo can be stroked under it with the same
// geometry. On a raster frame curves and labels are written into the image
// directly (stroke raster, label bitmaps); elsewhere every record becomes a
// QPainterPath.
#include "graph/qt/scene_painter.h"

#include "graph/qt/direct_pixels.h"
#include "graph/qt/label_caches.h"
#include "graph/qt/qt_colour.h"
#include "graph/raster/rect_fill.h"
#include "graph/raster/stroke_raster.h"
#include "graph/scene/polyline_simplify.h"
#include "graph/style/colour.h"
#include "graph/style/label_text.h"
#include "graph/style/line_style.h"
#include "graph/style/record_paint.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QTransform>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace graph {

namespace {

QString qText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void addSegments(QPainterPath& path, const Segments& segs) {
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
        path.moveTo(segs[i], segs[i + 1]);
        path.lineTo(segs[i + 2], segs[i + 3]);
    }
}

void addPolyline(QPainterPath& path, const Polyline& line, bool closed) {
    if (line.size() < 2) return;
    path.moveTo(line[0], line[1]);
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) path.lineTo(line[i], line[i + 1]);
    if (closed) path.closeSubpath();
}

void strokeSegments(QPainter& painter, const Segments& segs, const QColor& colour, double width) {
    if (segs.empty()) return;
    QPainterPath path;
    addSegments(path, segs);
    painter.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void strokeSegments(QPainter& painter, const Segments& segs, const std::string& colour, double width) {
    if (auto c = qColour(colour)) strokeSegments(painter, segs, *c, width);
}

// Grid lines are mostly level or upright and one pixel wide: those become
// pixel-aligned rectangles of one region filled once (crossings are not
// darkened twice, and nothing is antialiased over the whole plane); the
// rest (polar circles and rays) are stroked.
struct GridPieces {
    QRegion region;
    Segments rest;
};

// Grid lines fall on whole pixels at many scales, where rounding error
// from the view's centre would otherwise pick either neighbour pixel (and
// a pan would make a line jump between them).
constexpr double kSnapSlack = 1e-6;
int floorPixel(double v) { return static_cast<int>(std::floor(v + kSnapSlack)); }
int ceilPixel(double v) { return static_cast<int>(std::ceil(v - kSnapSlack)); }

GridPieces gridPieces(const Segments& segs) {
    GridPieces pieces;
    for (std::size_t i = 0; i + 3 < segs.size(); i += 4) {
        const double x0 = segs[i], y0 = segs[i + 1], x1 = segs[i + 2], y1 = segs[i + 3];
        if (x0 == x1) {
            const int top = floorPixel(std::min(y0, y1));
            const int bottom = ceilPixel(std::max(y0, y1));
            pieces.region += QRect(floorPixel(x0 - kGridWidth / 2 + 0.5), top, 1, bottom - top);
        } else if (y0 == y1) {
            const int left = floorPixel(std::min(x0, x1));
            const int right = ceilPixel(std::max(x0, x1));
            pieces.region += QRect(left, floorPixel(y0 - kGridWidth / 2 + 0.5), right - left, 1);
        } else {
            pieces.rest.insert(pieces.rest.end(), segs.begin() + static_cast<std::ptrdiff_t>(i),
                               segs.begin() + static_cast<std::ptrdiff_t>(i) + 4);
        }
    }
    return pieces;
}

void strokeGrid(QPainter& painter, const GridPieces& pieces, const QColor& colour) {
    if (!pieces.region.isEmpty()) {
        painter.save();
        painter.setClipRegion(pieces.region, Qt::IntersectClip);
        painter.fillRect(pieces.region.boundingRect(), colour);
        painter.restore();
    }
    strokeSegments(painter, pieces.rest, colour, kGridWidth);
}

int devicePixel(double v, double scale, double offset) {
    return static_cast<int>(std::floor(v * scale + offset + 0.5));
}

std::vector<PixelRect> deviceRects(const QRegion& region, const DirectPixels& direct) {
    std::vector<PixelRect> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region) {
        const int x0 = devicePixel(r.left(), direct.map.sx, direct.map.dx);
        const int y0 = devicePixel(r.top(), direct.map.sy, direct.map.dy);
        const int x1 = devicePixel(r.left() + r.width(), direct.map.sx, direct.map.dx);
        const int y1 = devicePixel(r.top() + r.height(), direct.map.sy, direct.map.dy);
        rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return rects;
}

// Background and grid in one pass over a raster frame's rows, when nothing
// lies between them; false when the painter or the scene asks for Qt.
bool paintBaseDirect(QPainter& painter, const Scene& scene, const Theme& theme, const GridPieces& minor,
                     const GridPieces& major, WorkPool* bands) {
    const auto direct = directPixels(painter);
    if (!direct || !minor.rest.empty() || !major.rest.empty()) return false;
    std::optional<std::uint32_t> ground;
    if (theme.background)
        if (auto background = qColour(*theme.background)) {
            // Laid with the rows only when it is opaque and covers them all.
            const bool covers =
                devicePixel(0, direct->map.sx, direct->map.dx) <= 0 &&
                devicePixel(0, direct->map.sy, direct->map.dy) <= 0 &&
                devicePixel(scene.width, direct->map.sx, direct->map.dx) >= direct->target.width &&
                devicePixel(scene.height, direct->map.sy, direct->map.dy) >= direct->target.height;
            if (background->alpha() != 255 || !covers) return false;
            ground = premultiplied(*background);
        }
    std::vector<RectLayer> layers;
    if (auto colour = qColour(theme.gridMinor))
        layers.push_back({deviceRects(minor.region, *direct), premultiplied(*colour)});
    if (auto colour = qColour(theme.gridMajor))
        layers.push_back({deviceRects(major.region, *direct), premultiplied(*colour)});
    paintRectLayers(direct->target, ground, layers, bands);
    return true;
}

// The first family of a CSS font list that is installed, or a generic
// family ("serif", …), or empty for the application font.
QString resolveFamily(const std::string& list) {
    const QStringList families = QFontDatabase::families();
    for (QString name : qText(list).split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty()) continue;
        if (name == QLatin1String("serif") || name == QLatin1String("sans-serif") ||
            name == QLatin1String("monospace") || families.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

// Looking through the font database per label would dominate a redraw.
QString familyOf(const std::string& list) {
    static std::mutex mutex;
    static std::map<std::string, QString> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(list);
    if (found == cache.end()) found = cache.emplace(list, resolveFamily(list)).first;
    return found->second;
}

QFont fontFromList(const std::string& list, double pixelSize) {
    QFont font = QGuiApplication::font();
    QString family = familyOf(list);
    if (family == QLatin1String("serif") || family == QLatin1String("sans-serif") ||
        family == QLatin1String("monospace")) {
        font.setStyleHint(family == QLatin1String("serif")       ? QFont::Serif
                          : family == QLatin1String("monospace") ? QFont::Monospace
                                                                 : QFont::SansSerif);
        // The platform's font configuration resolves the generic names.
        font.setFamily(family);
    } else if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// Longer labels are not kept as bitmaps.
constexpr std::size_t kSpriteTextLimit = 160; // bytes of UTF-8

struct LabelPainter {
    QPainter& painter;
    const Scene& scene;
    const Theme& theme;
    LabelCaches* caches = nullptr;

    // The halo under the outlines, then the outlines in the label colour.
    void paint(const LabelInk& ink, const Label& label, const QColor& colour) const {
        std::optional<QColor> halo;
        if (hasHalo(label, theme)) halo = qColour(*theme.halo);
        ink.paint(painter, halo, colour, caches ? &caches->ink : nullptr);
    }

    // Offset from the label's y to the alphabetic baseline of its font.
    static double baselineShift(Baseline baseline, const QFontMetricsF& metrics) {
        switch (baseline) {
        case Baseline::Top: return metrics.ascent();
        case Baseline::Middle: return (metrics.ascent() - metrics.descent()) / 2;
        case Baseline::Bottom: return 0;
        }
        return 0;
    }

    static double anchorShift(Anchor anchor, double width) {
        return anchor == Anchor::Start ? 0 : anchor == Anchor::Middle ? -width / 2 : -width;
    }

    void fraction(const Label& label, const FractionParts& parts, const QColor& colour) const {
        double S = theme.fontSize;
        double s = std::round(0.85 * S);
        QFont big = fontFromList(theme.mathFont, S), small = fontFromList(theme.mathFont, s);
        QFontMetricsF bigMetrics(big), smallMetrics(small);
        QString numerator = qText(parts.numerator), denominator = qText(parts.denominator);
        double w =
            std::max(smallMetrics.horizontalAdvance(numerator), smallMetrics.horizontalAdvance(denominator)) +
            4;
        double g = parts.sign.empty() ? 0 : bigMetrics.horizontalAdvance(qText(parts.sign)) + 1;
        double W = g + w, H = 2 * s + 4;
        double y0 = label.baseline == Baseline::Top      ? label.y + H / 2
                    : label.baseline == Baseline::Bottom ? label.y - H / 2
                                                         : label.y;
        double x0 = label.x + anchorShift(label.anchor, W);
        LabelInk path;
        if (!parts.sign.empty()) path.add(QPointF(x0, y0 + 0.32 * S), big, qText(parts.sign));
        double cx = x0 + g + w / 2;
        path.add(QPointF(cx - smallMetrics.horizontalAdvance(numerator) / 2, y0 - 3), small, numerator);
        path.add(QPointF(cx - smallMetrics.horizontalAdvance(denominator) / 2, y0 + 2 + 0.78 * s), small,
                 denominator);
        paint(path, label, colour);
        painter.fillRect(QRectF(x0 + g, y0 - 0.5, w, 1), colour);
    }

    void mathText(const Label& label, double size, const QColor& colour) const {
        QFont upright = fontFromList(theme.mathFont, size);
        QFont exponent = fontFromList(theme.mathFont, std::round(0.7 * size));
        struct Piece {
            QString text;
            QFont font;
            double rise;
            double width;
        };
        std::vector<Piece> pieces;
        double total = 0;
        for (const auto& run : mathRuns(label.text)) {
            QFont font = run.sup ? exponent : upright;
            font.setItalic(run.italic);
            QString text = qText(run.text);
            double width = QFontMetricsF(font).horizontalAdvance(text);
            pieces.push_back({text, font, run.sup ? 0.35 * size : 0, width});
            total += width;
        }
        double x = label.x + anchorShift(label.anchor, total);
        double y = label.y + baselineShift(label.baseline, QFontMetricsF(upright));
        LabelInk path;
        for (const auto& piece : pieces) {
            path.add(QPointF(x, y - piece.rise), piece.font, piece.text);
            x += piece.width;
        }
        paint(path, label, colour);
    }

    void plainText(const Label& label, double size, const QColor& colour) const {
        bool exam = scene.style == FigureStyle::Exam;
        QFont font = fontFromList(exam ? theme.mathFont : theme.font, size);
        QFontMetricsF metrics(font);
        QString text = qText(label.text);
        double x = label.x + anchorShift(label.anchor, metrics.horizontalAdvance(text));
        double y = label.y + baselineShift(label.baseline, metrics);
        LabelInk path;
        path.add(QPointF(x, y), font, text);
        paint(path, label, colour);
    }

    void draw(const Label& label) const {
        auto colour = qColour(labelColour(label, scene.style, theme));
        if (!colour || label.text.empty()) return;
        if (auto direct = directPixels(painter)) {
            // A frame drawn in bands of rows: labels well clear of this band
            // are left to the others.
            const double size = labelSize(label, scene.style, theme);
            const double y = label.y * direct->map.sy + direct->map.dy;
            const double margin = (4 * size + 16) * direct->scale;
            if (y + margin < 0 || y - margin > direct->target.height) return;
            // Labels too long for a small bitmap (pasted text) are drawn as outlines.
            if (label.text.size() <= kSpriteTextLimit && drawCached(label, *colour, *direct)) return;
        }
        drawOutlines(label, *colour);
    }

    void drawOutlines(const Label& label, const QColor& colour) const {
        if (scene.style == FigureStyle::Exam)
            if (auto parts = fractionParts(label)) {
                fraction(label, *parts, colour);
                return;
            }
        double size = labelSize(label, scene.style, theme);
        if (typesetAsMath(label, scene.style)) mathText(label, size, colour);
        else plainText(label, size, colour);
    }

    // On a raster frame: the label's bitmap, kept under everything its look
    // depends on, drawn at its anchor.
    bool drawCached(const Label& label, const QColor& colour, const DirectPixels& direct) const {
        const double size = labelSize(label, scene.style, theme);
        const QColor halo =
            hasHalo(label, theme) && theme.halo ? qColour(*theme.halo).value_or(QColor()) : QColor();
        const QString key = qText(label.text) + QLatin1Char('|') +
                            QString::number(static_cast<int>(label.kind)) +
                            QString::number(static_cast<int>(label.anchor)) +
                            QString::number(static_cast<int>(label.baseline)) +
                            QString::number(static_cast<int>(scene.style)) + QLatin1Char('|') +
                            QString::number(size) + QLatin1Char('|') + QString::number(theme.fontSize) +
                            QLatin1Char('|') + QString::number(colour.rgba(), 16) + QLatin1Char('|') +
                            QString::number(halo.isValid() ? halo.rgba() : 0u, 16) + QLatin1Char('|') +
                            qText(theme.font) + QLatin1Char('|') + qText(theme.mathFont);
        // How far the ink may go from the anchor: a generous guess from the
        // text's length; a longer reach is found and tried again.
        const QSizeF reach(0.65 * static_cast<double>(label.text.size()) * size + size + 6, 2 * size + 6);
        const QPointF device(label.x * direct.map.sx + direct.map.dx,
                             label.y * direct.map.sy + direct.map.dy);
        Label atOrigin = label;
        atOrigin.x = 0;
        atOrigin.y = 0;
        return drawLabelSprite(caches ? &caches->sprites : nullptr, direct.target, device, direct.scale, key,
                               reach, [&](QPainter& on) {
                                   LabelPainter{on, scene, theme, caches}.drawOutlines(atOrigin, colour);
                               });
    }
};

void drawImage(QPainter& painter, const ColourImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.data.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return;
    QImage cells(image.data.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, image.width * image.step, image.height * image.step), cells);
    painter.restore();
}

// Qt's antialiased fill costs in proportion to the area a path's box spans,
// not its length: a curve (or one long straight piece) across the plane is
// many times dearer than the same ink stroked in short runs. Runs overlap
// at their shared points under round caps, which is invisible for opaque
// solid pens only. Below about 64 px the set-up and caps of each run cost
// more than the area saved.
constexpr double kRunExtent = 64; // pixels

void strokeInRuns(QPainter& painter, const Polyline& line, const QPen& pen) {
    const std::size_t n = line.size() / 2;
    if (n < 2) return;
    QVarLengthArray<QPointF, 64> run;
    double left = 0, right = 0, top = 0, bottom = 0;
    auto startRun = [&](QPointF p) {
        run.clear();
        run.append(p);
        left = right = p.x();
        top = bottom = p.y();
    };
    auto flush = [&] {
        if (run.size() >= 2) painter.drawPolyline(run.constData(), static_cast<int>(run.size()));
    };
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    startRun(QPointF(line[0], line[1]));
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF from = run.back();
        const QPointF to(line[2 * i], line[2 * i + 1]);
        // A long piece is cut into equal parts no longer than a run; most
        // pieces are a pixel or two and need no square root.
        const double dx = to.x() - from.x(), dy = to.y() - from.y();
        const double squared = dx * dx + dy * dy;
        const int parts = squared <= kRunExtent * kRunExtent
                              ? 1
                              : static_cast<int>(std::ceil(std::sqrt(squared) / kRunExtent));
        for (int k = 1; k <= parts; ++k) {
            const QPointF p = from + (to - from) * (static_cast<double>(k) / parts);
            const double l = std::min(left, p.x()), r = std::max(right, p.x());
            const double t = std::min(top, p.y()), b = std::max(bottom, p.y());
            if (r - l > kRunExtent || b - t > kRunExtent) {
                const QPointF last = run.back();
                flush();
                startRun(last);
            }
            run.append(p);
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    }
    flush();
    painter.restore();
}

// Curves on a raster frame go into `raster` (drawn when it is flushed);
// elsewhere they are stroked by Qt.
void drawCurve(QPainter& painter, const CurveRecord& curve, FigureStyle style, const Theme& theme,
               StrokeRaster* raster, const DirectPixels* direct) {
    if (!hasDrawing(curve)) return;
    auto colour = qColour(curveColour(curve, style, theme));
    double width = curveWidth(curve, theme);
    if (!colour || !(width > 0)) return;
    // Curves come sampled about every pixel; points that add no ink (within
    // a quarter of a device pixel) are dropped before stroking.
    const QTransform& t = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double deviceScale = std::max(1.0, ratio * std::sqrt(std::abs(t.determinant())));
    const double tolerance = kInkTolerance / deviceScale;
    auto pattern = dashPattern(curve, style, width);
    if (raster && direct) {
        for (double& v : pattern) v *= direct->scale;
        raster->begin(width * direct->scale, premultiplied(*colour), std::move(pattern));
        for (const auto& line : curve.lines)
            if (line.size() >= 2) {
                const Polyline simple = simplifyPolyline(line, tolerance);
                raster->addPolyline(simple.data(), simple.size() / 2, direct->map);
            }
        raster->addSegments(curve.segs.data(), curve.segs.size() / 4, direct->map);
        return;
    }
    QPen pen(*colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (pattern.empty() && colour->alpha() == 255) {
        for (const auto& line : curve.lines)
            if (line.size() >= 4) strokeInRuns(painter, simplifyPolyline(line, tolerance), pen);
        strokeSegments(painter, curve.segs, *colour, width);
        return;
    }
    QPainterPath path;
    for (const auto& line : curve.lines)
        if (line.size() >= 4) addPolyline(path, simplifyPolyline(line, tolerance), false);
    addSegments(path, curve.segs);
    // Qt measures dashes in pen widths.
    QList<qreal> dashes;
    for (double v : pattern) dashes.push_back(v / width);
    if (!dashes.empty()) pen.setDashPattern(dashes);
    painter.strokePath(path, pen);
}

} // namespace

void drawSceneBase(QPainter& painter, const Scene& scene, const Theme& theme,
                   const std::function<void(QPainter&)>& underlay, PaintHelpers helpers) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const GridPieces minor = gridPieces(scene.gridMinor), major = gridPieces(scene.gridMajor);
    if (underlay || scene.image || !paintBaseDirect(painter, scene, theme, minor, major, helpers.bands)) {
        if (theme.background)
            if (auto background = qColour(*theme.background))
                painter.fillRect(QRectF(0, 0, scene.width, scene.height), *background);
        if (underlay) {
            painter.save();
            underlay(painter);
            painter.restore();
        }
        if (scene.image) drawImage(painter, *scene.image);
        if (auto colour = qColour(theme.gridMinor)) strokeGrid(painter, minor, *colour);
        if (auto colour = qColour(theme.gridMajor)) strokeGrid(painter, major, *colour);
    }
    painter.restore();
}

void drawSceneContent(QPainter& painter, const Scene& scene, const Theme& theme, PaintHelpers helpers) {
    const FigureStyle style = scene.style;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    for (const auto& fill : scene.fills) {
        auto colour = qColour(fillColour(fill, style, theme));
        if (!colour) continue;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const auto& poly : fill.polys) addPolyline(path, poly, true);
        for (std::size_t i = 0; i + 3 < fill.rects.size(); i += 4)
            path.addRect(QRectF(fill.rects[i], fill.rects[i + 1], fill.rects[i + 2], fill.rects[i + 3]));
        if (path.isEmpty()) continue;
        colour->setAlphaF(static_cast<float>(static_cast<double>(colour->alphaF()) *
                                             std::clamp(fillOpacity(fill, theme), 0.0, 1.0)));
        painter.fillPath(path, *colour);
    }

    strokeSegments(painter, scene.axes, theme.ink, theme.axisWidth);
    strokeSegments(painter, scene.ticks, theme.ink, theme.axisWidth);

    if (auto ink = qColour(theme.ink))
        for (const auto& arrow : scene.arrows) {
            QPainterPath head;
            head.moveTo(arrow.x, arrow.y);
            if (arrow.dir == ArrowDir::Right) {
                head.lineTo(arrow.x - 9, arrow.y - 3.5);
                head.lineTo(arrow.x - 7, arrow.y);
                head.lineTo(arrow.x - 9, arrow.y + 3.5);
            } else {
                head.lineTo(arrow.x - 3.5, arrow.y + 9);
                head.lineTo(arrow.x, arrow.y + 7);
                head.lineTo(arrow.x + 3.5, arrow.y + 9);
            }
            head.closeSubpath();
            painter.fillPath(head, *ink);
        }

    if (auto ink = qColour(theme.ink); ink && !scene.guides.empty()) {
        QPainterPath path;
        addSegments(path, scene.guides);
        QPen pen(*ink, kGuideWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({kGuideDash / kGuideWidth, kGuideDash / kGuideWidth});
        painter.strokePath(path, pen);
    }

    {
        const auto direct = directPixels(painter);
        std::optional<StrokeRaster> raster;
        if (direct) raster.emplace(direct->target, helpers.bands);
        for (const auto& curve : scene.curves)
            drawCurve(painter, curve, style, theme, raster ? &*raster : nullptr, direct ? &*direct : nullptr);
    } // the raster draws what is pending before the points go over it

    for (const auto& point : scene.points) {
        auto colour = qColour(pointColour(point, style, theme));
        double r = pointRadius(point, style);
        QRectF box(point.x - r, point.y - r, 2 * r, 2 * r);
        if (point.open) {
            auto fill = qColour(ringFill(theme));
            painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
            painter.setPen(colour ? QPen(*colour, ringWidth(style)) : QPen(Qt::NoPen));
        } else {
            if (!colour) continue;
            painter.setBrush(*colour);
            painter.setPen(Qt::NoPen);
        }
        painter.drawEllipse(box);
    }

    LabelPainter labels{painter, scene, theme, helpers.labels};
    for (const auto& label : scene.labels) labels.draw(label);

    painter.restore();
}

void drawScene(QPainter& painter, const Scene& scene, const Theme& theme,
               const std::function<void(QPainter&)>& underlay, PaintHelpers helpers) {
    drawSceneBase(painter, scene, theme, underlay, helpers);
    drawSceneContent(painter, scene, theme, helpers);
}

} // namespace graph
