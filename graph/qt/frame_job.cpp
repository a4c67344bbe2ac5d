#include "graph/qt/frame_job.h"

#include "graph/qt/qt_colour.h"
#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/scene/pan_damage.h"
#include "graph/scene/polyline_simplify.h"
#include "graph/style/record_paint.h"
#include "graph/style/theme.h"

#include <QPainter>
#include <QPen>
#include <QRect>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graph {

namespace {

// A rectangle of an image as an image of its own (same memory), so that a
// painter on it draws there only and nothing stands between it and the
// pixels.
QImage partOf(QImage& image, const QRect& rect) {
    uchar* first = image.bits() + static_cast<qsizetype>(rect.top()) * image.bytesPerLine() +
                   static_cast<qsizetype>(rect.left()) * 4;
    QImage part(first, rect.width(), rect.height(), image.bytesPerLine(), image.format());
    part.setDevicePixelRatio(image.devicePixelRatio());
    return part;
}

// The pixels of `from` moved by `shift` (device pixels) into `to`, images
// of one size and format, what moves out of the frame dropped and what
// moves in left as it is. A copy of a large frame is bound by memory, which
// one core cannot keep busy: the rows are shared with a second core.
void copyMoved(const QImage& from, QImage& to, QPoint shift, WorkPool* bands) {
    const int width = to.width(), height = to.height();
    const int x0 = std::max(0, shift.x()), x1 = std::min(width, width + shift.x());
    const auto bytes = static_cast<std::size_t>(std::max(0, x1 - x0)) * 4;
    uchar* into = to.bits();
    const uchar* bits = from.constBits();
    const auto line = to.bytesPerLine(), fromLine = from.bytesPerLine();
    auto copyRows = [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(into + y * line + static_cast<std::ptrdiff_t>(x0) * 4,
                        bits + (y - shift.y()) * fromLine + static_cast<std::ptrdiff_t>(x0 - shift.x()) * 4,
                        bytes);
    };
    const int first = std::max(0, shift.y()), last = std::min(height, height + shift.y());
    if (bytes > 0 && first < last) {
        const int middle = first + (last - first) / 2;
        if (bands) bands->split([&] { copyRows(first, middle); }, [&] { copyRows(middle, last); });
        else copyRows(first, last);
    }
}

// Ring markers on the selected curve's points of interest, and how far
// around their centres they put ink (with the antialiased rim).
constexpr double kRingRadius = 5, kRingPen = 2.5;
constexpr double kRingReach = kRingRadius + kRingPen / 2 + 2;

} // namespace

std::optional<QColor> selectedCurveColour(const Scene& scene, const std::string& selected, int slot,
                                          const Theme& theme) {
    for (const auto& curve : scene.curves)
        if (curve.id == selected) return qColour(curveColour(curve, scene.style, theme));
    if (theme.curves.empty()) return std::nullopt;
    const auto n = static_cast<int>(theme.curves.size());
    return qColour(theme.curves[static_cast<std::size_t>(((slot % n) + n) % n)]);
}

void FrameJob::prepare() {
    if (!scene)
        scene = std::make_shared<const Scene>(request ? buildScene(request->shown, view, request->options)
                                                      : Scene{});
    const Scene& drawn = *scene;
    // A complex colouring belongs to the lines and keeps the paper and
    // grid from being reused or kept.
    if (drawn.image || baseMinor != drawn.gridMinor || baseMajor != drawn.gridMajor) base = QImage();
    keepBase = keepBase && !drawn.image;
    if (drawn.style == FigureStyle::Screen && selected) {
        emphasis.width = drawn.width;
        emphasis.height = drawn.height;
        emphasis.style = drawn.style;
        for (const auto& curve : drawn.curves)
            if (curve.id == *selected && hasDrawing(curve)) {
                CurveRecord wider = curve;
                wider.width = curveWidth(curve, theme) + 2;
                wider.weight.reset();
                emphasis.curves.push_back(std::move(wider));
            }
        ringColour = selectedCurveColour(drawn, *selected, selectedSlot, theme);
    } else {
        rings.clear();
    }
}

void FrameJob::drawLayers(QPainter& painter, const Scene& drawn, const Scene& wider, const Theme& ground,
                          bool baseLaid) const {
    if (base.isNull()) {
        drawSceneBase(painter, drawn, ground, {}, helpers());
    } else if (!baseLaid) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), base);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    drawSceneContent(painter, drawn, theme, helpers());
    if (!wider.curves.empty()) drawSceneContent(painter, wider, theme, helpers());
    if (ringColour && !rings.empty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(*ringColour, kRingPen));
        painter.setBrush(paper);
        for (const QPointF& at : rings) painter.drawEllipse(at, kRingRadius, kRingRadius);
    }
}

