// The scene is cached between paints: expose events, focus changes and
// overlapping windows repaint from it without re-sampling any curve.
#include "graph/qt/graph_view.h"

#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/style/colour.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QWheelEvent>

namespace graph {

namespace {

ThemeMode modeOf(bool dark) { return dark ? ThemeMode::Dark : ThemeMode::Light; }

QColor paperColour(bool dark) {
    auto c = parseColour(screenColours(modeOf(dark)).paper);
    return c ? QColor(c->r, c->g, c->b) : QColor(Qt::white);
}

} // namespace

GraphView::GraphView(const engine::LineProgram& program, QWidget* parent)
    : QWidget(parent), m_program(program), m_theme(screenTheme(ThemeMode::Light)) {
    m_options.style = FigureStyle::Screen;
    setAttribute(Qt::WA_OpaquePaintEvent); // the paper colour covers every pixel
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    m_view.width = width();
    m_view.height = height();
}

void GraphView::setOptions(SceneOptions options) {
    m_options = std::move(options);
    invalidate();
}

void GraphView::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    m_theme = screenTheme(modeOf(dark));
    // Custom colours are lightened in dark mode, so the scene changes too.
    invalidate();
}

void GraphView::refresh() { invalidate(); }

void GraphView::setViewport(const Viewport& view) {
    Viewport sized = view;
    sized.width = m_view.width;
    sized.height = m_view.height;
    applyView(sized);
}

void GraphView::resetView() { setViewport(Viewport{}); }

const Scene& GraphView::scene() {
    if (!m_scene) m_scene = buildScene(m_program.graphables(), m_view, m_options);
    return *m_scene;
}

void GraphView::applyView(const Viewport& view) {
    if (view.cx == m_view.cx && view.cy == m_view.cy && view.scale == m_view.scale && view.width == m_view.width &&
        view.height == m_view.height)
        return;
    m_view = view;
    invalidate();
    emit viewportChanged();
}

void GraphView::invalidate() {
    m_scene.reset();
    m_frame = QImage();
    update();
}

const QImage& GraphView::frame() {
    const double ratio = devicePixelRatioF();
    if (!m_frame.isNull() && m_frame.size() == size() * ratio && m_frame.devicePixelRatio() == ratio) return m_frame;
    const Scene& drawn = scene();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const QColor paper = paperColour(m_dark);
    // The paper and grid change only with the view, so while lines are typed
    // they come from the last frame's base. A complex colouring belongs to
    // the lines and keeps the base from being reused.
    const bool reuseBase = !drawn.image && m_base.size() == image.size() && m_base.devicePixelRatio() == ratio &&
                           m_baseDark == m_dark && m_baseMinor == drawn.gridMinor && m_baseMajor == drawn.gridMajor;
    auto paint = [&] {
        if (!reuseBase) {
            QImage base(image.size(), QImage::Format_ARGB32_Premultiplied);
            base.setDevicePixelRatio(ratio);
            QPainter painter(&base);
            painter.fillRect(QRectF(0, 0, width(), height()), paper);
            drawSceneBase(painter, drawn, m_theme);
            painter.end();
            m_base = std::move(base);
        }
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), m_base);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawSceneContent(painter, drawn, m_theme);
    };
    // Qt's raster engine hands the spans of every fill to the global thread
    // pool unless it already runs on one of the pool's threads. A graph is
    // many thin strokes, and those hand-offs cost more than the drawing
    // (a grid of 80 lines took 20 ms), so the frame is drawn on a pool
    // thread while this one waits.
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    if (pool->maxThreadCount() > 0 && pool->tryStart([&] {
            paint();
            done.release();
        }))
        done.acquire();
    else
        paint();
    m_frame = std::move(image);
    if (drawn.image) {
        m_base = QImage();
    } else if (!reuseBase) {
        m_baseDark = m_dark;
        m_baseMinor = drawn.gridMinor;
        m_baseMajor = drawn.gridMajor;
    }
    return m_frame;
}

void GraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame is drawn at the screen's pixel ratio, so it stays sharp.
    painter.drawImage(QPointF(0, 0), frame());
}

void GraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Viewport sized = m_view;
    sized.width = width();
    sized.height = height();
    applyView(sized);
}

void GraphView::wheelEvent(QWheelEvent* event) {
    WheelInput input;
    input.angleY = event->angleDelta().y();
    input.pixelY = event->pixelDelta().y();
    input.linesPerNotch = QApplication::wheelScrollLines();
    QPointF at = event->position();
    if (auto view = m_navigation.wheel(m_view, input, at.x(), at.y())) applyView(*view);
    event->accept(); // the surrounding page must not scroll
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_navigation.press(event->position().x(), event->position().y());
    event->accept();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_navigation.isDown()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    auto view = m_navigation.move(m_view, event->position().x(), event->position().y());
    if (m_navigation.isPanning()) setCursor(Qt::ClosedHandCursor);
    if (view) applyView(*view);
    event->accept();
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_navigation.release();
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (auto view = m_navigation.doubleClick(m_view, event->position().x(), event->position().y())) applyView(*view);
    event->accept();
}

} // namespace graph
