// The scene is cached between paints: expose events, focus changes and
// overlapping windows repaint from it without re-sampling any curve.
#include "graph/qt/graph_view.h"

#include "graph/qt/scene_painter.h"
#include "graph/scene/build_scene.h"
#include "graph/style/colour.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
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
    update();
}

void GraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Widget painting is in device-independent pixels; the backing store is
    // already at the screen's pixel ratio, so the scene is drawn sharp.
    painter.fillRect(rect(), paperColour(m_dark));
    drawScene(painter, scene(), m_theme);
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