// The last frame moved by `shift`, with the boxes the pan changed drawn
// again over it. False when that would not pay (or cannot be done): the
// whole frame is drawn instead.
bool FrameJob::patch(const Theme& ground) {
    if (previous.size() != pixels || previous.format() != QImage::Format_ARGB32_Premultiplied ||
        image.size() != pixels || !previousScene || previousContent != content)
        return false;
    const Scene& drawn = *scene;
    const double dx = shift.x() / ratio, dy = shift.y() / ratio;
    auto damage = panDamage(*previousScene, drawn, dx, dy, theme);
    if (!damage) return false;
    // Rings stay where the pan moved them, or are drawn again.
    std::vector<bool> kept(previousRings.size(), false);
    auto ringBox = [](QPointF at) {
        return Box{at.x() - kRingReach, at.y() - kRingReach, at.x() + kRingReach, at.y() + kRingReach};
    };
    for (const QPointF& at : rings) {
        bool found = false;
        for (std::size_t i = 0; i < previousRings.size() && !found; ++i) {
            const QPointF from = previousRings[i] + QPointF(dx, dy);
            if (!kept[i] && std::abs(from.x() - at.x()) < 1e-3 && std::abs(from.y() - at.y()) < 1e-3)
                kept[i] = found = true;
        }
        if (!found) damage->push_back(ringBox(at));
    }
    for (std::size_t i = 0; i < previousRings.size(); ++i)
        if (!kept[i]) damage->push_back(ringBox(previousRings[i] + QPointF(dx, dy)));

    // In device pixels, a pixel wider for the rims of antialiased edges.
    const QRect frame(QPoint(0, 0), pixels);
    std::vector<QRect> rects;
    qint64 area = 0;
    for (const Box& box : mergeBoxes(std::move(*damage), 6)) {
        const QRect rect = QRect(QPoint(static_cast<int>(std::floor(box.left * ratio)) - 1,
                                        static_cast<int>(std::floor(box.top * ratio)) - 1),
                                 QPoint(static_cast<int>(std::ceil(box.right * ratio)),
                                        static_cast<int>(std::ceil(box.bottom * ratio))))
                               .intersected(frame);
        if (rect.isEmpty()) continue;
        rects.push_back(rect);
        area += static_cast<qint64>(rect.width()) * rect.height();
    }
    if (static_cast<double>(area) > kMostPatched * pixels.width() * pixels.height()) return false;

    // The old pixels that stay in the frame, moved.
    copyMoved(previous, image, shift, bands.get());
    // Each box drawn whole, from the paper up (boxes may overlap), with
    // only what reaches it.
    for (const QRect& rect : rects) {
        const Box box{rect.left() / ratio, rect.top() / ratio, (rect.right() + 1) / ratio,
                      (rect.bottom() + 1) / ratio};
        QImage part = partOf(image, rect);
        QPainter painter(&part);
        painter.translate(-rect.left() / ratio, -rect.top() / ratio);
        drawLayers(painter, sceneWithin(drawn, box, theme), sceneWithin(emphasis, box, theme), ground, false);
    }
    return true;
}

void FrameJob::draw() {
    prepare();
    if (image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(paper); // the background covers it but for a part pixel at an odd ratio
    }
    image.setDevicePixelRatio(ratio);
    // The paper is the background here: laid in the same pass as the grid.
    Theme ground = theme;
    ground.background = screenColours(dark ? ThemeMode::Dark : ThemeMode::Light).paper;
    patched = !previous.isNull() && patch(ground);
    // The frame on screen is no longer held: its memory can be reused
    // as soon as it is retired.
    previous = QImage();
    previousScene.reset();
    if (patched) return;
    // Curves simplified once for both bands (the painter's own pass then
    // finds next to nothing left to drop), half of their points here and
    // half on the second core.
    Scene drawn = *scene;
    std::vector<Polyline*> lines;
    std::size_t points = 0;
    for (auto& curve : drawn.curves)
        for (auto& line : curve.lines) {
            lines.push_back(&line);
            points += line.size();
        }
    std::size_t half = 0;
    for (std::size_t counted = 0; half < lines.size() && counted < points / 2; ++half)
        counted += lines[half]->size();
    auto simplify = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            *lines[i] = simplifyPolyline(*lines[i], kInkTolerance / std::max(1.0, ratio));
    };
    if (bands) bands->split([&] { simplify(0, half); }, [&] { simplify(half, lines.size()); });
    else simplify(0, lines.size());
    if (base.isNull() && keepBase) {
        base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        base.setDevicePixelRatio(ratio);
        QPainter painter(&base);
        drawSceneBase(painter, drawn, ground, {}, helpers());
        baseDrawn = true;
    }
    // The kept paper and grid copied in on both cores at once.
    const bool baseLaid = !base.isNull() && base.size() == image.size() && base.format() == image.format();
    if (baseLaid) copyMoved(base, image, QPoint(0, 0), bands.get());
    // One band of rows, from the base to the rings.
    auto drawRows = [&](int top, int rows) {
        QImage part = partOf(image, QRect(0, top, pixels.width(), rows));
        QPainter painter(&part);
        painter.translate(0, -top / ratio);
        drawLayers(painter, drawn, emphasis, ground, baseLaid);
    };
    // Bands share no pixels: a large frame the interface thread waits for
    // has its lower half drawn on another pool thread when one is free (a
    // pool thread, so that Qt's own fills stay on it instead of waiting for
    // the pool). Dense frames drawn during a gesture leave that core to the
    // interface thread, which keeps the screen moving meanwhile.
    const int height = pixels.height();
    if (split && frames && static_cast<qint64>(pixels.width()) * height >= kSplitPixels) {
        const int upper = height / 2;
        QSemaphore lowerDone;
        if (frames->tryStart([&] {
                drawRows(upper, height - upper);
                lowerDone.release();
            })) {
            drawRows(0, upper);
            lowerDone.acquire();
            return;
        }
    }
    drawRows(0, height);
}

} // namespace graph
